// The job and expense codes form of an order line.
#include "src/orderlines/coding/line_job_codes.h"

#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/common/browses/job_browse.h"
#include "src/common/tables/job_tables.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderlines/wait_sources.h"

namespace {

// Runs the pop-up on which the operator enters a line's job and expense codes, and repeats it
// until F9 is accepted or the form is abandoned. The fields are bound straight to the line's own
// code fields, so look-ups and typing change the line itself and no copy is taken to restore on
// abandon. On F9 refused_field reads the codes back from the job tables and names the field to
// return to, which the loop uses as its next starting field.
constexpr const char* form = "job_codes";
// Also the offset between the two columns: fields 1 to 4 are the job codes and 5 to 8 the expense
// codes of the same rows.
constexpr int rows = 4;

// The record keeps the first three codes in an array and the fourth in a field of its own; row
// counts from 0 and hides that split from the loops.
char* job_code(opdet_rec* line, int row) { return row < 3 ? line->project_codes[row] : line->project_code_4; }
char* expense_code(opdet_rec* line, int row) { return row < 3 ? line->cost_codes[row] : line->cost_code_4; }

// The field to go back to when a row is refused, 0 when every row passes.
int refused_field(opdet_rec* line, int jcmast, int jcexps, int editable, bool any_type) {
  for (int row = 0; row < editable; ++row) {
    char key[121];
    const char* expense = expense_code(line, row);
    if (!blank_text(expense, static_cast<int>(std::strlen(expense)))) {
      std::snprintf(key, sizeof key, "%-10.10s", expense);
      jcexps_rec code{};
      // A code of the wrong type gets the same message as a missing one. The expense code is
      // checked before the job, so when both are wrong the cursor goes to the expense field.
      if (ARead(jcexps, 1, key, 1, 0, &code, sizeof code) < 0 || (!any_type && code.type[0] != 'R')) {
        fpopmsg("exp_code_not_on_file", expense, 0);
        // For the second row, row is 1 and the result is 4 + 1 + 1 = 6, its expense field.
        return rows + row + 1;
      }
    }
    const char* job = job_code(line, row);
    if (blank_text(job, static_cast<int>(std::strlen(job)))) continue;
    std::snprintf(key, sizeof key, "%-10.10s", job);
    jcmast_rec master{};
    if (ARead(jcmast, 1, key, 1, 0, &master, sizeof master) < 0) {
      fpopmsg("job_code_not_on_file", job, 0);
      return row + 1;
    }
    // Any text in completed marks the job as closed to new lines.
    if (!blank_text(master.completed, static_cast<int>(std::strlen(master.completed)))) {
      fpopmsg("job_complete", job, 0);
      return row + 1;
    }
  }
  return 0;
}

}  // namespace

int line_job_codes_entry(opdet_rec* line, int jcmast, int jcexps, int three_rows) {
  const bool any_type = SysKeyYes("SLJCEXP", "10") != 0;
  // Exactly -1 opens three rows; any other value, 1 included, leaves one.
  const int editable = three_rows == -1 ? 3 : 1;
  openform(form);
  useform(form);
  if (three_rows == -1)
    putfield(form, "sales_job_msg", fmsg("sales_job_msg", 0), "st_job_msg", fmsg("st_job_msg", 0), "cst_job_msg",
             fmsg("cst_job_msg", 0), 0);
  putfield(form, "rev_exp_code", fmsg(any_type ? "rev_exp_code" : "rev_code", 0), "key_msg_1",
           fmsg("nljckey_3", 0), 0);
  for (int row = 0; row < rows; ++row)
    AccessScreen(row < editable ? bindkind::input : bindkind::display, nullptr, nullptr, row + 1, "jobcode", row + 1,
                 job_code(line, row), row < editable ? "S10" : "-S10", 0, 0);
  for (int row = 0; row < rows; ++row)
    AccessScreen(row < editable ? bindkind::input : bindkind::display, nullptr, nullptr, rows + row + 1, "expcode",
                 row + 1, expense_code(line, row), row < editable ? "S10" : "-S10", 0, 0);
  setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, 0);
  int start = 1, first = 1, key = 0;
  while (key != fkey::abandon && key != fkey::accept) {
    newput(2 * rows);
    WRecordSourceLocation("NEWGET", wait_source::ledger_codes, 1);
    newget(2 * rows, start, first);
    key = *Getfnkey();
    const int field = *Getfieldnum();
    // The next round stays on the field just left, or goes to field 1 when none is reported.
    start = field > 0 ? field : 1, first = 0;
    if (key == fkey::lookup) {
      if (field >= 1 && field <= 3)
        job_browse(jcmast, job_code(line, field - 1));
      else if (field >= rows + 1 && field <= rows + 3)
        job_exprev_browse(jcexps, expense_code(line, field - rows - 1), any_type ? "" : "R");
      first = 1;
      key = 0;
    } else if (key == fkey::accept) {
      if (const int wrong = refused_field(line, jcmast, jcexps, editable, any_type)) {
        start = wrong, first = 1;
        key = 0;
      }
    }
  }
  setkeys(0);
  closform(form);
  return key == fkey::accept ? -1 : 0;
}
