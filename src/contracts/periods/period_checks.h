// Checks of a period typed on a contract screen (a count and a unit text)
// and of an end date against a start date plus a term.
#pragma once

// Options of the checks, bits of one integer.
namespace periodopt {
constexpr int silent = 1;          // no message is shown
constexpr int blank_allowed = 2;   // a blank count and a blank unit are accepted
constexpr int unlimited_allowed = 4;  // the text of "000" is accepted
constexpr int zero_allowed = 8;
constexpr int negative_allowed = 16;
}  // namespace periodopt

// -1 when the unit text is accepted (its code, or "" for an allowed blank,
// written to code when given), 0 when not; messages name the field by the
// message text of its name.
int PeriodUnitFromText(const char* field_name, const char* unit_text, char* code, int options);

// 0 when the count and unit are valid (the count and code written to the
// outputs given), else the number of the form field to go back to.
int PeriodCheck(const char* count_field, const char* unit_field, const char* count_text, double* count,
                const char* unit_text, char* code, int options);

// Reconciles the end date with start + term - 1 day: an end of 0 takes it
// silently; a different end asks F3 re-enter (the field number of the return
// field is returned), F5 blank the period, or F7 overwrite the end. 0 when
// the period stands; the got-key value is 9 on return.
int PeriodEndCheck(const char* return_field, const char* period_field, long start, long* end, double* count,
                   char* unit);
