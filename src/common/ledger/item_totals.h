// The invoice and credit-note totals of a ledger account.
#pragma once

// Adds the amounts (each rounded to the decimals) of the account's items of
// type "INV" to the invoice total and of type "CRN" to the credit total,
// leaving out items of status "C"; the items are read through the handle.
void account_inv_crn_totals(const char* account, int item_handle, double* invoice_total, double* credit_total,
                            int decimals);
