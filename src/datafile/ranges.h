// Range tests of selection input, without messages.
#pragma once

// 1 when the text is not before from and (to is blank or the text is not after to).
int in_text_range(const char* from, const char* to, const char* text);
// 1 when the number is not below low and (high is 0 or the number is not above high).
int in_int_range(long low, long high, long number);
