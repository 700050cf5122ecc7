// Currency pairs: the pair record (significant digits, cross currency, fixed
// rate, sub-denomination) and the relationship operator of two currencies,
// each with a one-entry cache kept for the run.
#pragma once

#include "src/pricing/currency/currency_tables.h"

class CurrencyTables;

// The pair record of (a, b) in the company's tables: cecupai.m in that order
// only, or the cencure.m row of a+b, else b+a, given under a and b. 1 / 0.
int pair_record_find(const CurrencyTables& tables, const char* a, const char* b, currency_pair* out);
// The current company's pair: -1 found (cached), 0 not.
int currency_pair_read(const char* a, const char* b);
int pair_significant_digits(const char* a, const char* b);
const char* pair_fixed_indicator(const char* a, const char* b);
long pair_fixed_date(const char* a, const char* b);
const char* pair_cross_currency(const char* a, const char* b);
long pair_cross_date(const char* a, const char* b);
const char* pair_sub_denomination(const char* a, const char* b);
// The cross currency, blank before its cross date.
const char* pair_cross_currency_at(const char* a, const char* b, const char* date);
// The fixed indicator, "N" before its fixed date.
const char* pair_fixed_at(const char* a, const char* b, const char* date);
// "Y" when the rate between the two is fixed at the date (through the cross
// currency: both legs fixed), else "N".
const char* currency_pair_fixed(const char* a, const char* b, const char* date);
// 1, "Y", day number of 01/01/90, "Y": the indicators of a currency to itself.
void pair_same_currency(int* digits, char* fixed, long* fixed_date, char* sub_denomination);

// Relationship of a and b: the operator record, the cencure.m row a+b, or the
// first cencur.m row of b (key 2) whose from-currency is a.
int currency_relation_read(const char* a, const char* b);  // -1 / 0
int currency_relation_cached(const char* a, const char* b);
const char* currency_relation_operator(const char* a, const char* b);
// The operator of (a, b), else the inverted operator of (b, a), else blank.
const char* currency_pair_operator(const char* a, const char* b);
