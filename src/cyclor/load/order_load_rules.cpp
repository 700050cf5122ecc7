// The order load's pure line rules: margin, service texts, stock-line
// quantities, report status texts and the order balance.
#include "src/cyclor/load/order_load_rules.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/values/strings.h"
#include "platform/core/values/numbers.h"

// A net price of 80 and a cost of 60 give 25. A net price of 10 and a cost of 200 would give -1900
// and is held at -99. Prices of zero or below return early, which also keeps the division from a
// zero divisor.
double load_line_margin(double net_price, double cost) {
  if (!(net_price > 0)) return 0;
  const double margin = std::clamp((net_price - cost) * 100 / net_price, -99.0, 999.0);
  return vemoround(margin, 2, 0);
}

// With a blank month the description comes back as it is, neither trimmed nor padded to 40.
std::string load_service_description2(std::string_view description, std::string_view month) {
  if (month.find_first_not_of(' ') == std::string_view::npos) return std::string(description);
  std::string text = trimmed_right(description);
  text += ' ';
  text += month;
  text.resize(40, ' ');
  return text;
}

stock_line_plan plan_stock_line(const stock_line_facts& facts) {
  stock_line_plan plan;
  const double quantity = facts.quantity;
  // Bundles leave before any stock figure is looked at. In order mode their allocated quantity
  // stays 0 and the line status blank.
  if (facts.bundle) {
    plan.ordered = quantity;
    if (facts.load_mode == 'I') {
      plan.allocated = plan.despatched = quantity;
      plan.line_status = 'D';
    }
    return plan;
  }
  // Stock of 5 with 8 already allocated counts as 0 free, not -3; a negative figure would
  // otherwise become the line's allocated quantity below.
  double free_stock = std::max(facts.in_stock - facts.allocated, 0.0);
  if (facts.load_mode == 'O' && !facts.allocate_from_stock) free_stock = 0;
  if (facts.forward_order) free_stock = 0;

  if (facts.load_mode == 'I') {
    // Negative stock lets an invoice line through only when the cost queues are off. A refused
    // plan keeps all its quantities at 0.
    if (quantity > free_stock && (!facts.negative_stock || facts.cost_queues)) {
      plan.refused = true;
      return plan;
    }
    plan.ordered = plan.allocated = plan.despatched = quantity;
    plan.line_status = 'D';
    return plan;
  }
  plan.ordered = quantity;
  // Ordering 10 with 4 free allocates 4 and marks the line "B". A forward order has its free stock
  // set to 0 above, so it allocates nothing and keeps a blank status.
  if (quantity > free_stock) {
    plan.allocated = free_stock;
    if (!facts.forward_order) {
      plan.line_status = 'B';
      plan.back_order = true;
    }
  } else {
    plan.allocated = quantity;
  }
  return plan;
}

// Statuses 1 to 5 win over the credit note flag, while a credit note with status 7 reads "Credit
// Note", not "Despatched".
const char* load_order_status_text(char status, bool credit_note) {
  switch (status) {
    case '1': return "Forward Order";
    case '2': return "Credit Stopped";
    case '3': return "Cr Stop/Back Order";
    case '4': return "Back Order";
    case '5': return "Awaiting Despatch";
    default: break;
  }
  if (credit_note) return "Credit Note";
  if (status == '7') return "Despatched";
  return "Unknown Status";
}

double load_order_balance(double balance, double line_value, std::string_view order_no) {
  return order_no.substr(0, 2) == "CN" ? balance - line_value : balance + line_value;
}
