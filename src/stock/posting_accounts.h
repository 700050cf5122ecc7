// Nominal account keys of the stock postings: the system key of each posting
// letter, and the check of the account values against the nominal code
// structure ("NLCODESTR").
#pragma once

#include "src/datafile/code_structure.h"

// The system key of a posting letter's account, "" for a letter that posts
// nowhere (space, "Z"), null for an unknown letter.
const char* PostingAccountKey(char letter);

// With "NL_INSTAL" "YES": every letter of "STNLMOVTYP" must have a key whose
// value is a complete code, and so must "STNLBSACC" (and "STNLWOIACC" when
// "STNLMOVTYP" holds any of "T" to "Y"). A fault ends the run.
void CheckPostingAccountKeys();

// code_structure_check for account codes, which may also hold "!", "*" and
// "?": 0 complete, k (1 to 4) the first k segments, -1 invalid. The code is
// rewritten with hyphens on 0 and k (room for 21 bytes).
int FormatSegmentedCode(char* code, const int lengths[kCodeSegments]);
void InsertCodeSeparators(const int lengths[kCodeSegments], char* out, const char* bare);
