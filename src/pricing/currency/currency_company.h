// Currencies and currency types of another company, in the cencur.m layout;
// a blank company is the current one.
#pragma once

#include "src/pricing/currency/currency_tables.h"

// 1 found (record filled), 0 not (record cleared). A blank code is the
// company's base currency ("BASECURR"). Cached by company and code.
int company_currency_record(const char* company, const char* code, cencur_rec* record);
// Blank company: currency_decimals; else the currency's decimals, else the
// company's "LOCALDEC", else 0.
int company_currency_decimals(const char* company, const char* code);
// 1 found, 0 not; a blank type is 0 with a cleared record.
int company_currency_type_record(const char* company, const char* type, cencur_rec* record);
