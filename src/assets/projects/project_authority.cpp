// The project authority mask: the user's rights on a project and its
// parents, else the project's rights, else the user's groups' rights.
#include "src/assets/projects/project_authority.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/user.h"
#include "src/common/general_text.h"
#include "src/common/browses/project_browse.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/syskeys.h"

// Nothing is allowed until the first load.
std::int32_t project_authority_flags = 0;

namespace {

const dictionary::Registration pruspa_definition({
    pruspa_file, "pruspa", "pruspa.m", "PRFILESDD", "Authorities of users on projects", 'S', sizeof(pruspa_rec),
    {DICTIONARY_FIELD("user", 1, pruspa_rec, user),
     DICTIONARY_FIELD("project", 1, pruspa_rec, project),
     DICTIONARY_FIELD("authority", 1, pruspa_rec, value)},
    {{"pruspa_key", {"user", "project", "authority"}, true}},
    {}});

const dictionary::Registration prpja_definition({
    prpja_file, "prpja", "prpja.m", "PRFILESDD", "Authorities on projects", 'S', sizeof(prpja_rec),
    {DICTIONARY_FIELD("project", 1, prpja_rec, project), DICTIONARY_FIELD("authority", 1, prpja_rec, value)},
    {{"prpja_key", {"project", "authority"}, true}},
    {}});

const dictionary::Registration prusg_definition({
    prusg_file, "prusg", "prusg.m", "PRFILESDD", "Groups of project users", 'S', sizeof(prusg_rec),
    {DICTIONARY_FIELD("user", 1, prusg_rec, user), DICTIONARY_FIELD("group", 1, prusg_rec, group)},
    {{"prusg_key", {"user", "group"}, true}},
    {}});

const dictionary::Registration prgpa_definition({
    prgpa_file, "prgpa", "prgpa.m", "PRFILESDD", "Authorities of project user groups", 'S', sizeof(prgpa_rec),
    {DICTIONARY_FIELD("group", 1, prgpa_rec, group), DICTIONARY_FIELD("authority", 1, prgpa_rec, value)},
    {{"prgpa_key", {"group", "authority"}, true}},
    {}});

constexpr int read_instance = 4;

std::int32_t authority_value(const char (&value)[10]) {
  return static_cast<std::int32_t>(std::atol(std::string(value, sizeof value).c_str()));
}

// Reads the rows whose key starts with the prefix, in key order, handing
// each to the routine until it answers false.
template <class Row, class Each>
void rows_of(int file, const std::string& prefix, Each each) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", prefix.c_str());
  // A table that fails is never taken for rights not given; a company
  // without the table gives none of its rights.
  // The prefix alone matches no row's whole key: the table is placed before its first row.
  optional_file_row_or_stop(FileFindKey(file, read_instance, "D", 1, key), file, read_instance, FileName(file));
  Row row{};
  while (optional_file_row_or_stop(FileRead(file, read_instance, "N", 1, key, 0, &row, 0), file, read_instance,
                                   FileName(file))) {
    if (std::strncmp(reinterpret_cast<const char*>(&row), prefix.c_str(), prefix.size()) != 0) return;
    if (!each(row)) return;
  }
}

}  // namespace

int project_parent_step(char* project) {
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", project);
  prpj_rec row{};
  // A row that cannot be read ends the run: taken for a project without a
  // parent, it would end the walk and let other rights stand in. A company
  // without projects has no parent to give.
  if (!optional_file_row_or_stop(FileRead(prpj_file, 1, "D", 1, key, 0, &row, 0), prpj_file, 1, FileName(prpj_file)))
    return 0;
  std::snprintf(project, 21, "%-20.20s", row.parent);
  return blank_text(project, 20) ? 0 : 1;
}

void load_project_authority(const char* project) {
  if (!SysKeyYes("PR_AUTH", "00")) {
    project_authority_flags = 2147483647;
    return;
  }
  project_authority_flags = 0;
  const std::string user = fit_text(ch_getuser(), 8);
  char walked[21];
  std::snprintf(walked, sizeof walked, "%-20.20s", project ? project : "");
  bool found = false, stop = false;
  if (!blank_text(walked, 20)) {
    // A parent chain that comes back to a project it passed ends there.
    std::set<std::string> passed;
    do {
      if (!passed.insert(walked).second) break;
      rows_of<pruspa_rec>(pruspa_file, user + walked, [&](const pruspa_rec& row) {
        const std::int32_t value = authority_value(row.value);
        if (value == 0) stop = true;
        project_authority_flags |= value;
        found = true;
        return true;
      });
    } while (!stop && project_parent_step(walked));
    if (found || stop) return;

    bool project_rows = false;
    rows_of<prpja_rec>(prpja_file, fit_text(project, 20), [&](const prpja_rec& row) {
      project_authority_flags |= authority_value(row.value);
      project_rows = true;
      return true;
    });
    if (project_rows) return;
  }
  rows_of<prusg_rec>(prusg_file, user, [&](const prusg_rec& membership) {
    rows_of<prgpa_rec>(prgpa_file, std::string(membership.group, sizeof membership.group),
                       [&](const prgpa_rec& row) {
                         const std::int32_t value = authority_value(row.value);
                         if (value == 0) stop = true;
                         project_authority_flags |= value;
                         return true;
                       });
    return !stop;
  });
}
