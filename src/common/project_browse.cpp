// The project look-up window and the project table's definition.
#include "src/common/project_browse.h"

#include <cstdio>
#include <cstring>

#include "platform/core/appstate.h"
#include "platform/core/dictionary.h"
#include "platform/core/messages.h"
#include "platform/core/row_security.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/datafile/file_open.h"

namespace {

// Registers the layout and keys of the project table during static initialisation and runs the
// look-up window on it. project_browse puts the wanted status letters in a file-wide buffer, which
// status_shown consults for a row because the callback receives nothing but that row. A later
// look-up overwrites the buffer.
const dictionary::Registration prpj_definition({
    prpj_file, "prpj", "prpj.m", "PRFILESDD", "Projects", 'S', sizeof(prpj_rec),
    {{"code", 1, offsetof(prpj_rec, code), 20},
     {"parent", 1, offsetof(prpj_rec, parent), 40},
     {"alpha", 1, offsetof(prpj_rec, alpha), 20},
     {"type", 1, offsetof(prpj_rec, type), 10},
     {"description", 1, offsetof(prpj_rec, description), 41},
     {"project_status", 1, offsetof(prpj_rec, project_status), 11},
     {"cost_centre", 1, offsetof(prpj_rec, cost_centre), 17},
     {"pl_balance", 1, offsetof(prpj_rec, pl_balance), 2},
     {"status", 1, offsetof(prpj_rec, status_letters), 1},
     {"integration_anal", 1, offsetof(prpj_rec, integration_analysis), 22},
     {"integration_code", 1, offsetof(prpj_rec, integration_codes), 25},
     {"warn_on_code", 1, offsetof(prpj_rec, warn_on_code), 2},
     {"level_ind", 3, offsetof(prpj_rec, level), 4},
     {"first_period", 1, offsetof(prpj_rec, first_period), 5},
     {"last_period", 1, offsetof(prpj_rec, last_period), 5}},
    {{"prpj_key", {"code"}, true},
     {"prpj_parent", {"parent"}, false},
     {"prpj_alpha", {"alpha"}, false},
     {"prpj_type", {"type"}, false}},
    {}});

// Every user may use every project row (the project checks ask after each read).
const bool rule_given = [] {
  row_security_rule("prpj", nullptr);
  return true;
}();

char status_filter[21];

int status_shown(char* row) {
  // An empty or all-blank filter shows every row, including those without a status.
  if (std::strspn(status_filter, " ") == std::strlen(status_filter)) return 1;
  const char status = reinterpret_cast<const prpj_rec*>(row)->status_letters[0];
  // Both exclusions matter: strchr also finds the terminator, so a zero status would match any
  // filter, and a blank would match the gap in "A B".
  return status != ' ' && status != '\0' && std::strchr(status_filter, status) != nullptr;
}

}  // namespace

int project_browse(char* code, const char* filter) {
  const int handle = FileHandle(prpj_file, 3);
  if (handle < 0) return 0;
  // The length test keeps the pointer inside the text. A filter of 23 characters yields its last
  // two as letters; one of 21 or fewer yields none.
  std::snprintf(status_filter, sizeof status_filter, "%.20s",
                filter && std::strlen(filter) > 21 ? filter + 21 : "");
  char state[APPSTATE_SIZE];
  saveapp(state);
  setapp("pr", "pa_proj_maint", 0);
  prpj_rec row{};
  BrFormat(1, fmsg("project_code", 0), 'S', 20, 0, row.code, 0);
  BrFormat(2, fmsg("description", 0), 'S', 40, 0, row.description, 0);
  BrSelrec(status_shown, 0);
  char key[21] = {};
  // The code is padded to the full key width of 20, so "P1" is followed by 18 blanks.
  std::snprintf(key, sizeof key, "%-20.20s", code);
  browse(2, handle, key, 20, 1, reinterpret_cast<char*>(&row), static_cast<int>(sizeof row));
  restapp(state);
  // Leaving by another key returns before the code is touched.
  if (*Getgotkey() != fkey::accept) return 0;
  std::snprintf(code, 21, "%.20s", row.code);
  return 1;
}
