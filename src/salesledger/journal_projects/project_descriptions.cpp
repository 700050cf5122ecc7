// Project and expense descriptions on the line forms.
#include "src/salesledger/journal_projects/project_descriptions.h"

#include <cstdio>
#include <cstring>

#include "platform/core/dictionary/row_security.h"
#include "platform/screen/forms.h"
#include "src/datafile/access/failed_tables.h"
#include "src/assets/projects/project_rows.h"
#include "src/common/browses/project_browse.h"
#include "src/tables/projects/project_keys.h"
#include "src/tables/projects/project_tables.h"
#include "src/nominal/upper_calls.h"

namespace {

// Looks up a project or expense row by its code and puts its description on the line forms. Each
// lookup pads the code, packs it into key 1, reads the row into the caller's record without a
// lock, checks access and only then writes to the forms. The functions are handed to the nominal
// ledger's call table during static initialisation.
constexpr int description_read_instance = 1;

// The two switches are independent: with both zero nothing is shown, yet the lookup still returns
// 1.
void description_show(const char* field, const char* text, int on_lindet, int on_prexploded) {
  if (on_lindet) putfield("lindet", field, text, 0);
  if (on_prexploded) putfield("prexploded", field, text, 0);
}

}  // namespace

// Returns 1 when shown, 0 when there is no row and -1 when access is refused. On 0 and -1 the form
// fields are left as they were.
int show_project_desc(prpj_rec* project, const char* code, int on_lindet, int on_prexploded) {
  char fields[21];
  // Pads or cuts to exactly 20 characters, so "AB" gets 18 blanks after it; a null code becomes
  // all blanks.
  std::snprintf(fields, sizeof fields, "%-20.20s", code ? code : "");
  char key[121] = "";
  prpj_key1_pack(key, fields);
  if (!file_row_or_stop(prpj_read(project, 0, description_read_instance, 'D', 1, key), "prpj.m")) {
    std::memset(project->description, 0, sizeof project->description);
    return 0;
  }
  if (!SecAccessCode(0, 0)) return -1;
  description_show("proj_desc", project->description, on_lindet, on_prexploded);
  return 1;
}

// Differs from show_project_desc only in reading through prpj_global_read; both write "proj_desc",
// so the later call's text replaces the earlier one's.
int show_target_project_desc(prpj_rec* project, const char* code, int on_lindet, int on_prexploded) {
  char fields[21];
  std::snprintf(fields, sizeof fields, "%-20.20s", code ? code : "");
  char key[121] = "";
  prpj_key1_pack(key, fields);
  if (!file_row_or_stop(prpj_global_read(project, 0, description_read_instance, 'D', 1, key), "prpj.m (group)")) {
    std::memset(project->description, 0, sizeof project->description);
    return 0;
  }
  if (!SecAccessCode(0, 0)) return -1;
  description_show("proj_desc", project->description, on_lindet, on_prexploded);
  return 1;
}

int show_expense_desc(prer_rec* expense, const char* code, int on_lindet, int on_prexploded) {
  char fields[21];
  std::snprintf(fields, sizeof fields, "%-20.20s", code ? code : "");
  char key[121] = "";
  prer_key1_pack(key, fields);
  if (!file_row_or_stop(prer_read(expense, 0, description_read_instance, 'D', 1, key), "prer.m")) {
    std::memset(expense->description, 0, sizeof expense->description);
    return 0;
  }
  // Tested before anything is shown, so a refused row never reaches the forms, though the caller's
  // record has already been passed to the read.
  if (!SecAccessCode(0, 0)) return -1;
  description_show("exp_desc", expense->description, on_lindet, on_prexploded);
  return 1;
}

namespace {
// Provided to the nominal ledger: the description of an expense code; the
// description of a project; the description of a target project.
[[maybe_unused]] const bool show_expense_desc_provided_to_nominal =
    nominal_upper_calls().show_expense_desc.provide(show_expense_desc) &&
    nominal_upper_calls().show_project_desc.provide(show_project_desc) &&
    nominal_upper_calls().show_target_project_desc.provide(show_target_project_desc);
}  // namespace
