// The sales-ledger posting of one invoiced document inside its transaction.
#include "src/invoicing/posting/ledger_posting.h"

#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/values/strings.h"
#include "src/datafile/access/document_failure.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/salesledger/invoice_posting/invoice_post.h"

// Switches the application state to the sales ledger for the posting call and puts the saved state
// back before the result is judged, so success and failure both leave the caller's state in place.
// Zero posted counts as failure.
bool post_document_to_ledger(invoice_run& run) {
  if (!run.sl_post || run.doc_rows_written == 0) return true;
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("sl", "invoice_entry", 10);
  const int posted = sl_invoice_post_run(run.batch_name, run.inv_no, -1, "op", 1);
  restapp(saved);
  if (posted > 0) return true;
  return document_failed("invoice " + trimmed_right(run.inv_no) + " was not posted to the sales ledger");
}
