// Small routines of the nominal code structure: masks of a structure, their
// check, a nominal code split into cost centre and account, and the
// decimals of the nominal ledger's base currency.
#pragma once

// A mask of "X" (or "*") characters with a hyphen between segments, from
// the leading positive segment lengths (at most five): 3, 2, 4 give
// "XXX-XX-XXXX"; no positive length gives an empty mask.
void structure_mask_x(const int lengths[5], char* mask);
void structure_mask_star(const int lengths[5], char* mask);
// 0 when the mask (at most 16 characters without trailing blanks; unless
// any_character is set, holding an "X" and only "-", "X" and "*") has as many
// characters besides hyphens as the segments together; the mask is then
// rewritten with a hyphen between segments. Else -1.
int structure_mask_check(char* mask, const int lengths[5], int any_character);
// The cost centre is the first characters of the code (the length of the
// "NLCCSTR" structure), the account the characters after the separator
// that follows (the length of "NLACSTR").
void nl_code_split(const char* nominal, char* account, char* cost_centre);
// With refresh 1, the decimals of the "NLBASECURR" currency are read and
// kept; otherwise the kept number (2 before the first refresh).
int nl_base_decimals(int refresh);
