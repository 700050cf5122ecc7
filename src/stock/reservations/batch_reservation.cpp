// One project's reservation on one queue record.
#include "src/stock/reservations/batch_reservation.h"

#include <cstdio>
#include <cstring>

#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/run/paths.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/stock/queues/project_reservations.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/queues/reservation_use.h"
#include "src/stock/reservations/item_reservation.h"
#include "src/stock/reservations/project_link_demand.h"
#include "src/stock/reservations/reservation_codes.h"
#include "src/stock/rows/stock_table.h"

namespace {

namespace code = reservation_code;

// The item's reserved total grows by the change; a missing row is made
// with the quantity and the reviews "N". False when the row cannot be had.
bool AddToItemTotal(const char* queue_key, double change, double quantity) {
  PathTable totals(buildpath("STFILESDD", "stockrv.m"), 2);
  if (totals.handle() < 0) return false;
  char key[121];
  std::snprintf(key, sizeof key, "%.22s", queue_key);
  stockrv_rec row{};
  // The row is read with its lock, so the sum below starts from a total that nobody else can
  // change meanwhile.
  const int read = ARead(totals.handle(), readmode::exact, key, 1, lockflag::lock, &row, sizeof row);
  if (read >= 0) {
    row.proj_res_qty += change;
    return ARewrite(totals.handle(), &row, sizeof row, 1) >= 0;
  }
  // Only a row known to be missing is created. A locked or unreadable one refuses the change,
  // since a new row would start from a wrong total.
  if (read != dbstatus::missing) return false;
  row = stockrv_rec{};
  std::snprintf(row.stock_key, sizeof row.stock_key, "%.22s", queue_key);
  // With no earlier total the row starts from the whole reservation, not the change: raising 4 to
  // 6 passes a change of 2, but the new row gets 6.
  row.proj_res_qty = quantity;
  std::snprintf(row.po_review, sizeof row.po_review, "N");
  std::snprintf(row.so_review, sizeof row.so_review, "N");
  std::snprintf(row.wo_review, sizeof row.wo_review, "N");
  return AWrite(totals.handle(), &row, sizeof row, 0) >= 0;
}

// The audit row of the change; a second change within the same second
// updates the row of the first, which keeps its previous quantity.
bool AuditChange(const char* queue_key, const char* project, const stque_rec& record, double quantity,
                 double change) {
  char audit_key[121];
  std::snprintf(audit_key, sizeof audit_key, "%-20.20s%.28s%s%s", project, queue_key, Getsysdate(), Getsystime());
  // The previous quantity is worked back from the change: 10 after a change of -5 gives 15.
  return WriteReservationAudit(audit_key, record.batch, "", quantity, quantity - change, Get_module(), "",
                               getprog()) != 0;
}

// After a decrease, in the same transaction: the project's demand rows of
// the item are trimmed to what it still holds. False when its reservations
// or demand rows could not be read, or a demand row stayed held.
bool TrimDemandToReservation(const char* queue_key, const char* project) {
  char stock_key[23];
  std::snprintf(stock_key, sizeof stock_key, "%.22s", queue_key);
  // The status is tested before held is used, because an amount from a failed read must not decide
  // how much demand is trimmed.
  int status = 0;
  const double held = StockProjectReserved(stock_key, project, &status);
  if (status != 0) return document_failed("the project's demand could not follow its reservations");
  return TrimProjectLinkDemand(project, stock_key, held);
}

// Steps 5 on with the queue table open: the record locked, the reservation
// row changed, then the record, the total and the audit. The change made
// comes back through *change.
int ChangeReservation(int queue, const char* queue_key, const char* project, double quantity, double* change) {
  char key[121];
  std::snprintf(key, sizeof key, "%.28s", queue_key);
  stque_rec record{};
  // Read without a lock first, so that a missing batch gets its own code. The locked read that
  // follows fills the record again, and the free quantity checked below is therefore current.
  const int found = ARead(queue, readmode::exact, key, 1, lockflag::none, &record, sizeof record);
  if (found == dbstatus::missing) return code::batch_not_found;
  if (found < 0 || ARead(queue, readmode::exact, key, 1, lockflag::lock, &record, sizeof record) < 0)
    return code::queue_busy;
  PathTable reservations(buildpath("STFILESDD", stresrv_table), 2);
  if (reservations.handle() < 0) return code::reservation_busy;
  std::snprintf(key, sizeof key, "%.28s%-20.20s", queue_key, project);
  stresrv_rec row{};
  const int existing = ARead(reservations.handle(), readmode::exact, key, 1, lockflag::none, &row, sizeof row);
  if (existing < 0 && existing != dbstatus::missing) return code::reservation_busy;
  // The row is captured by reference and stamped only after the locked read, which would otherwise
  // overwrite the new quantity and time.
  const auto stamp = [&row, quantity] {
    row.reserved_qty = quantity;
    row.change_day = static_cast<int>(datchk(Getsysdate()));
    std::snprintf(row.change_time, sizeof row.change_time, "%.9s", Getsystime());
  };
  // What to write is settled before the transaction opens, so the refusals for quantity or free
  // stock return with nothing changed.
  enum class Write { add, erase, rewrite, none } write = Write::none;
  if (existing == dbstatus::missing) {
    if (quantity == 0) return code::no_reservation;
    if (quantity > record.qty_free) return code::insufficient_free;
    row = stresrv_rec{};
    std::snprintf(row.queue_key, sizeof row.queue_key + sizeof row.project_code, "%.28s%.20s", queue_key, project);
    *change = quantity;
    write = Write::add;
  } else {
    // The row is read again under its lock, because the change is measured from the quantity it
    // holds now.
    if (ARead(reservations.handle(), readmode::exact, key, 1, lockflag::lock, &row, sizeof row) < 0)
      return code::reservation_busy;
    *change = quantity - row.reserved_qty;
    // Tested before the change, so a row that already holds 0 is erased as well.
    if (quantity == 0)
      write = Write::erase;
    else if (*change != 0) {
      // Only the increase has to be free: going from 5 to 8 needs 3 free, and a decrease passes
      // while the free quantity is not negative.
      if (*change > record.qty_free) return code::insufficient_free;
      write = Write::rewrite;
    }
  }
  // From here the writes stand or fall together; a return before commit leaves them uncommitted.
  TransactionScope together;
  if (write == Write::add || write == Write::rewrite) stamp();
  // An unchanged quantity writes no reservation row and counts as written with 0; the record,
  // total and audit steps still run with a change of 0.
  const int written = write == Write::add       ? AWrite(reservations.handle(), &row, sizeof row, 0)
                      : write == Write::rewrite ? ARewrite(reservations.handle(), &row, sizeof row, 1)
                      : write == Write::erase   ? AErase(reservations.handle())
                                                : 0;
  if (written < 0) return code::reservation_busy;
  // The free quantity moves against the reservation: with 10 free, a change of -3 leaves 13.
  record.qty_free -= *change;
  if (ARewrite(queue, &record, sizeof record, 1) < 0) return code::queue_busy;
  if (!AddToItemTotal(queue_key, *change, quantity) || !AuditChange(queue_key, project, record, quantity, *change))
    return code::reservation_busy;
  // Runs after the reservation row is written, so the amount still held already reflects the
  // decrease.
  if (*change < 0 && !TrimDemandToReservation(queue_key, project)) return code::reservation_busy;
  return together.commit() ? code::ok : code::reservation_busy;
}

}  // namespace

