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
    {{"pay_type", 1, offsetof(paytype_rec, code), 4},
     {"description", 1, offsetof(paytype_rec, description), 21},
     {"remittance_code", 1, offsetof(paytype_rec, remittance_code), 2},
     {"maximum_amount", 5, offsetof(paytype_rec, maximum_amount), 8, 2},
     {"charge_code", 1, offsetof(paytype_rec, charge_code), 3},
     {"letter_kind", 1, offsetof(paytype_rec, letter_kind), 13},
     {"no_remittance", 1, offsetof(paytype_rec, no_remittance), 5},
     {"acceptance", 1, offsetof(paytype_rec, acceptance), 2},
     {"sign", 1, offsetof(paytype_rec, sign), 2}},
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
