// The project posting check: the posting block, the checks of the project,
// the code and the period, in their fixed order.
#include "src/pricing/nominal/project_posting.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/core/dictionary/row_security.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"
#include "src/assets/projects/project_checks.h"
#include "src/assets/projects/project_messages.h"
#include "src/assets/projects/project_rows.h"
#include "src/common/browses/project_browse.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/periods/periods.h"
#include "src/tables/projects/project_keys.h"
#include "src/tables/projects/project_tables.h"

namespace {

namespace project_posting_result = project_posting_result;
// Decides whether a posting to a project may go ahead and gives the nominal code it goes to. The
// project and the expense or revenue code are first gathered with their attributes into a posting
// block, which then feeds both the checks and the nominal mapping. Filling the block reports
// nothing; project_setup_check reads the two rows again and turns a missing, refused or unreadable
// row into a result. The checks end at the first failure, and the mapping runs only after all of
// them have passed.
constexpr int project_posting_read_instance = 2;

// Pads with blanks or cuts to size - 1 characters and ends with a terminator, so block fields have
// a fixed width: "AB" in a field of 5 bytes becomes "AB" and two blanks. Null gives a field of
// blanks.
void fit(char* target, std::size_t size, const char* text) {
  std::snprintf(target, size, "%-*.*s", int(size - 1), int(size - 1), text ? text : "");
}

// Reads a row by its code (key 1, padded to 20) into the record; 1 found
// and allowed, 0 missing, -1 refused by the operator's security, -2 when the
// table could not be read.
int read_secured(int (*read)(void*, int, int, char, int, char*), const char* code, void* record) {
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", code);
  // The status is looked at only after a failed read, to tell a row that is not there from a table
  // that could not be read.
  if (!read(record, 0, project_posting_read_instance, 'D', 1, key)) return read_failed(*Geterrcode()) ? -2 : 0;
  return SecAccessCode(0, 0) ? 1 : -1;
}

// Sends the refusal with the user and group, and hands back the given result so that the caller
// can return it directly.
int access_refused(int code, const char* row_code) {
  dispatch_project_message(code, "access_error", ch_getuser(), Get_ugroup(), row_code);
  return code;
}

// The day number of a period's start (YYPP) in the default calendar; 0
// when the calendar does not hold it.
long period_start(const char* yypp) {
  // "2403" is split into year "24" and period "03", each with its own terminator for the calendar
  // lookup.
  char year[3] = {yypp[0], yypp[1], '\0'}, period[3] = {yypp[2], yypp[3], '\0'}, date[16] = {};
  if (!calendar_period_lookup(period, year, date, "")) return 0;
  const long day = datchk(date);
  return day > 0 ? day : 0;
}

// Compares periods by the day on which they start. A blank first or last period sets no limit, and
// the limits themselves are allowed: with 2401 and 2412, both of these pass. A posting period that
// the calendar lacks counts as day 0 and so lies before any start the calendar does hold.
int period_check(const prpj_rec& project, const char* period) {
  const long posting = period_start(period);
  const bool before_first = !blank(project.first_period) && posting < period_start(project.first_period);
  const bool after_last = !blank(project.last_period) && posting > period_start(project.last_period);
  if (before_first || after_last) {
    dispatch_project_message(project_posting_result::inactive_period, "per_inactive", period, project.first_period,
                             project.last_period);
    return project_posting_result::inactive_period;
  }
  char current[8];
  // Only the first four characters of the key, the YYPP, are used.
  std::snprintf(current, sizeof current, "%.4s", SysKeyValue("PRPERIOD", "01"));
  if (blank(current)) {
    dispatch_project_message(project_posting_result::no_project_period, "invalid_syskey", "PRPERIOD");
    return project_posting_result::no_project_period;
  }
  // The current project period and later ones are open; only an earlier one is closed.
  if (posting < period_start(current)) {
    dispatch_project_message(project_posting_result::closed_period, "bad_period", period, current);
    return project_posting_result::closed_period;
  }
  return 1;
}

}  // namespace

// Sets the message mode before validating, since the checks send their messages as they go.
int project_posting_check(const char* project, const char* exprev_code, char* nominal_out, int log_flag,
                          int popup_flag, const char* period, const char* posting_date) {
  set_project_message_mode(log_flag, popup_flag);
  return project_posting_validate(project, exprev_code, nominal_out, period, posting_date);
}

int project_posting_validate(const char* project, const char* exprev_code, char* nominal_out, const char* period,
                             const char* posting_date) {
  project_posting_block block{};
  posting_block_fill(project, exprev_code, &block, posting_date);
  return project_setup_check(&block, nominal_out, period);
}

