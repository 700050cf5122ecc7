// Look-up windows and the check of retention codes, types and their
// nominal accounts.
#include "src/tax/retention/retention_lookups.h"

#include <cstdio>
#include <string>

#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/common/browses/code_description_browse.h"
#include "src/common/general_text.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/nominal_rows.h"
#include "src/datafile/code_structure.h"
#include "src/tax/retention/retention_rows.h"
#include "src/tax/upper_calls.h"

namespace {

// Puts browse windows over the retention code, type and nominal account tables, and tests a typed
// code against its table. The code and type browses each lend a local row as the record buffer.
// The nominal browse first needs the ledger to be installed, then its code structure and master
// table in one context for the look-up, which is reached through tax_upper_calls().
constexpr int browse_instance = 1;

}  // namespace

int ret_code_browse(char* code) {
  cercode_rec row{};
  code_description_browse(FileHandle(cercode_file, browse_instance), code, retention_code_width,
                          "retention_code", row.retention_code, 20, row.description,
                          reinterpret_cast<char*>(&row), sizeof row);
  // Returned however the browse ended, so a caller cannot tell from it whether a code was chosen.
  return -1;
}

int ret_type_browse(char* type) {
  certype_rec row{};
  code_description_browse(FileHandle(certype_file, browse_instance), type, retention_type_width,
                          "retention_type", row.retention_type, 20, row.description,
                          reinterpret_cast<char*>(&row), sizeof row);
  return -1;
}

void ret_nominal_browse(char* account) {
  if (!SysKeyYes("NL_INSTAL", "00")) {
    fpopmsg("invalid_nl_browse", 0);
    return;
  }
  posting_code_context context{};
  code_structure_parse(SysKeyValue("NLCODESTR", "00"), context.structure);
  // Must outlive the look-up, which works through this table's handle.
  PathTable master(std::string(FilePrefix(nlmast_file)) + "nlmast.m", 0);
  context.handle = master.handle();
  // Ends without a pop-up and leaves account unchanged.
  if (context.handle < 0) return;
  tax_upper_calls().posting_code_lookup(account, &context);
  *Getfnkey() = 0;
}

int ret_code_check(const char* code) {
  const std::string key = fit_text(code, retention_code_width);
  // A blank code means no retention and passes without a read.
  if (blank_text(key.c_str(), retention_code_width)) return -1;
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  cercode_rec row{};
  if (FileRead(cercode_file, 1, "D", 1, buffer, 0, &row, 0)) return -1;
  fpopmsg("invalid_ret_code", key.c_str(), 0);
  return 0;
}
