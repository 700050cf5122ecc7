// The payroll look-up windows and choices.
#include "src/assets/payroll/payroll_lookups.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/fixed_field.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/browse.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/assets/payroll/payroll_access.h"
#include "src/assets/payroll/payroll_texts.h"
#include "src/common/browses/browse_columns.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"

namespace {

// The settings' names are indexed as page * 10 + line, with pages 0 and 1.
constexpr int py_categories_per_page = 10;

// A payroll table opened read-only for one window.
class LookupTable {
 public:
  // A failed open is not reported here: the handle stays -1 and py_run_window then answers 0
  // without showing a window.
  explicit LookupTable(const char* file) {
    AOpen(py_table_path(file).c_str(), nullptr, 0, &handle_, 1, 0);
    if (handle_ < 0) handle_ = -1;
  }
  // Closes the table on every way out of the window routines, including those that return early.
  ~LookupTable() {
    if (handle_ >= 0) dbi_close(handle_, 0);
  }
  // A copy would hold the same handle and close it a second time.
  LookupTable(const LookupTable&) = delete;
  LookupTable& operator=(const LookupTable&) = delete;
  int handle() const { return handle_; }

 private:
  int handle_ = -1;
};

// The employee table of the employee window on screen (-1 when none).
int& py_employee_window_table() {
  // The search routine is called from inside the window with nothing but a text, so it finds the
  // window's open table here.
  static int handle = -1;
  return handle;
}

// Reads the key that ended the last input, so it has to be asked before another input takes place.
bool py_chosen() { return *Getfnkey() == fkey::accept; }

void py_employee_code_column(char* text, char* row) {
  const auto* employee = reinterpret_cast<const pyperson_rec*>(row);
  fill_fixed_field(text, BROWSE_TEXT_SIZE, "%s", field_text(employee->employee).c_str());
}

// The payroll code is the first two bytes of the employee row.
void py_employee_payroll_column(char* text, char* row) {
  fill_fixed_field(text, BROWSE_TEXT_SIZE, "%.2s", row);
}

void py_employee_status_column(char* text, char* row) {
  const auto* employee = reinterpret_cast<const pyperson_rec*>(row);
  fill_fixed_field(text, BROWSE_TEXT_SIZE, "%s", py_status_text(employee->status).c_str());
}

void py_payroll_frequency_column(char* text, char* row) {
  std::string shown;
  py_frequency_text(reinterpret_cast<const pypayrol_rec*>(row)->frequency[0], &shown);
  fill_fixed_field(text, BROWSE_TEXT_SIZE, "%s", shown.c_str());
}

// Row filter for the employee window. The surname and alpha orders start from a key without
// payroll code, so employees of other payrolls lie in between and must be hidden.
int py_current_payroll_only(char* row) {
  return std::strncmp(row, py_current_context().current.code, 2) == 0 ? 1 : 0;
}

// Put on the look-up key of the employee window, so that pressing it there just sounds the bell.
int py_ring_bell(char*) {
  py_bell();
  return 0;
}

// Runs the window over the table; -1 and the row when one was chosen.
template <class Row>
int py_run_window(int columns, int handle, char* key, int key_length, int key_no, Row* row) {
  // The columns were set up with addresses inside a row, so the caller must pass that same row
  // here. A table that did not open counts as nothing chosen.
  if (handle < 0) return 0;
  browse(columns, handle, key, key_length, key_no, reinterpret_cast<char*>(row), sizeof *row);
  return py_chosen() ? -1 : 0;
}

void py_key_line(const char* key) { brmsg(1, fmsg(key, nullptr)); }

}  // namespace

