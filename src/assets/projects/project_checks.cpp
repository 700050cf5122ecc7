// Small routines of the project posting check.
#include "src/assets/projects/project_checks.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/screen/popups.h"
#include "src/assets/projects/project_messages.h"
#include "src/assets/projects/project_posting_block.h"
#include "src/assets/projects/project_rows.h"
#include "src/common/exprev_codes.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/nominal_rows.h"
#include "src/datafile/code_structure.h"

namespace {
// Answers small questions for the project posting check from ledger rows and system keys, and puts
// its set-up errors into words. The row look-ups build a blank-padded key and pass the result
// through helpers that end the run on a failed read, so a failure is not taken for a missing row.
// Error codes travel through one process-wide slot: project_last_error keeps a code, and
// project_setup_error_show falls back on it when called with 0. The warning-level routines raise
// their notice through the message mode held by project_messages.cpp.
constexpr int warn_level_code = 37;
constexpr int project_checks_read_instance = 2;
constexpr int cost_centre_width = 16;

struct SetupErrorMessage {
  int code;
  const char* key;
};
// Codes 2 and 3 have no entry because project_setup_error_show words them itself from the current
// part lengths. Codes 23 to 25 share the keys of 18 to 20.
constexpr SetupErrorMessage setup_error_messages[] = {
    {1, "bad_s_e_date"},       {4, "bad_s_e_period"},   {5, "bad_start_period"}, {6, "bad_end_period"},
    {7, "bad_preg"},           {8, "bad_prie"},         {9, "bad_chrgind"},      {10, "low_entry"},
    {11, "consecutive"},       {12, "expense_resource"}, {13, "period_year"},     {14, "expres_ordering"},
    {15, "analyse"},           {16, "level_range"},     {17, "dup_level"},       {18, "valid_validate"},
    {19, "valid_mandatory"},   {20, "value_fieldlen"},  {21, "analres_blank"},   {22, "enter_uv"},
    {23, "valid_validate"},    {24, "valid_mandatory"}, {25, "value_fieldlen"}};
}  // namespace

int prvt_row_exists(const char* project, int kind, const char* exprev_code) {
  char key[121];
  // The remainder keeps the kind to one digit so that the code starts at offset 21: kind 12 is
  // looked up as 2.
  std::snprintf(key, sizeof key, "%-20.20s%1d%-20.20s", project, kind % 10, exprev_code);
  return file_row_or_stop(FileFindKey(prvt_file, 1, "D", 1, key), "prvt.m") ? 1 : 0;
}

void project_status_at_date(const char* project, const char* date, char* status) {
  status[0] = '\0';
  const long day = datchk(date);
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", project);
  // The project is compared against this copy because key itself is handed to every read.
  const std::string wanted = key;
  long best = 0;
  prsh_rec row{};
  // A company without the status history (prsh.m) has no status to give.
  const auto read = [&](int result) {
    return optional_file_row_or_stop(result, prsh_file, project_checks_read_instance, "prsh.m");
  };
  // The key holds the project alone, so its rows need not come in date order and the walk goes on
  // to the first row of another project. With the wanted day at 100 and rows of days 90, 40 and
  // 120, the first is taken, the second is below best and the third lies past the day.
  for (bool found = read(FileReadFrom(prsh_file, project_checks_read_instance, 1, key, &row));
       found && std::strncmp(row.project, wanted.c_str(), 20) == 0;
       found = read(FileRead(prsh_file, project_checks_read_instance, "N", 1, key, 0, &row, 0))) {
    // True for an empty reason as well as one of blanks only: three blanks give 3 on both sides.
    if (std::strspn(row.reason, " ") == std::strlen(row.reason)) continue;
    const long row_day = datchk(row.date);
    if (row_day >= best && row_day <= day) {
      best = row_day;
      std::snprintf(status, 11, "%.10s", row.status);
    }
  }
}

void posting_block_attribute(int attribute, const project_posting_block* block, char* text) {
  // The null at index 0 lets the attribute number serve as the index. The order is that of the
  // attribute numbers, not of the struct, where project comes before project_type. The text must
  // already be terminated and have room for up to 20 more characters.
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
  // An empty indicator becomes a blank so that later steps keep their position: "1", "" and "3"
  // start the text as "1 3". The text needs 10 bytes.
  for (int k = 0; k < integration_steps; ++k) text[k] = group->indicators[k][0] ? group->indicators[k][0] : ' ';
  text[integration_steps] = '\0';
}

void project_warn_level_check(int integration, const char* warn_level) {
  ScopedApp app("pr", "pr_valid_set_up");
  const char digit[2] = {static_cast<char>('0' + integration), '\0'};
  // Characters are compared, not numbers, so integration must be 0 to 9. Integration 3 against
  // level "2" gives the notice, 1 against "2" does not, and a blank level lies below every digit.
  if (digit[0] >= warn_level[0]) dispatch_project_message(warn_level_code, "warn_level", digit, warn_level);
}

void project_warn_level_report(int integration, const char* warn_level, int log_flag, int popup_flag) {
  // The mode is not put back afterwards; it also governs later messages.
  set_project_message_mode(log_flag, popup_flag);
  project_warn_level_check(integration, warn_level);
}

int cost_centre_code_valid(char* code) {
  int lengths[kCodeSegments] = {};
  code_structure_parse(SysKeyValue("NLCCSTR", "01"), lengths);
  // Only a code that fills every segment names a cost centre.
  if (code_structure_check(code, lengths, cost_centre_width) != 0) return 0;
  char key[121];
  // Built only after code_structure_check, which may rewrite the code with its hyphens.
  std::snprintf(key, sizeof key, "%-16.16s", code);
  nlcost_rec row{};
  return file_row_or_stop(FileRead(nlcost_file, 1, "D", 1, key, 0, &row, 0), "nlcost.m") ? 1 : 0;
}

int project_last_error(int flag, int value) {
  static int stored = 0;
  if (flag) stored = value;
  return stored;
}

void project_setup_error_show(int code) {
  ScopedApp app("pr", "pr_valid_set_up");
  // Must come before the test for 2 and 3, so that a kept code gets the same length message as one
  // passed in.
  if (code == 0) code = project_last_error(0, 0);
  if (code == 2 || code == 3) {
    int lengths[2] = {};
    exprev_code_format(0, nullptr, &lengths[0], &lengths[1]);
    const std::string length = std::to_string(lengths[code - 2]);
    const std::string line = fmsg(code == 2 ? "length_code" : "length_detail", length.c_str(), nullptr);
    const std::string press = fmsg("press_return", nullptr);
    poplist(line.c_str(), press.c_str(), nullptr);
    return;
  }
  // Stays in place when no entry matches, which includes a kept code of 0.
  const char* key = "unknown_err";
  for (const SetupErrorMessage& entry : setup_error_messages)
    if (entry.code == code) {
      key = entry.key;
      break;
    }
  fpopmsg(key, nullptr);
}
