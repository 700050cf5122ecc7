// The fixed-asset integration at invoice posting: each template a posted
// sales or purchase invoice, invoiced order line or purchase-order invoice
// line names is carried out (asset created, disposed of or adjusted), a line
// printed on the integration report, and, with nominal transfer entries
// asked for, the asset line moved to the nominal category's code through a
// posting file that the nominal ledger posts.
//
// Set-up by the caller (once a run or an invoice): load_fa_settings,
// open_fa_files, open_fa_template (mode 0) and fa_integration_active for its
// ledger; the report spool open with "fai_creation" in use; the system log
// open. Inside the caller's transaction the assets join it; the additions
// and disposals lists and the posting file are then handed on by
// fa_pending_done after the caller's commit (or dropped by fa_pending_drop),
// and what the drivers have to tell the operator is told once the
// transaction is over: nothing waits for a key inside it.
// Without one, each driver's work is a transaction of its own.
#pragma once

#include <cstdio>

#include "src/assets/fixed_assets/fa_settings.h"

struct slinv_rec;
struct plinv_rec;
struct plinv_xstruct;

// The codes the posting program gives the posting file: the header's
// one-character code and the entries' two two-character codes.
struct fa_post_codes {
  const char* header = " ";
  const char* first = "  ";
  const char* second = "  ";
};

// The templates of the sales invoice's lines; the number carried out. An
// invoice or template that cannot be read (not one missing) fails the open
// transaction, and 0.
int fa_sl_invoice_post(FILE* log, int template_handle, FILE* report, const slinv_rec& invoice,
                       const fa_context& context, const fa_post_codes& codes);
// The lines of the purchase invoice flagged to create an asset; the number
// of assets created.
int fa_pl_invoice_post(FILE* log, int template_handle, FILE* report, const plinv_rec& invoice,
                       const plinv_xstruct& extension, const fa_context& context, const fa_post_codes& codes);
// The templates linked to the order line (key of 14 characters); the number
// carried out. The report heading is printed while *headings is set, which
// it then clears. A line or link that cannot be read fails the open
// transaction.
int fa_order_invoice_post(FILE* log, int template_handle, FILE* report, const char* line_key,
                          const fa_context& context, int* headings);
// A purchase-order invoice line flagged for an asset (extension byte 66 'y',
// template at byte 68): one asset for each unit of its quantity (double at
// byte 106 of the line), the second and later under numbers reserved afresh.
// The number created.
int fa_po_invoice_post(FILE* log, int template_handle, FILE* report, const char* invoice_line,
                       const char* line_extension, const fa_context& context, int* headings);
