// Allocated and works-order allocated quantities of a stock row, and the
// switches that decide how they are kept.
#include "src/stock/updates/allocation_totals.h"

#include <cstring>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "src/datafile/settings/syskeys.h"
#include "src/stock/rows/stock_table.h"

namespace {

// The key's value without trailing blanks; a missing key reads as empty.
bool key_is(const char* key, const char* value) { return trimmed_right(SysKeyValue(key, "10")) == value; }

}  // namespace

// The answer is fixed at the first call, so the functions below that read, compare and store the
// quantities agree on one layout for the whole run.
int SeparateWoAllocs() {
  static const int on = key_is("BMSPALLOCS", "YES") ? 1 : 0;
  return on;
}

int bm_special_allocs_on() { return SeparateWoAllocs(); }

int BackOrdersOff() {
  // Trailing blanks are trimmed before the comparison, so a key holding only blanks counts as off,
  // like a missing one.
  static const int off = key_is("OPBACKORD", "NO") || key_is("OPBACKORD", "") ? 1 : 0;
  return off;
}

int NegativeStockAllowed() {
  // All three conditions must hold. A missing "OPBACKORD" passes its test, but a missing
  // "BMWOBOMODE" fails the last one.
  static const int allowed =
      key_is("STLIFOFIFO", "") && !key_is("OPBACKORD", "YES") && key_is("BMWOBOMODE", "NEGATIVE") ? 1 : 0;
  return allowed;
}

double BlankDoubleZero(double value) {
  static const char blanks[sizeof(double)] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  // Eight blank bytes read as a double are a tiny number, not 0, so the bytes are compared instead
  // of the value.
  return std::memcmp(&value, blanks, sizeof blanks) == 0 ? 0.0 : value;
}

double WoAllocValue(const stock_rec* stock) { return BlankDoubleZero(stock->worder_allocations); }

// With 10 allocated and 4 for works orders, the total is 14 when they are kept apart; when shared,
// the 10 already includes both.
double StockAllocatedTotal(const stock_rec* stock) {
  return stock->allocated_qty + (SeparateWoAllocs() ? WoAllocValue(stock) : 0.0);
}

double SalesAllocsWithBackOrders(const stock_rec* stock) {
  return SeparateWoAllocs() && !BackOrdersOff() ? stock->allocated_qty : 0.0;
}

int AllocSplitDiffers(double sales, double works_orders, const stock_rec* stock, int decimals) {
  const auto same = [decimals](double a, double b) {
    return vemoround(a, decimals, 0) == vemoround(b, decimals, 0);
  };
  // Both sides are rounded first, so differences below the stored decimals do not count as a
  // change. In shared mode only the sum is compared and the works-order field is ignored.
  if (SeparateWoAllocs())
    return same(stock->allocated_qty, sales) && same(WoAllocValue(stock), works_orders) ? 0 : 1;
  return same(stock->allocated_qty, sales + works_orders) ? 0 : 1;
}

void AllocSplitStore(double sales, double works_orders, stock_rec* stock, int decimals) {
  if (SeparateWoAllocs()) {
    stock->allocated_qty = vemoround(sales, decimals, 0);
    stock->worder_allocations = vemoround(works_orders, decimals, 0);
  } else {
    // Sales 7 and works orders 3 are stored as 10 and 0 here, or as 7 and 3 when kept apart. The
    // sum is rounded once, after adding.
    stock->allocated_qty = vemoround(sales + works_orders, decimals, 0);
    stock->worder_allocations = 0;
  }
}

unaligned_ptr<double> WorksOrderAllocField(stock_rec* stock) {
  if (!SeparateWoAllocs()) return &stock->allocated_qty;
  // Blanks are replaced in the row itself, so the caller adds to a real 0. The pointer returned
  // leads into the caller's row and lasts only as long as that row.
  stock->worder_allocations = WoAllocValue(stock);
  return &stock->worder_allocations;
}