// The mode picks the key the table is read by, and the column of that key comes first. The default
// order starts with the payroll code: payroll "01" and text "123" start at "01123". The current
// payroll must be set before the call.
int py_employee_browse(char* code, int mode) {
  LookupTable table("pyperson.m");
  pyperson_rec row{};
  const char* payroll = py_current_context().current.code;
  char key[121];
  int key_no = 1;
  // Number of the next free column. It ends one past the last, so the window is given at - 1: five
  // columns in code order, four by surname.
  int at = 1;
  if (mode == 1) {
    key_no = 4;
    fill_fixed_field(key, sizeof key, "%s", code);
    at = browse_column(at, "surname", 21, row.surname);
    at = browse_column_fmt(at, "employee", 13, py_employee_code_column);
    at = browse_column(at, "forename", 15, row.forename);
  } else if (mode == 5) {
    key_no = 3;
    fill_fixed_field(key, sizeof key, "%s", code);
    at = browse_column(at, "alpha", 11, row.alpha);
    at = browse_column_fmt(at, "employee", 13, py_employee_code_column);
    at = browse_column(at, "surname", 21, row.surname);
    at = browse_column(at, "forename", 15, row.forename);
  } else {
    fill_fixed_field(key, sizeof key, "%-2.2s%s", payroll, code);
    at = browse_column_fmt(at, "employee", 13, py_employee_code_column);
    at = browse_column(at, "surname", 21, row.surname);
    at = browse_column(at, "forename", 15, row.forename);
    at = browse_column(at, "alpha", 11, row.alpha);
  }
  at = browse_column_fmt(at, "status", 31, py_employee_status_column);
  // The filter and the two key routines are set before the window runs, as they act while it is on
  // screen.
  BrSelrec(py_current_payroll_only, 0);
  brfunc(fkey::lookup, py_ring_bell);
  brfunc(fkey::f4, py_employee_search);
  py_key_line("browse_fkeys_C");
  // Published just for the time the window runs. It is set back to -1 before the table closes, so
  // that py_employee_search does not read through a closed handle.
  py_employee_window_table() = table.handle();
  const int chosen = py_run_window(at - 1, table.handle(), key, 12, key_no, &row);
  py_employee_window_table() = -1;
  // The caller's code is overwritten only on a choice; when the operator leaves, it keeps what was
  // typed.
  if (chosen) copy_text(code, 11, row.employee, sizeof row.employee);
  return chosen;
}

// Reads by key 2, which starts with the employee code, and sets no payroll filter. Hence the
// payroll column, which the window of one payroll does not have.
int py_employee_browse_all(char* code) {
  LookupTable table("pyperson.m");
  pyperson_rec row{};
  char key[121];
  fill_fixed_field(key, sizeof key, "%-10.10s", code);
  int at = browse_column_fmt(1, "employee", 10, py_employee_code_column);
  at = browse_column_fmt(at, "payroll", 3, py_employee_payroll_column);
  at = browse_column(at, "surname", 21, row.surname);
  at = browse_column(at, "forename", 15, row.forename);
  at = browse_column(at, "alpha", 11, row.alpha);
  at = browse_column_fmt(at, "status", 31, py_employee_status_column);
  py_key_line("browse_fkeys_B");
  const int chosen = py_run_window(at - 1, table.handle(), key, 10, 2, &row);
  if (chosen) copy_text(code, 11, row.employee, sizeof row.employee);
  return chosen;
}

namespace {

// Shared by the single choice and the tagging of several. The table is closed on return, but the
// chosen row stays with the caller, who owns it.
int py_payroll_window(char* key, pypayrol_rec* row) {
  LookupTable table("pypayrol.m");
  int at = browse_column(1, "payroll", 3, row->code);
  at = browse_column(at, "description", 31, row->description);
  at = browse_column_fmt(at, "frequency", 15, py_payroll_frequency_column);
  at = browse_column(at, "current_period", 3, row->current_period);
  at = browse_column(at, "periods_in_year", 3, row->periods_in_year);
  at = browse_column(at, "log_year", 5, row->log_year);
  return py_run_window(at - 1, table.handle(), key, 3, 1, row);
}

}  // namespace

int py_payroll_browse(char* code) {
  pypayrol_rec row{};
  char key[121];
  fill_fixed_field(key, sizeof key, "%s", code);
  const int chosen = py_payroll_window(key, &row);
  if (chosen) copy_text(code, 3, row.code, 2);
  return chosen;
}

