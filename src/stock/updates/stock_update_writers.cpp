// Writing the pending stock-update list to stock.m just before the caller
// commits: one entry at a time, each row read with its lock, changed,
// rewritten and unlocked.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/output/print.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/stock/updates/allocation_totals.h"
#include "src/stock/updates/pending_stock_updates.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Carries the pending entries into the stock rows, in key order, holding one row's lock at a time.
// Two routes share the list and the rewrite step: one writes order figures and optionally current
// costs, and logs the entry it fails on; the other first checks allocations against free stock,
// writes movement and average cost figures, and reports only by return code. Both stop at the
// first failure with the earlier rows already rewritten, so the caller must roll back its
// transaction on a nonzero result. Neither empties the list, so applying it twice would add the
// changes twice.
constexpr int kStockrsFile = 551;  // reserved quantities, an extension table of stock.m
constexpr int kUpdateWritersInstance = 2;

enum class failure { none, locked, read };

double plus(double figure, double change, int decimals) { return vemoround(figure + change, decimals, 0); }

// The demand of period n (1 to 28); other periods have no column.
void add_demand(stock_rec& row, const stock_update_entry& entry) {
  // Periods count from 1 and the array from 0, so period 3 lands in period_demand[2]; period 0,
  // the default, changes nothing.
  if (entry.demand_period >= 1 && entry.demand_period <= 28)
    row.period_demand[entry.demand_period - 1] =
        vemoround(row.period_demand[entry.demand_period - 1] + entry.demand_change, entry.decimals, 0);
}

// Call this directly after the failed read: it goes by the shared error code, which another file
// operation could replace.
failure read_failure() { return *Geterrcode() == dbstatus::locked ? failure::locked : failure::read; }

// Rewrites the row read with its lock and releases it; a rewrite that fails
// is a failure like an unreadable row.
failure rewrite(const stock_rec& row) {
  const bool written = FileRewrite(stock_file, kUpdateWritersInstance, &row) != 0;
  // The lock is released whether or not the rewrite worked, so a failure does not leave the row
  // blocked for other users; the result is therefore kept first.
  FileUnlock(stock_file, kUpdateWritersInstance);
  return written ? failure::none : failure::read;
}

// The order figures of one entry, and with costs the current costs.
failure write_order_figures(const std::string& key, const stock_update_entry& entry, bool with_costs) {
  char read_key[121];
  std::snprintf(read_key, sizeof read_key, "%s", key.c_str());
  stock_rec row{};
  if (!FileRead(stock_file, kUpdateWritersInstance, "D", 1, read_key, lockflag::lock, &row, 0)) return read_failure();
  const int d = entry.decimals;
  // Day 0 means no date was collected, and the row keeps the one it has.
  if (entry.delivery_day > 0) {
    char date[12];
    std::snprintf(row.delivery_date, sizeof row.delivery_date, "%-8.8s", datconv(date, entry.delivery_day));
  }
  row.on_order_qty = plus(row.on_order_qty, entry.on_order_change, d);
  row.forward_order_qty = plus(row.forward_order_qty, entry.forward_order_change, d);
  row.back_order_qty = plus(row.back_order_qty, entry.back_order_change, d);
  add_demand(row, entry);
  // The field is reached through a pointer into the row just read, so assigning through it changes
  // the record that rewrite stores.
  const unaligned_ptr<double> works_orders = WorksOrderAllocField(&row);
  *works_orders = vemoround(*works_orders + entry.worder_alloc_change, d, 0);
  row.allocated_qty = plus(row.allocated_qty, entry.allocated_change, d);
  // Costs replace the row's figures instead of being added. They depend on costs_given and not on
  // cost_flag, so costs stored with flag 0 are written here too.
  if (with_costs && entry.costs_given) {
    row.current_cost = vemoround(entry.cost, d, 0);
    row.current_material = vemoround(entry.cost_material, d, 0);
    row.current_labour = vemoround(entry.cost_labour, d, 0);
    row.current_overhead = vemoround(entry.cost_overhead, d, 0);
    row.current_subcontract = vemoround(entry.cost_subcontract, d, 0);
  }
  return rewrite(row);
}

int apply(bool with_costs) {
  const stock_update_list* list = StockUpdateList(2);
  if (!list) return -108;
  for (const auto& [key, entry] : *list) {
    const failure failed = write_order_figures(key, entry, with_costs);
    if (failed == failure::none) continue;
    // Logging names only the first failing entry, since the loop ends here and later entries are
    // not tried.
    LogStockUpdateFailure(key.c_str(), failed == failure::locked);
    return -108;
  }
  return 0;
}

