// The project authority of the current user: user-project, project and
// group rights, and the tables that hold them.
#include "src/assets/project_authority.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/dictionary.h"
#include "platform/core/user.h"
#include "src/common/general_text.h"
#include "src/common/project_browse.h"
#include "src/datafile/row_access.h"
#include "src/datafile/syskeys.h"

std::int32_t project_authority_flags = 0x7fffffff;

namespace {

constexpr int pruspa_file = 1116;  // user 8, project 20, value 10
constexpr int prpja_file = 1120;   // project 20, value 10
constexpr int prusg_file = 1114;   // user 8, group 10
constexpr int prgpa_file = 1118;   // group 10, value 10
constexpr int kMaxProjectLevels = 64;

using dictionary::Registration;

const Registration pruspa_definition({pruspa_file, "pruspa", "pruspa.m", "PRFILESDD",
                                      "Authority of users on projects", 'S', 38,
                                      {{"user_name", 1, 0, 8}, {"project", 1, 8, 20}, {"authority", 1, 28, 10}},
                                      {{"pruspa_key", {"user_name", "project", "authority"}, true}},
                                      {}});
const Registration prpja_definition({prpja_file, "prpja", "prpja.m", "PRFILESDD", "Authority kept on projects",
                                     'S', 30, {{"project", 1, 0, 20}, {"authority", 1, 20, 10}},
                                     {{"prpja_key", {"project", "authority"}, true}},
                                     {}});
const Registration prusg_definition({prusg_file, "prusg", "prusg.m", "PRFILESDD", "Project groups of users", 'S',
                                     18, {{"user_name", 1, 0, 8}, {"group_code", 1, 8, 10}},
                                     {{"prusg_key", {"user_name", "group_code"}, true}},
                                     {}});
const Registration prgpa_definition({prgpa_file, "prgpa", "prgpa.m", "PRFILESDD", "Authority of project groups",
                                     'S', 20, {{"group_code", 1, 0, 10}, {"authority", 1, 10, 10}},
                                     {{"prgpa_key", {"group_code", "authority"}, true}},
                                     {}});

// The rows of one table whose key begins with the prefix, in key order: for
// each, the routine gets the row; it answers false to stop.
template <class Visit>
void rows_from(int file, const std::string& prefix, int row_length, Visit visit) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", prefix.c_str());
  FileFindKey(file, 4, "D", 1, key);
  std::string row(static_cast<std::size_t>(row_length) + 1, '\0');
  while (FileRead(file, 4, "N", 1, key, 0, row.data(), 0)) {
    if (row.compare(0, prefix.size(), prefix) != 0) return;
    if (!visit(row)) return;
  }
}

// The authority value at the end of a key.
std::int32_t value_at(const std::string& row, std::size_t offset) {
  return static_cast<std::int32_t>(std::atol(row.substr(offset, 10).c_str()));
}

}  // namespace

int project_parent_step(char* project) {
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", project);
  prpj_rec row{};
  if (!FileRead(prpj_file, 1, "D", 1, key, 0, &row, 0)) return 0;
  std::snprintf(project, 21, "%-20.20s", row.parent);
  return blank_text(project, 20) ? 0 : 1;
}

void load_project_authority(const char* project_code) {
  if (!SysKeyYes("PR_AUTH", "00")) {
    project_authority_flags = 0x7fffffff;
    return;
  }
  project_authority_flags = 0;
  const std::string user = fit_text(ch_getuser(), 8);
  char project[21];
  std::snprintf(project, sizeof project, "%-20.20s", project_code ? project_code : "");
  if (!blank_text(project, 20)) {
    // Rights given to the user on the project or an ancestor replace all
    // others. A chain of parents that loops back is followed no further
    // than any real hierarchy goes.
    bool found = false, stop = false;
    int levels = 0;
    do {
      rows_from(pruspa_file, user + project, 38, [&](const std::string& row) {
        const std::int32_t value = value_at(row, 28);
        if (value == 0) stop = true;
        project_authority_flags |= value;
        found = true;
        return true;
      });
    } while (!stop && ++levels < kMaxProjectLevels && project_parent_step(project));
    if (found || stop) return;
    std::snprintf(project, sizeof project, "%-20.20s", project_code);
    bool kept = false;
    rows_from(prpja_file, project, 30, [&](const std::string& row) {
      project_authority_flags |= value_at(row, 20);
      kept = true;
      return true;
    });
    if (kept) return;
  }
  bool stop = false;
  rows_from(prusg_file, user, 18, [&](const std::string& membership) {
    rows_from(prgpa_file, membership.substr(8, 10), 20, [&](const std::string& row) {
      const std::int32_t value = value_at(row, 10);
      if (value == 0) stop = true;
      project_authority_flags |= value;
      return true;
    });
    return !stop;
  });
}
