// The browse of VAT codes offered on order lines, despatch, cheques and tax
// entry, and the two display routines of the transit-code browse.
#pragma once

#include "src/pricing/vat/vat_tables.h"

// Browses the VAT codes of the handle from the row's code. Ledger letter
// "I" or "O" shows only input or output codes; zero-only "Z" only codes of
// rate 0; with feature DA0370 only codes whose ledger is among the allowed
// letters (blank: all). True when F9 chose a code, its row then in row.
bool vat_code_browse(int handle, cevat_rec* row, const char* ledger, const char* zero_only,
                     const char* allowed_ledgers);

// Row filter of the transit-code browse: shows a row only when its first
// character differs from that of the row shown before it.
int transit_first_letter_break(char* row);
// Column text of the transit-code browse: the row's first character.
void transit_first_letter_text(char* text, char* row);
