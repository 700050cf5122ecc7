// Writing one VAT register row from a transaction, with the generations of
// repeated postings and reversals, and reading a row back.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/tax/intphase.h"
#include "src/tax/registers/vat_protocol_numbering.h"
#include "src/tax/registers/vat_register_fill.h"
#include "src/tax/registers/vat_register_txn.h"

namespace {

// Turns a transaction into one row of the register and tells when the write failed.
// VatRegisterWrite settles the type with vat_generation_types, which probes stored rows by key 1,
// then fills key 1, the amounts and key 2 in that order and writes. The probing reads and the
// write share the instance below. With DA0370 on, the whole job goes to VatRegisterWriteExt
// instead.
constexpr int vat_register_write_instance = 2;

// Needs a row filled by vat_row_key1: its blank padding leaves no zero byte that would cut the
// text short once it is used as a C string.
std::string vat_register_write_key1_text(const cevatreg_rec& row) {
  return std::string(reinterpret_cast<const char*>(&row), vat_register_key1_length);
}

// The row of a key 1 text, read without lock; false when there is none.
bool vat_register_write_read_by_key1(const std::string& key, cevatreg_rec* row) {
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  return FileRead(cevatreg_file, vat_register_write_instance, "D", 1, buffer, 0, row, 0) != 0;
}

}  // namespace

void vat_key_field(char* field, int width, const char* text) {
  char buffer[64];
  // Null text gives a blank field. The width must stay below the buffer's 64, and the copy leaves
  // out the terminator.
  std::snprintf(buffer, sizeof buffer, "%-*.*s", width, width, text ? text : "");
  std::memcpy(field, buffer, width);
}

bool vat_generation_types(char* type, char* reversed, const std::function<bool(const char*)>& registered) {
  reversed[0] = '\0';
  bool counted = false;
  for (const char* generation : {"CR0", "IN0", "RC0", "RI0"})
    if (std::strncmp(type, generation, 3) == 0) counted = true;
  if (!counted) return false;
  const bool reversal = type[0] == 'R';
  char search[4] = {type[0], type[1], type[2], '\0'};
  if (reversal) {
    search[0] = type[1] == 'C' ? 'C' : 'I';
    search[1] = type[1] == 'C' ? 'R' : 'N';
  }
  // With CR1 and CR2 registered, CR0 becomes CR3, the first free one. RC0 searches as CR, also
  // stops at 3 and steps back below, giving type RC2 and reversed CR2.
  do {
    ++search[2];
    ++type[2];
  } while (type[2] < '9' && registered(search));
  if (!reversal) return false;
  --search[2];
  --type[2];
  std::memcpy(reversed, search, 4);
  return true;
}

int VatRegisterWrite(vat_register_txn* txn) {
  if (UsingDA0370()) return VatRegisterWriteExt(txn);
  cevatreg_rec row{};
  char type[4], reversed_type[4];
  std::snprintf(type, sizeof type, "%-3.3s", txn->trantype);
  bool copied = false;
  const bool reversal = vat_generation_types(type, reversed_type, [&](const char* search_type) {
    cevatreg_rec search{}, found{};
    vat_row_key1(&search, *txn, search_type);
    return vat_register_write_read_by_key1(vat_register_write_key1_text(search), &found);
  });
  vat_row_key1(&row, *txn, type);
  if (reversal) {
    cevatreg_rec search{}, found{};
    vat_row_key1(&search, *txn, reversed_type);
    if (vat_register_write_read_by_key1(vat_register_write_key1_text(search), &found)) {
      vat_row_reverse(&row, found);
      copied = true;
    }
  }
  // Also taken by a reversal whose reversed row is not found: the transaction's amounts then go in
  // with their sign as given.
  if (!copied) vat_row_amounts(&row, *txn);
  // Has to follow vat_row_key1, since it copies year, period, source and type from key 1.
  vat_row_key2(&row, *txn);
  if (MasterOrDA0651() && txn->protno[0] != '\0' && txn->protno[0] != ' ')
    VatRunListAdd(vat_register_write_key1_text(row).c_str());
  if (!FileWrite(cevatreg_file, vat_register_write_instance, &row, 0) || *Geterrcode() < 0)
    return vat_register_not_updated(row.tranno);
  return -1;
}

int vat_register_not_updated(const char* tranno) {
  // Kept aside so that the telling cannot change the status the caller sees.
  const int status = *Geterrcode();
  // Met while a posting's transaction holds its rows: told once it is over.
  const std::string document = field_text(tranno, 10);
  tell_after_transaction("vat_reg_not_updated", document.c_str(), 0);
  *Geterrcode() = status;
  return 0;
}

void VatRegisterFromRow(vat_register_txn* txn, const cevatreg_rec* row) { vat_row_to_txn(txn, *row); }
