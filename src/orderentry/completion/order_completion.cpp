// The completion of an order: status, back order, hold or release, the
// header stored, the customer's balance, advance payments and the picking
// list.
#include "src/orderentry/completion/order_completion.h"

#include <cstdio>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderentry/completion/back_to_back_orders.h"
#include "src/orderentry/completion/completion_back_order.h"
#include "src/orderentry/completion/order_end_key.h"
#include "src/orderentry/credit/advance_payments.h"
#include "src/orderentry/credit/order_credit_check.h"
#include "src/orderentry/cycle/order_change.h"
#include "src/orderentry/header/order_header_write.h"
#include "src/orderentry/lines/order_lines_stage.h"
#include "src/orderentry/order_status_hold.h"
#include "src/orderentry/serials/serial_checks.h"
#include "src/orderentry/serials/serial_entry_list.h"
#include "src/orderentry/serials/serial_entry_window.h"
#include "src/orderentry/upper_calls.h"
#include "src/orderlines/despatch_hold.h"
#include "src/stock/rows/stock_table.h"

namespace {

constexpr int opserv_file = 7;
constexpr int oppick_file = 805;

// The status of an order created by conversion, from its back-ordered
// line count.
void converted_status(order_cycle* c) {
  char& status = c->order->header.status[0];
  if (c->back_order_lines > 0) {
    if (status == '2') status = '3';
    else if (status > '4' && status <= '9') status = '4';
  } else {
    if (status == '3') status = '2';
    else if (status == '4') status = '5';
  }
}

// Pick confirmation of an order with serial-tracked lines: F8 enters their
// serial numbers, F9 finishes once they may stand ("OPSNBLANK").
void pick_serial_numbers(const order_cycle& c) {
  if (!SerialFifoLifo()) return;
  char number[11];
  std::snprintf(number, sizeof number, "%-10.10s", c.order->header.order_no);
  if (!order_needs_serials(number)) return;
  for (;;) {
    fkeys(fmsg("list_89", 0), 0);
    allowkey(fkey::f8, fkey::accept, 0);
    WRecordSourceLocation("GETKEY", "order_completion", __LINE__);
    const int key = getkey(1);
    if (key == fkey::f8) {
      serial_entry_window(number);
      continue;
    }
    if (key != fkey::accept) continue;
    if (trimmed_right(SysKeyValue("OPSNBLANK", "10")) == "BLANK" || serial_blank_check(number) == -1) break;
  }
  fkeys("", 0);
}

// Whether the sales order has no line at all (a failed read is not taken
// for none).
bool order_without_lines(const order_cycle& c) {
  int status = 0;
  return cycle_order_lines(c.order->header.order_no, &status).empty() && status == 0;
}

// The completion prompt of a sales order; the outcome. A hold confirmed with
// F4 still raises the back-to-back purchase orders (raise set). F1 on the
// question of the hold goes back to the prompt: an operator who pressed F1
// to hold is never taken to have released the order. An order without
// lines is never released: its prompt offers to hold it or to close it
// ("list_6e"), and F9 closes it.
completion_outcome completion_prompt(order_cycle* c, bool* raise) {
  const ophead_rec& h = c->order->header;
  const bool empty = order_without_lines(*c);
  const bool raise_on_hold = back_to_back_order(*c) && !c->credit_stopped;
  for (;;) {
    clear_order_end_key();
    const completion_keys keys =
        empty ? completion_keys{"list_6e", {fkey::abandon, fkey::accept, 0, 0, 0}, false}
              : completion_prompt_keys(h.status[0], c->settings->instant_despatch, back_to_back_prompt(*c),
                                       c->order->original_order);
    if (keys.close_state) set_order_end_key(1);
    fkeys(fmsg(keys.key_bar, 0), 0);
    allowkey_list(std::vector<int>(std::begin(keys.keys), std::end(keys.keys)));
    WRecordSourceLocation("GETKEY", "order_completion", __LINE__);
    int key = getkey(1);
    if (key == fkey::f3) key = fkey::abandon;
    if (key == fkey::accept) return empty ? completion_outcome::close : completion_outcome::release;
    if (key == fkey::f10) {
      if (order_end_key() == 1) set_order_end_key(2);
      return completion_outcome::release_and_print;
    }
    if (key == fkey::lookup) {
      back_to_back_browse(*c);
      continue;
    }
    if (key != fkey::abandon) continue;
    if (raise_on_hold)
      allowkey(fkey::abandon, fkey::f4, fkey::accept, 0);
    else
      allowkey(fkey::abandon, fkey::accept, 0);
    const int answer = poplist(fmsg(raise_on_hold ? "confirm_raise_hold" : "confirm_hold", 0), nullptr);
    if (answer == fkey::accept) {
      *raise = false;
      return completion_outcome::hold;
    }
    if (answer == fkey::f4) return completion_outcome::hold;
  }
}

// The picking list of a released order (or of the back order made in this
// completion), printed once the completion is stored.
void print_picking_list(order_cycle* c, const char* back_order_no) {
  fkeys("", 0);
  pick_caller_handles handles;
  handles.ophead = cycle_header_handle();
  handles.opdet = cycle_line_handle();
  handles.stock = FileHandle(stock_file, 2);
  handles.oppick = FileHandle(oppick_file, 2);
  handles.opserv = FileHandle(opserv_file, 1);
  char number[13];
  std::snprintf(number, sizeof number, "%-10.10s", back_order_no[0] != '\0' ? back_order_no : c->order->number);
  orderentry_upper_calls().pick_list(pick_confirmation(*c) ? "pick_confirmation" : "order_entry", number, handles);
  setapp("op", c->run->mode->application, 10);
}

}  // namespace

