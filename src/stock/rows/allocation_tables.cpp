// Tables kept open for allocations, and the last allocation call.
#include "src/stock/rows/allocation_tables.h"

#include "src/stock/rows/kept_table.h"

namespace {

int run_queue = -1;
int run_expiry_queue = -1;
int run_rows = -1;
allocation_call last_call{};

}  // namespace

int AllocationQueueTable(int given) {
  return given >= 0 ? given : KeptStockTable(&run_queue, "stque.m", "AllocationQueueTable");
}
int AllocationRowTable(int given) {
  return given >= 0 ? given : KeptStockTable(&run_rows, "stalloc.m", "AllocationRowTable");
}
int ExpiryQueueTable() { return KeptStockTable(&run_expiry_queue, "stque.m", "ExpiryQueueTable"); }

allocation_call& LastAllocationCall() { return last_call; }
