// The VAT protocol counters of the ledgers, advanced under lock.
#include "src/salesledger/vat_protocol_counters.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/syskeys.h"

namespace {

constexpr int protocol_width = 6;
constexpr int last_protocol_number = 999999;

// The letters of the ledger's counters.
std::string counter_letters(const char* ledger, const char* letters) {
  const bool sales_or_purchase = std::strncmp(ledger, "SL", 2) == 0 || std::strncmp(ledger, "PL", 2) == 0;
  if (SysKeyYes("VATPROTSAM", "10")) return sales_or_purchase ? "I" : "R";
  if (letters && letters[0] != '\0') return std::string(1, letters[0]);
  return sales_or_purchase ? "IC" : "PR";
}

// Advances one counter; false when it is missing or cannot be rewritten.
bool advance_counter(char* out, const std::string& name, int missing_mode) {
  sysdir_rec row{};
  int missing = 0;
  SysKeyRowLock(name.c_str(), reinterpret_cast<char*>(&row), &missing);
  if (missing || *Geterrcode() < 0) {
    if (missing_mode == 1) aborterr(fmsg("system_key_missing", name.c_str(), 0));
    if (missing_mode == -1) fpopmsg("system_key_missing", name.c_str(), 0);
    return false;
  }
  int number = std::atoi(std::string(row.value, strnlen(row.value, sizeof row.value)).c_str()) + 1;
  if (number > last_protocol_number || number < 1) number = 1;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%06d", number);
  std::memcpy(out, digits, protocol_width + 1);
  std::memset(row.value, 0, sizeof row.value);
  std::memcpy(row.value, out, protocol_width);
  const int handle = FileHandle(SYSDIR_FILE_NUMBER, 2);
  const int rewritten = dbi_rewrt(handle, &row, static_cast<int>(sizeof row), 1);
  *Geterrcode() = dbi_unlock(handle, 0);
  return rewritten >= 0;
}

}  // namespace

int vat_protocol_next(char* out, const char* ledger, const char* letters, int missing_mode) {
  bool all_found = true;
  for (char letter : counter_letters(ledger, letters)) {
    const std::string name = std::string(ledger, strnlen(ledger, 2)) + "LASTVP" + letter;
    if (!advance_counter(out, name, missing_mode)) all_found = false;
  }
  return all_found ? -1 : 0;
}
