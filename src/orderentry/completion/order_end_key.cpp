// The F10 close state of order entry's completion prompt.
#include "src/orderentry/completion/order_end_key.h"

namespace {
int end_key_state = 0;
}  // namespace

bool order_ended_by_f10() { return end_key_state == 2; }
void clear_order_end_key() { end_key_state = 0; }
void set_order_end_key(int state) { end_key_state = state; }
int order_end_key() { return end_key_state; }
