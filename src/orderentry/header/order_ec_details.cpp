// The EC trade details of an order header in order entry.
#include "src/orderentry/header/order_ec_details.h"

#include <cstdio>

#include "src/tax/ec/ec_extension.h"
#include "src/tax/ec/details/ec_head_details.h"
#include "src/tax/ec/ec_rows.h"
#include "src/tax/ec/ec_trade.h"

namespace {

// Keeps the EC details of an order header in step with the order, under the order number padded to
// ten characters. Making, editing and storing go through head_details, which passes the header's
// customer and statistical customer with a mode; dropping deletes by key. Each entry point does
// nothing while EC trade is not in use, so callers need not ask first.
enum details_mode { edit = 0, silent = 1 };

void head_details(const order_cycle& c, int mode) {
  const ophead_rec& h = c.order->header;
  char key[11], customer[9], statistical[9];
  std::snprintf(key, sizeof key, "%-10.10s", c.order->number);
  std::snprintf(customer, sizeof customer, "%.8s", h.customer);
  std::snprintf(statistical, sizeof statistical, "%.8s", h.customer_stat);
  ec_transaction_head_details(key, customer, statistical, ec_kind::order_header, mode, -1, 0, nullptr, 0);
}

}  // namespace

bool order_ec_keys_on(const order_cycle& c) { return ec_in_use() && !pick_confirmation(c); }

void order_ec_details_renew(const order_cycle& c) {
  if (!ec_in_use()) return;
  // The silent run writes details that are missing, so the old ones must go first.
  order_ec_details_drop(c.order->number);
  head_details(c, silent);
}

void order_ec_details_edit(const order_cycle& c) {
  if (order_ec_keys_on(c)) head_details(c, edit);
}

void order_ec_details_store(const order_cycle& c) {
  if (ec_in_use()) head_details(c, silent);
}

void order_ec_details_drop(const char* order_no) {
  if (!ec_in_use()) return;
  char key[11];
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  ec_extension_delete(key, ec_kind::order_header, 0, 0, "");
}
