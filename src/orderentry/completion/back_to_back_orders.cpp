// The back-to-back side of an order's completion.
#include "src/orderentry/completion/back_to_back_orders.h"

#include <cctype>
#include <cstdio>

#include "platform/screen/forms.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderentry/cycle/order_cycle.h"
#include "src/release/b2b/b2b_raise_by_line.h"
#include "src/release/b2b/b2b_raise_by_supplier.h"
#include "src/release/order_links.h"

namespace {

// Folds the flag to lower case, so a stored "C" or "Y" counts as "c" or "y". The cast to unsigned
// char comes first because tolower is undefined for negative values.
char back_to_back_flag(const ophead_rec& header) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(header.back_to_back[0])));
}

char back_to_back_flag(const order_cycle& c) { return back_to_back_flag(c.order->header); }

}  // namespace

bool back_to_back_order(const order_cycle& c) {
  const char flag = back_to_back_flag(c);
  // A blank or other flag gives false even with the setting on.
  return SysKeyYes("OPPOBACK", "10") && (flag == 'y' || flag == 'c');
}

bool back_to_back_prompt(const order_cycle& c) {
  return back_to_back_order(c) && c.amendment && !c.credit_stopped;
}

void back_to_back_browse(const order_cycle& c) { back_to_back_browse(c.order->header); }

void back_to_back_browse(const ophead_rec& header) {
  char number[11];
  std::snprintf(number, sizeof number, "%-10.10s", header.order_no);
  // Any flag but "c" falls to the cross references, so callers check first that the order is back
  // to back.
  if (back_to_back_flag(header) == 'c')
    b2b_link_browse(number, 1, 0);
  else
    xref_browse(cycle_line_handle(), number);
}

// order_completion calls this inside its open transaction and browses the result only after the
// commit.
int raise_back_to_back_orders(order_cycle* c) {
  const ophead_rec& h = c->order->header;
  if (!back_to_back_order(*c) || h.status[0] == '3') return 0;
  char include_in_mrp[4] = "";
  getinitval("main", "include_in_mrp", include_in_mrp, sizeof include_in_mrp);
  int raised = 0;
  if (back_to_back_flag(*c) == 'c') {
    char required[9];
    std::snprintf(required, sizeof required, "%.8s", h.date_required);
    // The line defaults are set before the raise by supplier, which follows them.
    b2b_line_defaults(h, required);
    raised = b2b_raise_by_supplier(h, include_in_mrp);
  } else {
    // Only "y" gets here, as the check at the top turned other flags away.
    raised = b2b_raise_by_line(h, include_in_mrp);
  }
  return raised;
}
