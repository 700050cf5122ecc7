// Default expense and resource codes of works-scheduling operations.
#include "src/mrp/costing/operation_codes.h"

#include <cstdio>
#include <string>

#include "platform/core/values/strings.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/periods/periods.h"

namespace {

// Supplies default expense and resource codes from system keys, and the period that project
// postings use. The defaults share one rule: a blank field is filled from its key, while text
// already in it is kept. A breakdown key is read first and decides which fields may hold a code;
// the others are emptied even if they were filled. The two functions for one side of an operation
// add the module switches on top. Fields are changed in place, so callers pass buffers of the full
// widths below.
constexpr int kExpenseWidth = 22;
constexpr int kResourceWidth = 12;

bool operation_key_is(const char* key, const char* value) { return trimmed_right(SysKeyValue(key, "00")) == value; }

// At most width - 1 characters are taken, so a 22-byte expense field gets up to 21 and its closing
// zero. A longer key value is cut without notice.
void operation_fill(char* code, int width, const char* key) {
  if (blank(code, width)) std::snprintf(code, width, "%.*s", width - 1, SysKeyValue(key, "00"));
}

void operation_blank(char* code) { code[0] = '\0'; }

}  // namespace

// The result lives in one static buffer that the next call overwrites; a caller that needs it
// longer copies it, as booking_line_checked does. With "PRPERIOD" "2405", "STYEAR" "24" and
// "STPERIOD" "06" the result is "2406".
const char* pr_posting_period() {
  static char period[5];
  std::string stock_period;
  if (SysKeyYes("ST_INSTAL", "01")) {
    stock_period = SysKeyValue("STYEAR", "01");  // copied before the next read takes its text
    stock_period += SysKeyValue("STPERIOD", "01");
  }
  const std::string project_period = SysKeyValue("PRPERIOD", "01");
  std::snprintf(period, sizeof period, "%.4s", later_period(project_period.c_str(), stock_period.c_str()));
  return period;
}

void ws_machine_expense_defaults(char* code0, char* code1, char* code2) {
  if (operation_key_is("WSPROVRBRK", "TOTAL")) {
    operation_fill(code0, kExpenseWidth, "WSPRMWOVR");
    operation_blank(code1);
    operation_blank(code2);
    return;
  }
  operation_fill(code0, kExpenseWidth, "WSPRMWSET");
  operation_fill(code1, kExpenseWidth, "WSPRMWRUN");
  operation_fill(code2, kExpenseWidth, "WSPRMWDEL");
}

void ws_op_expense_defaults(char* code0, char* code1, char* code2) {
  if (operation_key_is("WSPROPBRK", "OVERHEAD/LABOUR")) {
    operation_fill(code0, kExpenseWidth, "WSPROPOVR");
    operation_fill(code1, kExpenseWidth, "WSPROPLAB");
    operation_blank(code2);
    return;
  }
  operation_fill(code0, kExpenseWidth, "WSPROPSET");
  operation_fill(code1, kExpenseWidth, "WSPROPRUN");
  operation_fill(code2, kExpenseWidth, "WSPROPDEL");
}

// With "TOTAL" the set-up and run codes come from the same key, so both stay filled here, whereas
// ws_labour_expense_defaults empties the run code.
void ws_labour_set_expense_default(char* code3) {
  operation_fill(code3, kExpenseWidth, operation_key_is("WSPRLABBRK", "TOTAL") ? "WSPROSLAB" : "WSPROSSET");
}

void ws_labour_run_expense_default(char* code4) {
  operation_fill(code4, kExpenseWidth, operation_key_is("WSPRLABBRK", "TOTAL") ? "WSPROSLAB" : "WSPROSRUN");
}

void ws_labour_expense_defaults(char* setup, char* run) {
  if (operation_key_is("WSPRLABBRK", "TOTAL")) {
    operation_fill(setup, kExpenseWidth, "WSPROSLAB");
    operation_blank(run);
    return;
  }
  operation_fill(setup, kExpenseWidth, "WSPROSSET");
  operation_fill(run, kExpenseWidth, "WSPROSRUN");
}

void ws_machine_resource_default(char* resource) { operation_fill(resource, kResourceWidth, "WSRLMWRES"); }

void ws_labour_resource_default(char* resource) { operation_fill(resource, kResourceWidth, "WSRLOSRES"); }

void ws_machine_default_codes(char* resource, char* code0, char* code1, char* code2) {
  if (operation_key_is("WSPROPANAL", "RESOURCE")) {
    ws_machine_expense_defaults(code0, code1, code2);
  } else {
    operation_blank(code0);
    operation_blank(code1);
    operation_blank(code2);
  }
  // Resource posting is a separate switch from the analysis above, so a side can end with codes
  // and no resource, or the reverse.
  if (WSResourcePosting())
    ws_machine_resource_default(resource);
  else
    operation_blank(resource);
}

void ws_labour_default_codes(char* resource, char* setup, char* run) {
  if (operation_key_is("WSPROPANAL", "RESOURCE")) {
    ws_labour_expense_defaults(setup, run);
  } else {
    operation_blank(setup);
    operation_blank(run);
  }
  if (WSResourcePosting())
    ws_labour_resource_default(resource);
  else
    operation_blank(resource);
}
