// Automatic allocation and deallocation of cost-queue records.
#include "src/stock/queue_allocation.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/dbi.h"
#include "platform/core/messages.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/strings.h"
#include "platform/core/table_handle.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/stock/bin_selection.h"
#include "src/stock/queue_consistency.h"
#include "src/stock/queue_records.h"
#include "platform/core/lock_wait.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"
#include "src/stock/stock_table.h"

namespace {

// A table of the stock directory opened for one call, unless the caller
// handed its own handle.
TableHandle queue_table(int given, const char* name) {
  // A negative handle asks for a fresh one, which is how QueueAllocate calls in.
  return given >= 0 ? TableHandle(given, false) : TableHandle(dbi_open(buildpath("STFILESDD", name), 2, 0, 0));
}

// Reads on past the warehouse field, so it relies on the product following it directly in
// stock_rec. Blanks are kept, since the queue keys are compared over the full length.
std::string stock_key_of(const stock_rec* stock) { return std::string(stock->warehouse, kStockKeyLength); }

// Reads a row by exact key with lock, asking the operator while another user
// holds it; false when it is missing, or locked in a run without operator.
bool read_locked(int handle, const char* key, int key_no, void* row, int length, const char* locked_message) {
  LockWait wait(std::string("queue row ") + key);
  for (;;) {
    // The read takes a writable key, so every try starts from a fresh copy.
    char buffer[121];
    std::snprintf(buffer, sizeof buffer, "%s", key);
    const int status = dbi_read(handle, 1, buffer, key_no, 1, row, length);
    // The row stays locked for the caller, who must rewrite, erase or unlock it.
    if (status >= 0) return true;
    // Status -8 is the locked case and may be tried again; other failures end the call without
    // asking the operator.
    if (status != -8 || !StockRowHeld(wait, locked_message, key)) return false;
  }
}

// Adds the quantity to the reference's allocation row of the queue record.
bool add_allocation_row(int alloc_handle, const char* queue_key, const char* reference, double quantity) {
  stalloc_rec row{};
  char key[44];
  std::snprintf(key, sizeof key, "%-28.28s%-15.15s", queue_key, reference);
  LockWait wait(std::string("allocation row ") + key);
  for (;;) {
    const int status = dbi_read(alloc_handle, 1, key, 1, 1, &row, sizeof row);
    if (status >= 0) {
      // A queue record has one row per reference, so a second allocation is added to it: 3 held
      // and 5 more make 8.
      row.qty_allocated = vemoround(row.qty_allocated + quantity, 10, 0);
      return dbi_rewrt(alloc_handle, &row, sizeof row, 1) >= 0;
    }
    // Status -2 means that the reference has no row for this queue record yet, so one is written
    // below.
    if (status == -2) break;
    if (status != -8 || !StockRowHeld(wait, "allocation_locked", key)) return false;
  }
  stalloc_rec fresh{};
  // Copies 43 characters across two fields, 28 of queue key and 15 of reference; they must stay
  // adjacent in stalloc_rec.
  std::memcpy(fresh.queue_key, key, 43);
  fresh.qty_allocated = quantity;
  return dbi_write(alloc_handle, &fresh, sizeof fresh, 0) >= 0;
}

}  // namespace

