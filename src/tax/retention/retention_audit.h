// The retention audit: one numbered row per retention line of a purchase
// document.
#pragma once

#include "src/tax/retention/retention_rows.h"

// Writes the audit row of each retention slot of the document row. The
// document's first retention line takes the next number of "PLLASTRET" and
// sets numbered; later ones (numbered set) share it. deducted is taken off
// the document total for the row's second amount. A slot whose code or type
// is unknown, that gets no number, or whose row cannot be written, is logged
// ("ret_aud_fail") and left out. The number of rows written.
int ret_audit_write(const retention_document_rec* row, int decimals, int* numbered, double deducted);
