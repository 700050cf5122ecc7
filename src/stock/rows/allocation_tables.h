// The tables an allocation works on, kept open for the run, and what the
// last allocation call was made for.
#pragma once

// The caller's handle when it is 0 or more, else the run's own handle of
// stque.m (or stalloc.m) in the stock directory, opened on first use; -1
// when it cannot be opened.
int AllocationQueueTable(int given);
int AllocationRowTable(int given);
// A second handle of stque.m, for the locked reads of a scan in expiry order.
int ExpiryQueueTable();

// While an allocation is planned with no transaction open (the batch
// allocation screen of a line asked before its transaction), the run's own
// handles above are those of the plan's work tables, copies of the rows the
// plan starts from: what the screens write goes there. Handles below 0 end
// the plan.
void PlanAllocationTables(int queue, int expiry_queue, int rows);
bool AllocationTablesPlanned();

// What QueueAllocate was last called for, which the audit rows of the
// reservations it consumes name: the module and the line key.
struct allocation_call {
  char module[3];
  char line_key[15];
};
allocation_call& LastAllocationCall();