// Reserves free quantity of a stock item's queue records for the reference, in key order, and
// returns how much was found, which can be less than asked. The cost of what was taken is left in
// stock_settings.
double AllocateBatches(const char* reference, const char*, stock_rec* stock, const char*, double quantity,
                       const char*, const char*, int queue_handle, int alloc_handle, char*) {
  StockAppScope scope;
  if (quantity <= 0) {
    StockShow("auto_return_called");
    return 0;
  }
  const TableHandle queue = queue_table(queue_handle, "stque.m");
  const TableHandle allocations = queue_table(alloc_handle, "stalloc.m");
  if (queue.handle() < 0 || allocations.handle() < 0) return 0;
  const int decimals = StockQtyDecimals(stock);
  const double wanted = vemoround(quantity, decimals, 0);
  const std::string stock_key = stock_key_of(stock);
  double allocated = 0, costs[4] = {0, 0, 0, 0};
  // Taken bin by bin where bins say where the quantity comes from.
  BinList bins;
  std::string bin;
  double bin_quantity = 0;
  bool by_bins = false;
  if (BinIssueActive()) {
    BinSelect(0, "", reference, queue.handle(), allocations.handle(), stock, wanted, decimals, &bins, &bin,
              &bin_quantity);
    // Without a quantity for a first bin the scan ignores bins altogether.
    by_bins = bin_quantity > 0;
  }
  // Rounded at the item's quantity decimals, so that floating-point residue does not keep the
  // loops running.
  const auto missing = [&] { return vemoround(wanted - allocated, decimals, 0); };
  // Uninspected records wait for the second pass under a warning setting and
  // are never taken when inspection is compulsory.
  for (int pass = 0; pass < 2 && missing() > 0; ++pass) {
    for (bool scan = true; scan;) {
      scan = false;
      char key[121];
      std::snprintf(key, sizeof key, "%s", stock_key.c_str());
      dbi_read(queue.handle(), 1, key, 1, 0, nullptr, 0);
      stque_rec candidate{};
      while (missing() > 0 && !(by_bins && vemoround(bin_quantity, decimals, 0) <= 0) &&
             dbi_read(queue.handle(), 2, key, 1, 0, &candidate, sizeof candidate) >= 0 &&
             std::memcmp(candidate.queue_key, stock_key.data(), kStockKeyLength) == 0) {
        // The candidate was read without a lock, so this is a first sieve; the quantities used
        // further down come from the locked record.
        if (vemoround(candidate.qty_free, decimals, 0) <= 0) continue;
        if (by_bins && !BinIs(candidate.bin, bin)) continue;
        const bool uninspected = candidate.inspected[0] == 'N';
        if (uninspected && (stock_settings.inspection == 'F' || (stock_settings.inspection == 'W' && pass == 0)))
          continue;
        if (!uninspected && pass == 1) continue;
        char queue_key[29];
        std::snprintf(queue_key, sizeof queue_key, "%.28s", candidate.queue_key);
        stque_rec record{};
        // Another user may have changed or removed the record since the scan read it, hence the
        // second read under lock.
        if (!read_locked(queue.handle(), queue_key, 1, &record, sizeof record, "queue_locked")) {
          StockShow("queue_gone", queue_key);
          continue;
        }
        double take = record.qty_free;
        // The free quantity is cut first to what the bin still has to give, then to what is
        // missing: 8 free, 5 for the bin and 3 missing give 3.
        if (by_bins && vemoround(take, decimals, 0) > vemoround(bin_quantity, decimals, 0)) take = bin_quantity;
        if (vemoround(take, decimals, 0) > missing()) take = missing();
        take = vemoround(take, decimals, 0);
        // The allocation row is written before the free quantity is lowered. If that fails, or
        // nothing is left to take, the queue record is unlocked unchanged and the scan goes on.
        if (take <= 0 || !add_allocation_row(allocations.handle(), queue_key, reference, take)) {
          dbi_unlock(queue.handle(), 0);
          continue;
        }
        // Values are rounded per record, not on the total: with 2 value decimals, two takings of 1
        // at 0.333 add up to 0.66, not 0.67.
        costs[0] += vemoround(take * record.unit_cost, stock_settings.value_dec, 0);
        costs[1] += vemoround(take * record.unit_labour, stock_settings.value_dec, 0);
        costs[2] += vemoround(take * record.unit_overhead, stock_settings.value_dec, 0);
        costs[3] += vemoround(take * record.unit_outwork, stock_settings.value_dec, 0);
        allocated += take;
        if (by_bins) bin_quantity = vemoround(bin_quantity - take, decimals, 0);
        // Allocating lowers the free quantity alone. The remaining quantity is merely rounded,
        // since the goods have not left, and DeallocateBatches uses it as the ceiling when giving
        // back.
        record.qty_free = vemoround(record.qty_free - take, 10, 0);
        record.qty_remaining = vemoround(record.qty_remaining, 10, 0);
        dbi_rewrt(queue.handle(), &record, sizeof record, 1);
        // Moves the scan key to the record just handled, so that the next read continues after it.
        std::snprintf(key, sizeof key, "%s", queue_key);
      }
      // The next bin of the list starts the scan again; after the last one
      // the pass ends and later passes take from any bin.
      if (by_bins && missing() > 0) {
        if (BinNext(&bins, &bin, &bin_quantity))
          scan = true;
        else
          by_bins = false;
      }
    }
  }
  dbi_unlock(queue.handle(), 0);
  // These fields are shared state: a later allocation that gets this far replaces them, so they
  // must be picked up before then.
  stock_settings.move_value = vemoround(costs[0], stock_settings.value_dec, 0);
  stock_settings.move_labour = vemoround(costs[1], stock_settings.value_dec, 0);
  stock_settings.move_overhead = vemoround(costs[2], stock_settings.value_dec, 0);
  stock_settings.move_outwork = vemoround(costs[3], stock_settings.value_dec, 0);
  return allocated;
}

