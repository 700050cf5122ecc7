// The orders list of despatch by pick list.
#include "src/despatch/pick_by_list/pick_by_list_run.h"

#include <cstdio>

namespace {

// Remembers which orders the run has dealt with, in a list unique by order number that either
// routine creates on first use.
constexpr int order_key_length = 10;

void ensure_orders_list(pick_by_list_run& run) {
  if (!list_created(&run.orders)) list_create_unique(&run.orders, sizeof(pick_order_entry), order_key_length);
}

}  // namespace

void pick_order_add(pick_by_list_run& run, const char* order_no, char flag) {
  ensure_orders_list(run);
  pick_order_entry entry{};
  std::snprintf(entry.order_no, sizeof entry.order_no, "%-10.10s", order_no);
  entry.flag = flag;
  list_try_write(&run.orders, &entry);
}

bool pick_order_listed(pick_by_list_run& run, const char* order_no) {
  ensure_orders_list(run);
  char key[order_key_length + 1];
  // Padded to ten characters just as pick_order_add pads it; otherwise a shorter number would not
  // find its entry.
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  pick_order_entry entry{};
  return list_read(&run.orders, "D", 0, key, &entry) == -1;
}
