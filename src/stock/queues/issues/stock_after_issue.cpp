// The stock row after an issue: quantity in stock, movement slots by letter,
// allocations, on order, period figures and the project's reserved total,
// written at once or deferred to the pending stock-update list.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/updates/alloc_diagnostics.h"
#include "src/stock/updates/allocation_totals.h"
#include "src/stock/updates/pending_stock_updates.h"
#include "src/stock/queues/issues/queue_issue.h"
#include "src/stock/queues/reservation_use.h"
#include "src/stock/stock_app.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/stock_settings.h"

namespace {

// The movement slot of each letter and the sign of its change; whether the
// letter moves the last movement date and the period figures.
struct letter_effect {
  char letter;
  int slot;  // -1: none
  // Multiplies the issued quantity, which is positive for a normal issue: 5 issued as S adds 5 to
  // slot 0, while 5 under R takes 5 off slot 7.
  int sign;
  bool dated;
};
// Letters may share a slot: D, S and V all add to slot 0, and I, J and W to slot 1. The slot
// indexes both movement_qty arrays, so a new entry must fit the two of them.
constexpr letter_effect kEffects[] = {
    {'B', 2, -1, false}, {'D', 0, 1, true},  {'I', 1, 1, true},  {'J', 1, 1, true},
    {'K', 9, 1, false},  {'N', -1, 0, false}, {'R', 7, -1, false}, {'S', 0, 1, true},
    {'T', 4, -1, false}, {'V', 0, 1, true},  {'W', 1, 1, true},  {'X', 5, 1, false},
};

letter_effect effect_of(char letter) {
  for (const letter_effect& effect : kEffects)
    if (effect.letter == letter) return effect;
  // A letter without an entry moves no slot, date or period figure, but its quantity still leaves
  // stock in UpdateStockAfterIssue.
  return {letter, -1, 0, false};
}

// An allocated figure below 0 becomes 0; in testing mode the operator is
// told first.
double not_below_zero(double value, const stock_rec* stock) {
  if (value >= 0) return value;
  if (Get_testing()) StockShow("allqty_error", StockKeyText(stock).c_str());
  return 0;
}

}  // namespace

void ReportStockNotIssued(const stock_rec* stock) {
  // Taken first, into a string of its own, so that later calls cannot change the reason both
  // messages give.
  const std::string why = dbi_error_text();
  const std::string key = StockKeyText(stock);
  dbi_failx(fmsg("stock_not_issued", key.c_str(), why.c_str(), 0));
  StockShow("stock_not_issued", key.c_str(), why.c_str());
}

double& IssueAllocationAdjustment() {
  // One value for the whole program, kept between calls; callers set it through the returned
  // reference.
  static double adjustment = 0;
  return adjustment;
}

