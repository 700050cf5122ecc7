// The stock row after a receipt: movement slots, on-order and works-order
// allocations, costs, quantity in stock and awaiting inspection.
#include <cstdio>
#include <cstring>

#include "platform/core/values/dates.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/stock/updates/alloc_diagnostics.h"
#include "src/stock/updates/allocation_totals.h"
#include "src/stock/updates/pending_stock_updates.h"
#include "src/stock/queues/receipts/receipt_steps.h"
#include "src/stock/stock_app.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/stock_settings.h"

namespace {

// Returns and project returns are costed only with "OPCNWTCOST" "YES".
bool returns_costed() {
  static const bool costed = SysKeyYes("OPCNWTCOST", "10") != 0;
  return costed;
}

double round_value(double value) { return vemoround(value, stock_settings.value_dec, 0); }

// A unit cost and its elements, as values: the stock row's fields are
// packed and never bound to references.
struct receipt_stock_update_unit_costs {
  double cost, labour, overhead, subcontract, material;
};

// The material part of a cost is what its other three elements leave; when
// they leave less than nothing, material is 0 and the shortfall comes off the
// first of labour, overhead and subcontract that stays above 0.
void set_material(receipt_stock_update_unit_costs& c) {
  c.material = round_value(c.cost - c.labour - c.overhead - c.subcontract);
  if (c.material >= 0) return;
  for (double* element : {&c.labour, &c.overhead, &c.subcontract}) {
    const double rest = round_value(*element + c.material);
    if (rest > 0) {
      *element = rest;
      break;
    }
  }
  c.material = 0;
}

// Both movement tables change in the same slot.
void add_to_slot(stock_rec* stock, int slot, double change, int decimals) {
  stock->movement_qty_a[slot] = vemoround(stock->movement_qty_a[slot] + change, decimals, 0);
  stock->movement_qty_b[slot] = vemoround(stock->movement_qty_b[slot] + change, decimals, 0);
}

// The stock row read by its key, with its lock unless told otherwise (and
// its extension record when the caller keeps one): the row of the handle
// that the rewrite then changes.
bool read_again(int stock_handle, stock_rec* row, void* stock_extension, int lock = lockflag::lock) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", stock_key(row->warehouse, row->product).c_str());
  if (!stock_extension) return ARead(stock_handle, readmode::exact, key, 1, lock, row, sizeof *row) >= 0;
  FXSelect(stock_file, -1);
  return readx(stock_file, stock_handle, "D", 1, key, lock, row, stock_extension, 0, sizeof *row,
               sizeof(stock_xstruct)) != 0;
}

}  // namespace

bool UpdateCurrentCost(const char* letter, const char* module) {
  static const bool standard_valued = std::strcmp(SysKeyValue("POGRNVAL", "10"), "STANDARD") == 0 &&
                                      SysKeyYes("POUPDCUR", "10") != 0;
  return !(letter[0] == 'G' && ModuleIs(module, "po") && standard_valued);
}

void ReceiptCosts(stock_rec* stock, double quantity, const char* letter, const char* module) {
  const double costs[4] = {stock_settings.move_value, stock_settings.move_labour, stock_settings.move_overhead,
                           stock_settings.move_outwork};
  if (UpdateCurrentCost(letter, module)) {
    receipt_stock_update_unit_costs current{round_value(costs[0] / quantity), round_value(costs[1] / quantity),
                       round_value(costs[2] / quantity), round_value(costs[3] / quantity), 0};
    set_material(current);
    stock->current_cost = current.cost;
    stock->current_labour = current.labour;
    stock->current_overhead = current.overhead;
    stock->current_subcontract = current.subcontract;
    stock->current_material = current.material;
  }
  if (stock_settings.wt_av_cost != 'Y') return;
  const double in_stock = vemoround(stock->qty_in_stock, StockQtyDecimals(stock), 0);
  const auto averaged = [&](double average, double cost) {
    return round_value(in_stock > 0 ? (average * in_stock + cost) / (in_stock + quantity) : cost / quantity);
  };
  receipt_stock_update_unit_costs average{averaged(stock->average_cost, costs[0]), averaged(stock->average_labour, costs[1]),
                     averaged(stock->average_overhead, costs[2]), averaged(stock->average_subcontract, costs[3]), 0};
  set_material(average);
  stock->average_cost = average.cost;
  stock->average_labour = average.labour;
  stock->average_overhead = average.overhead;
  stock->average_subcontract = average.subcontract;
  stock->average_material = average.material;
  if (StockUpdatesDeferred(module))
    SetStockCostUpdate(stock, average.cost, average.material, average.labour, average.overhead, average.subcontract,
                       stock_settings.value_dec, 1);
}

