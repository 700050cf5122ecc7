// The deferred VAT of a purchase document spread over the supplier's payment
// letters for it, so that each letter releases its own share when paid.
#pragma once

// Spreads each VAT sum of the document being registered over the supplier's
// payment letters for the reference, in proportion to their amounts (the
// last letter takes what is left), writes a cecpvat.m row per letter and
// sum, then writes the document's register rows (VatRegisterFlush). -1 when
// every row was written, else 0; when the letters cannot be read nothing is
// written.
int cash_vat_split(const char* supplier, const char* reference, int base_decimals, int transaction_decimals);
