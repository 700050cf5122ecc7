// Numbers of the core library: decimal rounding, amount comparison, reading
// typed numbers and the library's number texts.
#pragma once

// Rounds to that many decimal places (0 to 15), halves away from zero. The
// value is first read as the decimal it stands for (its 15 significant
// digits), so 2.675 gives 2.68 and -2.675 gives -2.68 although neither is
// exactly representable. The third argument is unused.
double vemoround(double value, int decimals, int unused);

// 0 when a and b are equal rounded to that many decimals, -1 when a is below
// b, 1 when above.
int d_compare(double a, double b, int decimals);

// Two amounts differ when a + 5e-11 - b > 1e-8 or b + 5e-11 - a > 1e-8;
// an amount is zero when it does not differ from 0.
bool amounts_differ(double a, double b);
bool amount_is_zero(double a);

// Reads a typed number: blanks around it, an optional sign, digits with an
// optional decimal point, thousands grouped with "," (groups of three) as the
// local format writes them. A blank text is 0. Result, also left in the
// status code: 0 read, -1 no number, -2 more significant decimals than
// allowed (decimals below 0: no limit). On failure the value is set to 0.
int numchk(const char* text, double* value, int decimals);
constexpr int kNumberInvalid = -1;
constexpr int kNumberTooManyDecimals = -2;

// Checks a typed number (no decimal limit): null when it is one (the value,
// when given, receives it), else the error text to show.
const char* numval(const char* text, double* value);

// Puts the number text into the local number format in place: thousands
// grouped with "," and "." before the decimals, kept right-aligned within the
// text's length by using its leading blanks. A text that is no plain number,
// or whose grouping does not fit, is left as it stands.
char* locnfmt(char* text);

// The library's number form of a value: the shortest text of it at up to nine
// decimals, without trailing zeros ("2.5", "3", "-0.125"). The result lives in
// a ring of the library's buffers.
const char* encnum(double value);

// Writes a whole number right-aligned in a field of width characters with no
// end byte (dictionary fields of 4 or 8 characters); one that does not fit
// fills the field with "*".
void chltoa(long number, char* field, int width);
