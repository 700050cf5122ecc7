// The cost entry of the price step.
#include "src/orderlines/price_steps/cost_entry.h"

#include <cstdio>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/cyclor/oi/lines/oi_line_show.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderlines/price_steps/price_step_values.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/orderlines/wait_sources.h"

namespace {

// Lets the operator overwrite the cost of a line after its price and keeps the cost per line unit
// and per stock unit in step. A guard decides from the costing method, the form and a system key
// whether a cost is asked for; if not, the entry reports success with the line untouched.
// Otherwise the stock-unit cost is converted to the line's unit, edited as text, and converted
// back with the same factor and operator.
bool cost_offered(const line_ctx* line, const order_ctx* order) {
  const char method = order->cost_method ? order->cost_method[0] : ' ';
  if (method == 'L' || method == 'F') return false;
  if (FieldExistence(Getc_appid(), oi_details_form(line), "cost_msg") == 0) return false;
  return SysKeyYes("OPAMENDCST", "10");
}

}  // namespace

int line_cost_entry(line_ctx* line, order_ctx* order) {
  if (!cost_offered(line, order)) return 1;
  const char* form = oi_details_form(line);
  opdet_rec& row = line->line;
  const opdet_conversion unit = opdet_unit_conversion(row);
  // The conversion routines take the operator as a string, so the single character gets its own
  // terminator.
  const char op[2] = {unit.conv_operator, '\0'};
  // The line's cost in its own unit, the one entered: worked out from the
  // cost per stock unit, which the steps before keep (the cost in the
  // line's unit follows it only later).
  char text[32];
  std::snprintf(text, sizeof text, order->currency->value_format,
                factor_convert_b(row.cost, order_price_decimals(order), unit.factor, op));
  putfield(form, "cost_msg", fmsg("cost_msg", 0), "cost", text, 0);
  fkeys(fmsg("list_19", 0), 0);
  int result = 0;
  while (result == 0) {
    allowkey(fkey::abandon, fkey::accept, 0);
    WRecordSourceLocation("GETFIELD", wait_source::lines, __LINE__);
    // The same buffer is shown and typed into, so after "bad_cost" the operator finds the rejected
    // text still there to correct.
    getfield(form, 1, 1, "cost", text, "S20", 0);
    const int key = *Getfnkey();
    if (key == fkey::abandon) {
      // F1 leaves before either cost is written, so the line keeps both as they were.
      result = -2;
    } else if (key == fkey::accept) {
      double cost = 0;
      if (numchk(text, &cost, order_price_decimals(order)) != 0) {
        fpopmsg("bad_cost", 0);
        continue;
      }
      row.unit_cost = cost;
      // Both costs must change together: the next entry shows a figure worked out from this one,
      // not from unit_cost.
      row.cost = factor_unconvert_b(cost, order_price_decimals(order), unit.factor, op);
      result = 1;
    }
  }
  allowkey(0);
  fkeys(0);
  return result;
}
