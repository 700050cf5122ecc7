// The pending stock-update list of a run and the routines that add to it.
#include "src/stock/updates/pending_stock_updates.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "src/audit/stock_deferral.h"
#include "src/datafile/settings/syskeys.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Collects stock changes in memory, keyed by warehouse and product, so that each row need be
// written only once before commit. A run starts the list, the adders find or make an entry and
// accumulate rounded changes in it, the writers read the list through StockUpdateList, and the run
// then drops it. Being optional, the list tells "not started" from "started but empty": adding
// without a list ends the run, while looking up or overlaying without one does nothing. Costs, the
// demand period and the value decimals are replaced by the latest call rather than added up.
std::optional<stock_update_list> pending;

std::string pending_stock_updates_key_of(const stock_rec* stock) { return stock_key(stock->warehouse, stock->product); }

// The product's quantity decimals: its own digit, else "STQTYDEC".
int quantity_decimals(const stock_rec* stock) {
  // A product digit of '3' gives 3 decimals; a blank or any other character falls back to the
  // system key.
  const char digit = stock->qty_decimals[0];
  return digit >= '0' && digit <= '9' ? digit - '0' : SysKeyInt("STQTYDEC", "10");
}

// Today's day number, taken on the first use of the run.
long today() {
  // The day is fixed for the rest of the process, so a run that passes midnight keeps comparing
  // delivery dates with the day it began on. The first call also refreshes the shared system date
  // and time.
  static const long day = [] {
    gettime(Getsyspdate(), Getsystime(), Getsysdate());
    return datchk(Getsysdate());
  }();
  return day;
}

stock_update_entry& pending_stock_updates_entry_of(const stock_rec* stock, int decimals) {
  if (!pending) aborterr(fmsg("list_build_error", 0));
  // An existing entry is returned untouched, so the decimals of the call that made it stay in
  // force and later callers' decimals are ignored. The adders therefore round with entry.decimals
  // and not with their own argument.
  auto [it, made] = pending->try_emplace(pending_stock_updates_key_of(stock));
  if (made) it->second.decimals = decimals;
  return it->second;
}

// Rounding after every addition keeps binary fractions from building up over many small changes,
// so that 0.1 and 0.2 at 2 decimals are held as 0.3.
void add(double& figure, double change, int decimals) { figure = vemoround(figure + change, decimals, 0); }

void store_costs(stock_update_entry& entry, double cost, double material, double labour, double overhead,
                 double subcontract) {
  entry.cost = cost;
  entry.cost_material = material;
  entry.cost_labour = labour;
  entry.cost_overhead = overhead;
  entry.cost_subcontract = subcontract;
  entry.costs_given = true;
}

}  // namespace

stock_update_list* StockUpdateList(int type) {
  switch (type) {
    // Making or dropping the list destroys its entries, so pointers obtained earlier from type 2
    // or from PendingStockUpdate must not be used afterwards.
    case 1: pending.emplace(); return nullptr;
    case 2: return pending ? &*pending : nullptr;
    case 3: pending.reset(); return nullptr;
    default: aborterr(fmsg("internal_list_error", 0)); return nullptr;
  }
}

void StartStockUpdates() { StockUpdateList(1); }
void EndStockUpdates() { StockUpdateList(3); }
int StockUpdatesStarted() { return StockUpdateList(2) ? 1 : 0; }

bool StockUpdatesDeferred(const char* module) {
  return DeferStockUpdates() && module && std::strcmp(module, "op") == 0 && StockUpdatesStarted();
}

void AddStockOrderUpdate(const stock_rec* stock, double worder_alloc, double on_order, long delivery_day,
                         int decimals) {
  const long now = today();
  stock_update_entry& entry = pending_stock_updates_entry_of(stock, decimals);
  add(entry.worder_alloc_change, worder_alloc, entry.decimals);
  add(entry.on_order_change, on_order, entry.decimals);
  if (delivery_day <= 0) return;
  // A date in the past gives way to any new one; otherwise the earlier wins.
  const long current = entry.delivery_day > 0 ? entry.delivery_day : datchk(stock->delivery_date);
  // With today as day 1000, a current date of 990 gives way to 1030, while a current date of 1020
  // gives way to 1010 but not to 1030. The entry's own date, once set, is compared instead of the
  // row's, so several calls settle on the earliest coming date.
  if (current < now || current > delivery_day) entry.delivery_day = delivery_day;
}

