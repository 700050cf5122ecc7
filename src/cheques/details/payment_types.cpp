// Payment types: the table's definition and the read with the ledger.
#include "src/cheques/details/payment_types.h"

#include <cstdio>

#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/status.h"
#include "src/cheques/details/payment_categories.h"
#include "src/datafile/extensions/extension.h"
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

bool read_with(int extension_file, const char* code, paytype_rec* row, paytype_xstruct* extension) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-4.4s", code);
  *row = paytype_rec{};
  *extension = paytype_xstruct{};
  FXSelect(paytype_file, extension_file);
  return FileReadx(paytype_file, 1, -1, "D", 1, key, lockflag::none, row, extension, 0, sizeof *row,
                   sizeof *extension) != 0;
}

}  // namespace

int paytype_handle(int action, int mode) {
  static TableKeeper keeper{cm_files_dir, "cmpaytyp.m"};
  return table_keeper(keeper, action, mode);
}

bool read_paytype(const char* code, paytype_rec* row, paytype_xstruct* extension) {
  return read_with(paytype_ext_file, code, row, extension);
}

bool read_paytype_groups(const char* code, paytype_rec* row, paytype_xstruct* extension) {
  return read_with(-1, code, row, extension);
}
