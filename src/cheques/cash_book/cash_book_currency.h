// The bank currency's conversion to the local currency under the
// conversion records (DA0659): the batch's, built from the rate tables when
// the bank account is chosen, and each document's, built for its effective
// date and kept in its rate columns, from which its postings are made.
#pragma once

#include <map>
#include <string>

#include "src/cheques/cash_book/cash_book_run.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/tables/cash_book/cash_book_rows.h"

// Whether the cash book converts through conversion records (DA0659).
bool cash_book_converts();

// The conversion of the bank's currency to the local one from the rate
// tables, for the cash book's currency type, the year and period given and
// the date, into *conversion; the run's current_conversion is left as it
// was. 0, or the building's failure number (*conversion then holds its
// fallback, rate 1 "*"). A bank in the local currency converts at 1.
int cash_book_conversion_dated(const cash_book_run& run, const char* year, const char* period, const char* date,
                               currency_conversion* conversion);

// Keeps the conversion's rates in the document's rate columns.
void cash_book_rates_keep(const currency_conversion& conversion, cbbatch_xstruct* extension);

// The conversion a saved document posts at: built from its rate columns as
// of the date, or the batch's when it has none; current_conversion is left
// as it was.
currency_conversion cash_book_document_conversion(const cash_book_run& run, const cbbatch_xstruct& extension,
                                                  const char* date);

// Under the VAT registers (DA0370) the amount of a VAT line whose VAT code
// carries a rounding rule, rounded by the rule in the "CEVATROUND" way at
// the document's rate; under DA0659 through the document's conversion,
// made current for the rounding and put back after. Any other amount as
// it is.
double cash_book_vat_line_rounded(const cash_book_run& run, const char* vat_code, double amount,
                                  const currency_conversion& conversion);

// The conversions of the batch's documents by the first 26 characters of
// their keys (empty without conversion records). False when the batch
// cannot be read.
bool cash_book_batch_conversions(const cash_book_run& run, std::map<std::string, currency_conversion>* conversions);

// The document's conversion from the map; the batch's when it is not there.
const currency_conversion& cash_book_conversion_of(const cash_book_run& run,
                                                   const std::map<std::string, currency_conversion>& conversions,
                                                   const char* document_key);
