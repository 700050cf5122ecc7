// The project look-up window and the project table's definition.
#include "src/common/browses/project_browse.h"

#include <cstdio>
#include <cstring>

#include "platform/core/run/appstate.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/dictionary/row_security.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/common/browses/browse_columns.h"
#include "src/tables/projects/project_tables.h"

namespace {

// Registers the columns and keys of the project table with the dictionary and runs one look-up
// window over whichever project table the caller's function opens. Both public functions pass
// their handle to the same routine, which stores the status letters, shows the browse again after
// each F4 and copies the code back only on F9. The status letters are shared by the whole file
// because the row callback receives nothing but the row, so they must be set before the browse
// starts.
const dictionary::Registration prpj_definition({
    prpj_file, "prpj", "prpj.m", "PRFILESDD", "Projects", 'S', sizeof(prpj_rec),
    {DICTIONARY_FIELD_CHARS("code", 1, prpj_rec, code),
     DICTIONARY_FIELD_CHARS("parent", 1, prpj_rec, parent),
     DICTIONARY_FIELD_CHARS("alpha", 1, prpj_rec, alpha),
     DICTIONARY_FIELD_CHARS("type", 1, prpj_rec, type),
     DICTIONARY_FIELD("description", 1, prpj_rec, description),
     DICTIONARY_FIELD("project_status", 1, prpj_rec, project_status),
     DICTIONARY_FIELD("cost_centre", 1, prpj_rec, cost_centre),
     DICTIONARY_FIELD("pl_balance", 1, prpj_rec, pl_balance),
     DICTIONARY_FIELD_CHARS("status", 1, prpj_rec, status_letters),
     DICTIONARY_FIELD("integration_anal", 1, prpj_rec, integration_analysis),
     DICTIONARY_FIELD("integration_code", 1, prpj_rec, integration_codes),
     DICTIONARY_FIELD("warn_on_code", 1, prpj_rec, warn_on_code),
     DICTIONARY_FIELD("level_ind", 3, prpj_rec, level),
     DICTIONARY_FIELD("first_period", 1, prpj_rec, first_period),
     DICTIONARY_FIELD("last_period", 1, prpj_rec, last_period)},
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

// Up to 20 status letters and the terminator; an empty or all-blank text means no filtering.
char status_filter[21];

// With "AC" stored, a row with status A is shown and one with B is not. An empty status needs its
// own test because strchr also finds the terminator and would match; a blank one would match a
// filter with a blank between its letters.
int status_shown(char* row) {
  if (std::strspn(status_filter, " ") == std::strlen(status_filter)) return 1;
  const char status = reinterpret_cast<const prpj_rec*>(row)->status_letters[0];
  return status != ' ' && status != '\0' && std::strchr(status_filter, status) != nullptr;
}

// The level is a binary integer in the row, so the column needs this callback to turn it into
// text.
void level_text(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%d", reinterpret_cast<const prpj_rec*>(row)->level);
}

// These are key positions in the table definition above: code is its first key and alpha its
// third. Reordering the keys there means changing these too.
constexpr int project_browse_by_code = 1;
constexpr int project_browse_by_alpha = 3;

// The window over the projects table of the handle.
int projects_browse(int handle, char* code, const char* filter) {
  if (handle < 0) return 0;
  // The length test keeps the pointer inside the text: a filter of 21 characters or fewer stores
  // an empty filter, replacing the letters of the previous call.
  std::snprintf(status_filter, sizeof status_filter, "%.20s",
                filter && std::strlen(filter) > 21 ? filter + 21 : "");
  ScopedApp app("pr", "pa_proj_maint");
  prpj_rec row{};
  std::snprintf(row.code, sizeof row.code, "%-20.20s", code);
  int sequence = project_browse_by_code;
  // The row outlives each pass, so after F4 the other order starts from whatever the row then
  // holds in that key.
  for (;;) {
    int at = 1;
    if (sequence == project_browse_by_code) {
      at = browse_column(at, "project_code", 20, row.code);
      at = browse_column(at, "alpha", 20, row.alpha);
    } else {
      at = browse_column(at, "alpha", 20, row.alpha);
      at = browse_column(at, "project_code", 20, row.code);
    }
    at = browse_column(at, "parent", 20, row.parent);
    at = browse_column(at, "type", 10, row.type);
    at = browse_column(at, "description", 40, row.description);
    browse_column_fmt(at, "level", 3, level_text);
    brmsg(1, fmsg("BrF1F2F4", 0));
    brmsg(2, fmsg("f3_f6_f7_f9_f10", 0));
    brfunc(4, brhold);
    BrTitle(fmsg("browse_pj_title", 0));
    BrSelrec(status_shown, 0);
    // The 6 is the number of columns set up above and must follow any column added or removed.
    browse(6, handle, sequence == project_browse_by_code ? row.code : row.alpha, 21, sequence, reinterpret_cast<char*>(&row),
           static_cast<int>(sizeof row));
    const int key = *Getgotkey();
    if (key == fkey::f4) {
      sequence = sequence == project_browse_by_code ? project_browse_by_alpha : project_browse_by_code;
      continue;
    }
    if (key != fkey::accept) return 0;
    // Copies all 21 bytes with the terminator, so the caller's buffer must be that large.
    std::memcpy(code, row.code, sizeof row.code);
    return 1;
  }
}

}  // namespace

int project_browse(char* code, const char* filter) { return projects_browse(prpj_handle(3, 3), code, filter); }

int project_global_browse(char* code, const char* filter) {
  return projects_browse(prpj_global_handle(3, 3), code, filter);
}