// Checks the item and the quantity, pads the project to its 20 characters, and leaves the locking
// and writing to ChangeReservation. The early refusals come before a lock is taken, so they have
// nothing to unlock.
int SetBatchReservation(int queue_handle, const char* queue_key, const char* project_code, double quantity) {
  char stock_key[121];
  std::snprintf(stock_key, sizeof stock_key, "%.22s", queue_key);
  stock_rec stock{};
  if (!ReadStockItem(stock_key, &stock)) return code::stock_unread;
  if (stock.batch_flag[0] == 'N') return code::no_item_track;
  if (quantity < 0) return code::invalid_qty;
  char project[21];
  std::snprintf(project, sizeof project, "%-20.20s", project_code);
  // The system date and time are refreshed once here; the reservation's stamp and the audit key
  // both read them afterwards.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  // Declared outside the branch so that a table opened here stays open until ChangeReservation is
  // through.
  PathTable own;
  if (queue_handle < 0) {
    own = PathTable(buildpath("STFILESDD", "stque.m"), 2);
    if (own.handle() < 0) return code::queue_busy;
  }
  const int queue = queue_handle < 0 ? own.handle() : queue_handle;
  double change = 0;
  const int result = ChangeReservation(queue, queue_key, project, quantity, &change);
  // Done after success and refusal alike, since a refusal may come after the record was locked.
  if (queue_handle >= 0) dbi_unlock(queue_handle, 0);
  return result;
}

// A project without a row on the batch gets no_reservation, as there is nothing to erase.
int FreeBatchReservation(int queue_handle, const char* queue_key, const char* project_code) {
  return SetBatchReservation(queue_handle, queue_key, project_code, 0);
}
