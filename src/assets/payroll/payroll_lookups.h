// The payroll look-up windows (employees, payrolls, pension schemes,
// departments and pay points), the payroll and category choices, the
// employee search of an employee window, and two small helpers. Each
// window opens its table in the payroll directory and closes it again; on
// F9 the chosen code is returned with -1, otherwise 0.
#pragma once

#include <cstddef>

#include "src/assets/payroll/payroll_tables.h"

// Employees of the current payroll: mode 0 by code, 1 by surname, 5 by
// alpha code, from the text given. The code (11 bytes) receives the chosen
// employee code.
int py_employee_browse(char* code, int mode);
// Every employee by code, whatever the payroll.
int py_employee_browse_all(char* code);
// The chosen payroll (3 bytes), pension scheme, department (kind 6) or pay
// point (any other kind) (11 bytes each).
int py_payroll_browse(char* code);
int py_pension_browse(char* code);
int py_dept_point_browse(int kind, char* code);

// A row filter of the payroll window: non-zero shows the row.
using py_payroll_filter = int (*)(char* row);
// Up to count payrolls tagged in the payroll window; their codes fill the
// entries of 4 bytes in order. -1 on F9, else 0.
int py_payroll_select(char* codes, int count, py_payroll_filter filter);
// One of the settings' category names, ten a page (F6 the other page):
// -1 with the name (22 bytes), 0 when the operator leaves.
int py_category_select(char* name);
// The search key of the employee window: asks for an employee code and
// moves the window to that employee of the current payroll (the next one
// when missing, the last of the payroll when none follows). 0.
int py_employee_search(char* key);

// A code starting "S" gives its characters 2-6 to byte 62 of the target row
// and the flag "S"; any other its first five and an empty flag (2 bytes).
void py_code_split(const char* code, char* target, char* flag);
void py_bell();
