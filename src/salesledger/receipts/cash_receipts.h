// Receipts for cash received through the cash book or the sales ledger:
// their entry, numbers, deletion and printing.
#pragma once

// The receipt of a cash entry on form "receipt_details": a new one under
// the next number (receipt_number blank; 11 bytes, in and out) or the
// payer's receipt of that number when it belongs to the same ledger and
// reference. The new row is committed before the operator types; no
// transaction stays open while he does. -1 accepted (F9 with valid
// details), 0 abandoned (a new row is erased; its number stays used) or
// refused.
int receipt_entry(const char* ledger, const char* payer, char* receipt_number, const char* default_type,
                  const char* source_reference, const char* bank_code, const char* receipt_date,
                  const char* currency, const char* cash_reference, double amount, int decimals,
                  const char* payer_name);

// The next receipt number of the ledger ("SLLASTRECP"/"SLFORMRECP" for "sl",
// else "CBLASTRECP"/"CBFORMRECP") into number (11 bytes), shown on the
// caller's screen. 1, or 0 with a blank number.
int next_receipt_number(char* number, const char* ledger);

// Deletes receipts of the ledger and reference: kind 1 the payer's of the
// cash reference, kinds 2 and 4 all, kind 3 the payer's of the number. 1,
// or 0 when a receipt held by another user past the wait stops the deletion.
int receipts_delete(int kind, const char* ledger, const char* source_reference, const char* payer,
                    const char* cash_reference, const char* receipt_number);

// Marks every receipt of the ledger and reference printed and, with
// "AUTORECPRT" "YES", prints each. -1.
int receipts_print_batch(const char* ledger, const char* source_reference);

// The decimal places of the currency (kept for the run's last call too).
int receipt_currency_decimals(const char* currency);

// With "SLCONFCUST" "YES" shows the payer on form "cust_details" for F9:
// -1 confirmed or not asked, 0 refused or payer missing.
int receipt_payer_confirm(const char* payer, int customer_handle);

// Deletes the sales-ledger receipts of the payer's cash reference in the
// batch when slcash.m no longer holds that entry. 1.
int sl_cash_receipt_tidy(const char* batch, const char* payer, const char* cash_reference);
