// A project's reservation consumed by an allocation.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/numbers.h"
#include "platform/core/run/paths.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/rows/allocation_tables.h"
#include "src/stock/queues/project_reservations.h"
#include "src/stock/queues/queue_allocation.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/queues/reservation_use.h"
#include "src/stock/stock_app.h"

namespace {

// The plan's reservation row lowered on its work table, and the use kept
// for the plan applied.
int consume_planned(int planned, const char* project, const char* audit_project, const stque_rec* record, double q,
                    int decimals, bool stolen) {
  // Changes nothing but the plan: audit and reserved totals wait until the plan is applied.
  // Returns -1 when the reservation was used and 0 when it was not.
  char key[121];
  std::snprintf(key, sizeof key, "%.28s%-20.20s", record->queue_key, project);
  stresrv_rec row{};
  // Read without a lock, as the row is in the plan's own work table.
  const int status = ARead(planned, readmode::exact, key, 1, lockflag::none, &row, sizeof row);
  if (status < 0) {
    // A missing row means there is no reservation to use and passes silently; other failures are
    // reported.
    if (!dbstatus::no_row(status)) row_read(status, "work table of the plan");
    return 0;
  }
  row.reserved_qty = vemoround(row.reserved_qty - q, decimals, 0);
  // Erase and rewrite act on the row just read. Of 10 reserved, using 4 rewrites the row with 6,
  // using 10 erases it.
  if (!row_changed(row.reserved_qty <= 0 ? AErase(planned) : ARewrite(planned, &row, sizeof row, 1),
                   "work table of the plan"))
    return 0;
  PlannedReservationUse use;
  // Splits the key built above into its 28 characters of queue key and 20 of project; applying the
  // plan joins them again to find the row.
  use.queue_key = std::string(key, 28);
  use.project = std::string(key + 28, 20);
  // The batch may fill its field with no NUL, so its length is bounded by the field.
  use.batch = std::string(record->batch, strnlen(record->batch, sizeof record->batch));
  use.quantity = q;
  use.stolen = stolen;
  use.audit_project = audit_project ? audit_project : "";
  // Kept with the use because the audit row is written later, when the last call may be a
  // different one.
  use.call = LastAllocationCall();
  PlannedReservationUses().push_back(use);
  return -1;
}

}  // namespace

// Returns -1 when done, also when the quantity rounds to nothing, and 0 on failure. While a plan
// is being made its work table is used and the real reservations are not opened.
int ConsumeReservation(const char* project, const char* audit_project, const stque_rec* record, double quantity,
                       int decimals, bool stolen) {
  const double q = vemoround(quantity, decimals, 0);
  if (q <= 0) return -1;
  if (const int planned = PlannedReservationTable(); planned >= 0)
    return consume_planned(planned, project, audit_project, record, q, decimals, stolen);
  PathTable reservations(buildpath("STFILESDD", stresrv_table), 2);
  if (reservations.handle() < 0) {
    StockShow("strs_no_res_file");
    return 0;
  }
  char key[121];
  std::snprintf(key, sizeof key, "%.28s%-20.20s", record->queue_key, project);
  stresrv_rec row{};
  LockWait wait(std::string("reservation ") + key);
  for (;;) {
    const int status = ARead(reservations.handle(), readmode::exact, key, 1, lockflag::lock, &row, sizeof row);
    if (status >= 0) break;
    // Tries again for as long as StockRowHeld says to; once it gives up, the lock counts as a
    // failure.
    if (status == dbstatus::locked && StockRowHeld(wait, "res_rec_locked", key)) continue;
    // A reservation that has gone is not used; one that cannot be read is
    // told as well.
    if (status != dbstatus::locked) row_read(status, "project reservation");
    return 0;
  }
  return ConsumeHeldReservation(reservations.handle(), &row, audit_project, record, q, decimals, stolen);
}

// The row must be the one just read with its lock on this handle, since the erase or rewrite at
// the end acts on that position. Its reserved quantity is lowered in the caller's copy too.
int ConsumeHeldReservation(int handle, stresrv_rec* row, const char* audit_project, const stque_rec* record,
                           double quantity, int decimals, bool stolen) {
  const double q = vemoround(quantity, decimals, 0);
  char project[21];
  std::snprintf(project, sizeof project, "%.20s", row->project_code);
  // Refreshes the system date and time, which become part of the audit key below.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  char audit_key[121];
  std::snprintf(audit_key, sizeof audit_key, "%-20.20s%.28s%s%s", project, record->queue_key, Getsysdate(),
                Getsystime());
  const allocation_call& call = LastAllocationCall();
  // The audit row gets the quantity after and before: 6 and 10 when 4 of 10 are used. The project
  // is named only for a stolen reservation. If this or the reserved total fails, the reservation
  // row is left as it was.
  if (!WriteReservationAudit(audit_key, record->batch, stolen ? audit_project : "", row->reserved_qty - q,
                             row->reserved_qty, call.module, call.line_key, "FIFO_ALL") ||
      !ReduceStockReservedTotal(record->queue_key, q))
    return 0;
  row->reserved_qty = vemoround(row->reserved_qty - q, decimals, 0);
  const int status = row->reserved_qty <= 0 ? AErase(handle) : ARewrite(handle, row, sizeof *row, 1);
  return row_changed(status, "project reservation") ? -1 : 0;
}
