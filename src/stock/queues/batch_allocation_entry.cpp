// The batch allocation screen of an order line, and the same screen asked
// with no transaction open: planned on work tables, applied afterwards.
#include "src/stock/queues/batch_allocation_entry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/run.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/module_switches.h"
#include "src/stock/queues/allocation_enquiry.h"
#include "src/stock/queues/bin_selection.h"
#include "src/stock/queues/queue_allocation.h"
#include "src/stock/queues/queue_consistency.h"
#include "src/stock/queues/reservation_use.h"
#include "src/stock/rows/allocation_tables.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"

namespace {

// The reference of the line's allocation rows: "S", the order number and
// the line, blank-padded.
std::string line_reference(const char* order_no, const char* line_no) {
  char reference[16];
  std::snprintf(reference, sizeof reference, "S%-10.10s%-4.4s", order_no, line_no);
  return reference;
}

}  // namespace

int BatchAllocationEntry(stock_rec* stock, double ordered, const char* order_no, const char* line_no,
                         const char* required_date, const char* project) {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("op", "batch_allocations", 0);
  const std::string reference = line_reference(order_no, line_no);
  const int decimals = StockQtyDecimals(stock);
  for (;;) {
    double held = 0;
    const bool known = ReadOrderLineAllocatedQty(reference.c_str(), &held);
    const double allocated = vemoround(held, decimals, 0);
    AllocationEnquiry(order_no, 'A', line_no, stock);
    const int key = *Getgotkey();
    // What the line holds decides what is allocated or given back: short
    // of rows that could not be read, F9 would allocate beyond the order.
    if ((key == fkey::f8 || key == fkey::accept) && !known) {
      fpopmsg("allocation_unread", 0);
    } else if (key == fkey::f8) {
      if (allocated > 0)
        QueueAllocate("S", "", stock, "", -allocated, required_date, reference.c_str() + 1, "", project);
      else
        fpopmsg("non_allocated", 0);
    } else if (key == fkey::accept) {
      const double rest = vemoround(ordered - allocated, decimals, 0);
      if (rest > 0)
        QueueAllocate("S", "", stock, "", rest, required_date, reference.c_str() + 1, "", project);
      else
        fpopmsg("fully_allocated", 0);
    } else {
      break;
    }
  }
  restapp(saved);
  return 0;
}

namespace {

std::string queue_key_of(const char* key) { return std::string(key, strnlen(key, kQueueKeyLength)); }

// One work table of a plan, in the layout and with the keys of a stock
// table, dropped when done.
class PlanTable {
 public:
  PlanTable(int file, const char* prefix) {
    const dictionary::TableDefinition* definition = dictionary::registered_file(file);
    if (!definition) return;
    char name[32], path[512];
    std::snprintf(name, sizeof name, "%s%05d.t", prefix, uniqueno());
    path_ = evalpath(path, system_directory("WORKDD").c_str(), name);
    if (dbi_create_keys(path_.c_str(), 0, definition->record_length, 1, 0, dictionary::key_pairs_of(*definition)) < 0)
      return;
    created_ = true;
    handle_ = dbi_open(path_.c_str(), 2, 0, 0);
    if (handle_ >= 0) second_ = dbi_open(path_.c_str(), 2, 0, 0);
  }
  ~PlanTable() {
    if (second_ >= 0) dbi_close(second_, 0);
    if (handle_ >= 0) dbi_close(handle_, 0);
    if (created_) dbi_drop(path_.c_str(), 0, 0);
  }
  PlanTable(const PlanTable&) = delete;
  PlanTable& operator=(const PlanTable&) = delete;
  bool opened() const { return handle_ >= 0 && second_ >= 0; }
  int handle() const { return handle_; }
  int second() const { return second_; }

  // Every row, in key order; false (told) when the work table could not
  // be read to its end.
  template <class Row>
  bool rows(std::vector<Row>* all) const {
    Row row{};
    int status;
    for (int mode = readmode::first; (status = dbi_read(handle_, mode, nullptr, 1, 0, &row, sizeof row)) >= 0;
         mode = readmode::next)
      all->push_back(row);
    return row_read(status, "work table of the plan");
  }