int py_pension_browse(char* code) {
  LookupTable table("pypensn.m");
  pypensn_rec row{};
  char key[121];
  // The typed code is padded with blanks to the 10 characters of the key.
  fill_fixed_field(key, sizeof key, "%-10.10s", code);
  int at = browse_column(1, "scheme_code", 11, row.code);
  at = browse_column(at, "scheme_number", 21, row.number);
  at = browse_column(at, "scheme_comps", 3, row.components);
  at = browse_column(at, "scheme_provider", 33, row.provider);
  const int chosen = py_run_window(at - 1, table.handle(), key, 10, 1, &row);
  if (chosen) copy_text(code, 11, row.code, sizeof row.code);
  return chosen;
}

int py_dept_point_browse(int kind, char* code) {
  char key[121];
  fill_fixed_field(key, sizeof key, "%s", code);
  // The two tables have different row types, and the columns point into the row, so each branch
  // has its own table, row and columns.
  if (kind == 6) {
    LookupTable table("pydept.m");
    pydept_rec row{};
    int at = browse_column(1, "department", 11, row.code);
    at = browse_column(at, "description", 31, row.description);
    at = browse_column(at, "manager", 21, row.manager);
    const int chosen = py_run_window(at - 1, table.handle(), key, 10, 1, &row);
    if (chosen) copy_text(code, 11, row.code, sizeof row.code);
    return chosen;
  }
  LookupTable table("pypoint.m");
  pypoint_rec row{};
  int at = browse_column(1, "pay_point", 11, row.code);
  at = browse_column(at, "description", 31, row.description);
  at = browse_column(at, "reference", 21, row.reference);
  const int chosen = py_run_window(at - 1, table.handle(), key, 10, 1, &row);
  if (chosen) copy_text(code, 11, row.code, sizeof row.code);
  return chosen;
}

// The list is cleared first, so it is blank when the operator leaves, and after a choice the first
// blank entry marks its end, as py_payrolls_open expects. Tagging "01" and "05" fills entries 0
// and 1, each code followed by zero bytes.
int py_payroll_select(char* codes, int count, py_payroll_filter filter) {
  std::memset(codes, 0, static_cast<std::size_t>(count) * 4);
  // After this call no payroll is current, whether one was tagged or not; callers must read or
  // open a payroll before they use the current row again.
  std::memset(py_current_context().current.code, 0, sizeof py_current_context().current.code);
  // Tagging and filter must be set before py_payroll_window, which runs the window at once.
  BrSelect(0, count, 0, 0);
  if (filter) BrSelrec(filter, 0);
  pypayrol_rec row{};
  char key[121] = {};
  if (!py_payroll_window(key, &row)) return 0;
  // The tags are read in order up to the first missing one. F9 with nothing tagged still answers
  // -1, with a blank list.
  for (int i = 0; i < count; ++i) {
    const char* tagged = brselkey(i);
    if (!tagged || !*tagged) break;
    copy_text(codes + static_cast<std::size_t>(i) * 4, 3, tagged, 2);
  }
  return -1;
}

