// A confirmation on the key line: the operator accepts with F9 or leaves with F1.
#include "src/orderlines/confirm_f9.h"

#include "platform/core/output/messages.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/orderlines/wait_sources.h"
#include "src/cyclor/oi/upper_calls.h"

int confirm_f9(const char* message_key) {
  fkeys(fmsg(message_key, 0), 0);
  int key = fkey::none;
  while (key != fkey::accept && key != fkey::abandon) {
    allowkey(fkey::abandon, fkey::accept, 0);
    WRecordSourceLocation("GETKEY", wait_source::order_functions, __LINE__);
    key = getkey(1);
  }
  fkeys(0);
  return key == fkey::accept ? 1 : 0;
}

namespace {
// Provided to the order-input library: a confirmation with F9.
[[maybe_unused]] const bool confirm_f9_provided_to_oi = oi_upper_calls().confirm_f9.provide(confirm_f9);
}  // namespace