completion_keys completion_prompt_keys(char status, bool instant_despatch, bool back_to_back, bool original_orders) {
  using namespace fkey;
  if (instant_despatch && status == '5') {
    if (back_to_back) return {"list_7b", {abandon, lookup, accept, f10, 0}, false};
    if (original_orders) return {"list_7o", {f3, accept, f10, 0, 0}, false};
    return {"list_7", {abandon, accept, f10, 0, 0}, false};
  }
  if (instant_despatch && status > '5' && status <= '9') {
    if (back_to_back) return {"list_8b", {abandon, lookup, accept, f10, 0}, true};
    return {"list_8", {abandon, accept, f10, 0, 0}, true};
  }
  if (back_to_back) return {"list_6b", {abandon, lookup, accept, 0, 0}, false};
  if (original_orders) return {"list_6o", {f3, accept, 0, 0, 0}, false};
  return {"list_6", {abandon, accept, 0, 0, 0}, false};
}

int ship_note_prompt(ophead_rec* header, bool back_to_back_switch) {
  char& flag = header->ship_flag[0];
  std::vector<const char*> legend;
  std::vector<int> keys;
  if (flag == 'Y' || flag == 'H') {
    legend = {"f1_ship_note_hold", "f9_ship_note_ready", "f10_print_shipnote"};
    keys = {fkey::abandon, fkey::accept, fkey::f10};
  } else if (flag == 'P') {
    legend = {"1", "f10_reprint_shipnote"};
    keys = {fkey::abandon, fkey::f10};
  }
  const char b2b = header->back_to_back[0];
  if (back_to_back_switch && (b2b == 'c' || b2b == 'y')) {
    // Without ship-note keys the operator may still leave with F1.
    if (keys.empty()) {
      legend = {"1"};
      keys = {fkey::abandon};
    }
    legend.push_back("f2_browse_optopo");
    keys.push_back(fkey::lookup);
  }
  if (keys.empty()) return 9;
  fkeys(join_msgs_list(legend), 0);
  keys.push_back(0);
  allowkey_list(keys);
  WRecordSourceLocation("GETKEY", "ship_note_prompt", __LINE__);
  const int key = getkey(1);
  if (key == fkey::f10) return 10;
  if (key == fkey::accept) flag = 'Y';
  if (key == fkey::abandon && flag != 'P') flag = 'H';
  if (key == fkey::lookup) {
    back_to_back_browse(*header);
    return 2;
  }
  return key;
}

void order_completion(order_cycle* c) {
  ophead_rec& h = c->order->header;
  if (c->converted) converted_status(c);
  const bool sales = !standard_or_quotation(*c);
  bool back_order_made = false;
  char back_order_no[13] = "";
  if (sales && !(h.status[0] == '6' && !c->settings->trelka)) {
    if (!pick_confirmation(*c)) completion_credit_status(c);
    back_order_made = back_order_offer(c, back_order_no);
  }
  if (c->order->original_order && back_order_made && h.status[0] == '4') h.status[0] = '5';
  if (!sales) {
    order_change(c).commit();
    return;
  }
  // The operator's answers first: hold or release, the ship note, the
  // advances to allocate.
  completion_outcome outcome = completion_outcome::release;
  bool raise = true;  // back-to-back purchase orders, unless the order is plainly held
  if (pick_confirmation(*c)) {
    pick_serial_numbers(*c);
    int key = 9;
    if (h.status[0] == '6') {
      while ((key = ship_note_prompt(&h, c->settings->back_to_back)) == 2) {
      }
    }
    outcome = key == 9 ? completion_outcome::release
              : key == 10 ? completion_outcome::release_and_print
                          : completion_outcome::hold;
  } else {
    outcome = completion_prompt(c, &raise);
  }
  if (outcome == completion_outcome::close) {
    // Closed as an order whose last line has gone: deleted, not held.
    h.status[0] = ophead_status::deleted;
    std::snprintf(h.hold_indicator, sizeof h.hold_indicator, "%s", "");
    order_change(c).commit();
    return;
  }
  advance_request advances;
  if (outcome != completion_outcome::hold) advances = advance_payments_asked(c);
  // Then the completion is stored in one transaction: the purchase orders
  // raised, the header with its status and hold, the advance allocation and
  // the customer's balance.
  std::snprintf(h.hold_indicator, sizeof h.hold_indicator, "%s", outcome == completion_outcome::hold ? "H" : "");
  order_change change(c);
  if (!change.begun()) return;
  const int raised = raise && !pick_confirmation(*c) ? raise_back_to_back_orders(c) : 0;
  if (c->credit_override_taken) record_credit_override(&h);
  if (c->order->original_order && h.status[0] > '3' && h.status[0] <= '9') h.status[0] = '4';
  const bool covered = outcome == completion_outcome::hold || advance_payments_stored(c, advances);
  if (!covered) {
    std::snprintf(h.hold_indicator, sizeof h.hold_indicator, "H");
    outcome = completion_outcome::hold;
  }
  if (!change.commit()) return;
  if (!covered) fpopmsg("suspend_order", 0);
  if (raised > 0) back_to_back_browse(*c);
  if (outcome != completion_outcome::release_and_print) return;
  // An original order with cross-reference links and no back order yet
  // gets its part order, whose picking list is printed.
  part_order_before_picking(c, back_order_no);
  print_picking_list(c, back_order_no);
}