int py_category_select(char* name) {
  ScopedApp app("py", "category_selection");
  const pyglobal_rec& settings = py_current_context().settings;
  // The eleventh name alone decides whether there is a second page.
  const bool two_pages = !blank(settings.categories[py_categories_per_page], py_category_width);
  openform("category_select");
  int page = 0;
  int result = 0;
  for (;;) {
    // The page's ten names as the lines of the array: the operator moves
    // over them and F9 takes the line the cursor is on.
    char shown[py_categories_per_page][py_category_width] = {};
    // Built anew on each pass because F6 changes the names. The buffer and the lines live for the
    // same pass, so the lines do not outlast the text they were made from.
    std::vector<screen_detail::Arg> lines;
    for (int i = 0; i < py_categories_per_page; ++i) {
      copy_text(shown[i], settings.categories[page * py_categories_per_page + i], py_category_width);
      for (const screen_detail::Arg& arg : screen_detail::arg_list("categories", i + 1, shown[i], "S21"))
        lines.push_back(arg);
    }
    // F6 is shown and enabled just when there is a second page, so the page switch below cannot
    // lead to an empty one.
    fkeys(fmsg(two_pages ? "FK_9_6_1_B" : "FK_9_1_C", nullptr), 0);
    if (two_pages)
      setkeys(fkey::accept, 1, fkey::f6, 1, fkey::abandon, 1, 0);
    else
      setkeys(fkey::accept, 1, fkey::abandon, 1, 0);
    getarray_list("category_select", 1, 1, lines);
    // Ends the key set of this input before the key pressed is looked at.
    setkeys(0);
    const int key = *Getfnkey();
    if (key == fkey::accept) {
      const int line = std::clamp(*Getfieldnum(), 1, py_categories_per_page);
      copy_text(name, py_category_width, settings.categories[page * py_categories_per_page + line - 1],
                py_category_width);
      result = -1;
      break;
    }
    if (key == fkey::abandon) break;
    // Switches between pages 0 and 1. Any key not handled here shows the same page again.
    if (key == fkey::f6) page = 1 - page;
  }
  closform("category_select");
  return result;
}

// The text handed in by the window is not used: the code is asked for in a form of its own. The
// window is moved with BrMoveTo, and 0 is returned in each case.
int py_employee_search(char*) {
  ScopedApp app("py", "system");
  openform("search");
  putfield("search", "prompt", fmsg("search_prompt", nullptr), 0);
  char code[11] = {};
  fkeys(fmsg("FK_9_1_C", nullptr), 0);
  // Only F9 and the abandon key leave the form; any other key sounds the bell and asks again.
  for (;;) {
    allowkey(fkey::abandon, fkey::accept, 0);
    getfield("search", 1, 1, "employee_code", code, "S10", 0);
    if (*Getfnkey() == fkey::abandon || *Getfnkey() == fkey::accept) break;
    py_bell();
  }
  closform("search");
  const int handle = py_employee_window_table();
  // Without an employee window on screen there is no table to search, so nothing is moved.
  if (*Getfnkey() != fkey::accept || handle < 0) return 0;
  const char* payroll = py_current_context().current.code;
  char key[121];
  fill_fixed_field(key, sizeof key, "%-2.2s%-10.10s", payroll, code);
  pyperson_rec row{};
  int status = ARead(handle, readmode::exact, key, 1, lockflag::none, &row, sizeof row);
  // With employees 0001 and 0005 in the payroll, 0003 is missing and the next row, 0005, is taken.
  if (dbstatus::no_row(status)) status = ARead(handle, readmode::next, key, 1, lockflag::none, &row, sizeof row);
  // Past the payroll's last employee the next row belongs to another payroll, or there is none, so
  // one step back is made: 0009 ends at 0005.
  if ((dbstatus::no_row(status) || (status >= 0 && std::strncmp(row.payroll, payroll, 2) != 0)))
    status = ARead(handle, readmode::previous, key, 1, lockflag::none, &row, sizeof row);
  if (status >= 0) {
    char found[13];
    // The row begins with the payroll code (2) and the employee code (10), which together are the
    // 12-character key the window uses in code order.
    fill_fixed_field(found, sizeof found, "%.12s", reinterpret_cast<const char*>(&row));
    BrMoveTo(found);
  }
  return 0;
}

// "S12345" gives "12345" and flag "S"; "1234567" gives "12345" and an empty flag. The test is for
// a capital S. The target needs at least 68 bytes, as 6 are used from byte 62 on.
void py_code_split(const char* code, char* target, char* flag) {
  const bool spine = code[0] == 'S';
  copy_text(target + 62, 6, spine ? code + 1 : code, 5);
  flag[0] = spine ? 'S' : '\0';
  flag[1] = '\0';
}

void py_bell() { bell(); }
