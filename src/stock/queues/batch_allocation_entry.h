// The batch allocation of one order line: the allocation enquiry of the line,
// from which the operator allocates the rest of the line or gives back what
// it holds.
#pragma once

#include <string>
#include <vector>

#include "src/stock/queues/project_reservations.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/allocation_tables.h"
#include "src/stock/rows/stock_table.h"

// Shows the line's allocations until F1: F9 allocates what the ordered
// quantity still lacks ("fully_allocated" when nothing), F8 gives back all
// the line holds ("non_allocated" when nothing). The line is the order
// number (10 characters) and line number (4); the required date and project
// go with the allocation. 0.
int BatchAllocationEntry(stock_rec* stock, double ordered, const char* order_no, const char* line_no,
                         const char* required_date, const char* project);

// The screen asked before the document's transaction: the rows it starts
// from are read where the document's work meets it (inside its
// transaction, without locks); the screen is then run with no transaction
// open on work tables holding those rows, so that nothing of the stock is
// locked or written while the operator chooses; what it changed is the
// plan, applied once the document's work is run again.
struct BatchAllocationStart {
  std::string reference;            // "S", order number (10) and line (4)
  std::vector<stque_rec> records;   // the product's queue records and those the line's rows name
  std::vector<stalloc_rec> rows;    // the line's allocation rows
  std::vector<stresrv_rec> reservations;  // the product's project reservations ("DA0558")
};
struct BatchAllocationPlan {
  struct Change {
    std::string queue_key;   // 28 characters
    double free_change;      // of the queue record's free quantity
    double row_change;       // of the line's allocation row of the record
  };
  std::vector<Change> changes;
  std::vector<PlannedReservationUse> reservations;  // what the choice took of them, in turn
  double ordered = 0;     // the line's quantity the screen was shown for
  double allocated = 0;   // what the line held where the plan started
};
enum class plan_applied { applied, changed, failed };

// Project reservations (and taking them over) are planned on a work table
// of the product's reservation rows, the uses kept in turn; bins chosen bin
// by bin are planned too: their rows are only read (for the list's order
// and texts), and the plan holds what the choice takes from each queue
// record.
// The rows of the line and the product where the work stands; false when
// they could not all be read (told).
bool ReadBatchAllocationStart(const stock_rec* stock, const char* order_no, const char* line_no,
                              BatchAllocationStart* start);
// BatchAllocationEntry on the start's rows; false when its work tables
// could not be made (told; nothing planned).
bool PlanBatchAllocationEntry(const BatchAllocationStart& start, const stock_rec* stock, double ordered,
                              const char* order_no, const char* line_no, const char* required_date,
                              const char* project, BatchAllocationPlan* plan);
// Applies the plan to the line of the reference, ordered as it now stands:
// every queue record and allocation row it changes is read again with its
// lock first. changed, nothing written, when the plan no longer stands:
// the line's quantity or what it holds is not what the plan started from,
// a record no longer has the free quantity the plan takes or a row what it
// gives back, a reservation row no longer holds what the plan uses of it,
// or any of them has gone (the screen is to be asked again); failed,
// nothing of the plan written, when a row another user holds is still held
// once the wait for it is over, a row could not be read or written, or the
// demand of a project used could not follow its reservations (told, the
// open transaction failed).
plan_applied ApplyBatchAllocationPlan(const BatchAllocationPlan& plan, const stock_rec* stock,
                                      const char* reference, double ordered);
