// The cash-book access families, the batch scan, the history write with its
// extension and the bank look-up.
#include "src/tables/cash_book/cash_book_tables.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/tables/cash_book/cash_book_rows.h"
#include "src/tables/prefix_scan.h"

// Defines the cash-book table families and the routines built on them. A batch scan begins with
// cbbatch_first_of_prefix and continues through cbbatch_next_of_prefix; both work on one shared
// scan object, so the start must come before the reads. The bank look-up runs in two steps, from
// the bank code to a system row and from that row's value to the bank account.
DEFINE_TABLE_FAMILY(cbbatch, cbbatch_file, none)
DEFINE_TABLE_FAMILY(cbtranh, cbtranh_file, none)
DEFINE_TABLE_FAMILY(cbdisth, cbdisth_file, none)
DEFINE_TABLE_FAMILY(cbchq, cbchq_file, none)
DEFINE_TABLE_FAMILY(cbbank, cbbank_file, none)

namespace {

// Created at the first call and kept for the whole run. As there is one object, two batch scans
// cannot be interleaved, even through different instances.
PrefixScan& batch_scan() {
  static PrefixScan scan;
  return scan;
}

constexpr int batch_width = 8;
constexpr int sysrec_key_size = 12;

}  // namespace

int cbbatch_first_of_prefix(const char* key, int lock, int instance) {
  return batch_scan().start(cbbatch_findkey, key, batch_width, lock, instance);
}

int cbbatch_next_of_prefix(void* record) { return batch_scan().next(cbbatch_read, record); }

int cbtranh_writex(void* record, void* xstruct, int instance, int write_flag) {
  const auto* currency = static_cast<const cbtranh_xstruct*>(xstruct);
  if (currency->trn_mc_extension[0] == 'Y' || currency->stat_mc_extension[0] == 'Y')
    FXSelect(cbtranh_file, cbtrnhmc_file);
  return FileWritex(cbtranh_file, instance, FileHandle(cbtranh_file, instance), record, xstruct,
                    write_flag, sizeof(cbtranh_rec), sizeof(cbtranh_xstruct));
}

int cbbank_for_code(const char* bank_code, void* record) {
  std::string code(bank_code ? bank_code : "");
  // "AB  " is cut from position 2. An all-blank code finds nothing, and npos + 1 wraps to 0, so
  // the whole string goes.
  code.erase(code.find_last_not_of(' ') + 1);
  char key[121];
  std::snprintf(key, sizeof key, "CBBANK%s", code.c_str());
  char* system_row = Getsyrec();
  if (!FileRead(SYSDIR_FILE_NUMBER, 1, "D", 1, key, 0, system_row, 0)) {
    fpopmsg("cbbank_not_found", 0);
    return 0;
  }
  // The value starts after the row's 12-byte key and is trimmed in place.
  char* value = system_row + sysrec_key_size;
  s_rspace(value);
  // Bank accounts are keyed blank-padded to the account's 17 characters.
  char account[121];
  std::snprintf(account, sizeof account, "%-17.17s", value);
  if (!cbbank_read(record, 0, 1, 'D', 1, account)) {
    fpopmsg("cb_acc_not_found", 0);
    return 0;
  }
  return -1;
}
