// Deleting generated free-of-charge lines with their stock effect and
// line-history rows.
#include "src/discounts/free_lines/free_qty_lines.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/audit/stock_deferral.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/oi/lines/oi_line_summary.h"
#include "src/cyclor/oi/stock/oi_stock_allocation.h"
#include "src/cyclor/oi/stock/oi_stock_locking.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/row_access.h"
#include "src/discounts/line_history.h"
#include "src/stock/updates/pending_stock_updates.h"
#include "src/stock/queues/queue_allocation.h"
#include "src/stock/rows/stock_key.h"
#include "src/cyclor/oi/upper_calls.h"
#include "src/orderlines/upper_calls.h"

namespace {

constexpr int free_qty_lines_line_instance = 2;

int reversal_mode(int document_flags) {
  if (document_flags & 0x0002) return allocation_mode::remove;
  if (document_flags & 0x0008) return allocation_mode::reissue_credit;
  return allocation_mode::receive_sale;
}

bool queue_costing(const order_ctx* order) {
  return order->cost_method && (order->cost_method[0] == 'L' || order->cost_method[0] == 'F');
}

// Takes the generated line's quantities off its stock row (held under
// lock): straight onto the row, or through the pending stock updates when
// stock changes are deferred. Its batch allocations go with them. A list
// the caller started keeps the change for the caller to apply with its own
// (applied here as well, it would count twice); one started here is
// applied and ended at once. False when the stock row could not be changed.
bool remove_from_row(order_ctx* order, line_ctx* generated, stock_context* stock) {
  const opdet_rec& row = generated->line;
  if (queue_costing(order) && row.qty_allocated > 0) {
    char reference[16];
    std::snprintf(reference, sizeof reference, "S%.14s", row.order_no);
    DeallocateBatches(reference, "op", &stock->row, "", row.qty_allocated, "", "", -1, -1);
  }
  if (!DeferStockUpdates()) {
    oi_allocate_line(order, generated, stock, allocation_mode::remove);
    return row_changed(ARewrite(order->files->stock, &stock->row, sizeof stock->row, 0), "stock row of a free line");
  }
  if (StockUpdatesStarted()) {
    oi_allocate_line(order, generated, stock, allocation_mode::remove);
    return true;
  }
  StartStockUpdates();
  oi_allocate_line(order, generated, stock, allocation_mode::remove);
  const bool applied = ApplyStockUpdates() == 0;
  EndStockUpdates();
  return applied || document_failed("stock row of a free line not changed");
}

// Gives back the generated line's stock effect; 0 (the document failed)
// when its stock row could not be read under lock or not be changed, or the
// stock work did not complete (it may have begun its transaction again).
int reverse_stock(order_ctx* order, const opdet_rec& line, int mode) {
  line_ctx generated{};
  generated.line = line;
  generated.reading = -1;  // an existing line: its summary is what it holds
  generated.demand_updated = generated.demand_ask = -1;
  const line_lp_area no_lp{};
  oi_line_to_summary(&generated.summary, &generated.line, order->mode, &no_lp, &generated.line_ext);
  stock_context stock{};
  set_stock_key(stock.key, line.warehouse, line.product);
  if (!oi_lock_stock(order->files->stock, &stock.row, stock.key, 0))
    return document_failed("stock row of a free line not available") ? 1 : 0;
  const bool changed = mode == allocation_mode::remove ? remove_from_row(order, &generated, &stock)
                                                       : oi_allocate_line(order, &generated, &stock, mode) == 1;
  dbi_unlock(order->files->stock, 0);
  if (!changed) document_failed("stock of a free line not given back");
  return changed ? 1 : 0;
}

}  // namespace

int free_qty_lines_delete(const char* entity_key, int order_level, int document_flags, int* back_orders,
                          order_ctx* order) {
  const std::string earning = order_level == 1 ? order_earning_key(entity_key) : std::string(entity_key);
  const bool forward_order = order->header->status[0] == '1';
  const int mode = reversal_mode(document_flags);
  int erased = 0;
  generated_line_rows rows(earning.c_str());
  opdeth_rec history{};
  while (rows.next(&history)) {
    char line_key[121];
    std::snprintf(line_key, sizeof line_key, "%-14.14s", history.line_key);
    opdet_rec generated{};
    // A line no longer there is passed over; one another user holds, or a
    // read that fails, fails the document rather than leave the line behind
    // without its history row.
    if (!FileRead(opdet_file, free_qty_lines_line_instance, "D", 1, line_key, 1, &generated, 0)) {
      if (!row_read(*Geterrcode(), "free line")) return -1;
      continue;
    }
    const bool back_order = opdet_back_order(generated);
    if (back_order || generated.qty_allocated != 0 || generated.qty_despatched != 0 || forward_order) {
      if (!reverse_stock(order, generated, mode)) {
        FileUnlock(opdet_file, free_qty_lines_line_instance);
        return -1;
      }
      // The stock work may have read other lines through the same instance.
      if (!FileRead(opdet_file, free_qty_lines_line_instance, "D", 1, line_key, 1, &generated, 0)) {
        if (!row_read(*Geterrcode(), "free line")) return -1;
        continue;
      }
    }
    if (back_order && back_orders) --*back_orders;
    FXSelect(opdet_file, -1);
    if (!row_changed(file_status(FileDeletex(opdet_file, free_qty_lines_line_instance, -1, line_key, 1)), "free line")) return -1;
    if (!rows.erase()) return -1;
    ++erased;
  }
  return erased;
}

namespace {
// Provided to the order-input library: the free lines of a line erased.
[[maybe_unused]] const bool free_qty_lines_delete_provided_to_oi =
    oi_upper_calls().free_qty_lines_delete.provide(free_qty_lines_delete);
}  // namespace

namespace {
// Provided to the order lines: the free lines of a line erased.
[[maybe_unused]] const bool free_qty_lines_delete_provided_to_orderlines =
    orderlines_upper_calls().free_qty_lines_delete.provide(free_qty_lines_delete);
}  // namespace