// Stock that can still be allocated: in stock less allocated, less what is
// reserved for projects (DA0481) and, where uninspected stock is forbidden,
// less what awaits inspection.
double free_quantity(const stock_rec& row, const stock_xstruct& extension) {
  // Works on the row as read under the lock, so no other user can allocate the same stock between
  // the check and the rewrite.
  double free = row.qty_in_stock - row.allocated_qty;
  if (UsingDA0481()) free -= extension.reserved_qty;
  if (SysKeyValue("STINSPECT", "10")[0] == 'F') free -= row.inspection_qty;
  return free;
}

}  // namespace

int ApplyStockUpdates() { return apply(false); }

int ApplyStockUpdatesWithCosts() { return apply(true); }

int CheckAndApplyStockUpdates(int mode) {
  const stock_update_list* list = StockUpdateList(2);
  if (!list) return -3;
  for (const auto& [key, entry] : *list) {
    char read_key[121];
    std::snprintf(read_key, sizeof read_key, "%s", key.c_str());
    stock_rec row{};
    stock_xstruct extension{};
    // The extension table is selected before the read so that the reserved quantity arrives
    // together with the locked row.
    FXSelect(stock_file, kStockrsFile);
    if (!FileReadx(stock_file, kUpdateWritersInstance, -1, "D", 1, read_key, lockflag::lock, &row, &extension, 0, sizeof row,
                   sizeof extension))
      return read_failure() == failure::locked ? -1 : -108;
    const int d = entry.decimals;
    // With 50 in stock, 42 allocated and nothing else to take off, 8 is free: an increase of 8
    // passes and 10 is refused. The entry's own in-stock change is not yet in the row and does not
    // count. Decreases and zero changes skip the check, so a row already over-allocated can still
    // be brought down.
    if (entry.allocated_change > 0 && d_compare(entry.allocated_change, free_quantity(row, extension), d) > 0) {
      // This return bypasses rewrite, which otherwise releases the lock, so the row must be
      // unlocked here.
      FileUnlock(stock_file, kUpdateWritersInstance);
      return -2;
    }
    // Either bit alone is enough to leave the allocated quantity as it is, so modes 4, 8 and 12
    // behave alike; every other figure is still written.
    if (!(mode & 4) && !(mode & 8)) row.allocated_qty = plus(row.allocated_qty, entry.allocated_change, d);
    row.forward_order_qty = plus(row.forward_order_qty, entry.forward_order_change, d);
    row.back_order_qty = plus(row.back_order_qty, entry.back_order_change, d);
    add_demand(row, entry);
    row.inspection_qty = plus(row.inspection_qty, entry.inspection_change, d);
    row.qty_in_stock = plus(row.qty_in_stock, entry.in_stock_change, d);
    for (int slot = 0; slot < 10; ++slot) {
      row.movement_qty_b[slot] = plus(row.movement_qty_b[slot], entry.movement_change[slot], d);
      row.movement_qty_a[slot] = plus(row.movement_qty_a[slot], entry.movement_change[slot], d);
    }
    for (int slot = 0; slot < 13; ++slot) {
      row.period_slot_qty[slot] = plus(row.period_slot_qty[slot], entry.slot_qty_change[slot], d);
      // Values round to their own decimals, which may differ from those of the quantities.
      row.period_slot_value[slot] = plus(row.period_slot_value[slot], entry.slot_value_change[slot], entry.value_decimals);
    }
    if (entry.movement_day > 0) {
      char date[12];
      std::snprintf(row.last_movement_date, sizeof row.last_movement_date, "%-8.8s",
                    datconv(date, entry.movement_day));
    }
    // Only flagged costs reach the average costs, and they go in as stored, without rounding to
    // the entry's decimals. Costs given without the flag are ignored on this route.
    if (entry.cost_flag) {
      row.average_cost = entry.cost;
      row.average_material = entry.cost_material;
      row.average_labour = entry.cost_labour;
      row.average_overhead = entry.cost_overhead;
      row.average_subcontract = entry.cost_subcontract;
    }
    if (rewrite(row) != failure::none) return -108;
  }
  return 0;
}

void LogStockUpdateFailure(const char* stock_key, bool locked) {
  // The program's name is taken before the scoped switch to another application below, so the log
  // shows the program that failed.
  const std::string program = Getc_appid();
  ScopedApp app("pq", "requisition_entry");
  FILE* log = sysopen();
  if (!log) return;
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  const std::string message = fmsg(locked ? "stock_locked" : "stock_read_error", 0);
  // The form is opened on the log before the block is printed and closed before the log itself.
  useprint("sys_form", log);
  printfld("stock_error", "app", program.c_str(), "date", Getsysdate(), "time", Getsystime(), "stock_code", stock_key,
           "error_msg", message.c_str(), 0);
  endprint("sys_form");
  sysclose(log);
}