// Gives back up to the quantity from the reference's allocations and returns the amount given back
// as a positive number. Each allocation row changed has its quantity returned to the queue record
// it was taken from.
double DeallocateBatches(const char* reference, const char*, stock_rec* stock, const char*, double quantity,
                         const char*, const char*, int queue_handle, int alloc_handle) {
  StockAppScope scope;
  if (quantity <= 0) {
    if (StockOperatorPresent()) StockShow("auto_return_called");
    // Returns the zero or negative quantity as it came, unlike AllocateBatches, which returns 0
    // here.
    return quantity;
  }
  const TableHandle queue = queue_table(queue_handle, "stque.m");
  const TableHandle allocations = queue_table(alloc_handle, "stalloc.m");
  if (queue.handle() < 0 || allocations.handle() < 0) return 0;
  const int decimals = StockQtyDecimals(stock);
  char ref[16];
  std::snprintf(ref, sizeof ref, "%-15.15s", reference);
  // The reference's rows in key order; given back newest first.
  std::vector<stalloc_rec> rows;
  char key[121];
  std::snprintf(key, sizeof key, "%s", ref);
  stalloc_rec row{};
  for (int status = dbi_read(allocations.handle(), 1, key, 2, 0, &row, sizeof row);; 
       status = dbi_read(allocations.handle(), 2, key, 2, 0, &row, sizeof row)) {
    // The second key orders rows by reference, so the first row with another one ends the list.
    // Rows are gathered before any is changed, so that erasing does not disturb the walk.
    if (status < 0 || std::memcmp(row.alloc_ref, ref, 15) != 0) {
      if (status == -2) continue;  // positioned before the first row: read on
      break;
    }
    rows.push_back(row);
  }
  double collected = 0;
  const double wanted = vemoround(quantity, decimals, 0);
  for (auto it = rows.rbegin(); it != rows.rend() && vemoround(collected, decimals, 0) < wanted; ++it) {
    char row_key[44];
    std::snprintf(row_key, sizeof row_key, "%.28s%.15s", it->queue_key, it->alloc_ref);
    stalloc_rec current{};
    // The list was read without locks, so the row is read again and its present quantity is what
    // counts.
    if (!read_locked(allocations.handle(), row_key, 1, &current, sizeof current, "alloc_locked")) return 0;
    double give = current.qty_allocated;
    collected += give;
    // With 10 wanted and rows of 6 and 7, the second row brings the collected amount to 13. The
    // excess of 3 stays allocated in that row and 4 is given back.
    const double excess = vemoround(collected, decimals, 0) - wanted;
    if (excess > 0) {
      give -= excess;
      current.qty_allocated = vemoround(excess, 10, 0);
      dbi_rewrt(allocations.handle(), &current, sizeof current, 1);
    } else {
      dbi_erase(allocations.handle(), 1);
    }
    char queue_key[29];
    std::snprintf(queue_key, sizeof queue_key, "%.28s", current.queue_key);
    stque_rec record{};
    if (!read_locked(queue.handle(), queue_key, 1, &record, sizeof record, "queue_locked")) continue;
    const double remaining = record.qty_remaining;
    // Free quantity must not exceed what remains in the record: 3 free plus 4 given back with 5
    // remaining becomes 5.
    record.qty_free = vemoround(std::min(record.qty_free + give, remaining), 10, 0);
    record.qty_remaining = vemoround(record.qty_remaining, 10, 0);
    dbi_rewrt(queue.handle(), &record, sizeof record, 1);
    dbi_unlock(queue.handle(), 0);
  }
  dbi_unlock(allocations.handle(), 0);
  // The collected amount still contains the excess of the last row, so it is capped: 13 collected
  // for 10 asked returns 10.
  return collected < quantity ? collected : quantity;
}

