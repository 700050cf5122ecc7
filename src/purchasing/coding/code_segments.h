// Filling the "?" positions of one segment of a nominal code.
#pragma once

// Segment n (from 1; segments are separated by "-") of code: each "?" takes
// the next non-blank character of text, other characters stay; a "?" left
// when text runs out stays. Nothing when text is null.
void fill_code_segment(int n, char* code, const char* text);