int ReceiptStockUpdate(const char* letter, int stock_handle, stock_rec* stock, double quantity, bool inspected,
                       const char* module, bool held, const stque_rec* record, const char* lot_no, int* abort_flag,
                       void* stock_extension, const char* date) {
  // Deferred, the changes go to the pending list and the row read shows
  // what is pending for it.
  const bool deferred = StockUpdatesDeferred(module);
  if (MasterOrDA0651()) {
    // The inspection counter keeps what this receipt made of it.
    const auto receipts = stock->receipts_since_inspection;
    if (!read_again(stock_handle, stock, stock_extension, deferred ? lockflag::none : lockflag::lock)) {
      if (abort_flag) *abort_flag = 1;
      return -1;
    }
    stock->receipts_since_inspection = receipts;
    if (deferred) OverlayPendingStock(stock);
  } else {
    stock_rec current = *stock;
    if (!read_again(stock_handle, &current, nullptr)) return -1;
  }
  const int decimals = StockQtyDecimals(stock);
  const double q = vemoround(quantity, decimals, 0);
  switch (letter[0]) {
    case 'F':
      if (OnOrderDiagOn()) OnOrderDiagLog(stock, "fifo_in", Getc_appid(), 1, 0, stock->on_order_qty, -q);
      stock->on_order_qty = vemoround(stock->on_order_qty - q, decimals, 0);
      if (stock->on_order_qty < 0 && !MasterOrDA0651()) {
        ReceiptShow("onoqty_error", StockKeyText(stock).c_str());
        stock->on_order_qty = 0;
      }
      add_to_slot(stock, 6, q, decimals);
      break;
    case 'P': add_to_slot(stock, 6, q, decimals); break;
    case 'G': add_to_slot(stock, 2, q, decimals); break;
    case 'J':
      add_to_slot(stock, 1, -q, decimals);
      if (datchk(date) > datchk(stock->last_movement_date))
        std::snprintf(stock->last_movement_date, sizeof stock->last_movement_date, "%-8.8s", date);
      break;
    case 'K': {
      const unaligned_ptr<double> works_orders = WorksOrderAllocField(stock);
      *works_orders = vemoround(*works_orders + q, decimals, 0);
      add_to_slot(stock, 8, q, decimals);
      break;
    }
    case 'R':
      if (deferred) AddStockMovementUpdate(stock, 0, 0, 7, q, 0, -1, 0, 0, stock_settings.value_dec);
      add_to_slot(stock, 7, q, decimals);
      break;
    case 'T': add_to_slot(stock, 4, q, decimals); break;
    case 'V':
      if (deferred) AddStockMovementUpdate(stock, 0, 0, 0, -q, 0, -1, 0, 0, stock_settings.value_dec);
      add_to_slot(stock, 0, -q, decimals);
      break;
    default: break;  // N changes no slot
  }
  const char l = letter[0];
  if (l == 'F' || l == 'G' || l == 'P' || l == 'T' ||
      ((l == 'R' || l == 'J') && returns_costed()))
    ReceiptCosts(stock, q, letter, module);
  stock->qty_in_stock = vemoround(stock->qty_in_stock + q, decimals, 0);
  // A held record of a product with status codes leaves the quantity
  // awaiting inspection as it was.
  const bool status_codes = StatusCodesApply(stock);
  const double inspection = !inspected && !(status_codes && held) ? q : 0;
  stock->inspection_qty = vemoround(stock->inspection_qty + inspection, decimals, 0);
  if (deferred) {
    AddStockMovementUpdate(stock, inspection, q, -1, 0, 0, -1, 0, 0, stock_settings.value_dec);
  } else if (ARewrite(stock_handle, stock, sizeof *stock, 1) < 0 || !read_again(stock_handle, stock, nullptr)) {
    if (abort_flag && MasterOrDA0651()) *abort_flag = 1;
    return -1;
  }
  if (status_codes) ReceiptStatusQuantities(stock, held, q, record, lot_no);
  return 0;
}
