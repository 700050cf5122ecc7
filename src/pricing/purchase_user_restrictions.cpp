// The locations and product groups of purchasing users.
#include "src/pricing/purchase_user_restrictions.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"

namespace {

const dictionary::Registration pouser_table({pouser_file, "pouser", "pouser.m", "POFILESDD", "Purchasing users", 'S',
                                             int(pouser_size),
                                             {{"user_id", 1, 0, 8}},
                                             {{"pouser_key", {"user_id"}, true}},
                                             {}});

const dictionary::Registration pouserloc_table({pouserloc_file, "pouserloc", "pouserloc.m", "POFILESDD",
                                                "Locations of purchasing users", 'S', int(pouser_list_size),
                                                {{"user_location", 1, 0, 18}},
                                                {{"pouserloc_key", {"user_location"}, true}},
                                                {}});

const dictionary::Registration pouserpg_table({pouserpg_file, "pouserpg", "pouserpg.m", "POFILESDD",
                                               "Product groups of purchasing users", 'S', int(pouser_list_size),
                                               {{"user_group", 1, 0, 18}},
                                               {{"pouserpg_key", {"user_group"}, true}},
                                               {}});

constexpr int purchase_user_restrictions_read_instance = 1;
constexpr int value_width = 10;

std::string fitted(const char* text) {
  char value[value_width + 1];
  std::snprintf(value, sizeof value, "%-10.10s", text ? text : "");
  return value;
}

// The user's checks: 1 read, 0 when the user has no row, -1 when the table
// failed (the user's checks are then unknown, and nothing is allowed).
int user_checks(const std::string& user, pouser_xstruct* checks) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", user.c_str());
  pouser_rec row{};
  FXSelect(pouser_file, pouserchk_file);
  if (FileReadx(pouser_file, purchase_user_restrictions_read_instance, -1, "D", 1, key, 0, &row, checks, 0,
                unsigned(pouser_size), unsigned(pouser_xstruct_size)))
    return 1;
  return read_failed(*Geterrcode()) ? -1 : 0;
}

// Whether one of the user's rows of the list table holds one of the values.
bool listed(int file, const std::string& user, const std::vector<std::string>& values) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", user.c_str());
  pouser_list_rec row{};
  for (bool found = FileRead(file, purchase_user_restrictions_read_instance, "D", 1, key, 0, &row, 0) ||
                    FileRead(file, purchase_user_restrictions_read_instance, "N", 1, key, 0, &row, 0);
       found && std::strncmp(row.user_id, user.c_str(), sizeof row.user_id) == 0;
       found = FileRead(file, purchase_user_restrictions_read_instance, "N", 1, key, 0, &row, 0)) {
    for (const std::string& value : values)
      if (fitted(row.value) == value) return true;
  }
  return false;
}

}  // namespace

const char* current_user_code() {
  static char code[9];
  std::snprintf(code, sizeof code, "%-8.8s", ch_getuser());
  return code;
}

int po_user_location_ok(const char* location) {
  const std::string user = std::string(current_user_code());
  const int status = *Geterrcode();
  pouser_xstruct checks{};
  const int read = user_checks(user, &checks);
  const bool allowed = read == 0 || (read > 0 && (checks.location_check[0] != 'y' ||
                                                  listed(pouserloc_file, user, {fitted(location)})));
  *Geterrcode() = status;
  return allowed ? -1 : 0;
}

int po_user_group_ok(const char* group1, const char* group2, const char* group3) {
  const std::vector<std::string> groups = {fitted(group1), fitted(group2), fitted(group3)};
  const std::string blank(value_width, ' ');
  if (groups[0] == blank && groups[1] == blank && groups[2] == blank) return 1;
  const std::string user = std::string(current_user_code());
  const int status = *Geterrcode();
  pouser_xstruct checks{};
  const int read = user_checks(user, &checks);
  const bool allowed =
      read == 0 || (read > 0 && (checks.prod_grp_check[0] != 'y' || listed(pouserpg_file, user, groups)));
  *Geterrcode() = status;
  return allowed ? 1 : 0;
}
