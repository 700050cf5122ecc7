// The cost of a credited bundle component, typed by the operator.
#include <cstdio>
#include <cstring>

#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen_session.h"
#include "src/cyclor/oi/order_context.h"
#include "src/discounts/bundles/bundle_browse.h"

// Lets the operator overtype the unit cost held in the bundle list entry, for a product under cost
// method L or F only. The loop ends on abandon, which leaves the entry as it was, or on accept
// with a valid number. It returns -1 when a cost was taken, otherwise 0, also when the form won't
// open.
int bundle_cost_change(bundle_node& node, order_ctx* order) {
  const char method = order->cost_method ? order->cost_method[0] : ' ';
  if (node.type != 'P' || (method != 'L' && method != 'F')) return 0;
  constexpr const char* form = "credit_notes";
  if (openform(form) < 0) return 0;
  const int decimals = order->currency ? order->currency->value_decimals : 2;
  char format[16], text[32];
  std::snprintf(format, sizeof format, "N20.%d", decimals);
  std::snprintf(text, sizeof text, "%.*f", decimals, node.unit_cost);
  putfield(form, "cost", text, 0);
  int changed = 0;
  for (;;) {
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    getfield(form, 1, 1, "cost", text, format, 0);
    if (*Getfnkey() == fkey::abandon) break;
    double cost = 0;
    // An empty or non-numeric entry, or any other key, asks again; a typed 0 is not empty and goes
    // on to the number check.
    if (*Getfnkey() != fkey::accept || !text[0] || numchk(text, &cost, decimals) != 0) continue;
    node.unit_cost = cost;
    changed = -1;
    break;
  }
  closform(form);
  screen_show();
  *Getfnkey() = 0;
  return changed;
}
