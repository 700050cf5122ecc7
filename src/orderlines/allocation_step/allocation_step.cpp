// The allocation step of a stock line.
#include "src/orderlines/allocation_step/allocation_step.h"

#include <cstring>

#include "src/cyclor/oi/stock/oi_invoice_stock.h"
#include "src/cyclor/oi/stock/oi_stock_allocation.h"
#include "src/cyclor/oi/order_context.h"
#include "src/orderlines/line_steps/line_transaction.h"
#include "src/orderlines/stock/allocation_check.h"

namespace {

// The operator's answers to the step's questions for the row in hand, and
// the line as each question met it, for the row stored again.
struct kept_answers {
  opdet_rec at_check{};
  short_allocation_answer check;
  opdet_rec at_demand{};
  bool demand_asked = false;
  int demand = 0;
};

kept_answers& kept() {
  static kept_answers answers;
  return answers;
}

bool same_line(const opdet_rec& a, const opdet_rec& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

int linestep_allocate(order_ctx* order, line_ctx* line, stock_context* work) {
  const opdet_rec& l = line->line;
  if ((l.line_type[0] | 0x20) == 'b') return 1;
  if (order->mode & order_mode::returned_goods) return 1;
  if (!opdet_stock(l)) return 1;
  // The check of the free stock and the demand question ask the operator
  // before the row's transaction begins; the stock changes are the row's.
  // A row stored again after a question takes the answers given the first
  // time for the line as it was then; a changed line (or free stock, for
  // the check) is asked again.
  if (order->mode & (order_mode::allocates | order_mode::sales_order)) {
    kept_answers& answers = kept();
    const bool again = line_row_stored_again();
    if (!again || !same_line(answers.at_check, l)) {
      answers = kept_answers{};
      answers.at_check = l;
    }
    if (!opdet_bundle_component(l) && !alloc_quantity_check(order, line, &work->row, &answers.check)) return -2;
    if (!again || !answers.demand_asked || !same_line(answers.at_demand, l)) {
      answers.at_demand = l;
      answers.demand = oi_allocation_demand_question(order, line, work);
      answers.demand_asked = true;
    }
    const int demand_answer = answers.demand;
    if (!line_transaction_begin()) return -2;
    return oi_allocate_line(order, line, work, allocation_mode::allocate, demand_answer) == 1 ? 1 : -3;
  }
  if (order->mode & order_mode::direct_invoice) {
    if (!line_transaction_begin()) return -2;
    return oi_reverse_line_stock(order, line, work) ? 1 : -3;
  }
  return 1;
}
