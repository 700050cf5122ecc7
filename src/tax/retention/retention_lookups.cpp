// Look-up windows and the check of retention codes, types and their
// nominal accounts.
#include "src/tax/retention/retention_lookups.h"

#include <cstdio>
#include <string>

#include "platform/core/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/common/posting_code_lookup.h"
#include "src/datafile/file_open.h"
#include "src/datafile/file_prefix.h"
#include "src/datafile/path_table.h"
#include "src/datafile/row_access.h"
#include "src/datafile/syskeys.h"
#include "src/nominal/nominal_rows.h"
#include "src/tax/code_structure.h"
#include "src/tax/retention/retention_rows.h"

namespace {

constexpr int browse_instance = 1;

// A window of a code and its description over a table; F9 copies the code.
void code_description_browse(int file, const char* code_heading, char* code, int code_width,
                             char* code_field, char* description_field, char* row, int row_size) {
  const int handle = FileHandle(file, browse_instance);
  if (handle < 0) return;
  const std::string code_title = fmsg(code_heading, 0);
  const std::string description_title = fmsg("description", 0);
  BrFormat(1, code_title.c_str(), 'S', code_width, 0, code_field, 0);
  BrFormat(2, description_title.c_str(), 'S', 20, 0, description_field, 0);
  char key[121];
  std::snprintf(key, sizeof key, "%-*.*s", code_width, code_width, code ? code : "");
  browse(2, handle, key, code_width, 1, row, row_size);
  if (*Getgotkey() == fkey::accept && code)
    std::snprintf(code, code_width + 1, "%-*.*s", code_width, code_width, code_field);
}

}  // namespace

int ret_code_browse(char* code) {
  cercode_rec row{};
  code_description_browse(cercode_file, "retention_code", code, retention_code_width,
                          row.retention_code, row.description, reinterpret_cast<char*>(&row),
                          sizeof row);
  return -1;
}

int ret_type_browse(char* type) {
  certype_rec row{};
  code_description_browse(certype_file, "retention_type", type, retention_type_width,
                          row.retention_type, row.description, reinterpret_cast<char*>(&row),
                          sizeof row);
  return -1;
}

void ret_nominal_browse(char* account) {
  if (!SysKeyYes("NL_INSTAL", "00")) {
    fpopmsg("invalid_nl_browse", 0);
    return;
  }
  posting_code_context context{};
  code_structure_parse(SysKeyValue("NLCODESTR", "00"), context.structure);
  PathTable master(std::string(FilePrefix(nlmast_file)) + "nlmast.m", 0);
  context.handle = master.handle();
  if (context.handle < 0) return;
  posting_code_lookup(account, &context);
  *Getfnkey() = 0;
}

int ret_code_check(const char* code) {
  const std::string key = fit_text(code, retention_code_width);
  if (blank_text(key.c_str(), retention_code_width)) return -1;
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  cercode_rec row{};
  if (FileRead(cercode_file, 1, "D", 1, buffer, 0, &row, 0)) return -1;
  fpopmsg("invalid_ret_code", key.c_str(), 0);
  return 0;
}
