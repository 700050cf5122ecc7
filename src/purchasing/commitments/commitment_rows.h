// Filling a new purchase commitment row: its descriptive fields, its values,
// key 1 with the next history sequence, and keys 2 to 4.
#pragma once

#include "src/pricing/currency/currency_conversion.h"
#include "src/purchasing/coding/ponlcode_table.h"
#include "src/purchasing/commitments/commitment_tables.h"

// Selectors: 'C' the currency row, 'G' the gross row. The gross row is
// filled only with DA0585 and "NLCOMMGRS"; the currency row with DA0585
// only under "NLCOMMCURR", without it whatever the selector.

// Source "PO", today, period and year of the YYPP period text (a raised row
// of a requisition with DA0585 takes the requisition's own year and period
// when both are set; without DA0585 the header's year-shift flag moves a
// raised row's year), type by posting type (1 "C", 2 "G", 3 "A", else "R"),
// description, currency and rate of the tagged documents (rate 1 for no
// currency or a rate that rounds to 0).
void init_commitment_row(int posting_type, const char* tagged_header, const char* tagged_line, nlcohis_rec* currency,
                         const char* period, nlcohis_rec* gross, char selector);
// Value (with the non-recoverable tax under DA0370 and DA0361), base value
// (through the conversion with DA0659, else over the row's rate), and
// outstanding values reduced by a fulfilled amount in conversion mode
// (never below 0). Fulfilled " ", reference blank.
void set_commitment_row_values(const ponlcode_rec* coding, nlcohis_rec* currency, int decimals,
                               const ponlcode_xstruct* coding_extension, currency_conversion* conversion,
                               nlcohis_rec* gross, char selector, double fulfilled, int conversion_mode);
// Key 1 "%-31.31s%6d%6d" of nominal code, kind ('1' for posting kind 'R'),
// the coding line's document line and sequence, and the history sequence
// after the last row of that prefix in the table (1 when none). Static buffer.
const char* next_commitment_key(char posting_kind, int handle, const char* nominal_code, const ponlcode_rec* coding,
                                char selector);
// Keys 2 to 4 of the selected row from its key 1. The requisition link is an
// order line's podetc.m row (null for a requisition line).
void set_commitment_row_keys(char posting_kind, const char* tagged_line, const char* requisition_link,
                             nlcohis_rec* currency, nlcohis_rec* gross, char selector);

// The decimals of the nominal base currency of the purchasing settings.
int commitment_base_decimals();

// Writes a new row through the extension form of the file; a key another
// posting took meanwhile makes the row take the next history sequence (keys
// 2 to 4 follow). Any other failure is logged to the system log and fails
// the posting document the row belongs to: false then.
bool write_commitment_row(int file, int handle, nlcohis_rec* row, nlcohis_ext* extension, char posting_kind,
                          const char* tagged_line, const char* requisition_link, char selector);
// A currency row's key 1 made the vote ledger's: the vote code of its
// nominal code, then the rest of the key.
void vote_ledger_commitment_key(nlcohis_rec* row);
// The conversion from the settings' base currency to the row's currency (or
// "BASECURR" when blank) at the rates stored in the row's extension, today;
// the run's current conversion stays as it was.
currency_conversion stored_rate_conversion(const nlcohis_rec* row, const nlcohis_ext* extension);
// The base value of a row's amount: through the conversion with DA0659, else
// the amount over the row's rate rounded to the base decimals.
double commitment_base_amount(double amount, const nlcohis_rec* row, currency_conversion* conversion,
                              int base_decimals);
// The extension of a new row: the conversion's rate, cross rate and
// operators.
nlcohis_ext conversion_extension_of(const currency_conversion& conversion);
