// The subroutine-call stack: depth rules and the fatal ends of misuse.
#include "src/cyclor/load/gosub.h"

#include <cstring>

#include "platform/core/output/messages.h"

// Keeps pending calls in a fixed array: push adds a slot, enter marks the top one as entered, and
// ret drops it.
void gosub_stack::push(const char* name) {
  if (depth_ >= max_depth) aborterr(fmsg("call_nesting", 0));
  slots_[depth_] = slot{name, false};
  ++depth_;
}

void gosub_stack::enter(const char* name) {
  slot* top = depth_ > 0 ? &slots_[depth_ - 1] : nullptr;
  // The entered flag makes a second enter under the same call fail.
  if (!top || top->entered || !top->name || !name || std::strcmp(top->name, name) != 0)
    aborterr(fmsg("subr_fall_through", name ? name : "", 0));
  top->entered = true;
}

void gosub_stack::ret() {
  if (depth_ < 1) aborterr(fmsg("call_unnesting", 0));
  --depth_;
}
