// Posting a goods receipt or a supplier invoice against the commitments of a
// purchase-order line as a whole.
#include "src/purchasing/commitments/invoices/order_receipt_invoice.h"

#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/values/numbers.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/purchasing/commitments/commitment_access.h"
#include "src/purchasing/commitments/commitment_document.h"
#include "src/purchasing/commitments/commitment_keeping.h"
#include "src/purchasing/commitments/commitment_outstanding_rules.h"
#include "src/purchasing/commitments/order_line_postings.h"
#include "src/purchasing/commitments/outstanding_values.h"
#include "src/purchasing/commitments/tagged_document.h"
#include "src/common/general_text.h"

namespace {

// The tables of one posting, closed again when it ends.
struct PostingTables {
  // A handle of -1 stands for a table that was not opened; gross keeps it when the caller asks for
  // no gross table.
  int currency = -1;
  int vote = -1;
  int gross = -1;
  // The currency and vote tables are opened in both cases, so a gross posting holds three handles.
  // The open calls take the order header as a copy tagged 'O', which is needed just for the length
  // of the constructor.
  PostingTables(const pohead_rec* header, bool gross_table) {
    char tagged[tagged_header_size];
    tag_document('O', header, order_header_size, tagged);
    if (gross_table) open_commitment_tables(tagged, &currency, &vote, &gross);
    else open_commitment_tables(tagged, &currency, &vote, nullptr);
  }
  // Closes on every way out of the owning function, early returns included. Copying is deleted
  // because a second owner would close the same handles again.
  ~PostingTables() { close_commitment_tables(currency, vote, gross); }
  PostingTables(const PostingTables&) = delete;
  PostingTables& operator=(const PostingTables&) = delete;
};

// Minus the invoice line's value (quantity x price by quantity), rounded,
// then uplifted.
double invoice_total(const invoice_posting_fields& invoice, int decimals, const podet_xstruct* tax) {
  // Rounding happens before and after the uplift. Quantity 3 at price 10.50 gives 31.50, negated
  // to -31.50; an uplift factor of 1.2 then makes it -37.80. The negative sign makes an invoice
  // reduce the commitment.
  const double value = invoice.by_quantity ? invoice.quantity * invoice.price : invoice.value;
  const double total = -vemoround(value, decimals, 0);
  return vemoround(total * commitment_uplift(tax), decimals, 0);
}

// Fills in everything but the two table handles, which post_invoice adds. The outstanding function
// captures the invoice line, order line, requisition link and tax as pointers, so these must stay
// valid until the posting has run.
order_line_posting invoice_posting(const char* invoice_header, const char* invoice_line, const pohead_rec* header,
                                   const podet_rec* line, const char* requisition_link, int decimals,
                                   const podet_xstruct* tax, bool gross) {
  const invoice_posting_fields invoice = invoice_fields_of(invoice_header, invoice_line);
  order_line_posting posting;
  posting.gross = gross;
  posting.header = header;
  posting.line = line;
  posting.requisition_link = requisition_link;
  posting.decimals = decimals;
  // Invoices post as type 3, receipts below as type 2.
  posting.posting_type = 3;
  posting.reference = invoice.number;
  posting.history_rate = true;
  posting.rate = invoice.rate;
  // A final invoice fulfils the line even when order_line_finished does not find it finished.
  posting.fulfilled = order_line_finished(line, decimals) || invoice.final_invoice;
  posting.total = invoice_total(invoice, decimals, tax);
  posting.deferred = invoice_postings_deferred();
  posting.invoice_reference = invoice.reference;
  posting.mark_project_fulfilled = UsingDA0585();
  posting.invoice_project_amounts = true;
  // A deferred posting gets no outstanding function, because its links are given their outstanding
  // values when they are posted later.
  if (!posting.deferred)
    posting.outstanding = [=](double current, double* result) {
      return invoice_commitment_outstanding(current, result, invoice_line, line, requisition_link, decimals, tax,
                                            gross ? "G" : "");
    };
  return posting;
}

// One side of an invoice posting; 0 when its table is not open.
int post_invoice(const char* invoice_header, const char* invoice_line, const pohead_rec* header,
                 const podet_rec* line, const char* requisition_link, int decimals, const podet_xstruct* tax,
                 bool gross) {
  // Declared before the posting runs, so the tables stay open through post_order_line_event and
  // close on return.
  PostingTables tables(header, gross);
  const int handle = gross ? tables.gross : tables.currency;
  // Just the handle of the side being posted and the vote handle are checked; for a gross posting
  // the currency handle is not looked at.
  if (!posting_tables_open(handle, tables.vote, "the invoiced order line")) return 0;
  order_line_posting posting =
      invoice_posting(invoice_header, invoice_line, header, line, requisition_link, decimals, tax, gross);
  posting.handle = handle;
  posting.vote_handle = tables.vote;
  return post_order_line_event(posting);
}

// The text that names an order line's posting in the log.
std::string posting_name(const char* what, const char* reference, const podet_rec* line) {
  // The length is bounded at 14 because the order number may fill its field without a terminator.
  return std::string(what) + " " + (reference ? reference : "") + " of order line " +
         std::string(line->order_no, strnlen(line->order_no, 14));
}

int order_receipt_posting(const char* grn_reference, const pohead_rec* header, const podet_rec* after,
                          const char* requisition_link, const podet_rec* before, int decimals,
                          const podet_xstruct* tax) {
  // With no currency commitments kept there is nothing to post, and that counts as success.
  if (!currency_commitments_kept()) return 1;
  ScopedApp app("po", "commitment_posting");
  PostingTables tables(header, false);
  if (!posting_tables_open(tables.currency, tables.vote, "the received order line")) return 0;
  order_line_posting posting;
  posting.handle = tables.currency;
  posting.vote_handle = tables.vote;
  posting.header = header;
  posting.line = after;
  posting.requisition_link = requisition_link;
  posting.decimals = decimals;
  posting.posting_type = 2;
  posting.reference = grn_reference ? grn_reference : "";
  posting.fulfilled = !blank_text(after->flag_text, 1);
  const double cost = commitment_unit_cost(after, requisition_link);
  // Posts the change in received quantity, not the total received. Going from 4 to 10 at a unit
  // cost of 2.50 gives -15.00 before uplift; a lowered received quantity gives a positive total
  // that puts commitment back.
  posting.total = -vemoround((after->qty_received - before->qty_received) * cost, decimals, 0);
  posting.total = vemoround(posting.total * commitment_uplift(tax), decimals, 0);
  posting.outstanding = [=](double current, double* result) {
    return receipt_commitment_outstanding(current, result, after, requisition_link, before, decimals, tax);
  };
  return post_order_line_event(posting);
}

// Posts the gross side first, then the currency side. Returns 0 on failure, -1 when the gross side
// was posted as deferred, and otherwise 1 or the result of the currency posting.
int order_invoice_posting(const char* invoice_header, const char* invoice_line, const pohead_rec* header,
                          const podet_rec* line, const char* requisition_link, int decimals, const podet_xstruct* tax) {
  ScopedApp app("po", "commitment_posting");
  if (gross_commitments_kept()) {
    const int done = post_invoice(invoice_header, invoice_line, header, line, requisition_link, decimals, tax, true);
    // A failed gross side ends the posting unless NLCOMMCURR is set to yes, in which case the
    // currency side is still tried.
    if (!done && !SysKeyYes("NLCOMMCURR", "10")) return 0;
    // Leaves before the currency side, so with deferral on, a successful gross posting is the one
    // made by this call.
    if (done && invoice_postings_deferred()) return -1;
  }
  if (!currency_commitments_kept()) return 1;
  return post_invoice(invoice_header, invoice_line, header, line, requisition_link, decimals, tax, false);
}

}  // namespace

