// The non-recoverable share of the VAT of a purchase amount, by the VAT
// code's rate and non-recoverable percentage.
#pragma once

// The non-recoverable VAT of the amount; recoverable_out, when given, the
// rest of the VAT. A blank vat_code (4 bytes) first becomes, in place, the
// default code "POVATCODE" padded to 3 characters (blank when that key is
// missing). A missing code has no VAT. Nothing is rounded.
double nonrec_vat_amount(char* vat_code, double amount, double* recoverable_out);
// rate / 100 x amount x non-recoverable percentage / 100; 0 for a missing code.
double nonrec_vat_share(double amount, const char* vat_code);
