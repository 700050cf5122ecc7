// Posting a batch of sales-ledger invoices and credit notes (slinv.m), or
// one invoice of it: an open item per invoice, customer turnover, VAT
// registers, nominal and job-costing lines, credit check, the rows marked
// posted and a posting report, all in one transaction.
#pragma once

// Posts the batch (first six characters); with single_invoice -1 only the
// document of the batch. application: "sl" the interactive batch posting,
// "op" the invoice run (no confirmation). invoice_handle: an open slinv.m,
// or -1 to open it here; a given handle makes the run unattended. The
// number of invoices posted, or -1 when the run refused or failed and
// nothing of the batch stands (its reason on the system log). Inside a
// transaction the caller holds, the posting is part of it and fails it.
int sl_invoice_post(const char* batch, const char* document, int single_invoice, const char* application,
                    int unattended, int invoice_handle);
// sl_invoice_post on a table it opens itself.
int sl_invoice_post_run(const char* batch, const char* document, int single_invoice, const char* application,
                        int unattended);
