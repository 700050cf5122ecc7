// An order's status and hold texts and the confirmation rules.
#include "src/despatch/confirmation/order/despatch_order_status.h"

#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/screen/forms.h"
#include "src/despatch/confirmation/despatch_run.h"

namespace {

// Turns an order's status into screen text and decides whether it may be confirmed.
// fill_status_texts must run before L2700, which shows the cached texts; the order of these keys
// must match the numbers from status_text_index.
constexpr const char* status_keys[11] = {"forward_order",  "credit_stopped",     "credit_stop_border",
                                         "back_order",     "awaiting_despatch",  "despatch_note_sent",
                                         "order_despatched", "order_invoiced",   "order_deleted",
                                         "standard_order", "quotation"};

// Keeps at most 79 characters, leaving room for the terminator.
void copy_cut(char (&text)[80], const char* from) { std::snprintf(text, sizeof text, "%.79s", from); }

}  // namespace

void fill_status_texts(despatch_run& run) {
  for (int i = 0; i < 11; ++i) copy_cut(run.status_texts[i], fmsg(status_keys[i], nullptr));
}

// Counts from 1, so 0 can mean "no text": "4" gives 4, which L2700 reads from element 3,
// "back_order".
int status_text_index(char status) {
  if (status >= '1' && status <= '9') return status - '0';
  if (status == 'S') return 10;
  if (status == 'Q') return 11;
  return 0;
}

void L2700(despatch_run& run) {
  run.gosub.enter("L2700");
  const int index = status_text_index(run.header.status[0]);
  // Stays empty unless the order is held, so a previous order's hold text is cleared from the
  // screen.
  char hold[80] = {};
  if (run.header.hold_indicator[0] == 'H') copy_cut(hold, fmsg("order_held", nullptr));
  putfield("header", "status_msg", index ? run.status_texts[index - 1] : "", 0);
  putfield("header", "hold_msg", hold, 0);
}

// Returns the message key of the refusal, or null when the order may go on.
const char* despatch_refusal(const despatch_run& run) {
  const char status = run.header.status[0];
  const bool held = run.header.hold_indicator[0] == 'H';
  if (run.run_mode == "I") return (status == '4' || status == '5' || status == '6') && !held ? nullptr : "invalid_order_status";
  if (status != '6') return "despatch_not_sent";
  return held ? "order_suspended" : nullptr;
}
