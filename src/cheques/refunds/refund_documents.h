// The documents of a sales-ledger refund batch: the remittance advices and
// the cheques or payment orders of its refunds, gathered while the batch
// posts and printed once it stands, and the payment orders handed to a
// payment schedule inside the batch's transaction.
#pragma once

#include <string>
#include <vector>

#include "src/cheques/refunds/refund_remittance.h"
#include "src/cheques/refunds/refund_rows.h"
#include "src/tables/cash_book/sales_cash_layout.h"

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

// The payment orders of a batch for a caller that only holds them (the
// sales-ledger cash posting): made, added to, scheduled and freed.
refund_payment_orders* make_refund_payment_orders();
bool refund_payment_order_add(refund_payment_orders* orders, const slcash_rec& first, const std::string& number,
                              double amount);
void refund_payment_orders_schedule(const refund_payment_orders* orders, const char* cash_date);
void free_refund_payment_orders(refund_payment_orders* orders);