void AddStockDemandUpdate(const stock_rec* stock, double forward_order, double back_order, double demand,
                          int period, int decimals) {
  stock_update_entry& entry = pending_stock_updates_entry_of(stock, decimals);
  add(entry.forward_order_change, forward_order, entry.decimals);
  add(entry.back_order_change, back_order, entry.decimals);
  add(entry.demand_change, demand, entry.decimals);
  entry.demand_period = period;
}

void AddStockAllocUpdate(const stock_rec* stock, double allocated, double back_order, double forward_order) {
  stock_update_entry& entry = pending_stock_updates_entry_of(stock, quantity_decimals(stock));
  add(entry.allocated_change, allocated, entry.decimals);
  add(entry.back_order_change, back_order, entry.decimals);
  add(entry.forward_order_change, forward_order, entry.decimals);
}

void AddStockMovementUpdate(const stock_rec* stock, double inspection, double in_stock, int movement_slot,
                            double movement, long movement_day, int period_slot, double slot_qty,
                            double slot_value, int value_decimals) {
  stock_update_entry& entry = pending_stock_updates_entry_of(stock, quantity_decimals(stock));
  add(entry.inspection_change, inspection, entry.decimals);
  add(entry.in_stock_change, in_stock, entry.decimals);
  // Slots outside the arrays are skipped without an error, so a caller can pass -1 when a movement
  // has no slot; the in-stock and inspection changes above still count.
  if (movement_slot >= 0 && movement_slot < 10) add(entry.movement_change[movement_slot], movement, entry.decimals);
  if (period_slot >= 0 && period_slot < 13) {
    add(entry.slot_qty_change[period_slot], slot_qty, entry.decimals);
    add(entry.slot_value_change[period_slot], slot_value, value_decimals);
  }
  entry.value_decimals = value_decimals;
  // The day must beat both the row's date and the one already pending, so movements added out of
  // order leave the latest.
  if (movement_day > datchk(stock->last_movement_date) && movement_day > entry.movement_day)
    entry.movement_day = movement_day;
}

void SetStockCostUpdate(const stock_rec* stock, double cost, double material, double labour, double overhead,
                        double subcontract, int decimals, int cost_flag) {
  stock_update_entry& entry = pending_stock_updates_entry_of(stock, decimals);
  store_costs(entry, cost, material, labour, overhead, subcontract);
  // The flag is replaced together with the costs: a later call with flag 0 leaves the new costs in
  // the entry but keeps them out of the average costs.
  entry.cost_flag = cost_flag;
}

void AddStockCostValues(const stock_rec* stock, double cost, double material, double labour, double overhead,
                        double subcontract, int decimals) {
  SetStockCostUpdate(stock, cost, material, labour, overhead, subcontract, decimals, 0);
}

void OverlayPendingStock(stock_rec* stock) {
  if (!pending) return;
  const auto it = pending->find(pending_stock_updates_key_of(stock));
  if (it == pending->end()) return;
  const stock_update_entry* entry = &it->second;
  // The change is added to whatever the copy holds, so overlay a freshly read row once only: 20 in
  // stock with 5 pending shows 25, and a second call would show 30.
  stock->qty_in_stock = vemoround(stock->qty_in_stock + entry->in_stock_change, entry->decimals, 0);
  if (!entry->cost_flag) return;
  stock->average_cost = entry->cost;
  stock->average_material = entry->cost_material;
  stock->average_labour = entry->cost_labour;
  stock->average_overhead = entry->cost_overhead;
  stock->average_subcontract = entry->cost_subcontract;
}

const stock_update_entry* PendingStockUpdate(const char* stock_key) {
  if (!pending) return nullptr;
  char key[stock_key_length + 1];
  // Padding to 22 characters lets a key without its trailing blanks still match the list's
  // fixed-width keys.
  std::snprintf(key, sizeof key, "%-22.22s", stock_key);
  const auto it = pending->find(key);
  return it == pending->end() ? nullptr : &it->second;
}
