// The check of a charge typed on the charge screen before it is written.
#pragma once

#include "src/contracts/records/display_texts.h"
#include "src/contracts/tables/coverage_rows.h"

// Checks the charge (its codes, dates and texts typed into the row, its
// numbers and periods in the texts) in the order the screen needs; the
// numbers and period codes are taken into the row as they pass. The stored
// row of an existing charge (null for a new one) lets a changed usage type
// or charge period be checked against what depends on it. -1 when the
// charge passes, else the number of the form field to go back to (0 when
// the form has no such field), after the message.
int charge_check(rbcharg_rec* charge, charge_texts* texts, const rbcharg_rec* stored);