 private:
  std::string path_;
  bool created_ = false;
  int handle_ = -1, second_ = -1;
};

// The plan's tables stand for the run's own while the screen runs.
class PlannedTables {
 public:
  PlannedTables(const PlanTable& queue, const PlanTable& rows, const PlanTable* reservations) {
    PlanAllocationTables(queue.handle(), queue.second(), rows.handle());
    PlanReservationTable(reservations ? reservations->handle() : -1);
  }
  ~PlannedTables() {
    PlanAllocationTables(-1, -1, -1);
    PlanReservationTable(-1);
  }
  PlannedTables(const PlannedTables&) = delete;
  PlannedTables& operator=(const PlannedTables&) = delete;
};

// The product's rows of a table whose key 1 begins with the stock key (its
// queue records, its project reservations), in key order. False when the
// table failed (told).
template <class Row>
bool product_rows(int handle, const stock_rec* stock, std::vector<Row>* found) {
  const std::string wanted(stock->warehouse, kStockKeyLength);
  char key[121];
  std::snprintf(key, sizeof key, "%s", wanted.c_str());
  Row row{};
  int status = ARead(handle, readmode::exact, key, 1, lockflag::none, &row, sizeof row);
  if (status >= 0 && std::memcmp(row.queue_key, wanted.data(), wanted.size()) == 0) found->push_back(row);
  while (!read_failed(status) &&
         (status = ARead(handle, readmode::next, key, 1, lockflag::none, &row, sizeof row)) >= 0 &&
         std::memcmp(row.queue_key, wanted.data(), wanted.size()) == 0)
    found->push_back(row);
  return !StockReadFailed(status);
}

// The product's project reservations. A table that cannot be opened is
// not "none reserved": the plan would take reserved stock as free and
// apply it unchecked. False then (told).
bool product_reservations(const stock_rec* stock, std::vector<stresrv_rec>* found) {
  const int handle = FileHandle(stresrv_file, 1);
  if (handle < 0) {
    StockShow("file_not_available", stresrv_table);
    return false;
  }
  return product_rows(handle, stock, found);
}

}  // namespace

bool ReadBatchAllocationStart(const stock_rec* stock, const char* order_no, const char* line_no,
                              BatchAllocationStart* start) {
  *start = BatchAllocationStart{};
  start->reference = line_reference(order_no, line_no);
  const int queue = AllocationQueueTable(-1);
  const int rows = AllocationRowTable(-1);
  if (queue < 0 || rows < 0) return false;
  bool complete = false;
  start->rows = OrderLineAllocationRows(rows, start->reference.c_str(), &complete);
  if (!complete || !product_rows(queue, stock, &start->records)) return false;
  if (UsingDA0558() && !product_reservations(stock, &start->reservations)) return false;
  // The records the line's rows name, of another product too.
  for (const stalloc_rec& row : start->rows) {
    const std::string key = queue_key_of(row.queue_key);
    if (std::any_of(start->records.begin(), start->records.end(),
                    [&](const stque_rec& r) { return queue_key_of(r.queue_key) == key; }))
      continue;
    char read_key[121];
    std::snprintf(read_key, sizeof read_key, "%s", key.c_str());
    stque_rec record{};
    const int status = ARead(queue, readmode::exact, read_key, 1, lockflag::none, &record, sizeof record);
    if (status >= 0)
      start->records.push_back(record);
    else if (StockReadFailed(status))
      return false;
  }
  return true;
}

