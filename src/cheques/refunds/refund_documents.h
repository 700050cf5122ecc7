// The documents of a sales-ledger refund batch: the remittance advices and
// the cheques or payment orders of its refunds, gathered while the batch
// posts and printed once it stands, and the payment orders handed to a
// payment schedule inside the batch's transaction.
#pragma once

#include <string>
#include <vector>

#include "src/cheques/refunds/refund_remittance.h"
#include "src/tables/cash_book/sales_cash_layout.h"

// What a refund batch prints, chosen before it posts: the documents of the
// batch's first line's payment type ("C" cheques, "P" payment orders, 0
// none) and whether remittance advices go with them.
struct refund_print_setup {
  char document_type = 0;
  bool remittances = false;
};

// One posted refund's documents.
struct refund_document {
  slcash_rec first{};      // its first line, the document number in its cheque-number field
  std::string number;      // empty: an advice only
  int decimals = 2;        // of the refund's currency
  std::vector<refund_remittance_line> lines;  // the allocations, then the unallocated amount and the discount
};

// Prints the batch's advices and documents on their spools: the advices
// (class 6, or with cheques on one class-18 spool unless "SLSEPCHEQ" is
// "YES"), the cheques on "cheque_form2" ("CHEQLANG"), payment orders on
// "cheque_form3", other cheques on "cheque_form1" (class 5 when the advices
// are not on their spool). An advice longer than its page goes on after a
// continuation total and a cancelled cheque. False when a spool could not
// be made or written.
bool print_refund_documents(const refund_print_setup& setup, const std::vector<refund_document>& documents);

// The payment orders of a batch ("PG_INSTAL"): a work table "%sslq%d.t" of
// the work directory (109-byte records keyed by their first 48 bytes: the
// refund's key, the document number, the customer's name and the amount),
// made on the first order and dropped with the object.
class refund_payment_orders {
 public:
  // "PG_INSTAL" is read once, here.
  refund_payment_orders();
  ~refund_payment_orders();
  refund_payment_orders(const refund_payment_orders&) = delete;
  refund_payment_orders& operator=(const refund_payment_orders&) = delete;

  // The order of a refund when "PG_INSTAL" is "YES"; false when the table
  // cannot be made or written.
  bool add(const slcash_rec& first, const std::string& number, double amount);
  // One payment schedule of the orders, dated by the cash date, in the
  // caller's transaction (a payment that cannot be written fails it).
  void schedule(const char* cash_date) const;

 private:
  bool installed_ = false;
  int handle_ = -1;
  std::string path_;
};
