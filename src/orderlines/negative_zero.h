// A typed amount that is zero but written with a minus sign.
#pragma once

// 1 when the text's value is zero and its first character is "-" ("-",
// "-0", "-0.00"), else 0.
int negative_zero_text(const char* text);
