// The price-check step of line entry.
#include "src/orderlines/price_steps/price_check_step.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/lines/oi_line_price_search.h"
#include "src/cyclor/oi/order_context.h"
#include "src/orderlines/price_steps/price_step_values.h"
#include "src/orderlines/product_steps/line_defaults.h"
#include "src/orderlines/wait_sources.h"

namespace {

// An existing line whose price stands: its product as fetched, and a
// discount of its own or the quantities and unit it was fetched with.
bool line_unchanged(const order_ctx* order, const line_ctx* line) {
  // Decides whether a line has to be priced again before the operator sees its price, and values
  // it either way. An existing line (reading is -1) with the same product, and its own discount or
  // unchanged quantities, skips the search. A despatched line with a new quantity is searched on
  // copies first, so the operator can refuse the new price; other lines are searched directly. The
  // step then keeps the price and amounts as the state that price entry can return to.
  if (line->reading != -1 || line_stock_key_changed(line)) return false;
  const opdet_rec& row = line->line;
  // A discount on the line settles it: the price stands even when the quantities or the unit have
  // changed.
  if (row.discount != 0) return true;
  const line_summary& fetched = line->summary;
  const bool entry = price_steps_order_entry(order);
  const double stock_qty = entry ? row.qty_ordered : row.qty_despatched;
  const double unit_qty = entry ? row.unit_qty_ordered : row.unit_qty_despatched;
  const double fetched_stock = entry ? fetched.qty_ordered : fetched.qty_moved;
  const double fetched_unit = entry ? fetched.unit_qty_ordered : fetched.unit_qty_moved;
  // Stock and unit quantities must both match. A line changed from 2 boxes of 12 to 24 singles
  // keeps 24 in stock units, but 2 against 24 in its own unit sends it to be priced again.
  return stock_qty == fetched_stock && unit_qty == fetched_unit &&
         std::strncmp(row.unit, fetched.unit, sizeof row.unit) == 0;
}

// A despatched line whose ordered quantity differs from the despatched one,
// for a customer with a price list.
bool despatched_with_new_quantity(const order_ctx* order, const opdet_rec& row) {
  return row.order_line_status[0] == 'D' && row.qty_ordered != 0 && row.qty_ordered != row.qty_despatched &&
         order->customer && !blank_text(order->customer->price_list, 3);
}

// The price searched on copies of the contexts; the operator decides
// whether the line takes it when its list price differs. 0 when the search
// fails.
int offer_new_price(order_ctx* order, line_ctx* line, stock_context* work) {
  // The search writes its result into the contexts it is given, so the trial runs on copies and a
  // refusal leaves the real line as it was.
  order_ctx order_copy = *order;
  line_ctx line_copy = *line;
  stock_context work_copy = work ? *work : stock_context{};
  if (!oi_line_price_search(0, &order_copy, &line_copy, work ? &work_copy : nullptr, 0)) return 0;
  const double found_list = line_copy.line.list_price;
  // Only the list price is compared; when it is equal the line keeps its old price without a
  // question.
  if (found_list == line->line.list_price) return 1;
  char list_text[64];
  std::snprintf(list_text, sizeof list_text, "%.*f", order_price_decimals(order), found_list);
  const std::string price = trimmed_left(line_price_texts(*line).list_group[1]);
  const std::string question = fmsg("price_changed", price.c_str(), trimmed_left(list_text).c_str(), 0);
  allowkey(fkey::abandon, fkey::accept, 0);
  fkeys(fmsg("f1_f9_ignore_accept", 0), 0);
  WRecordSourceLocation("POPLIST", wait_source::lines, __LINE__);
  const int key = poplist(question.c_str(), nullptr);
  allowkey(0);
  fkeys(0);
  if (key != fkey::accept) return 1;
  // The accepted price is not copied back: the search runs again on the real contexts, so
  // everything it sets there belongs together.
  return oi_line_price_search(0, order, line, work, 0);
}

}  // namespace

int line_price_recheck(order_ctx* order, line_ctx* line, stock_context* work) {
  opdet_rec& row = line->line;
  if (line->reading != -1) opdet_set_key(row, fit_text(order->header->order_no, 10), line->last_line + 1);
  if (!line_unchanged(order, line)) {
    const int priced = despatched_with_new_quantity(order, row) ? offer_new_price(order, line, work)
                                                                : oi_line_price_search(0, order, line, work, 0);
    if (!priced) return 0;
  }
  // The percentage is kept with the opposite sign of the discount: 12.5 becomes -12.5. Zero is
  // handled apart because a negated zero would print as "-0.00".
  line_price_texts(*line).special_pct = row.discount == 0 ? 0 : -row.discount;
  // The value is worked out even when the price stood, since a line with its own discount may have
  // a new quantity.
  price_value_refresh(order, line, price_value_quantity(order, line, work));
  return 1;
}

int linestep_price_check(order_ctx* order, line_ctx* line, stock_context* work) {
  line->list_price_changed = line->price_changed = 0;
  if (!line_price_recheck(order, line, work)) return -1;
  numchk(line_price_texts(*line).list_group[1], &line->price_before, order->currency->local_decimals);
  // Taken after the re-pricing, so F1 in the price entry returns to the re-checked price, not the
  // fetched one. The step needs a work context here.
  oi_get_line_amounts(&line->line, &work->price_check_amounts);
  return 1;
}
