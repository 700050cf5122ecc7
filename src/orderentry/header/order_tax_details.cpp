// The order's sales-tax details after its lines.
#include "src/orderentry/header/order_tax_details.h"

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/tax/registers/sales_tax_details.h"

namespace {

constexpr int kCompute = 0;
constexpr int kShow = -1;

}  // namespace

void order_tax_details_offer(order_cycle* c) {
  if (!UsingProject("DA0460") || blank_text(c->customer_ext.stax_code, sizeof c->customer_ext.stax_code)) return;
  fkeys(fmsg("at_F1_F9_View_Tax", 0), 0);
  allowkey(fkey::abandon, fkey::accept, 0);
  WRecordSourceLocation("GETKEY", "order_tax_details", __LINE__);
  const int key = getkey(1);
  fkeys("", 0);
  // With DA0525 the details worked out go into the header's tax extension,
  // stored with the header at completion.
  if (key == fkey::accept)
    tax_details_show(&c->order->header, &c->header_ext, kShow);
  else if (UsingProject("DA0525"))
    tax_details_show(&c->order->header, &c->header_ext, kCompute);
}
