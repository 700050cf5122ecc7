// The payroll's numbers, dates and small input checks: rounding and
// division with the payroll's tolerance, signed amounts, two-digit years
// and tax years.
#pragma once

#include <cstddef>

// Mode 0 rounds halves away from zero, mode 1 toward zero, any other mode
// downward, at the decimals.
double py_round(int mode, double value, int decimals);
// With the flag set, cuts toward zero at the decimals; clear, rounds away
// from zero.
double py_round_step(int flag, double value, int decimals);
// a / b; "division_by_0" and 0 when b is (within the tolerance) zero.
double py_divide(double a, double b);
// Kind "D": an amount above zero with its "+", below zero without its sign;
// any other kind the value formatted as it is. The text into out (size).
void py_format_signed(const char* kind, char* out, std::size_t size, double value, const char* format);

// The dd/mm/yy date with a four-digit year, by the reference year: the
// reference's century when the date's year lies below the reference's or the
// century is 19, else the one before. The result is the routine's own.
const char* py_century_date(int reference_year, const char* date);
// The dd/mm/yy date with a four-digit year from 20 years before to 80 years
// after the reference year. The result is the routine's own.
const char* py_century_window(int reference_year, const char* date);
// 1 when the date lies in the tax year "ccyy/yy" (6 April to 5 April); 0
// for a blank date and outside it.
int py_date_in_tax_year(const char* tax_year, const char* date);
// "ccyy" completed to "ccyy/yy" with the next year (99 followed by 00).
void py_tax_year_complete(char* text, std::size_t size);
// Checks (and completes) a tax year text of at least 8 bytes: -1 accepted,
// 0 with "invalid_year".
int py_tax_year_valid(char* text);
// 1 with "invalid_range" when from is not blank and sorts after to.
int py_range_invalid(const char* from, const char* to);
// Upper-cases the answer's first character: 0 for "Y" or "N", else
// "invalid_yes_no" and 1.
int py_yes_no_check(char* answer);
