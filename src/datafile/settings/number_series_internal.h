// What the number series files share: width checks, the padded output and
// the messages that follow the run-wide switch.
#pragma once

#include <string>

namespace number_series {

// True for a width of 1 to kSeriesMaxWidth.
bool width_ok(int width);
// Writes value (up to its NUL or limit characters) padded with blanks or cut
// to width characters and a NUL into output.
void pad_to_width(char* output, const char* value, int limit, int width);
// The value's length without trailing blanks (up to limit characters).
int trimmed_length(const char* value, int limit);
// Pops up the message key with its texts while the message switch is on.
void series_message(const char* key, const char* first, const char* second = nullptr);

// Advances a counter (format_key null: over its whole width) on a sysdir.m
// handle of its own, in a discrete transaction when asked. Attended, a locked
// row is told to the operator ("record_locked") before each new try and the
// switch decides the messages; unattended, it is read again at once and
// nothing is shown. The result as NextFormatSeqKey's. A block above 1 takes
// that many numbers (the output the first, the row the last); stored, when
// given, receives the number the row held before.
int advance_on_own_handle(const char* counter_key, const char* format_key, char* output, int width,
                          bool discrete, bool attended, int block = 1, char* stored = nullptr);

}  // namespace number_series
