// Currencies and currency types in either storage scheme (the shared table
// cencur.m or the code and type tables), their cached reads, decimals and
// names, and the ledgers' currency settings.
#pragma once

#include "src/pricing/currency/currency_tables.h"

// Current company, through one-entry caches. -1 found, 0 not.
int currency_read(const char* code);
int currency_cached(const char* code);  // 1 / 0
int currency_exists(const char* code);
const char* currency_name(const char* code);
const char* currency_cheque_language(const char* code);
const char* currency_text2(const char* code);
const char* currency_obsolete(const char* code);
double currency_value2(const char* code);
// The cached decimals, or system key "LOCALDEC" when blank or missing.
int currency_decimals(const char* code);
int currency_decimals_copy(const char* code);

int currency_type_read(const char* type);
int currency_type_cached(const char* type);  // 1 / 0
int currency_type_exists(const char* type);
const char* currency_type_name(const char* type);
const char* currency_type_frequency(const char* type);

// "%-3.3s%-3.3s" of characters 1-3 and 6-8 of a cencur.m key.
void pair_key_of_row(const char* key, char* out);
// Rows of the separate tables in the cencur.m layout.
void currency_row_from_code(const cecucod_rec& code, cencur_rec& row);
void type_row_from_type_code(const cecutyp_rec& type, cencur_rec& row);
// The operator of the first cecuop.m record whose second currency is the code; 1 / 0.
int code_operator_lookup(const char* code, char* operator_out);

// Through the caller's cencur.m handle (ignored with the separate tables).
// A blank code becomes, in the caller's buffer, the base currency.
int currency_record(int handle, char* code, cencur_rec* record);
int currency_type_record(int handle, const char* type, cencur_rec* record);
int currency_decimals_b(int handle, const char* code);
const char* currency_operator(int handle, const char* code);

// Ledger settings of a company's system table. Year 3, type 3, base 4 bytes.
// The sales ledger's, the purchase ledger's and the cash book's end the run
// ("curr_type_invalid", "base_curr_invalid") when the currency type or the
// base currency ("BASECURR") is not on file.
void sl_currency_settings(int sysdir_handle, char* year, char* type, char* base);
void pl_currency_settings(int sysdir_handle, char* year, char* type, char* base);
void cb_currency_settings(int sysdir_handle, char* year, char* type, char* base);
void pl_period_settings(int sysdir_handle, char* year, char* type, char* base, char* period);