bool PlanBatchAllocationEntry(const BatchAllocationStart& start, const stock_rec* stock, double ordered,
                              const char* order_no, const char* line_no, const char* required_date,
                              const char* project, BatchAllocationPlan* plan) {
  *plan = BatchAllocationPlan{};
  plan->ordered = ordered;
  for (const stalloc_rec& row : start.rows) plan->allocated += row.qty_allocated;
  PlanTable queue(kStqueFile, "pq");
  PlanTable rows(kStallocFile, "pa");
  std::optional<PlanTable> reservations;
  if (UsingDA0558()) reservations.emplace(stresrv_file, "pr");
  bool written = queue.opened() && rows.opened() && (!reservations || reservations->opened());
  for (const stque_rec& record : start.records)
    written = written && row_changed(dbi_write(queue.handle(), &record, sizeof record, 0), "work table of the plan");
  for (const stalloc_rec& row : start.rows)
    written = written && row_changed(dbi_write(rows.handle(), &row, sizeof row, 0), "work table of the plan");
  if (reservations)
    for (const stresrv_rec& row : start.reservations)
      written = written &&
                row_changed(dbi_write(reservations->handle(), &row, sizeof row, 0), "work table of the plan");
  if (!written) {
    if (!queue.opened() || !rows.opened() || (reservations && !reservations->opened()))
      row_changed(dbstatus::error, "work table of the plan");
    return false;
  }
  stock_rec shown = *stock;
  {
    const PlannedTables planned(queue, rows, reservations ? &*reservations : nullptr);
    BatchAllocationEntry(&shown, ordered, order_no, line_no, required_date, project);
    plan->reservations = PlannedReservationUses();
  }
  // What the screens changed: each record's free quantity and the line's
  // row of it.
  std::map<std::string, BatchAllocationPlan::Change> changes;
  const auto change_of = [&](const std::string& key) -> BatchAllocationPlan::Change& {
    auto [at, added] = changes.try_emplace(key, BatchAllocationPlan::Change{key, 0, 0});
    return at->second;
  };
  std::vector<stque_rec> records_after;
  std::vector<stalloc_rec> rows_after;
  if (!queue.rows(&records_after) || !rows.rows(&rows_after)) return false;
  for (const stque_rec& record : start.records) change_of(queue_key_of(record.queue_key)).free_change -= record.qty_free;
  for (const stque_rec& record : records_after)
    change_of(queue_key_of(record.queue_key)).free_change += record.qty_free;
  for (const stalloc_rec& row : start.rows) change_of(queue_key_of(row.queue_key)).row_change -= row.qty_allocated;
  for (const stalloc_rec& row : rows_after)
    if (std::string(row.alloc_ref, 15) == start.reference)
      change_of(queue_key_of(row.queue_key)).row_change += row.qty_allocated;
  for (auto& [key, change] : changes) {
    change.free_change = vemoround(change.free_change, 10, 0);
    change.row_change = vemoround(change.row_change, 10, 0);
    if (change.free_change != 0 || change.row_change != 0) plan->changes.push_back(change);
  }
  return true;
}

namespace {

// A row of the plan read with its lock: another user's hold is waited on
// as every locked read of the stock library waits (StockReadLocked).
enum class planned_read { read, gone, failed };
planned_read read_planned(int handle, const std::string& key, void* row, int length, const char* held_message) {
  const int status = StockReadLocked(handle, key.c_str(), row, length, held_message);
  if (status >= 0) return planned_read::read;
  if (dbstatus::no_row(status)) return planned_read::gone;
  // Still held once the wait is over (told), or the table failed: the
  // document cannot stand on the plan half applied nor on it left out.
  if (status == dbstatus::locked)
    document_failed("a row of the batch allocation is held by another user");
  else
    StockReadFailed(status);
  return planned_read::failed;
}

std::string row_key(const std::string& queue_key, const char* reference) {
  char key[121];
  std::snprintf(key, sizeof key, "%-28.28s%-15.15s", queue_key.c_str(), reference);
  return key;
}

}  // namespace

