// The print of a sales-ledger invoice batch.
#pragma once

// Spools the batch's rows of the batch table (print form "batch_print" of
// program "sl_inv_batch_print"): each invoice once with its amounts, then
// every analysis line with a nominal code; currency amounts to the row's
// currency's decimals (through the currency handle), the others to the
// local decimals.
void sl_batch_print(int batch_handle, int currency_handle, const char* batch, int local_decimals);
