// Small text routines of every program: joined message legends
// (message_legends.h, which the data file layer shares), number and
// character texts in rotating result buffers (a result stays valid for the
// next 19 calls of the same routine), hyphen stripping, splitting, month
// texts, the base currency and range order. Results longer than a slot are
// cut to it.
#pragma once

#include <string>

#include "src/datafile/message_legends.h"


// The text left-justified and cut to the width, blanks filling it (a null
// text is blank).
std::string fit_text(const char* text, int width);
// True when the text, so fitted, is all blanks.
bool blank_text(const char* text, int width);
const char* fmt_double(double value, int width, int decimals);
const char* fmt_int(long value, int width);
const char* char_text(char character);
// The text without any "-" (99 characters at most).
const char* strip_hyphens(const char* text);
// first: the text before the first separator; second: after the last. 0.
int split_at_char(const char* text, char* first, char* second, char separator);
// "%-2.2s %s %2.2s": day, the month's message ("mon_01" ... "mon_12"), year.
void date_month_text(char* out, const char* date_text);
// "%-3.3s" of the code, or of system key "BASECURR" when the code is blank.
const char* curr_or_base(const char* code);
// 1 when the code is blank or the base currency, else 0.
int is_base_curr(const char* code);
// -1 when either bound is blank or low is not above high, else 0.
int range_in_order(const char* low, const char* high);
// out = amount x factor for "*", amount / factor otherwise; rounded.
void apply_factor_round(double* out, double amount, const char* op, double factor, int decimals);
// The text in upper or lower case (a null text is empty).
std::string upper_text(const char* text);
std::string lower_text(const char* text);