int UpdateStockAfterIssue(const char* letter, int stock_handle, stock_rec* stock, const char* date,
                          double negated_quantity, const char* module, int* abort_flag, double uninspected,
                          const char* project, double reserved) {
  const bool transaction = MasterOrDA0651() != 0;
  const bool deferred = StockUpdatesDeferred(module);
  const int decimals = StockQtyDecimals(stock);
  const int value_dec = stock_settings.value_dec;
  // Turned back to a positive figure: an issue of 5 arrives as -5 and gives q = 5, which is then
  // subtracted from stock.
  const double q = vemoround(-negated_quantity, decimals, 0);
  char key[121];
  // Built before the read below overwrites the record it is taken from.
  std::snprintf(key, sizeof key, "%s", stock_key(stock->warehouse, stock->product).c_str());
  if (transaction) {
    // The fresh read replaces whatever the caller had changed in the record, which is why the
    // uninspected quantity is taken off again here. A deferred issue does not rewrite the row and
    // so reads it without a lock.
    if (ARead(stock_handle, readmode::exact, key, 1, deferred ? lockflag::none : lockflag::lock, stock,
              sizeof *stock) < 0) {
      if (abort_flag) *abort_flag = 1;
      return -1;
    }
    if (deferred) AddStockMovementUpdate(stock, -uninspected, 0, -1, 0, 0, -1, 0, 0, value_dec);
    stock->inspection_qty = vemoround(stock->inspection_qty - uninspected, decimals, 0);
  }

  const letter_effect effect = effect_of(letter[0]);
  const long day = datchk(date);
  if (effect.slot >= 0) {
    const double change = effect.sign * q;
    stock->movement_qty_a[effect.slot] = vemoround(stock->movement_qty_a[effect.slot] + change, decimals, 0);
    stock->movement_qty_b[effect.slot] = vemoround(stock->movement_qty_b[effect.slot] + change, decimals, 0);
    // Of the slot changes, those of S, V and R go to the pending list; R passes day 0, in line
    // with its undated entry in kEffects.
    const bool pending_slot = letter[0] == 'S' || letter[0] == 'V' || letter[0] == 'R';
    if (deferred && pending_slot)
      AddStockMovementUpdate(stock, 0, 0, effect.slot, change, letter[0] == 'R' ? 0 : day, -1, 0, 0, value_dec);
  }
  // The date only moves forward, so a backdated issue leaves a later one in place.
  if (effect.dated && day > datchk(stock->last_movement_date))
    std::snprintf(stock->last_movement_date, sizeof stock->last_movement_date, "%-8.8s", date);
  switch (letter[0]) {
    case 'K':
      if (OnOrderDiagOn()) OnOrderDiagLog(stock, "updatestk", Getc_appid(), 1, 0, stock->on_order_qty, q);
      stock->on_order_qty = vemoround(stock->on_order_qty + q, decimals, 0);
      break;
    case 'S': {
      const double adjustment = IssueAllocationAdjustment();
      // Cleared as soon as it is read, so that the next S issue does not add it a second time.
      // With 20 allocated, q = 5 and an adjustment of 2, the row gets 17 and the pending list -3.
      IssueAllocationAdjustment() = 0;
      const double before = stock->allocated_qty;
      const double after = vemoround(before - q + adjustment, decimals, 0);
      if (AllocDiagOn()) AllocDiagLog(stock, "fifo_out", Getc_appid(), 1, 1, before, after);
      stock->allocated_qty = not_below_zero(after, stock);
      if (deferred) AddStockAllocUpdate(stock, -q + adjustment, 0, 0);
      break;
    }
    case 'W': {
      // Points into the stock row itself, so the result is stored there directly. A negative
      // result is kept in transaction mode and becomes 0 outside it.
      const unaligned_ptr<double> works_orders = WorksOrderAllocField(stock);
      const double before = *works_orders;
      const double after = vemoround(before - q, decimals, 0);
      if (AllocDiagOn()) AllocDiagLog(stock, "fifo_out", Getc_appid(), 2, 1, before, after);
      *works_orders = transaction ? after : not_below_zero(after, stock);
      break;
    }
    default: break;
  }

  const int period = stock_settings.period;
  // Periods 1 to 13 use slots 0 to 12; with any other period the figures are left alone rather
  // than written outside the arrays.
  if (effect.dated && period >= 1 && period <= 13) {
    const int slot = period - 1;
    if (deferred) AddStockMovementUpdate(stock, 0, 0, -1, 0, 0, slot, q, stock_settings.move_value, value_dec);
    stock->period_slot_qty[slot] = vemoround(stock->period_slot_qty[slot] + q, decimals, 0);
    stock->period_slot_value[slot] = vemoround(stock->period_slot_value[slot] + stock_settings.move_value, value_dec, 0);
    // Demand is not counted here for module "op"; a null module counts as a different one.
    if (!module || std::strcmp(module, "op") != 0)
      stock->period_demand[slot] = vemoround(stock->period_demand[slot] + q, decimals, 0);
  }

  if (deferred) {
    // Returns before the in-stock subtraction, the reserved total and the rewrite, so the quantity
    // leaves stock through this pending entry.
    AddStockMovementUpdate(stock, 0, -q, -1, 0, 0, -1, 0, 0, value_dec);
    return 0;
  }
  stock->qty_in_stock = vemoround(stock->qty_in_stock - q, decimals, 0);
  if (UsingDA0558() && project && !blank_text(project, 20)) ReduceStockReservedTotal(key, reserved);
  // The row is the handle's current one, held by its lock, when it is
  // rewritten; the caller keeps holding it afterwards.
  stock_rec held{};
  // Outside a transaction the row has not been read here yet. It is read into a separate record
  // because reading into stock would wipe out the changes just made.
  if (!transaction && ARead(stock_handle, readmode::exact, key, 1, lockflag::lock, &held, sizeof held) < 0)
    return -1;
  // A failed rewrite skips the second read. When both succeed, the caller's record holds the row
  // as stored.
  if (ARewrite(stock_handle, stock, sizeof *stock, 1) < 0 ||
      ARead(stock_handle, readmode::exact, key, 1, lockflag::lock, stock, sizeof *stock) < 0) {
    // Outside transaction mode the -1 alone reports the failure.
    if (abort_flag && transaction) *abort_flag = 1;
    return -1;
  }
  return 0;
}
