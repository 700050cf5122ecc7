// A change of the order stored whole. Whatever the change writes (lines,
// stock, back orders, purchase orders, advance allocations), the order's
// totals counted again into its header, the header rewritten with its
// extension tables, legal-paper row and audit rows, and the change of the
// order's value in its customer's order balance commit in one transaction,
// so that the stored header always agrees with its stored lines. Begin one
// only once the operator's answers are in.
#pragma once

#include "src/orderentry/cycle/order_cycle.h"

// Inside the open transaction: the totals counted again from the stored
// lines (the header in memory takes them) and, for a sales order, the
// difference from the value already counted added to its customer's order
// balance. False when the balance could not be changed (the transaction is
// marked failed). The value now counted goes to *value.
bool order_value_settled(order_cycle* c, double* value);

// A change that did not commit: the operator is told ("document_not_stored"
// with the reason), the run's exit status marked, and the header and totals
// in memory read again as they are stored.
void order_change_refused(order_cycle* c);
// The header (locked again) and the totals in memory read again as they
// are stored.
void order_as_stored(order_cycle* c);

class order_change {
 public:
  // Begins the transaction (reported when it cannot be).
  explicit order_change(order_cycle* c);
  // Rolls back what was not committed.
  ~order_change();
  order_change(const order_change&) = delete;
  order_change& operator=(const order_change&) = delete;

  bool begun() const { return open_; }
  // Marks the change refused (the reason kept for the report), so that its
  // commit rolls it back.
  void fail(const char* why);
  // Rolls the change back without a report (the routine that refused it
  // told the operator why); the header and totals in memory are read again
  // as they are stored.
  void abandon();
  // Settles the order's value and rewrites the header, then commits; true
  // when stored, the value counted taken and the header locked again for
  // what follows. A change that cannot be stored is rolled back and refused
  // (order_change_refused).
  bool commit();

 private:
  order_cycle* c_;
  bool open_ = false;
};
