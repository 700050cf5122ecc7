// Payment methods (slpaym.m) and, with the cash-management tables,
// payment categories (cmpaycat.m): which table is in use is decided at
// every open of the holder.
#pragma once

#include <cstddef>

#include "src/cheques/details/payment_category_rows.h"

// The holder of the payment category (or method) table: action 1 opens in
// the mode given, 2 closes, 4 adopts the mode as the handle, anything else
// answers the handle (-1 while closed).
int paycat_handle(int action, int mode);

// Reads a method (the 39-byte row) or a category (the 38-byte row) by code
// through the holder; 1 found, 0 not (the detail in the status code).
int read_paycat(const char* code, int lock, paymeth_rec* row);
int read_paycat_short(const char* code, int lock, paycat_rec* row);

// Key reads of the table in use (the 39-byte row; a category row leaves
// its last byte zero): exact by key, the row after the row's own code (at
// the end the table is placed at its start again, status -4), and placing
// the table on a key; 1 read (placed), 0 not.
int read_paycat_key(const char* key, int key_no, int lock, paymeth_rec* row);
int next_paycat(int lock, paymeth_rec* row);
int position_paycat(const char* key, int key_no);
// Clears a payment-method row after its code (offset 3 on).
void clear_paymeth(paymeth_rec* row);

// -1 when the account's payment category produces payment letters, else 0.
// A blank code (four characters in and out) is first taken from the
// account: a customer for ledger "AR", a supplier otherwise.
int account_pay_type_letters(char* code, const char* account, const char* ledger);

// The directory of the cash-management tables ("CMFILESDD").
const char* cm_files_dir();
