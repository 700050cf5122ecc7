// The quantity step of a generated free-of-charge line.
#include "src/discounts/free_lines/free_line_quantity_step.h"

#include <vector>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/cyclor/oi/order_context.h"
#include "src/orderlines/detail_steps/line_quantities.h"
#include "src/orderlines/product_steps/product_step.h"
#include "src/orderlines/stock/line_free_stock.h"
#include "src/orderlines/upper_calls.h"

namespace {

void price_prompts(const char* form) {
  for (const char* prompt : {"list_price_prompt", "discount_prompt", "discprice_prompt", "nett_value_prompt"})
    putfield(form, prompt, fmsg(prompt, 0), 0);
}

// One key on an invoice; the allocated (and back-order pick) quantity
// otherwise. The key that ended the input.
int quantity_input(const order_ctx* order, line_ctx* line, const char* form) {
  allowkey(fkey::abandon, fkey::accept, 0);
  if (order->mode & order_mode::direct_invoice) {
    WRecordSourceLocation("GETKEY", "free_line_quantity_step", __LINE__);
    return getkey(0);
  }
  std::vector<screen_detail::Arg> fields{screen_detail::to_arg("all_quantity"),
                                         screen_detail::to_arg(line_price_texts(*line).qty[1]),
                                         screen_detail::to_arg("N20.")};
  if (back_order_pick_lines())
    fields.insert(fields.end(), {screen_detail::to_arg("bo_pick_qty"), screen_detail::to_arg(line->bo_pick_qty),
                                 screen_detail::to_arg("N20.")});
  fields.push_back(screen_detail::to_arg(nullptr));
  setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
  WRecordSourceLocation("GETFIELD", "free_line_quantity_step", __LINE__);
  getfield_list(form, 1, 1, fields);
  setkeys(0);
  return *Getfnkey();
}

}  // namespace

int free_line_quantity_step(order_ctx* order, line_ctx* line, stock_context* work) {
  if (linestep_product(order, line, work) != 1) return -2;
  const char* form = (order->mode & order_mode::pick_confirm) ? "details_2" : "details";
  // No details step comes before this one in its column: the form is
  // opened here (the line-step machine closes it after the steps).
  openform(form);
  price_prompts(form);
  for (;;) {
    const int key = quantity_input(order, line, form);
    if (key == fkey::abandon) {
      allowkey(0);
      return -2;
    }
    if (key != fkey::accept) continue;
    if (order->mode & order_mode::sales_order) {
      if (!order_quantity_validate(order, line, work)) continue;
      line_free_stock_check(order, line, work);
    }
    allowkey(0);
    return 1;
  }
}

namespace {
// Provided to the order lines: the history-quantity step of a free line.
[[maybe_unused]] const bool free_line_quantity_step_provided_to_orderlines =
    orderlines_upper_calls().free_line_quantity_step.provide(free_line_quantity_step);
}  // namespace
