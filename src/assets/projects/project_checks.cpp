// Small routines of the project posting check.
#include "src/assets/projects/project_checks.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "src/assets/projects/project_messages.h"
#include "src/assets/projects/project_rows.h"
#include "src/datafile/access/row_access.h"
#include "src/pricing/nominal/project_posting.h"

namespace {
constexpr int warn_level_code = 37;
constexpr int project_checks_read_instance = 2;
}  // namespace

int prvt_row_exists(const char* project, int kind, const char* exprev_code) {
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s%1d%-20.20s", project, kind % 10, exprev_code);
  return FileFindKey(prvt_file, 1, "D", 1, key) ? 1 : 0;
}

void project_status_at_date(const char* project, const char* date, char* status) {
  status[0] = '\0';
  const long day = datchk(date);
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", project);
  const std::string wanted = key;
  long best = 0;
  prsh_rec row{};
  for (bool found = FileRead(prsh_file, project_checks_read_instance, "D", 1, key, 0, &row, 0) ||
                    FileRead(prsh_file, project_checks_read_instance, "N", 1, key, 0, &row, 0);
       found && std::strncmp(row.project, wanted.c_str(), 20) == 0;
       found = FileRead(prsh_file, project_checks_read_instance, "N", 1, key, 0, &row, 0)) {
    if (std::strspn(row.reason, " ") == std::strlen(row.reason)) continue;
    const long row_day = datchk(row.date);
    if (row_day >= best && row_day <= day) {
      best = row_day;
      std::snprintf(status, 11, "%.10s", row.status);
    }
  }
}

void posting_block_attribute(int attribute, const project_posting_block* block, char* text) {
  const char* const fields[] = {nullptr,
                                block->project_type,
                                block->project,
                                block->project_attribute,
                                block->project_status,
                                block->project_cost_centre,
                                block->group,
                                block->exprev_type,
                                block->exprev_code,
                                block->group_integration};
  if (attribute >= 1 && attribute <= 9) std::strcat(text, fields[attribute]);
}

void integration_indicators(const prig_rec* group, char* text) {
  for (int k = 0; k < integration_steps; ++k) text[k] = group->indicators[k][0] ? group->indicators[k][0] : ' ';
  text[integration_steps] = '\0';
}

void project_warn_level_check(int integration, const char* warn_level) {
  ScopedApp app("pr", "pr_valid_set_up");
  const char digit[2] = {static_cast<char>('0' + integration), '\0'};
  if (digit[0] >= warn_level[0]) dispatch_project_message(warn_level_code, "warn_level", digit, warn_level);
}
