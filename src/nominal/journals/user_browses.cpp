// The user look-ups. The eligible authorisers are the rows of the
// user-activity table that pass the authority test, shown through a filter
// over the table itself, so no work table is made or left behind.
#include "src/nominal/journals/user_browses.h"

#include <cstdio>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/user.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/browse_rows.h"
#include "platform/screen/popups.h"
#include "src/common/browses/browse_columns.h"
#include "src/datafile/access/file_open.h"
#include "src/nominal/journals/user_activity.h"

namespace {

// The open and the later FileHandle call must name the same instance, as the browse runs on the
// handle found by this number.
constexpr int user_browse_instance = 3;
constexpr int user_browse_key_length = 10;
constexpr int user_code_width = 8;

// What the running filter lets through.
struct UserBrowseFilter {
  // With both flags false every row shows; for_value is tested first, so it overrides
  // authorisers_only when both are set.
  bool authorisers_only = false;
  bool for_value = false;
  double value = 0;
};
// The selection callback receives only the row's bytes, so the filter reaches it through this one
// shared object. Each table browse overwrites it, so only one filter can be in force at a time.
UserBrowseFilter& user_browse_filter() {
  static UserBrowseFilter filter;
  return filter;
}

int user_browse_shows(char* row_bytes) {
  const auto* row = reinterpret_cast<const nluact_rec*>(row_bytes);
  const UserBrowseFilter& filter = user_browse_filter();
  if (filter.for_value) return nl_row_may_authorise(*row, filter.value) ? 1 : 0;
  // Only a lower-case 'y' with a non-zero limit passes: 'y' with 500 shows, 'y' with 0 does not.
  if (filter.authorisers_only) return row->allow_authorise[0] == 'y' && row->authorise_limit != 0 ? 1 : 0;
  return 1;
}

// The nine columns of a user-activity row.
int user_browse_columns(nluact_rec& row) {
  // Each call returns the next free column number. Seven calls bring it to 8, the limit takes
  // column 8 through BrFormat because it is a number, and the last call returns 10, so the result
  // is 9. The columns point into row, which must therefore outlive the browse.
  int at = browse_column(1, "user", 9, row.user);
  at = browse_column(at, "name", 31, row.name);
  at = browse_column(at, "department", 11, row.department);
  at = browse_column(at, "telephone", 17, row.telephone);
  at = browse_column(at, "manager", 9, row.manager);
  at = browse_column(at, "manager_name", 31, row.manager_name);
  at = browse_column(at, "allow_authorise", 1, row.allow_authorise);
  const std::string limit = fmsg("authorise_limit", 0);
  BrFormat(at++, limit.c_str(), 'N', 8, 2, &row.authorise_limit, 0);
  return browse_column(at, "expiry_date", 9, row.expiry_date) - 1;
}

// Browses nluact.m through the filter set; F9 writes the chosen user back.
int user_browse_table(char* user, const UserBrowseFilter& filter) {
  const ScopedApp activity("nl", "nl_user_activity");
  if (FileOpen(nluact_file, user_browse_instance, 1) < 0) return fkey::abandon;
  // Set before the browse starts, since the callback reads it for each row tested.
  user_browse_filter() = filter;
  nluact_rec row{};
  // The start key is blank-padded to eight characters, so "AB" gains six blanks and a null user
  // starts from blanks.
  std::snprintf(row.user, sizeof row.user, "%-8.8s", user ? user : "");
  const int columns = user_browse_columns(row);
  if (filter.for_value || filter.authorisers_only) BrSelrec(user_browse_shows, 0);
  browse(columns, FileHandle(nluact_file, user_browse_instance), row.user, user_browse_key_length, 1,
         reinterpret_cast<char*>(&row), static_cast<int>(sizeof row));
  const int got_key = *Getgotkey();
  // row.user held the start key and now holds the chosen code. Any other key leaves the caller's
  // text untouched; the write takes up to nine bytes, NUL included.
  if (got_key == fkey::accept && user)
    std::snprintf(user, user_code_width + 1, "%s", trimmed_right(field_text(row.user, user_code_width)).c_str());
  return got_key;
}

}  // namespace

int nl_eligible_authoriser_browse(char* user, double value) {
  UserBrowseFilter filter;
  filter.for_value = true;
  filter.value = value;
  return user_browse_table(user, filter);
}

int nl_user_activity_browse(char* user, int authorisers_only) {
  UserBrowseFilter filter;
  filter.authorisers_only = authorisers_only != 0;
  return user_browse_table(user, filter);
}

int nl_system_user_browse(char* user) {
  const ScopedApp activity("nl", "nl_user_activity");
  MemoryRows users(user_browse_key_length, user_browse_key_length);
  for (const std::string& name : system_users()) {
    // Names are padded or cut to ten characters, and the same text serves as both sort key and
    // displayed row.
    char key[user_browse_key_length + 1];
    std::snprintf(key, sizeof key, "%-10.10s", name.c_str());
    users.add(key, key);
  }
  char row[user_browse_key_length + 1] = {};
  char start[user_browse_key_length + 1];
  std::snprintf(start, sizeof start, "%-10.10s", user ? user : "");
  browse_column(1, "name", 9, row);
  browse_rows(1, users, start, user_browse_key_length, row, user_browse_key_length);
  const int got_key = *Getgotkey();
  if (got_key == fkey::accept && user) std::snprintf(user, user_code_width + 1, "%s", trimmed_right(row).c_str());
  return got_key;
}

int nl_choose_user_list(char* user) {
  const ScopedApp activity("nl", "nl_user_activity");
  const std::string nominal_users = fmsg("gl_users", 0);
  const std::string system_list = fmsg("system_users", 0);
  // The first text offered answers 2 and the second 3; anything else returns 0 without a browse,
  // leaving user unchanged.
  switch (pcselbrw(nominal_users.c_str(), system_list.c_str(), nullptr)) {
    case 2: return nl_user_activity_browse(user, 0);
    case 3: return nl_system_user_browse(user);
    default: return 0;
  }
}
