// The user-activity table and the authority look-ups over it.
#include "src/nominal/journals/user_activity.h"

#include <cstdio>
#include <set>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"

namespace {

// Describes the user-activity table and answers from it who may authorise a journal and up to what
// value. Each look-up fetches a row through nl_user_activity_read and then tests its flag, limit
// or expiry date. nl_default_authoriser repeats this from manager to manager until a limit is high
// enough or the chain ends. The yes-or-no look-ups for a user return -1 or 0, and a user without a
// row gets 0.
const dictionary::Registration nluact_definition({
    nluact_file, "nluact", "nluact.m", "NLFILESDD", "Nominal user activity", 'S', sizeof(nluact_rec),
    {{"user", 1, offsetof(nluact_rec, user), 8},
     {"manager", 1, offsetof(nluact_rec, manager), 10},
     {"name", 1, offsetof(nluact_rec, name), 32},
     {"department", 1, offsetof(nluact_rec, department), 12},
     {"manager_name", 1, offsetof(nluact_rec, manager_name), 32},
     {"allow_authorise", 1, offsetof(nluact_rec, allow_authorise), 2},
     {"password", 1, offsetof(nluact_rec, password), 10},
     {"expiry_date", 1, offsetof(nluact_rec, expiry_date), 10},
     {"telephone", 1, offsetof(nluact_rec, telephone), 18},
     {"authorise_limit", 5, offsetof(nluact_rec, authorise_limit), 8, 2}},
    {{"nluact_key", {"user"}, true}},
    {}});

constexpr int user_activity_instance = 1;

// Only a small "y" counts; a capital or a blank refuses.
bool user_activity_allows(const nluact_rec& row) { return row.allow_authorise[0] == 'y'; }

}  // namespace

bool nl_user_activity_read(const char* user, nluact_rec* row) {
  // No table: no rows; one that is there but cannot be opened stops the run.
  if (!opened_or_stop(FileOpen(nluact_file, user_activity_instance, 0), FileName(nluact_file))) return false;
  char key[121];
  // The key is always 8 characters: "ann" is padded with five blanks, a longer code is cut, and
  // null becomes eight blanks.
  std::snprintf(key, sizeof key, "%-8.8s", user ? user : "");
  return row_or_stop(ARead(FileHandle(nluact_file, user_activity_instance), 1, key, 1, 0, row, sizeof *row),
                     FileName(nluact_file));
}

std::string nl_user_name(const char* user) {
  nluact_rec row{};
  return nl_user_activity_read(user, &row) ? trimmed_right(field_text(row.name, sizeof row.name)) : "";
}

bool nl_row_may_authorise(const nluact_rec& row, double value) {
  if (!user_activity_allows(row)) return false;
  // The limit itself is still allowed: with 500, a value of 500 passes and 500.01 does not. The
  // expiry day also still counts.
  if (row.authorise_limit != -1 && value > row.authorise_limit) return false;
  return blank(row.expiry_date, sizeof row.expiry_date) || datchk(row.expiry_date) >= datchk(Getsysdate());
}

int nl_authoriser_valid(const char* user, double value) {
  nluact_rec row{};
  return nl_user_activity_read(user, &row) && nl_row_may_authorise(row, value) ? -1 : 0;
}

int nl_is_authoriser(const char* user) {
  nluact_rec row{};
  // Tests neither a value nor the expiry date; a limit of -1 counts as a limit.
  return nl_user_activity_read(user, &row) && user_activity_allows(row) && row.authorise_limit != 0 ? -1 : 0;
}

std::string nl_default_authoriser(const char* user, double value) {
  std::string current = trimmed_right(field_text(user ? user : "", 8));
  std::set<std::string> met;
  nluact_rec row{};
  while (nl_user_activity_read(current.c_str(), &row)) {
    met.insert(current);
    // Stricter than nl_row_may_authorise: at value 500 a limit of 500 passes the question on to
    // the manager. The expiry date plays no part in the walk.
    if (user_activity_allows(row) && (row.authorise_limit == -1 || row.authorise_limit > value)) break;
    const std::string manager = trimmed_right(field_text(row.manager, 8));
    // current is left unchanged here, so the last user reached is returned: with ann under bob and
    // bob under ann, a walk from ann that finds no high enough limit gives bob.
    if (manager == current || met.count(manager)) break;  // the top of the chain, or a chain that loops
    current = manager;
  }
  return current;
}
