// VAT codes: reading and checking a code (and the ledger it may be used in),
// its rate, accounts and non-recoverable rate, the code that replaces it, and
// the VAT code of a customer class and a product class by the VAT matrix.
// The checks answer -1 valid and 0 not; mode 1 and 2 end the run on a
// failure, -1 shows it in a pop-up, 0 is silent. A code row that cannot be
// read (a table that failed) ends the run in every mode.
#pragma once

#include "src/pricing/vat/vat_tables.h"

int vat_code_read(const char* code, cevat_rec* row, int mode, int blank_allowed,
                  const char* allowed_ledgers, cevat_xstruct* extension);
int vat_rate(const char* code, double* rate, int mode);
int vat_non_recov_rate(const char* code, double* rate, int mode, const char* allowed_ledgers);
int vat_account(const char* code, char* account, int mode);
int vat_account_for_ledger(const char* code, char* account, int mode, const char* ledger,
                           const char* default_account);
// 1 when the code's ledger is one of the allowed ledgers (empty: all).
int vat_ledger_allowed(const char* code, const char* allowed_ledgers, int handle);
// Replaces the code by its row's replacement code (one level): 1 replaced,
// with the code before in old_code; 0 not, old_code blank.
int vat_code_substitute(char* code, char* old_code, const char* allowed_ledgers);
// 1 when the code has a replacement code.
int vat_code_substitute_b(const char* code);
// The code of the first matrix row found for both classes, the first class
// alone, the second class alone, else the default: 2, 3, 4 or 5.
int vat_matrix_lookup(char* code, const char* first_class, const char* second_class,
                      const char* default_code);
