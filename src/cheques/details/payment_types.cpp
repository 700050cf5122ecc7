// Payment types: the table's definition and the read with the ledger.
#include "src/cheques/details/payment_types.h"

#include <cstdio>
#include <cstring>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/cheques/details/payment_categories.h"
#include "src/cheques/held_table.h"
#include "src/cheques/key_rows.h"
#include "src/common/system_log.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/purchasing/supplier_table.h"
#include "src/tables/table_keeper.h"

namespace {

const dictionary::Registration cmpaytyp_definition({
    paytype_file, "cm_payment_type", "cmpaytyp.m", "CMFILESDD", "Payment Types", 'S', sizeof(paytype_rec),
    {DICTIONARY_FIELD_CHARS("pay_type", 1, paytype_rec, code),
     DICTIONARY_FIELD("description", 1, paytype_rec, description),
     DICTIONARY_FIELD("remittance_code", 1, paytype_rec, remittance_code),
     DICTIONARY_FIELD("maximum_amount", 5, paytype_rec, maximum_amount, 2),
     DICTIONARY_FIELD("charge_code", 1, paytype_rec, charge_code),
     DICTIONARY_FIELD("letter_kind", 1, paytype_rec, letter_kind),
     DICTIONARY_FIELD("no_remittance", 1, paytype_rec, no_remittance),
     DICTIONARY_FIELD("acceptance", 1, paytype_rec, acceptance),
     DICTIONARY_FIELD("sign", 1, paytype_rec, sign)},
    {{"cmpaytyp_key", {"pay_type"}, true}},
    {}});

constexpr int paytype_group_file = 1208;

#pragma pack(push, 1)
// A row of cmptypex2.m as read by its payment-type key.
struct paytype_group_row {
  char code[5];
  char payment_group[2];
  char group_default[2];
};
#pragma pack(pop)
static_assert(offsetof(paytype_group_row, payment_group) == 5);
static_assert(offsetof(paytype_group_row, group_default) == 7);

bool read_with(int extension_file, const char* code, paytype_rec* row, paytype_xstruct* extension) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-4.4s", code);
  *row = paytype_rec{};
  *extension = paytype_xstruct{};
  FXSelect(paytype_file, extension_file);
  return FileReadx(paytype_file, 1, -1, "D", 1, key, lockflag::none, row, extension, 0, sizeof *row,
                   sizeof *extension) != 0;
}

// After a read that found nothing: whether the table failed rather than
// having no such row, told in the system log (the question is also asked
// in runs without an operator).
bool paytype_read_failure(const char* table) {
  if (dbstatus::no_row(*Geterrcode())) return false;
  syslog_entry(fmsg("rows_not_read", table, 0), nullptr);
  return true;
}

}  // namespace

int paytype_handle(int action, int mode) {
  static TableKeeper keeper{cm_files_dir, "cmpaytyp.m"};
  return table_keeper(keeper, action, mode);
}

bool read_paytype(const char* code, paytype_rec* row, paytype_xstruct* extension) {
  return read_with(paytype_ext_file, code, row, extension);
}

int next_paytype(const char* code, int lock, paytype_rec* row) {
  held_table<paytype_handle, 0> types;
  char key[6];
  std::snprintf(key, sizeof key, "%-4.4s", code);
  *row = paytype_rec{};
  return key_row_next(types.handle(), key, 1, lock, row, sizeof *row);
}

bool read_paytype_groups(const char* code, paytype_rec* row, paytype_xstruct* extension) {
  return read_with(-1, code, row, extension);
}

std::optional<std::string> supplier_default_paytype(const char* supplier) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-8.8s", supplier);
  plsupp_rec row{};
  if (!FileRead(plsupp_file, 1, "D", 1, key, lockflag::none, &row, 0))
    return paytype_read_failure("plsupp.m") ? std::nullopt : std::optional<std::string>("");
  const char group = row.pay_type[0];
  // The group's rows in payment-type order: the extension table is kept by
  // the type's key alone.
  char type_key[121] = {};
  char buffer[1024] = {};  // the extension row as stored, its columns at their places
  const auto& type = *reinterpret_cast<const paytype_group_row*>(buffer);
  for (const char* mode = "F"; FileRead(paytype_group_file, 1, mode, 1, type_key, lockflag::none, buffer, 0);
       mode = "N") {
    if (type.payment_group[0] == group && type.group_default[0] == 'y')
      return trimmed_right(std::string(type.code, strnlen(type.code, 4)));
  }
  return paytype_read_failure("cmptypex2.m") ? std::nullopt : std::optional<std::string>("");
}
