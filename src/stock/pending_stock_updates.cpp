// The pending stock-update list of a run.
#include "src/stock/pending_stock_updates.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "platform/core/messages.h"
#include "platform/core/numbers.h"
#include "platform/globals/globals.h"
#include "src/datafile/row_access.h"
#include "src/datafile/syskeys.h"
#include "src/stock/stock_table.h"

namespace {

using List = std::map<std::string, stock_update_entry>;  // key order: warehouse, product
// An empty optional means no list was started, which ApplyStockUpdates answers with -108, while a
// started list without entries gives 0. Key order also means that two runs applying their lists
// reach the rows they share in the same order.
std::optional<List> pending;

// Takes 22 bytes from the start of the warehouse and so runs on into the field behind it; the key
// depends on that layout of stock_rec. Trailing blanks stay in the key.
std::string key_of(const stock_rec* stock) { return std::string(stock->warehouse, 22); }

// The product's quantity decimals: its own digit, else "STQTYDEC".
int quantity_decimals(const stock_rec* stock) {
  const char digit = stock->qty_decimals[0];
  return digit >= '0' && digit <= '9' ? digit - '0' : SysKeyInt("STQTYDEC", "10");
}

// The decimals are fixed by the call that makes the entry: if that was 2, a later call passing 3
// still has its sums rounded to 2.
stock_update_entry& entry_of(const stock_rec* stock, int decimals) {
  if (!pending) aborterr(fmsg("list_build_error", 0));
  auto [it, made] = pending->try_emplace(key_of(stock));
  if (made) it->second.decimals = decimals;
  return it->second;
}

}  // namespace

void StartStockUpdates() { pending.emplace(); }
void EndStockUpdates() { pending.reset(); }
int StockUpdatesStarted() { return pending ? 1 : 0; }

void AddStockAllocUpdate(const stock_rec* stock, double allocated, double back_order, double forward_order) {
  stock_update_entry& entry = entry_of(stock, quantity_decimals(stock));
  entry.allocated_change = vemoround(entry.allocated_change + allocated, entry.decimals, 0);
  entry.back_order_change = vemoround(entry.back_order_change + back_order, entry.decimals, 0);
  entry.forward_order_change = vemoround(entry.forward_order_change + forward_order, entry.decimals, 0);
}

void AddStockDemandUpdate(const stock_rec* stock, double forward_order, double back_order, double demand,
                          int period, int decimals) {
  stock_update_entry& entry = entry_of(stock, decimals);
  entry.forward_order_change = vemoround(entry.forward_order_change + forward_order, entry.decimals, 0);
  entry.back_order_change = vemoround(entry.back_order_change + back_order, entry.decimals, 0);
  entry.demand_change = vemoround(entry.demand_change + demand, entry.decimals, 0);
  entry.demand_period = period;
}

// Adds the changes without clearing the list, so a second call would add them again. A return
// midway leaves the earlier rows rewritten, and undoing those is left to the caller's transaction.
int ApplyStockUpdates() {
  if (!pending) return -108;
  for (const auto& [key, entry] : *pending) {
    stock_rec row{};
    char read_key[23];
    std::snprintf(read_key, sizeof read_key, "%-22.22s", key.c_str());
    // The row is read afresh under its lock, so the changes are added to the quantities as they
    // stand now, not to those the caller saw when collecting.
    if (!FileRead(stock_file, 2, "D", 1, read_key, 1, &row, 0)) return *Geterrcode() == -8 ? -1 : -108;
    const int d = entry.decimals;
    row.forward_order_qty = vemoround(row.forward_order_qty + entry.forward_order_change, d, 0);
    row.back_order_qty = vemoround(row.back_order_qty + entry.back_order_change, d, 0);
    // Periods 1 to 28 map to elements 0 to 27. An entry made by allocation updates alone keeps
    // period 0 and leaves the demand untouched.
    if (entry.demand_period >= 1 && entry.demand_period <= 28)
      row.period_demand[entry.demand_period - 1] =
          vemoround(row.period_demand[entry.demand_period - 1] + entry.demand_change, d, 0);
    row.allocated_qty = vemoround(row.allocated_qty + entry.allocated_change, d, 0);
    if (!FileRewrite(stock_file, 2, &row)) return -108;
    FileUnlock(stock_file, 2);
  }
  return 0;
}

// Pads or cuts the key to the 22 characters of key_of, so "01ABC" is looked up with 17 blanks
// behind it. The pointer leads into the list and ends with EndStockUpdates or a new
// StartStockUpdates.
const stock_update_entry* PendingStockUpdate(const char* stock_key) {
  if (!pending) return nullptr;
  char key[23];
  std::snprintf(key, sizeof key, "%-22.22s", stock_key);
  auto it = pending->find(key);
  return it == pending->end() ? nullptr : &it->second;
}
