// Purchase tolerances: a short text such as "+%10 -%5" or "25 -10" that
// gives how far a received or called-off quantity may stray above and below
// the ordered one, each limit absolute or a percentage of the expected
// quantity. "-1" means no tolerance: the quantity must match exactly.
#pragma once

#include <cstddef>

// One limit of a tolerance: its value (-1.0 when absent) and its kind, '%'
// for a percentage or ' ' for an absolute quantity. A lower limit holds its
// magnitude.
struct ToleranceLimit {
  double value = -1.0;
  char kind = ' ';
};

// The numbered parse errors; tolerance_error_text gives their text keys.
namespace tolerance_error {
inline constexpr int misplaced_percent = 1;
inline constexpr int too_many_limits = 2;
inline constexpr int lower_exceeds = 3;
inline constexpr int lower_too_low = 4;
inline constexpr int upper_lower = 5;
inline constexpr int too_many_upper = 6;
inline constexpr int too_many_lower = 7;
inline constexpr int illegal_char = 8;
}  // namespace tolerance_error

// The width of a stored tolerance text with its terminating zero.
inline constexpr std::size_t tolerance_text_size = 31;
// The six tolerance texts of a purchasing user, laid end to end.
inline constexpr std::size_t po_user_tolerances_size = 6 * tolerance_text_size;

// 1 when the text is a valid tolerance, with its limits; else 0 and the
// error is recorded for tolerance_error_text(0).
int tolerance_parse(const char* text, ToleranceLimit* upper, ToleranceLimit* lower);
// The same without the limits.
int tolerance_valid(const char* text);
// Code 0: the text of the last recorded error ("tolerr_no_error" when none
// was ever recorded; a later valid parse does not clear it). Any other
// code records that error and gives an empty text.
const char* tolerance_error_text(int code);
// 1 with the highest and lowest acceptable quantity for the expected one
// (the lowest never below 0), or 0 when the text is invalid.
int tolerance_limits(const char* text, double expected, double* highest, double* lowest);
// -1 when the actual quantity lies below the lowest at the decimals, 1 above
// the highest, else 0 (also 0 for "-1" and for an invalid text).
int tolerance_check(const char* text, double expected, double actual, int decimals);
// For "-1" the sign of actual less expected at the decimals; otherwise
// tolerance_check.
int tolerance_test(const char* text, double expected, double actual, int decimals);

// The receipt (or call-off) tolerance text that applies to a product: its
// own when not blank, else its product group's (the group field that
// "POTOLGROUP" / "POCOTGROUP" names), else the system default "PORECTOLQ"
// / "POCALLTOLQ". Kind 0: the row is a stock row, with its extension record
// or, when none is given, read by its key; any other kind takes the group
// code from the other row (three 12-byte codes at 104, 116 and 128). The
// text lives until the next call of either routine.
const char* receipt_tolerance(int source_kind, const void* row, const void* extension, const void* other_row);
const char* calloff_tolerance(int source_kind, const void* row, const void* extension, const void* other_row);

// The signed-on purchasing user's six tolerance texts into the output (of
// po_user_tolerances_size bytes) at offsets 124, 93, 31, 62, 0 and 155 in
// the order they are stored; the output is untouched when the user has no
// row. 1 when read, 0 when the user has no row; a storage error ends the run.
int po_user_tolerances(char* texts);