plan_applied ApplyBatchAllocationPlan(const BatchAllocationPlan& plan, const stock_rec* stock,
                                      const char* reference, double ordered) {
  const int queue = AllocationQueueTable(-1);
  const int rows = AllocationRowTable(-1);
  if (queue < 0 || rows < 0) {
    document_failed("the allocation tables could not be opened");
    return plan_applied::failed;
  }
  const int decimals = StockQtyDecimals(stock);
  // The plan was made for the line as it then stood: another user may have
  // changed its quantity or its allocations since.
  double held = 0;
  if (!ReadOrderLineAllocatedQty(reference, &held)) {
    document_failed("the batch allocations of the line could not be read");
    return plan_applied::failed;
  }
  if (vemoround(ordered, decimals, 0) != vemoround(plan.ordered, decimals, 0) ||
      vemoround(held, decimals, 0) != vemoround(plan.allocated, decimals, 0))
    return plan_applied::changed;
  // The reservations the plan uses, each row's total of them.
  PathTable reservation_table;
  std::map<std::string, double> reserved_uses;
  for (const PlannedReservationUse& use : plan.reservations) reserved_uses[use.queue_key + use.project] += use.quantity;
  if (!reserved_uses.empty()) {
    reservation_table = PathTable(buildpath("STFILESDD", stresrv_table), 2);
    if (reservation_table.handle() < 0) {
      document_failed("the project reservations could not be opened");
      return plan_applied::failed;
    }
  }
  const int reservations = reservation_table.handle();
  const auto release = [&] {
    dbi_unlock(queue, 0);
    dbi_unlock(rows, 0);
    if (reservations >= 0) dbi_unlock(reservations, 0);
  };
  // Every record and row to change is read with its lock before anything
  // changes: the plan stands while each record has the free quantity it
  // takes and each row what it gives back.
  for (const BatchAllocationPlan::Change& change : plan.changes) {
    stque_rec record{};
    planned_read read = read_planned(queue, change.queue_key, &record, sizeof record, "queue_locked");
    bool stands = read == planned_read::read && vemoround(record.qty_free + change.free_change, decimals, 0) >= 0;
    if (stands && change.row_change != 0) {
      stalloc_rec row{};
      read = read_planned(rows, row_key(change.queue_key, reference), &row, sizeof row, "allocation_locked");
      // A row the plan adds to may be new.
      const double had = read == planned_read::read ? row.qty_allocated : 0;
      stands = read != planned_read::failed && vemoround(had + change.row_change, decimals, 0) >= 0;
    }
    if (!stands) {
      release();
      if (read == planned_read::failed) {
        document_failed("the batch allocations of the line could not be read");
        return plan_applied::failed;
      }
      return plan_applied::changed;
    }
  }
  // Each reservation row the plan uses still holds what it takes of it.
  for (const auto& [key, used] : reserved_uses) {
    stresrv_rec row{};
    const planned_read read = read_planned(reservations, key, &row, sizeof row, "res_rec_locked");
    if (read == planned_read::read && vemoround(row.reserved_qty, decimals, 0) >= vemoround(used, decimals, 0))
      continue;
    release();
    if (read == planned_read::failed) {
      document_failed("the project reservations of the plan could not be read");
      return plan_applied::failed;
    }
    return plan_applied::changed;
  }
  for (const BatchAllocationPlan::Change& change : plan.changes) {
    stque_rec record{};
    if (read_planned(queue, change.queue_key, &record, sizeof record, "queue_locked") != planned_read::read) {
      release();
      document_failed("a queue record of the plan could not be read again");
      return plan_applied::failed;
    }
    record.qty_free = vemoround(std::min(record.qty_free + change.free_change, double{record.qty_remaining}), 10, 0);
    record.qty_remaining = vemoround(record.qty_remaining, 10, 0);
    if (!row_changed(ARewrite(queue, &record, sizeof record, 1), "queue record")) {
      release();
      return plan_applied::failed;
    }
    if (change.row_change == 0) continue;
    const std::string key = row_key(change.queue_key, reference);
    stalloc_rec row{};
    const int status = StockReadLocked(rows, key.c_str(), &row, sizeof row, "allocation_locked");
    if (status < 0 && !dbstatus::no_row(status)) {
      StockReadFailed(status);
      release();
      document_failed("an allocation row of the plan could not be read again");
      return plan_applied::failed;
    }
    const double allocated = vemoround((status >= 0 ? row.qty_allocated : 0) + change.row_change, 10, 0);
    int written;
    if (dbstatus::no_row(status)) {
      stalloc_rec fresh{};
      std::memcpy(fresh.queue_key, key.data(), 43);
      fresh.qty_allocated = allocated;
      written = allocated > 0 ? AWrite(rows, &fresh, sizeof fresh, 0) : 0;
    } else if (vemoround(allocated, decimals, 0) <= 0) {
      written = AErase(rows);
    } else {
      row.qty_allocated = allocated;
      written = ARewrite(rows, &row, sizeof row, 1);
    }
    if (!row_changed(written, "allocation row")) {
      release();
      return plan_applied::failed;
    }
  }
  // The reservations used, in turn, with their audit rows (naming the call
  // the plan was made in) and the item's reserved total.
  const allocation_call call = LastAllocationCall();
  std::set<std::string> projects;
  for (const PlannedReservationUse& use : plan.reservations) {
    stresrv_rec row{};
    stque_rec record{};
    std::snprintf(record.queue_key, sizeof record.queue_key, "%.28s", use.queue_key.c_str());
    std::snprintf(record.batch, sizeof record.batch, "%s", use.batch.c_str());
    LastAllocationCall() = use.call;
    const bool used =
        read_planned(reservations, use.queue_key + use.project, &row, sizeof row, "res_rec_locked") ==
            planned_read::read &&
        ConsumeHeldReservation(reservations, &row, use.audit_project.c_str(), &record, use.quantity, decimals,
                               use.stolen) != 0;
    LastAllocationCall() = call;
    if (!used) {
      release();
      document_failed("a project reservation of the plan could not be written");
      return plan_applied::failed;
    }
    projects.insert(use.project);
  }
  release();
  // The projects' demand rows follow what they still hold reserved.
  for (const std::string& project : projects)
    if (!CheckProjectReservation(project.c_str(), stock)) return plan_applied::failed;
  CheckQueueConsistency(stock->warehouse, "A");
  return plan_applied::applied;
}
