// The nominal posting-code look-ups under a given code structure.
#pragma once

#include "src/nominal/nominal_rows.h"

// The code structure (five segment lengths) and the posting-code window
// (posting_code_browse, src/nominal/posting_code_browse.h) with the other
// arguments: the type letter, second and third letters are its
// completeness, direct-posting and status filters. Its answer (the got key).
int posting_code_browse_typed(int handle, void* master_row, const int structure[5], int maximum_tags,
                              const char* type_letter, const char* second_letter, const char* third_letter,
                              const char* prefix);
// The same under the structure of "NLCODESTR"; 1 after F9, else 0.
int posting_code_browse_nl(int handle, void* master_row, int maximum_tags, const char* type_letter,
                           const char* second_letter, const char* third_letter, const char* prefix);

// The look-up of complete codes taking direct postings (suspended ones
// shown too) from the code (16 characters, in and out, padded to 16): 1 after
// F9 with the chosen code copied back, else 0.
int posting_code_lookup(char* code, const posting_code_context* context);
