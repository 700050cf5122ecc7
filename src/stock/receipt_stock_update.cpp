// The stock row after a receipt: movement slots, on-order and works-order
// allocations, costs, quantity in stock and awaiting inspection.
#include <cstdio>
#include <cstring>

#include "platform/core/dates.h"
#include "platform/core/numbers.h"
#include "platform/globals/status.h"
#include "src/datafile/combined_switches.h"
#include "src/datafile/extension.h"
#include "src/datafile/row_access.h"
#include "src/datafile/syskeys.h"
#include "src/datafile/xstruct_customer_stock.h"
#include "src/stock/alloc_diagnostics.h"
#include "src/stock/free_qty_formula.h"
#include "src/stock/receipt_steps.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"

namespace {

// Returns and project returns are costed only with "OPCNWTCOST" "YES".
bool returns_costed() {
  static const bool costed = SysKeyYes("OPCNWTCOST", "10") != 0;
  return costed;
}

double round_value(double value) { return vemoround(value, stock_settings.value_dec, 0); }

// The material part of a cost is what its other three elements leave; when
// they leave less than nothing, material is 0 and the shortfall comes off the
// first of labour, overhead and subcontract that stays above 0.
double material_part(double cost, double& labour, double& overhead, double& subcontract) {
  const double material = round_value(cost - labour - overhead - subcontract);
  if (material >= 0) return material;
  for (double* element : {&labour, &overhead, &subcontract}) {
    const double rest = round_value(*element + material);
    if (rest > 0) {
      *element = rest;
      break;
    }
  }
  return 0;
}

// Both movement tables change in the same slot.
void add_to_slot(stock_rec* stock, int slot, double change, int decimals) {
  stock->movement_qty_a[slot] = vemoround(stock->movement_qty_a[slot] + change, decimals, 0);
  stock->movement_qty_b[slot] = vemoround(stock->movement_qty_b[slot] + change, decimals, 0);
}

// The stock row read by its key with its lock (and its extension record when
// the caller keeps one): the row of the handle that the rewrite then changes.
bool read_locked(int stock_handle, stock_rec* row, void* stock_extension) {
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s", reinterpret_cast<const char*>(row));
  if (!stock_extension) return ARead(stock_handle, readmode::exact, key, 1, lockflag::lock, row, sizeof *row) >= 0;
  FXSelect(stock_file, -1);
  return readx(stock_file, stock_handle, "D", 1, key, lockflag::lock, row, stock_extension, 0, sizeof *row,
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
    stock->current_cost = round_value(costs[0] / quantity);
    stock->current_labour = round_value(costs[1] / quantity);
    stock->current_overhead = round_value(costs[2] / quantity);
    stock->current_subcontract = round_value(costs[3] / quantity);
    stock->current_material =
        material_part(stock->current_cost, stock->current_labour, stock->current_overhead, stock->current_subcontract);
  }
  if (stock_settings.wt_av_cost != 'Y') return;
  const double in_stock = vemoround(stock->qty_in_stock, StockQtyDecimals(stock), 0);
  double* averages[4] = {&stock->average_cost, &stock->average_labour, &stock->average_overhead,
                         &stock->average_subcontract};
  for (int i = 0; i < 4; ++i)
    *averages[i] = round_value(in_stock > 0 ? (*averages[i] * in_stock + costs[i]) / (in_stock + quantity)
                                            : costs[i] / quantity);
  stock->average_material =
      material_part(stock->average_cost, stock->average_labour, stock->average_overhead, stock->average_subcontract);
}

int ReceiptStockUpdate(const char* letter, int stock_handle, stock_rec* stock, double quantity, bool inspected,
                       const char* module, bool held, const stque_rec* record, const char* lot_no, int* abort_flag,
                       void* stock_extension, const char* date) {
  if (MasterOrDA0651()) {
    // The inspection counter keeps what this receipt made of it.
    const auto receipts = stock->receipts_since_inspection;
    if (!read_locked(stock_handle, stock, stock_extension)) {
      if (abort_flag) *abort_flag = 1;
      return -1;
    }
    stock->receipts_since_inspection = receipts;
  } else {
    stock_rec current = *stock;
    if (!read_locked(stock_handle, &current, nullptr)) return -1;
  }
  const int decimals = StockQtyDecimals(stock);
  const double q = vemoround(quantity, decimals, 0);
  switch (letter[0]) {
    case 'F':
      if (OnOrderDiagOn()) OnOrderDiagLog(stock, "fifo_in", "", 1, 0, stock->on_order_qty, -q);
      stock->on_order_qty = vemoround(stock->on_order_qty - q, decimals, 0);
      if (stock->on_order_qty < 0 && !MasterOrDA0651()) {
        StockShow("onoqty_error", StockKeyText(stock).c_str());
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
    case 'R': add_to_slot(stock, 7, q, decimals); break;
    case 'T': add_to_slot(stock, 4, q, decimals); break;
    case 'V': add_to_slot(stock, 0, -q, decimals); break;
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
  if (!inspected && !(status_codes && held))
    stock->inspection_qty = vemoround(stock->inspection_qty + q, decimals, 0);
  if (ARewrite(stock_handle, stock, sizeof *stock, 1) < 0 || !read_locked(stock_handle, stock, nullptr)) {
    if (abort_flag && MasterOrDA0651()) *abort_flag = 1;
    return -1;
  }
  if (status_codes) ReceiptStatusQuantities(stock, held, q, record, lot_no);
  return 0;
}