// The document is opened before any table and ended after the posting has closed its tables. A
// posting result counts only if the document ends well; otherwise the caller gets 0.
int commit_order_receipt(const char* grn_reference, const pohead_rec* header, const podet_rec* after,
                         const char* requisition_link, const podet_rec* before, int decimals,
                         const podet_xstruct* tax) {
  commitment_document document(posting_name("receipt", grn_reference, after));
  const int result = order_receipt_posting(grn_reference, header, after, requisition_link, before, decimals, tax);
  return document.end() ? result : 0;
}

// Posts the gross side directly, without asking whether gross commitments are kept, so that choice
// rests with the caller.
int commit_order_invoice_gross(const char* invoice_header, const char* invoice_line, const pohead_rec* header,
                               const podet_rec* line, const char* requisition_link, int decimals,
                               const podet_xstruct* tax) {
  // The temporary holding the invoice number lives until the end of this statement, long enough
  // for posting_name to copy the text.
  commitment_document document(posting_name("gross invoice", invoice_fields_of(invoice_header, invoice_line).number.c_str(), line));
  const int result = post_invoice(invoice_header, invoice_line, header, line, requisition_link, decimals, tax, true);
  return document.end() ? result : 0;
}

// The -1 of a deferred gross posting passes through to the caller, so success must be tested as
// nonzero, not as greater than zero.
int commit_order_invoice(const char* invoice_header, const char* invoice_line, const pohead_rec* header,
                         const podet_rec* line, const char* requisition_link, int decimals, const podet_xstruct* tax) {
  commitment_document document(posting_name("invoice", invoice_fields_of(invoice_header, invoice_line).number.c_str(), line));
  const int result = order_invoice_posting(invoice_header, invoice_line, header, line, requisition_link, decimals, tax);
  return document.end() ? result : 0;
}
