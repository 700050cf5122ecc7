// The checks a posting makes before it carries out the templates its
// invoices or order name, so that it never stops half-way: each template
// must exist, be approved (or, for purchase invoices, pending), and its
// asset must be in the state the template expects. Every fault is shown with
// the invoice or order, the template and the asset; the checks change
// nothing.
#pragma once

#include "src/assets/fixed_assets/fa_settings.h"
#include "src/assets/fixed_assets/fa_template_row.h"

struct slinv_rec;
struct plinv_rec;
struct opdet_rec;
struct ophead_rec;

// One template of a sales invoice, an order line or a purchase invoice,
// read through the caller's template and asset handles into the buffer.
// 1 when it passes, 0 after its message.
int fa_sl_template_check(int template_handle, int asset_handle, const slinv_rec& invoice, fatemp_rec* buffer,
                         const char* template_no);
int fa_order_template_check(int template_handle, int asset_handle, const opdet_rec& line, fatemp_rec* buffer,
                            const char* template_no);
int fa_pl_template_check(int template_handle, int asset_handle, const plinv_rec& invoice, fatemp_rec* buffer,
                         const char* template_no);

// The unposted invoices of the batch (the key's first 6 characters) or, with
// one_invoice, the invoice (its first 24): 1 when every template passes.
int fa_sl_batch_check(int invoice_handle, const char* key, int one_invoice, const fa_context& context);
// 1 when any of those invoices names a template.
int fa_sl_batch_has_assets(int invoice_handle, const char* key, int one_invoice);
// -1 when every template of every line of the order passes, else 0.
int fa_order_invoice_check(const ophead_rec& header, const fa_context& context);

// The purchase-ledger forms: with one_invoice the invoices of the batch
// selected for posting one by one, from the invoice key on; else the batch,
// or with all_batches every batch marked for posting.
int fa_pl_batch_check(int invoice_handle, int all_batches, const char* invoice_key, const char* batch_key,
                      int one_invoice, const fa_context& context);
int fa_pl_batch_has_assets(int invoice_handle, int all_batches, const char* invoice_key, const char* batch_key,
                           int one_invoice);
// The lines of one purchase invoice that create assets; "fa_failure" when
// one fails.
int fa_pl_invoice_check(int invoice_handle, const char* invoice_key, const fa_context& context);
