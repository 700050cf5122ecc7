// The back-to-back flag of the main form.
#include "src/orderentry/header/back_to_back_flag.h"

#include <cctype>
#include <cstdio>

#include "src/release/b2b/b2b_line_checks.h"
#include "src/release/order_links.h"

namespace {

// Decides whether an order's back-to-back flag may stand or change, and whether the order may be
// deleted. Both entry points fold the flag to lower case, treat y and c as linked and look up the
// purchase side by order number. An amendment is judged against the flag in header_before, a new
// order on its own values alone. The flag check is more than a test: a permitted change to n
// deletes the references and links at once.
char lower(char flag) { return static_cast<char>(std::tolower(static_cast<unsigned char>(flag))); }

bool linked(char flag) { return flag == 'y' || flag == 'c'; }

// The order's purchase cross references ("y") or back-to-back links ("c").
bool has_purchase_side(const order_cycle& c, char flag) {
  char number[11];
  std::snprintf(number, sizeof number, "%-10.10s", c.order->number);
  if (flag == 'y') return has_order_xref(c.settings->order_dir, 1, number) != 0;
  return has_b2b_link(number, 1) != 0;
}

}  // namespace

const char* back_to_back_flag_refusal(order_cycle* c) {
  const ophead_rec& h = c->order->header;
  const char flag = lower(h.back_to_back[0]);
  if (flag != 'y' && flag != 'c' && flag != 'n') return "btb_flag_bad";
  if (lower(h.hwo_make[0]) == 'y' && linked(flag)) return "wo_btb_flag_bad";
  if (!c->amendment) return nullptr;
  const char before = lower(c->header_before.back_to_back[0]);
  if (linked(before) && flag == 'n') {
    // Both kinds are looked for whichever flag the order had, so a y order that also holds c links
    // is refused as well.
    if (has_purchase_side(*c, 'y') || has_purchase_side(*c, 'c')) return "btb_swap_bad";
    char number[11];
    std::snprintf(number, sizeof number, "%-10.10s", c->order->number);
    if (!delete_order_xrefs(c->settings->order_dir, 1, number) || !delete_b2b_links(number, 1))
      return "btb_links_not_erased";
    return nullptr;
  }
  if (!linked(before) && linked(flag)) {
    const int supplied = order_has_active_b2b_lines(c->order->number);
    // A negative result means the lines could not be read, so it must not pass as "none supplied".
    if (supplied < 0) return "btb_lines_unread";
    if (supplied > 0) return "btb_swap_bad2";
    if (h.status[0] == '1') return "btb_swap_bad3";
  }
  return nullptr;
}

const char* back_to_back_deletion_refusal(const order_cycle& c) {
  const char flag = lower(c.order->header.back_to_back[0]);
  if (linked(flag) && has_purchase_side(c, flag)) return "btb_delete_bad";
  return nullptr;
}
