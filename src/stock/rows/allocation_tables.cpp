// Tables kept open for allocations, and the last allocation call.
#include "src/stock/rows/allocation_tables.h"

#include "src/stock/rows/kept_table.h"

namespace {

// Decides which table handle an allocation step works on. A handle passed in comes first, then one
// set by PlanAllocationTables, and otherwise a table opened on first need and kept in the run_
// variables. This state is shared by the whole program, so a plan stays in force until it is taken
// back.
int run_queue = -1;
int run_expiry_queue = -1;
int run_rows = -1;
allocation_call last_call{};
int plan_queue = -1;
int plan_expiry_queue = -1;
int plan_rows = -1;
int plan_reservations = -1;
std::vector<PlannedReservationUse> planned_uses;

}  // namespace

int AllocationQueueTable(int given) {
  if (given < 0 && plan_queue >= 0) return plan_queue;
  return given >= 0 ? given : KeptStockTable(&run_queue, "stque.m", "AllocationQueueTable");
}
int AllocationRowTable(int given) {
  if (given < 0 && plan_rows >= 0) return plan_rows;
  return given >= 0 ? given : KeptStockTable(&run_rows, "stalloc.m", "AllocationRowTable");
}
int ExpiryQueueTable() {
  if (plan_expiry_queue >= 0) return plan_expiry_queue;
  return KeptStockTable(&run_expiry_queue, "stque.m", "ExpiryQueueTable");
}

void PlanAllocationTables(int queue, int expiry_queue, int rows) {
  // The three handles count only together: if one is negative, all are reset, which is also how a
  // plan is ended. AllocationTablesPlanned can therefore look at plan_rows alone.
  const bool planned = queue >= 0 && expiry_queue >= 0 && rows >= 0;
  plan_queue = planned ? queue : -1;
  plan_expiry_queue = planned ? expiry_queue : -1;
  plan_rows = planned ? rows : -1;
}
bool AllocationTablesPlanned() { return plan_rows >= 0; }

void PlanReservationTable(int handle) {
  plan_reservations = handle;
  // Uses noted under the former handle must not carry over to the next plan.
  planned_uses.clear();
}
int PlannedReservationTable() { return plan_reservations; }
std::vector<PlannedReservationUse>& PlannedReservationUses() { return planned_uses; }

allocation_call& LastAllocationCall() { return last_call; }
