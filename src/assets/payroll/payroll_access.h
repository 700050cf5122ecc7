// The payroll settings and the protocol that keeps payroll programs from
// working on one payroll in ways that clash: a user counter in each payroll
// row (programs using it, or 999 for one program alone), the employee and
// period row locks, and two existence checks. The routines answer -1 for
// yes/granted and 0 for no/refused, every refusal shown in a pop-up.
#pragma once

#include <string>

#include "src/assets/payroll/payroll_tables.h"

// What a process holds of the payroll module.
struct py_context {
  pyglobal_rec settings{};
  pyglobal_xstruct settings_extension{};
  char amount_format[16] = "%.2f";
  char rate_format[16] = "%.2f";
  char unit_format[16] = "%.2f";
  char hours_format[16] = "%.2f";
  pypayrol_rec current{};  // the current payroll row
};
py_context& py_current_context();

// The path of a payroll table in the payroll directory (PYFILESDD).
std::string py_table_path(const char* file);

// Loads the settings row "PAYROLL" with its extension: -1 ready, 0 when it
// is missing ("global_not_found") or cannot be read.
int py_settings_load();

// Opens the payroll for shared use (mode 0) or alone (mode -1): -1 granted,
// 0 refused. The payroll row stays in the current payroll row.
int py_payroll_open(const char* code, int mode);
// Gives back the current payroll: its counter one less (0 from exclusive
// use). -1 done, 0 when the row is missing or cannot be had.
int py_payroll_close();
// Mode -1 puts every payroll in exclusive use (0 at the first that is in
// use); any other mode frees them all. -1 when every row was set.
int py_payroll_lock_all(int mode);
// Reads the payroll into the current payroll row without lock: -1, or 0
// with "payroll_not_found" (or "payroll_unreadable" when it cannot be read).
int py_payroll_read(const char* code);
// Rewrites one field of the current payroll row with the text, under the
// row's lock: -1 done, 0 when missing or not written.
int py_payroll_update(char* field, const char* text);

// A routine called for each payroll of py_payrolls_open: 1 to go on.
using py_payroll_opener = int (*)(const pypayrol_rec& payroll);
// Opens the listed payrolls (codes of 4 bytes, at most 10, up to the first
// blank one) or, with mode -1, every payroll that has employees, with the
// routine (py_payroll_open_shared when null). When one is refused those
// opened before it are given back: 0. With mode -1 a payroll whose
// employees cannot be read opens none ("employees_unreadable", 0). -1 when
// at least one was opened; "at_least_one_payroll" and 0 when none was.
int py_payrolls_open(const char* list, int mode, py_payroll_opener routine);
// Gives back the listed payrolls, or with mode -1 every one with employees.
void py_payrolls_close(const char* list, int mode);
// The payroll alone for the year end when it is ready for it
// ("payroll_not_year_end" otherwise): 1 granted, 0 refused.
int py_payroll_open_year_end(const pypayrol_rec& payroll);
// The payroll for shared use: 1 granted, 0 refused.
int py_payroll_open_shared(const char* code);

// 1 when the payroll has an employee, 0 when it has none, else the status
// of the read of its employees that failed.
int py_payroll_has_employees(const char* code);
// 1 when the payroll may go through year end (flag "Y", period "01").
int py_payroll_year_end_ready(const pypayrol_rec& payroll);
// -1 when every employee of the payroll has status S, N, L or one of the
// four given; 0 at the first with another status (or a failed read).
int py_employees_in_status(const char* code, char status1, char status2, char status3, char status4);

// The period or standard row of the employee key (12) and period read with
// lock in the caller's table: -1 when held; 0 when another user holds it
// ("no_access_period" for kinds F and P, "no_access_standard" for S). With
// create -1 a missing row is written zeroed and read again with lock (the
// employee locked first through py_employee_lock when a handle is given).
int py_period_row_lock(int handle, const char* employee_key, const char* period, char kind, int create,
                       int employee_handle);
// Ends the caller's transaction for one employee and begins the next one,
// then locks the employee: -1 held (at once with skip set, or with handle
// -1 after the commit); 0 when locked elsewhere ("employee_locked"), missing
// ("employee_not_on_file"), unreadable ("employee_unreadable") or when the
// commit failed.
int py_employee_lock(int handle, const char* employee_key, int skip);
// 1 when the employee has the standard item, 0 when not (or for a blank
// item code), else the status of the read (or open) that failed.
int py_standard_exists(const char* item, const char* payroll, const char* employee);
