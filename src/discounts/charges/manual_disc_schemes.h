// The scheme list of discounts already worked out: one entry per scheme of
// the repository rows, so that a recalculation keeps to the same schemes.
#pragma once

struct LinkedList;

// -1 when the scheme header exists with priority "M" (manual), else 0.
int is_manual_scheme(const char* scheme_code);

// Clears the scheme list and fills it from the repository list's rows in
// order: "%4.4s%1.1s%4.4d%4.4s" of class, level letter, a running number from
// 1 and the scheme; a scheme met before is skipped unless it is manual. A
// manual scheme's entry also carries the row's rate value and rate qualifier.
void manual_disc_schemes(LinkedList* repository, LinkedList* schemes);
