// An order header another user holds, waited for inside the run's
// transaction.
#include "src/invoicing/order_docs/held_order_wait.h"

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen_session.h"
#include "src/datafile/sleeping.h"

namespace {
// Paces the re-reads of a locked order header: an attended wait sleeps 200 ms a time under one
// pop-up, an unattended one is left to the lock bound.
constexpr int retry_ms = 200;
}

// The second initializer reads key_text_, not the moved-from parameter, so key_text_ must stay
// declared before bounded_.
HeldOrderWait::HeldOrderWait(std::string key_text)
    : key_text_(std::move(key_text)), bounded_("order header " + key_text_) {}

HeldOrderWait::~HeldOrderWait() {
  if (shown_) popdown();
}

void HeldOrderWait::again() {
  if (!run_attended()) {
    if (!bounded_.again()) aborterr(fmsg("order_locked", key_text_.c_str(), 0));
    return;
  }
  if (!shown_) {
    popup(fmsg("order_locked", key_text_.c_str(), 0), nullptr);
    screen_show();
    shown_ = true;
  }
  sleep_ms(retry_ms);
}