// Allocates a positive quantity to an order line or gives back a negative one. The result is
// positive in both directions, so the caller must keep the sign.
double QueueAllocate(const char* type, const char* module, stock_rec* stock, const char* text_a, double quantity,
                     const char* required_date, const char* line_key, const char* text_b, const char* project) {
  StockAppScope scope;
  if (quantity == 0) {
    StockShow("allocate_zero");
    return 0;
  }
  char reference[16];
  // The reference is the type's first character and the line key padded to 14, 15 in all.
  // Allocation rows are stored and found by it, so its form must not change.
  std::snprintf(reference, sizeof reference, "%c%-14.14s", type[0], line_key);
  // Automatic handling is the default, used without a question when batch information is off, the
  // item's flag is 'N' or no operator is present. Another answer than F4 allocates nothing here
  // and returns 0.
  int answer = fkey::f4;
  if (stock_settings.batch_info == 'Y' && stock->batch_flag[0] != 'N' && StockOperatorPresent()) {
    allowkey(fkey::abandon, fkey::f4, 0);
    const std::string text = trimmed_right(stock_key_of(stock));
    answer = poplist(fmsg("select_batches_alloc", text.c_str(), 0), nullptr);
    allowkey(0);
  }
  double done = 0;
  if (answer == fkey::f4) {
    char project_code[22];
    std::snprintf(project_code, sizeof project_code, "%s", project ? project : "");
    done = quantity > 0 ? AllocateBatches(reference, module, stock, text_a, quantity, required_date, text_b, -1, -1,
                                          project_code)
                        : DeallocateBatches(reference, module, stock, text_a, -quantity, required_date, text_b,
                                            -1, -1);
  }
  fkeys(0);
  // Runs after allocating, giving back and a declined question alike.
  CheckQueueConsistency(stock->warehouse, "A");
  return done;
}

// Adds up the reference's allocations over all queue records, for the same 15-character reference
// that QueueAllocate builds. It returns 0 when the table cannot be opened.
double OrderLineAllocatedQty(const char* reference) {
  const TableHandle allocations = queue_table(-1, "stalloc.m");
  if (allocations.handle() < 0) return 0;
  char ref[16];
  std::snprintf(ref, sizeof ref, "%-15.15s", reference);
  char key[121];
  std::snprintf(key, sizeof key, "%s", ref);
  double total = 0;
  stalloc_rec row{};
  for (int status = dbi_read(allocations.handle(), 1, key, 2, 0, &row, sizeof row);;
       status = dbi_read(allocations.handle(), 2, key, 2, 0, &row, sizeof row)) {
    if (status < 0 || std::memcmp(row.alloc_ref, ref, 15) != 0) {
      // As in DeallocateBatches, -2 on the walk means a place before the first row, so reading
      // goes on; other failures end the sum.
      if (status == -2) continue;
      break;
    }
    total += row.qty_allocated;
  }
  return total;
}
