// The look-up of a nominal (G/L) posting code.
#include "src/tax/nominal_code_pick.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/nominal_rows.h"
#include "src/tax/upper_calls.h"

// Lets the user choose a posting code in a browse window, opening its own instance of nlmast_file
// for the window and closing it afterwards.
void nominal_code_pick(char* code) {
  if (!SysKeyYes("NL_INSTAL", "")) {
    fpopmsg("invalid_nl_browse", 0);
    return;
  }
  FileOpenInstance(nlmast_file, 1, 0);
  std::vector<char> row(1192, 0);
  std::snprintf(row.data(), 17, "%s", code);
  tax_upper_calls().posting_code_browse(FileHandle(nlmast_file, 1), row.data(), 0, "", "", "", "");
  // Without F9 the caller's code stays untouched; otherwise the 16 code bytes come back without
  // trailing blanks, null-terminated within 17.
  if (*Getgotkey() == fkey::accept) std::snprintf(code, 17, "%s", trimmed_right(std::string(row.data(), 16)).c_str());
  *Getfnkey() = 0;
  FileCloseInstance(nlmast_file, 1);
}
