// The checks of the coding screen's rows of a purchase line.
#include "src/purchasing/coding/coding_row_checks.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/common/tables/job_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/nominal/project_posting.h"
#include "src/pricing/periods/periods.h"
#include "src/purchasing/coding/coding_context.h"
#include "src/purchasing/coding/coding_row_arithmetic.h"
#include "src/datafile/code_structure.h"

namespace {

bool empty(const char* text) { return !text || text[0] == '\0'; }
// Unlike empty, this needs both texts to be non-null.
bool same(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// The field of a row's column k for the refusal's message.
int refuse(int row, int k, const char* key, const char* text = nullptr, const char* other = nullptr) {
  fpopmsg(key, text ? text : "", other ? other : "", 0);
  // Rows count from 0 and fields from 1: with 4 fields per row, field 1 of row 2 is number 9.
  return row * po_nl_screen_of_run().fields_per_row + k;
}

// Rule of project lines: once a row carries a project, only the list's
// first row may be coded.
bool list_has_project(const po_nl_row* head) {
  // Walks the whole list from the head, so a project on another page counts too.
  for (const po_nl_row* node = head; node; node = node->next)
    if (!empty(node->project)) return true;
  return false;
}

// The duplicate of the node among the other rows of the list: the message
// and the field of the last one found; no message when none.
struct Duplicate {
  const char* key = nullptr;
  int k = 0;
};
// What counts as a duplicate depends on the columns in use. With projects it is the same project
// and exprev, both given. With job columns it is the same code, job and expense, so one account
// may repeat under different jobs. Otherwise the code alone decides.
Duplicate find_duplicate(const po_nl_row* node, const po_nl_row* head) {
  const bool projects = po_nl_context_of_run().projects != 0;
  // Four fields per row is the layout with the job columns.
  const bool job_columns = po_nl_screen_of_run().fields_per_row == 4;
  Duplicate found;
  for (const po_nl_row* other = head; other; other = other->next) {
    if (other == node) continue;
    const bool same_code = !empty(node->nominal_code) && same(node->nominal_code, other->nominal_code);
    if (!projects && !job_columns && same_code) found = {"account_duplicated", 1};
    if (projects && !empty(node->project) && !empty(node->exprev) && same(node->project, other->project) &&
        same(node->exprev, other->exprev))
      found = {"proj_exprev_dup", 2};
    if (!projects && job_columns && same_code && same(node->job_code, other->job_code) &&
        same(node->job_expense, other->job_expense))
      found = {"job_expense_dup", 1};
  }
  return found;
}

// The field k of a refused project posting check.
int project_refusal_field(int answer) {
  if (answer == -1 || answer == -7 || answer == -12) return 2;
  if (answer == -2 || answer == -8 || answer == -9) return 3;
  return 1;
}

// Checks one row of the page (index row); 0, or the field to resume at.
int check_row(po_nl_row* node, int row, po_nl_row* head, const char* analysis, const char* segment_text,
              const char* posting_date, char line_kind, double line_value, bool* empty_seen) {
  po_nl_context& context = po_nl_context_of_run();
  const bool projects = context.projects != 0;
  const bool project_given = !empty(node->project) || !empty(node->exprev);
  if (projects && project_given) {
    char code[17] = "";
    const int answer = po_project_posting_check(node->project, node->exprev, code, posting_date);
    if (answer <= 0) return row * po_nl_screen_of_run().fields_per_row + project_refusal_field(answer);
    // A differing code is only warned about; the project's own code then replaces it.
    if (!empty(node->nominal_code) && !same(node->nominal_code, code))
      fpopmsg("warn_diff_code", node->nominal_code, code, 0);
    std::snprintf(node->nominal_code, sizeof node->nominal_code, "%s", code);
  }
  const bool filled = !empty(node->nominal_code) || (projects && project_given);
  // An empty row passes if it has no value, but it is remembered for the rows after it.
  if (!filled) {
    if (node->value != 0) return refuse(row, 2, "no_gl_code");
    *empty_seen = true;
    return 0;
  }
  // Coded rows may not follow a gap on the same page, except that a row with a project is let
  // through when projects are in use.
  if (*empty_seen && (!projects || !project_given)) return refuse(row, 1, "no_empty_lines");
  if (po_is_posting_code(node)) {
    // A zero amount is accepted only when the line value itself is 0.
    if (node->value == 0 && line_value != 0) return refuse(row, 2, "must_enter_amount");
    // The accounts go into the rows after node, so the page loop meets them next and checks them
    // as ordinary rows, as far as the page reaches.
    po_posting_code_expand(node);
    po_nl_screen_of_run().redisplay = 1;
  } else if (!empty(node->nominal_code)) {
    if (po_nl_code_fill(node->nominal_code, analysis, segment_text, node->project) != 0) {
      // The message is needed only when the validation's own pop-ups are off.
      if (!context.codes.popup) fpopmsg("invalid_acc_code", node->nominal_code, 0);
      return row * po_nl_screen_of_run().fields_per_row + 1;
    }
    if (node->value == 0 && line_value != 0) return refuse(row, projects ? 4 : 2, "must_enter_amount");
  }
  // Any coded row but the head is refused as soon as some row of the list carries a project, even
  // if this one does not.
  if ((BMProjectPosting() || UsingDA0558()) && line_kind == 'P' && node != head && list_has_project(head))
    return refuse(row, 1, "only_one_gl");
  // Runs after filling and expansion, so that codes which become equal only then are caught.
  if (const Duplicate duplicate = find_duplicate(node, head); duplicate.key)
    return refuse(row, duplicate.k, duplicate.key, node->nominal_code);
  // One of the two fields is enough to start the check, which then demands the other.
  if (context.job_costing && (!empty(node->job_code) || !empty(node->job_expense))) {
    const int k = po_job_expense_check(node->job_code, node->job_expense);
    if (k) return row * po_nl_screen_of_run().fields_per_row + k;
  }
  return 0;
}

// Lengths that are all 0 mean that no structure is set, and the expense code's form is then not
// checked.
bool job_structure_given(const po_nl_context& context) {
  for (int length : context.job_segments)
    if (length) return true;
  return false;
}

}  // namespace

int po_nl_page_check(po_nl_row* page_start, po_nl_row* head, const char* analysis, const char* segment_text,
                     const char* posting_date, char line_kind, double line_value) {
  if (!analysis && !segment_text) return 0;
  // Starts afresh for each call, so an empty row on one page does not affect the next.
  bool empty_seen = false;
  po_nl_row* node = page_start;
  // The next node is taken only after the row's check, so rows inserted by an expansion are
  // included.
  for (int row = 0; row < po_nl_screen_of_run().rows_per_page && node; ++row, node = node->next) {
    const int field =
        check_row(node, row, head, analysis, segment_text, posting_date, line_kind, line_value, &empty_seen);
    if (field) return field;
  }
  return 0;
}

int po_project_posting_check(const char* project, const char* exprev, char* code_out, const char* posting_date) {
  const std::string period_key = SysKeyValue("PRPERIOD", "01");
  std::string purchasing = SysKeyValue("POYEAR", "01");  // copied before the next read takes its text
  purchasing += SysKeyValue("POPERIOD", "01");
  char period[16];
  // The purchasing period is the two keys run together, so "24" and "03" are compared as "2403"
  // with the project period.
  std::snprintf(period, sizeof period, "%s", later_period(period_key.c_str(), purchasing.c_str()));
  // The got key is put back afterwards, so nothing the check does to it reaches the caller's input
  // handling.
  const int got_key = *Getgotkey();
  const int answer = project_posting_check(project, exprev, code_out, -1, -1, period, posting_date);
  *Getgotkey() = got_key;
  return answer;
}

int po_job_expense_check(const char* job, const char* job_expense) {
  // Each refusal shows its pop-up and then yields the field number through the comma operator. If
  // both texts were empty, the missing expense would be reported first.
  if (empty(job_expense)) return (fpopmsg("job_needs_exp", 0), 4);
  if (empty(job)) return (fpopmsg("exp_needs_job", 0), 3);
  const po_nl_context& context = po_nl_context_of_run();
  char key[121];
  // The key is padded with blanks to the 10 characters of the job code.
  std::snprintf(key, sizeof key, "%-10.10s", job);
  jcmast_rec master{};
  if (ARead(context.jcmast_handle, readmode::exact, key, 1, 0, &master, sizeof master) < 0)
    return (fpopmsg("job_code_missing", job, 0), 3);
  // Empty and blank both mean not completed; any other character closes the job to coding.
  if (master.completed[0] != '\0' && master.completed[0] != ' ') return (fpopmsg("job_code_complete", job, 0), 3);
  if (job_structure_given(context)) {
    char code[17];
    std::snprintf(code, sizeof code, "%s", job_expense);
    if (code_structure_check(code, context.job_segments, 10) != 0)
      return (fpopmsg("not_detail_exp", job_expense, 0), 4);
  }
  std::snprintf(key, sizeof key, "%-10.10s", job_expense);
  jcexps_rec expense{};
  if (ARead(context.jcexps_handle, readmode::exact, key, 1, 0, &expense, sizeof expense) < 0)
    return (fpopmsg("exp_code_missing", job_expense, 0), 4);
  // The expense record must exist and also be of type "E".
  if (expense.type[0] != 'E') return (fpopmsg("not_exp_type", job_expense, 0), 4);
  return 0;
}

po_nl_row* po_nl_rows_total_check(po_nl_row* head, double line_value, int calc_type) {
  po_nl_context& context = po_nl_context_of_run();
  const int decimals = po_nl_screen_of_run().decimals;
  // The direct-posting check is turned on for this final validation and stays on afterwards.
  context.codes.direct_posting_check = -1;
  double sum = 0;
  for (po_nl_row* node = head; node; node = node->next) {
    // Added before the test for an empty code, so a value on an uncoded row still counts towards
    // the total.
    sum += node->value;
    if (empty(node->nominal_code)) continue;
    // A posting code still unexpanded sends the operator back to its row without a pop-up. With
    // DA0370 and DA0361 the list passes at once, and neither the later rows nor the total are
    // looked at.
    if (po_is_posting_code(node)) {
      if (UsingDA0370And0361()) return nullptr;
      return node;
    }
    if (context.nominal) {
      char master[1192];
      const int answer = nl_validate_code(node->nominal_code, master, &context.codes, node->project);
      // Answer 2 is let through here, whereas check_row and po_nl_code_check refuse every answer
      // other than 0.
      if (answer != 0 && answer != 2) {
        if (!context.codes.popup) fpopmsg("account_missing", node->nominal_code, 0);
        return node;
      }
    }
    // The default code and its inclusive flag are set together; a row with its own VAT code keeps
    // both.
    if (UsingDA0940() && empty(node->vat_code)) {
      std::snprintf(node->vat_code, sizeof node->vat_code, "%.3s", SysKeyValue("POVATCODE", "10"));
      std::snprintf(node->vat_inclusive, sizeof node->vat_inclusive, "%s",
                    SysKeyYes("POINCPRICE", "10") ? "y" : "n");
    }
  }
  // Rounding removes the small binary residue of adding doubles, without which the exact
  // comparisons below could fail on correct rows.
  const double total = vemoround(sum, decimals, 0);
  if (calc_type == po_nl_by_percent) {
    if (total == 100) return nullptr;
    fpopmsg("not_100_%", 0);
    return head;
  }
  // Both sides are rounded to the same decimals before they are compared.
  if (total == vemoround(line_value, decimals, 0)) return nullptr;
  char wanted[64], entered[64];
  std::snprintf(wanted, sizeof wanted, "%-20.*f", decimals, line_value);
  std::snprintf(entered, sizeof entered, "%-20.*f", decimals, total);
  fpopmsg("values_not_equal", wanted, entered, 0);
  return head;
}
