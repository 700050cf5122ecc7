// One invoice of a sales-ledger invoice posting run.
#pragma once

#include "src/salesledger/invoice_posting/invoice_post_run.h"

// Posts the invoice whose first unposted row the key reaches: its item,
// its rows marked posted, its VAT registers, turnover and credit check.
// Invoices already posted, locked by another user or refused are passed
// over (refusals logged and counted). The key is left after the invoice.
// -1 when storage failed (the batch must not stand), 0 otherwise.
int invoice_post_one(invoice_posting& run, const char* invoice_key);
