// A change of invoice entry's document stored whole.
#include "src/orderentry/invoice/invoice_change.h"

#include <cstdio>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/audit/header_audit.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/extensions/extension.h"
#include "src/orderentry/credit/order_balance.h"
#include "src/orderentry/frame/entry_run_end.h"
#include "src/orderentry/invoice/header/invoice_after_details.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

// Stores a change to a document in one transaction. The constructor opens it, the caller makes its
// writes and may mark it failed, and commit recounts the totals, adjusts the customer's balance
// and rewrites the header. The destructor aborts a transaction that never reached commit. After a
// refusal the header is read back, so that memory follows what is stored.
bool invoice_change_credit(unsigned mode) { return mode & order_mode::credit_note; }

// Reads the header again with its lock (waiting while another user holds
// it); the status.
int header_locked(invoice_document* document, ophead_rec* header, ophead_xstruct* extension) {
  int status;
  while ((status = read_invoice_header(document->mode, document->key, true, header, extension)) == dbstatus::locked)
    fpopmsg("order_locked", document->key, 0);
  return status;
}

}  // namespace

bool invoice_balance_add(const invoice_entry_run& run, const invoice_document& document, const ophead_rec& header,
                         double change) {
  return order_balance_add(invoice_customer_handle(),
                           order_balance_account(header, run.settings.credit.statistical_orders),
                           invoice_change_credit(document.mode) ? -change : change);
}

bool invoice_value_settled(const invoice_entry_run& run, invoice_document* document, double* value) {
  invoice_totals_recount(document);
  *value = document->totals.net_value;
  // Only the difference is posted: a net value of 120 with 100 already counted moves the balance
  // by 20, or by -20 for a credit document.
  return invoice_balance_add(run, *document, document->header, document->totals.net_value - document->counted_value);
}

int invoice_header_rewrite(invoice_document* document) {
  ophead_rec stored{};
  ophead_xstruct extension{};
  // The locked read goes into scratch records, because document->header holds the changes about to
  // be written and must not be overwritten.
  if (const int status = header_locked(document, &stored, &extension); status != 0) return status;
  char key[121];
  std::snprintf(key, sizeof key, "%s", document->key);
  select_invoice_header_extensions(document->mode);
  if (!FileRewritex(ophead_file, invoice_header_instance, -1, &document->header, &document->extension, key, 0,
                    sizeof document->extension))
    return *Geterrcode() < 0 ? *Geterrcode() : dbstatus::error;
  lp_write(lp_write_rewrite, 1, &document->header_lp, lp_record::order_header);
  AuditHeaderAmend(0, audit_kind_header, &document->header);
  return dbstatus::ok;
}

void invoice_change_refused(invoice_document* document) {
  entry_document_refused(document->key);
  // The totals are recounted only if the header could be read back.
  if (header_locked(document, &document->header, &document->extension) == 0) invoice_totals_recount(document);
}

invoice_change::invoice_change(const invoice_entry_run& run, invoice_document* document)
    : run_(run), document_(document) {
  open_ = dbi_beginx() >= 0;
  if (!open_) invoice_change_refused(document_);
}

invoice_change::~invoice_change() {
  if (open_) dbi_abortx();
}

void invoice_change::fail(const char* why) {
  if (open_) dbi_failx(why);
}

bool invoice_change::commit() {
  if (!open_) return false;
  // Cleared first, because commit now ends the transaction itself and the destructor must not
  // abort it again. A second call to commit returns false.
  open_ = false;
  double value = 0;
  if (invoice_value_settled(run_, document_, &value)) {
    if (const int status = invoice_header_rewrite(document_); status < 0)
      dbi_failx(("the document's header could not be stored (" + std::to_string(status) + ")").c_str());
  } else if (!dbi_failedx()) {
    dbi_failx("the customer's order balance could not be changed");
  }
  dbi_unlock(invoice_header_handle(), 0);
  lp_unlock(1, lp_record::order_header);
  // A failure marked above does not return early; it runs on through the unlocks to this call,
  // whose negative result leads to the refusal.
  if (dbi_commitx() < 0) {
    invoice_change_refused(document_);
    return false;
  }
  // Moved on only after the commit. If 100 stayed here once 120 was stored, the next change would
  // post the same 20 again.
  document_->counted_value = value;
  ophead_rec stored{};
  ophead_xstruct extension{};
  // Takes back the lock released before the commit; the scratch records leave the document's
  // header as it is.
  header_locked(document_, &stored, &extension);
  return true;
}
