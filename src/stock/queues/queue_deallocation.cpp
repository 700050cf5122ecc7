// Giving back the allocations of a demand line, newest first, and the total
// a line holds.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/rows/allocation_tables.h"
#include "src/stock/queues/queue_allocation.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"

namespace {

using RowKey = std::string;  // queue key and reference
constexpr int kRowKeyLength = kQueueKeyLength + 15;

// Reads a row by the first key_length characters of the key with its lock,
// asking (or waiting) while another user holds it.
template <class Row>
int read_locked(int handle, const RowKey& key, int key_length, Row* row, const char* held_message) {
  return StockReadLocked(handle, key.substr(0, key_length).c_str(), row, sizeof *row, held_message);
}

}  // namespace

std::vector<stalloc_rec> OrderLineAllocationRows(int rows, const char* reference, bool* complete) {
  char ref[16];
  std::snprintf(ref, sizeof ref, "%-15.15s", reference);
  char key[121];
  std::snprintf(key, sizeof key, "%s", ref);
  std::vector<stalloc_rec> found;
  stalloc_rec row{};
  // The reference is the whole of key 2: the exact read finds the first row.
  int status = ARead(rows, readmode::exact, key, 2, lockflag::none, &row, sizeof row);
  for (; status >= 0 || status == dbstatus::missing;
       status = ARead(rows, readmode::next, key, 2, lockflag::none, &row, sizeof row)) {
    if (status < 0) continue;  // positioned before the reference's first row
    if (std::memcmp(row.alloc_ref, ref, 15) != 0) break;
    found.push_back(row);
  }
  // A table that fails part way leaves a list (and a total) short of rows:
  // the open document cannot stand on it.
  const bool read = row_read(status, "the allocation rows of a line");
  if (complete) *complete = read;
  return found;
}

double DeallocateBatches(const char* reference, const char*, stock_rec* stock, const char*, double quantity,
                         const char*, const char*, int queue_handle, int alloc_handle) {
  StockAppScope scope;
  if (quantity <= 0) {
    if (StockOperatorPresent()) StockShow("auto_return_called");
    return quantity;
  }
  const int queue = AllocationQueueTable(queue_handle);
  const int rows = AllocationRowTable(alloc_handle);
  if (queue < 0 || rows < 0) return 0;
  const int decimals = StockQtyDecimals(stock);
  const double wanted = vemoround(quantity, decimals, 0);
  // The rows needed, newest first, each taken under its lock before anything
  // changes; a row held too long gives up with nothing changed.
  bool complete = false;
  const std::vector<stalloc_rec> line_rows = OrderLineAllocationRows(rows, reference, &complete);
  // Rows that cannot all be read decide nothing: the newest would be missed
  // and older ones given back in their place.
  if (!complete) return 0;
  std::vector<RowKey> collected;
  double total = 0;
  for (auto it = line_rows.rbegin(); it != line_rows.rend() && vemoround(total, decimals, 0) < wanted; ++it) {
    const RowKey key(it->queue_key, kRowKeyLength);
    stalloc_rec row{};
    const int status = read_locked(rows, key, kRowKeyLength, &row, "alloc_locked");
    if (status == dbstatus::locked) {
      dbi_unlock(rows, 0);
      return 0;
    }
    if (status < 0) {
      if (StockReadFailed(status)) {
        dbi_unlock(rows, 0);
        return 0;
      }
      StockShow("alloc_gone", key.c_str());
      continue;
    }
    collected.push_back(key);
    total += row.qty_allocated;
  }
  // Given back in that order: whole rows, and the last one cut to what is
  // still wanted. A row or queue record that has gone is passed over.
  double given = 0;
  for (const RowKey& key : collected) {
    const double still = vemoround(wanted - given, decimals, 0);
    if (still <= 0) break;
    stalloc_rec row{};
    const int found = read_locked(rows, key, kRowKeyLength, &row, "alloc_locked");
    if (found < 0) {
      // A table that fails ends the work with what was given back so far.
      if (found != dbstatus::locked && StockReadFailed(found)) break;
      StockShow("alloc_gone", key.c_str());
      continue;
    }
    stque_rec record{};
    const int status = read_locked(queue, key, kQueueKeyLength, &record, "queue_locked");
    if (status == dbstatus::locked || StockReadFailed(status)) break;
    if (status < 0) {
      StockShow("queue_gone", key.substr(0, 28).c_str());
      continue;
    }
    const double allocated = row.qty_allocated;
    const double back = vemoround(allocated, decimals, 0) > still ? still : allocated;
    const bool cut = vemoround(allocated - back, decimals, 0) > 0;
    row.qty_allocated = vemoround(allocated - back, 10, 0);
    if (!row_changed(cut ? ARewrite(rows, &row, sizeof row, 1) : AErase(rows), "allocation row")) {
      dbi_unlock(queue, 0);
      break;
    }
    record.qty_free = vemoround(record.qty_free + back > record.qty_remaining ? record.qty_remaining
                                                                             : record.qty_free + back,
                                10, 0);
    record.qty_remaining = vemoround(record.qty_remaining, 10, 0);
    const bool rewritten = row_changed(ARewrite(queue, &record, sizeof record, 1), "queue record");
    dbi_unlock(queue, 0);
    if (!rewritten) break;
    given += back;
  }
  dbi_unlock(rows, 0);
  return vemoround(given, decimals, 0);
}

double OrderLineAllocatedQty(const char* reference) {
  double total = 0;
  (void)ReadOrderLineAllocatedQty(reference, &total);
  return total;
}

bool ReadOrderLineAllocatedQty(const char* reference, double* total) {
  *total = 0;
  const int rows = AllocationRowTable(-1);
  if (rows < 0) return false;
  bool complete = false;
  for (const stalloc_rec& row : OrderLineAllocationRows(rows, reference, &complete)) *total += row.qty_allocated;
  return complete;
}
