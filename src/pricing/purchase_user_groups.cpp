// The purchasing user's product groups.
#include "src/pricing/purchase_user_groups.h"

#include <cstdio>
#include <cstring>

#include "platform/core/dictionary.h"
#include "platform/core/user.h"
#include "platform/globals/globals.h"
#include "src/datafile/extension.h"
#include "src/datafile/row_access.h"

namespace {

const dictionary::Registration pouser_table({pouser_file, "pouser", "pouser.m", "POFILESDD", "Purchasing users", 'S',
                                             int(pouser_size),
                                             {{"user_id", 1, 0, 8}},
                                             {{"pouser_key", {"user_id"}, true}},
                                             {}});

const dictionary::Registration pouserpg_table({pouserpg_file, "pouserpg", "pouserpg.m", "POFILESDD",
                                               "Product groups of purchasing users", 'S', int(pouserpg_size),
                                               {{"user_group", 1, 0, 18}},
                                               {{"pouserpg_key", {"user_group"}, true}},
                                               {}});

constexpr int read_instance = 1;
constexpr int group_width = 10;

bool blank(const char* text) {
  for (int i = 0; i < group_width && text[i]; ++i)
    if (text[i] != ' ') return false;
  return true;
}

bool same_group(const char* a, const char* b) {
  char left[group_width + 1], right[group_width + 1];
  std::snprintf(left, sizeof left, "%-10.10s", a);
  std::snprintf(right, sizeof right, "%-10.10s", b);
  return std::strcmp(left, right) == 0;
}

// Whether the user's product groups are checked.
bool groups_checked(const char* user) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", user);
  pouser_rec row{};
  pouser_xstruct checks{};
  FXSelect(pouser_file, pouserchk_file);
  if (!FileReadx(pouser_file, read_instance, -1, "D", 1, key, 0, &row, &checks, 0, unsigned(pouser_size),
                 unsigned(pouser_xstruct_size)))
    return false;
  return checks.prod_grp_check[0] == 'y';
}

}  // namespace

int po_user_group_ok(const char* group1, const char* group2, const char* group3) {
  const char* groups[] = {group1 ? group1 : "", group2 ? group2 : "", group3 ? group3 : ""};
  if (blank(groups[0]) && blank(groups[1]) && blank(groups[2])) return 1;
  char user[9];
  std::snprintf(user, sizeof user, "%-8.8s", ch_getuser());
  const int status = *Geterrcode();
  int allowed = groups_checked(user) ? 0 : 1;
  char key[121];
  std::snprintf(key, sizeof key, "%s", user);
  pouserpg_rec row{};
  for (bool found = !allowed && (FileRead(pouserpg_file, read_instance, "D", 1, key, 0, &row, 0) ||
                                 FileRead(pouserpg_file, read_instance, "N", 1, key, 0, &row, 0));
       found && std::strncmp(row.user_id, user, sizeof row.user_id) == 0 && !allowed;
       found = FileRead(pouserpg_file, read_instance, "N", 1, key, 0, &row, 0)) {
    for (const char* group : groups)
      if (same_group(row.group, group)) allowed = 1;
  }
  *Geterrcode() = status;
  return allowed;
}