// A row that cannot be read leaves its fields blank and is no error here. Both codes must be real
// strings, because they are formatted and scanned without a null test.
void posting_block_fill(const char* project, const char* exprev_code, project_posting_block* block,
                        const char* posting_date) {
  prpj_rec project_row{};
  prer_rec code_row{};
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", project);
  const bool project_found = prpj_read(&project_row, 0, project_posting_read_instance, 'D', 1, key);
  std::snprintf(key, sizeof key, "%-20.20s", exprev_code);
  const bool code_found = prer_read(&code_row, 0, project_posting_read_instance, 'D', 1, key);
  fit(block->project, sizeof block->project, project);
  fit(block->project_type, sizeof block->project_type, project_found ? project_row.type : "");
  fit(block->project_attribute, sizeof block->project_attribute,
      project_found ? project_row.integration_analysis : "");
  char status[16] = {};
  if (project_found) {
    // The status as of the posting date is used only when a date is given and PRCURRSTAT is not
    // set to yes. Otherwise the status now on the project row counts.
    if (posting_date && !SysKeyYes("PRCURRSTAT", "01"))
      project_status_at_date(project, posting_date, status);
    else
      std::snprintf(status, sizeof status, "%.10s", project_row.project_status);
  }
  fit(block->project_status, sizeof block->project_status, status);
  fit(block->project_cost_centre, sizeof block->project_cost_centre,
      project_found ? project_row.cost_centre : "");
  fit(block->group, sizeof block->group, code_found ? code_row.group : "");
  char type[21] = {};
  // The type is the text before the first hyphen: "TRAV-AIR" gives "TRAV". A code without a hyphen
  // is its own type.
  std::snprintf(type, sizeof type, "%.*s", int(std::strcspn(exprev_code, "-")), exprev_code);
  fit(block->exprev_type, sizeof block->exprev_type, type);
  fit(block->exprev_code, sizeof block->exprev_code, exprev_code);
  fit(block->group_integration, sizeof block->group_integration, code_found ? code_row.integration_codes[0] : "");
}

int project_setup_check(const project_posting_block* block, char* nominal_out, const char* period) {
  // The object needs a name: an unnamed temporary would be destroyed at the end of this statement
  // instead of at the end of the function.
  ScopedApp app("pr", "pr_valid_set_up");
  prpj_rec project{};
  const int project_read = read_secured(prpj_read, block->project, &project);
  if (project_read == -2) return project_table_not_read("prpj.m");
  if (project_read == 0) {
    dispatch_project_message(project_posting_result::bad_project, "invalid_project", block->project);
    return project_posting_result::bad_project;
  }
  if (project_read < 0) return access_refused(project_posting_result::bad_project, block->project);
  // Upper-casing lets a letter stored in lower case pass the tests below.
  const char posting_status = static_cast<char>(std::toupper(static_cast<unsigned char>(project.status_letters[0])));
  // Both "P" and "O" allow posting, but "P" also requires the code to be listed for the project,
  // which is tested further down.
  if (posting_status != 'P' && posting_status != 'O') {
    dispatch_project_message(project_posting_result::no_posting, posting_status == 'S' ? "proj_suspended" : "no_posting",
                             block->project);
    return project_posting_result::no_posting;
  }
  prer_rec code{};
  const int code_read = read_secured(prer_read, block->exprev_code, &code);
  if (code_read == -2) return project_table_not_read("prer.m");
  if (code_read == 0) {
    dispatch_project_message(project_posting_result::bad_code, "invalid_expense", block->exprev_code);
    return project_posting_result::bad_code;
  }
  if (code_read < 0) return access_refused(project_posting_result::bad_code, block->exprev_code);
  // Only a code with a hyphen can be posted to: "TRAV" is refused and "TRAV-AIR" goes on. As this
  // follows the read, an unknown code is reported as invalid and not as lacking detail.
  if (!std::strchr(block->exprev_code, '-')) {
    dispatch_project_message(project_posting_result::not_detail, "exp_not_detail", block->exprev_code);
    return project_posting_result::not_detail;
  }
  // The list is searched under 2 for a code of kind "E" and under 4 for any other kind. With
  // status "O" the list is not consulted.
  if (posting_status == 'P' && !prvt_row_exists(block->project, code.kind[0] == 'E' ? 2 : 4, block->exprev_code)) {
    dispatch_project_message(project_posting_result::code_not_listed, "proj_exp_bad", block->exprev_code, block->project);
    return project_posting_result::code_not_listed;
  }
  const int period_result = period_check(project, period);
  // A period that passes gives 1, which must not be returned here, as a positive result of this
  // function is the number of an integration code.
  if (period_result < 0) return period_result;
  return project_gl_mapping(&project, block, nominal_out);
}

int project_setup_check_with_mode(const project_posting_block* block, char* nominal_out, int log_flag,
                                  int popup_flag, const char* period) {
  set_project_message_mode(log_flag, popup_flag);
  return project_setup_check(block, nominal_out, period);
}
