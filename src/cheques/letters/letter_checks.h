// Small checks and settings the letters library gives other programs: the
// number range of a letter-charge invoice, the default start date of the
// sales-ledger enquiries and the currency of a letter.
#pragma once

#include <string>

// -1 when the number range of the order-processing invoice series
// ("OPLASTINV", document type "SOP" of cestype.m) has a number for one
// more document today, else 0.
int charge_invoice_range_ok();
// The document type "SOP" of cestype.m of the series the value names (its
// first 11 characters without leading blanks): -1 with the series and the
// range code, 0 when the series has none.
int charge_invoice_range_code(const char* series_value, std::string* series, std::string* code);

// The start date of a sales-ledger enquiry ("dd/mm/yy" into date, 9 bytes)
// by "SLENQDATE": "TODAY", "BEGINCAL"/"ENDCAL" the current month's first or
// last day, "BEGINFIN"/"ENDFIN" the current sales-ledger period's first or
// last day (today when the calendar lacks the period). -1 when one of these
// set it, else 0 with today.
int enquiry_start_date(char* date);

// Sets the shared conversion record up for letters in the currency: a blank
// currency is the base currency at rate 1.0 (-1); otherwise -1 when the
// currency has an exchange rate for the sales-ledger currency type today,
// else 0. The record's rate stays 1.0.
int letter_currency_check(const char* currency);
