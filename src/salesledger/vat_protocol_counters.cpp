// The VAT protocol counters of the ledgers.
#include "src/salesledger/vat_protocol_counters.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/syskeys.h"
#include "src/tax/upper_calls.h"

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

int counter_missing(const char* key, int missing_mode) {
  if (missing_mode == 1) aborterr(fmsg("system_key_missing", key, 0));
  // The VAT registers take their numbers inside the document's transaction:
  // the message waits for its end rather than holding its rows.
  if (missing_mode == -1) tell_after_transaction("system_key_missing", key, 0);
  return 0;
}

// A counter another user still holds once the wait is over (a run without
// operator, or one inside the document's transaction): the document cannot
// have its number, so it is failed whole rather than posted without one.
int counter_held(const char* key) {
  tell_after_transaction("system_key_locked", key, 0);
  document_failed(std::string("system key ") + key + " held by another user");
  return 0;
}

}  // namespace

int vat_protocol_counter(char* out, int operation, const char* key, int missing_mode) {
  sysdir_rec row{};
  if (operation == vat_protocol_read) {
    char name[121];
    std::snprintf(name, sizeof name, "%s", key);
    if (!FileRead(SYSDIR_FILE_NUMBER, 2, "D", 1, name, 0, &row, 0)) return counter_missing(key, missing_mode);
  } else {
    int missing = 0;
    SysKeyRowLock(key, reinterpret_cast<char*>(&row), &missing);
    if (*Geterrcode() == dbstatus::locked) return counter_held(key);
    if (missing || *Geterrcode() < 0) return counter_missing(key, missing_mode);
  }
  const int stored = std::atoi(std::string(row.value, strnlen(row.value, sizeof row.value)).c_str());
  int number = stored;
  if (operation == vat_protocol_set_zero) number = 0;
  if (operation == vat_protocol_take_next) number = stored >= last_protocol_number || stored < 0 ? 1 : stored + 1;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%0*d", protocol_width, number);
  std::memcpy(out, digits, protocol_width + 1);
  if (operation == vat_protocol_read) return -1;
  std::memset(row.value, 0, sizeof row.value);
  std::memcpy(row.value, digits, protocol_width);
  const int handle = FileHandle(SYSDIR_FILE_NUMBER, 2);
  const int rewritten = dbi_rewrt(handle, &row, static_cast<int>(sizeof row), 1);
  *Geterrcode() = dbi_unlock(handle, 0);
  return rewritten >= 0 ? -1 : counter_missing(key, missing_mode);
}

int vat_protocol_counters(char* out, int operation, const char* ledger, const char* letters, int missing_mode) {
  bool all_found = true;
  for (char letter : counter_letters(ledger, letters)) {
    const std::string key = std::string(ledger, strnlen(ledger, 2)) + "LASTVP" + letter;
    if (vat_protocol_counter(out, operation, key.c_str(), missing_mode) != -1) all_found = false;
  }
  return all_found ? -1 : 0;
}

int vat_protocol_next(char* out, const char* ledger, const char* letters, int missing_mode) {
  return vat_protocol_counters(out, vat_protocol_take_next, ledger, letters, missing_mode);
}

int vat_protocol_reset(const char* ledger, int missing_mode) {
  char out[protocol_width + 1];
  return vat_protocol_counters(out, vat_protocol_set_zero, ledger, "", missing_mode);
}

int vat_protocol_check(const char* ledger) {
  char out[protocol_width + 1];
  return vat_protocol_counters(out, vat_protocol_read, ledger, "", 1);
}

namespace {
// Provided to tax: the next VAT protocol numbers.
[[maybe_unused]] const bool vat_protocol_next_provided_to_tax =
    tax_upper_calls().vat_protocol_next.provide(vat_protocol_next);
}  // namespace
