// A change of invoice entry's document stored whole: what the change writes
// (lines, stock, an automatic invoice, the hold flag), the document's totals
// counted again into its header, the header rewritten with its extension
// tables, legal-paper row and audit rows, and the change of the document's
// value in its customer's order balance, in one transaction. Begin one only
// once the operator's answers are in.
#pragma once

#include "src/orderentry/invoice/invoice_document.h"
#include "src/orderentry/invoice/invoice_entry_run.h"

// Adds change to the order balance of the header's customer (its
// statistical customer under "OPSTATORD" when it has one): an invoice adds
// it, a credit document takes it off. Inside the open transaction; false
// when the balance could not be changed (the transaction marked failed).
bool invoice_balance_add(const invoice_entry_run& run, const invoice_document& document, const ophead_rec& header,
                         double change);

// Inside the open transaction: the totals counted again from the stored
// lines into the header and the difference from the value already counted
// put into the customer's balance; *value receives the value now counted.
bool invoice_value_settled(const invoice_entry_run& run, invoice_document* document, double* value);

// Rewrites the document's header (read again under its lock) with its
// extension tables, legal-paper row and audit amendment; the status.
int invoice_header_rewrite(invoice_document* document);

// A change that did not commit: the operator is told ("document_not_stored"
// with the reason), the run's exit status marked, and the header (locked)
// and totals read again as stored.
void invoice_change_refused(invoice_document* document);

class invoice_change {
 public:
  invoice_change(const invoice_entry_run& run, invoice_document* document);
  ~invoice_change();
  invoice_change(const invoice_change&) = delete;
  invoice_change& operator=(const invoice_change&) = delete;

  bool begun() const { return open_; }
  void fail(const char* why);
  // Settles the value, rewrites the header and commits; true when stored
  // (the value counted taken, the header locked again). A change that
  // cannot be stored is rolled back and refused.
  bool commit();

 private:
  const invoice_entry_run& run_;
  invoice_document* document_;
  bool open_ = false;
};
