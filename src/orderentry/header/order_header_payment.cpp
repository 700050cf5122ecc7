// The payment details of an order after its header codes.
#include "src/orderentry/header/order_header_payment.h"

#include <cctype>

#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "src/cheques/letters/letters_installed.h"
#include "src/cheques/details/order_payment_details.h"
#include "src/cheques/details/paydet_block.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"

namespace {

// Decides whether an order needs payment details and, if so, opens their window.
// order_payment_entered first asks details_asked, which consults the form's starting value for
// quotations alone, then reads the paying customer and its payment method. An order that needs no
// details counts as entered, so true does not mean that a window was shown.
bool quotation_uses_terms() {
  char flag[4] = "";
  getinitval("main", "use_pay_terms", flag, sizeof flag);
  return std::toupper(static_cast<unsigned char>(flag[0])) == 'Y';
}

bool details_asked(const order_cycle& c) {
  const char mode = c.run->mode->program_mode;
  if (!cm_installed() || mode == 'S' || pick_confirmation(c)) return false;
  return mode != 'Q' || quotation_uses_terms();
}

}  // namespace

bool order_payment_entered(order_cycle* c) {
  if (!details_asked(*c)) return true;
  ophead_rec& h = c->order->header;
  slcust_rec customer{};
  slcust_xstruct customer_ext{};
  const bool own = h.customer_stat[0] == '\0' || h.customer_stat[0] == ' ';
  const int status = read_customer_extended(own ? h.customer : h.customer_stat, &customer, &customer_ext);
  if (status < 0 && status != dbstatus::missing) {
    oi_system_error(status);
    return false;
  }
  // A customer not on file or without a payment method lets the order go on; any other read error
  // has already returned false above.
  if (status < 0) return true;
  char method[5];
  customer_pay_method(method, customer, customer_ext);
  if (blank(method, 4)) return true;
  return order_payment_details(c->order->number, &h, customer, &c->header_ext, customer_ext);
}
