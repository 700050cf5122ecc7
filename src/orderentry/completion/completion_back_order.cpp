// The back orders of an order's completion.
#include "src/orderentry/completion/completion_back_order.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/using_da.h"
#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"
#include "src/orderentry/completion/back_to_back_orders.h"
#include "src/orderentry/cycle/order_change.h"
#include "src/orderentry/frame/order_entry_run.h"
#include "src/orderentry/header/order_header_write.h"
#include "src/orderentry/lines/order_lines_stage.h"
#include "src/orderlines/order_status_text.h"
#include "src/orderlines/original_orders/original_order_close.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/original_orders/original_order_status.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/release/backorders/back_order_create.h"
#include "src/release/backorders/back_order_lines.h"

namespace {

constexpr int update_instance = 2;

int oporigx_handle() { return FileHandle(oporigx_file, update_instance); }

// Whether the operator asks for the back order: F6 on the key bar, or,
// for an order released only when complete, F6 labelled on the line form.
bool back_order_asked(const order_cycle& c) {
  if (UsingProject("DA0683") && c.header_ext.partial_release[0] == 'D' && !back_to_back_order(c)) {
    usekey("line_details", fkey::f6, fmsg("F6_force", 0), 0);
    allowkey(fkey::f6, fkey::abandon, 0);
    WRecordSourceLocation("GETKEY", "order_completion", __LINE__);
    const int key = getkey(1);
    usekey("line_details", 0);
    return key == fkey::f6;
  }
  fkeys(fmsg(c.order->original_order ? "oo_list_5" : "list_5", 0), 0);
  allowkey(fkey::f6, fkey::abandon, 0);
  WRecordSourceLocation("GETKEY", "order_completion", __LINE__);
  return getkey(1) == fkey::f6;
}

// An original order offers no back order while it is credit-stopped, held
// or its customer's despatches are held.
bool original_order_offer_skipped(const order_cycle& c) {
  const ophead_rec& h = c.order->header;
  const char hold = c.customer.despatch_hold[0];
  return h.status[0] == '2' || h.status[0] == '3' || h.hold_indicator[0] == 'H' || hold == 'Y' || hold == 'y';
}

// Whether back orders are taken: for an original order, whether a line of
// it may go to a part order now.
bool back_orders_on(const order_cycle& c) {
  if (c.order->original_order) return order_has_open_orig_line(oporigx_handle(), c.order->number) == -1;
  return order_back_orders(c);
}

// Creates the back order (a part order for an original order, whose header
// is then read again) in a transaction of its own with the order's header,
// totals and balance; the back order keeps in the customer's balance the
// value it takes over. False when none was made: the creation refused it
// (and told the operator why), or the transaction was refused.
bool create_order_back_order(order_cycle* c, char* number) {
  ophead_rec& h = c->order->header;
  const bool split = c->order->original_order;
  // The question of the discounts is asked before the transaction; the
  // creation takes the answer from the order context.
  struct SplitAnswer {
    order_ctx& context;
    ~SplitAnswer() { context.split_recalculation = 0; }
  } answer{c->context};
  c->context.split_recalculation =
      UsingDA0514() ? (recalculate_after_split(!(c->context.mode & order_mode::no_operator)) ? -1 : 1) : 0;
  order_change change(c);
  if (!change.begun()) return false;
  order_totals_recount(c);
  const double before = c->totals.net_value;
  if (const int status = rewrite_order_header(c); status < 0) {
    change.fail(("the order's header could not be stored (" + std::to_string(status) + ")").c_str());
    change.commit();
    return false;
  }
  char work_text[128] = "";
  char created[13] = "";
  double moved = 0;
  const int despatched = static_cast<int>(c->run->mode->word & order_mode_word::pick_confirmation);
  // Its own message waits for the commit: no operator is waited for inside
  // the transaction.
  const int done = create_back_order(&h, cycle_header_handle(), cycle_line_handle(), c->currency.value_decimals,
                                     back_order_kind::order_entry, &moved, despatched, nullptr, 0, 0, created, 1,
                                     &c->context, &c->header_ext, split ? 1 : 0,
                                     split ? oporigx_handle() : -1,
                                     split ? FileHandle(opsect_file, update_instance) : -1, work_text);
  if (done != -1 || created[0] == '\0') {
    change.abandon();
    return false;
  }
  // An original order's header is stored as the creation left it (its
  // back-order number, the discount it keeps), then read again.
  if (split) {
    if (const int status = rewrite_order_header(c); status < 0)
      change.fail(("the order's header could not be stored (" + std::to_string(status) + ")").c_str());
    orig_order_header_read(cycle_header_handle(), c->order->number, &h, 1);
  }
  order_totals_recount(c);
  const double counted = c->counted_value;
  c->counted_value -= before - c->totals.net_value;
  if (!change.commit()) {
    c->counted_value = counted;
    return false;
  }
  std::snprintf(number, 13, "%s", created);
  if (!split) fpopmsg("back_order_created", trimmed_right(created).c_str(), 0);
  return true;
}

}  // namespace

bool back_order_offer(order_cycle* c, char* number) {
  ophead_rec& h = c->order->header;
  const char status = h.status[0];
  if (c->order->original_order && original_order_offer_skipped(*c)) return false;
  if (!back_orders_on(*c) || (status != '4' && status != '3')) return false;
  // Something of the order can go now: a line not back-ordered, or a
  // quantity allocated (a back-ordered line allocated in part).
  if (!(c->back_order_lines < c->open_lines || c->totals.allocated_qty > 0)) return false;
  if (back_to_back_order(*c) && (std::tolower(static_cast<unsigned char>(h.back_to_back[0])) != 'c' || status == '3'))
    return false;
  const bool asked = back_order_asked(*c);
  fkeys("", 0);
  if (!asked) return false;
  const bool made = create_order_back_order(c, number);
  // The lines as they now stand: what went to the back order has left them.
  if (made) order_lines_first_page(c);
  show_order_status("main", h.status, c->run->mode->word, h.hold_indicator);
  return made;
}

bool part_order_before_picking(order_cycle* c, char* number) {
  if (!c->order->original_order || number[0] != '\0') return false;
  if (orig_order_has_links(c->order->number, oporigx_handle()) != -1) return false;
  return create_order_back_order(c, number);
}
