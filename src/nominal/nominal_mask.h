// Filling the "?" positions of a nominal code mask from an analysis code.
#pragma once

// Each "?" of the mask, in order, takes the next non-blank character of the
// source (leading and following blanks skipped); stops when either runs out.
// Returns the mask.
char* nominal_mask_fill(char* mask, const char* source);
