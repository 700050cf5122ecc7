// Removing an order line.
#include "src/cyclor/oi/lines/oi_remove_line.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/common/lines/line_texts.h"
#include "src/cyclor/oi/upper_calls.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/oi/stock/oi_stock_allocation.h"
#include "src/cyclor/oi/stock/oi_stock_locking.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/cyclor/rows/order_line_project.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/access/prefix_delete.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/stock/queues/line_lots.h"
#include "src/stock/stock_settings.h"
#include "src/release/demand_supply_rows.h"

namespace {

// Reads the stock row of the line as it was before editing: 1, or 0 when
// another user holds it on the transactional path.
int read_stock_row(order_ctx* order, stock_context* stock) {
  const int handle = order->files->stock;
  *Geterrcode() = dbi_unlock(handle, 0);
  // On this path a failed lock goes to stock_error_exit and is not reported as 0; only the
  // transactional path below can tell the caller that the row is held elsewhere.
  if (!MasterOrDA0651()) {
    if (!oi_lock_stock(handle, &stock->row, stock->key, 0)) oi_upper_calls().stock_error_exit(-2);
    return 1;
  }
  const int lock = (order->mode & 0x0001) ? 0 : 1;
  char key[121];
  // Pads or cuts the key to exactly 22 characters: a two-character key is followed by 20 blanks.
  std::snprintf(key, sizeof key, "%-22.22s", stock->key);
  const int status = ARead(handle, 1, key, 1, lock, &stock->row, sizeof stock->row);
  // Status -8 counts as a held row only when a lock was asked for. In mode 0x0001 the row is read
  // without a lock, and -8 then goes to the error exit like other negative results.
  if (status == -8 && lock) {
    // The line's transaction is open: told once it has ended, so that no
    // pop-up stands while the order's rows are held.
    tell_after_transaction("record_locked", field_text(stock->key, 22).c_str(), 0);
    return 0;
  }
  if (status < 0) oi_upper_calls().stock_error_exit(-2);
  return 1;
}

int give_back_stock(order_ctx* order, line_ctx* line, stock_context* stock) {
  opdet_rec& row = line->line;
  // Uses the key saved in the summary, because the product or warehouse on the row may have been
  // edited since. Going by the row would give the quantity back to the wrong stock record. The
  // context's own key is overwritten.
  std::snprintf(stock->key, sizeof stock->key, "%-22.22s", line->summary.stock_key);
  if (!read_stock_row(order, stock)) return 0;
  if (order->mode & 0x0002) {
    line->demand_updated = line->demand_ask = -1;
    return oi_allocate_line(order, line, stock, allocation_mode::withdraw) == -2 ? 0 : 1;
  }
  const int mode = (order->mode & 0x0008) ? allocation_mode::reissue_credit : allocation_mode::receive_sale;
  const char digit = stock->row.qty_decimals[0];
  // The product's decimals are a single digit character: '2' gives 2, while a blank or other
  // character falls back to the company setting.
  const int decimals = digit >= '0' && digit <= '9' ? digit - '0' : stock_settings.qty_dec;
  // Rounding comes before the zero test, so a despatched quantity that rounds to zero at the
  // product's decimals causes no stock movement. The rounded figure stays in the row.
  row.qty_despatched = vemoround(row.qty_despatched, decimals, 0);
  if ((order->mode & 0x0200) || row.qty_despatched == 0) return 1;
  const bool names_document = (UsingProject("DA0611") || UsingDA0263()) && (order->mode & (0x0800 | 0x1000));
  // In these modes stock was to move only for lines marked with a lower-case y, so an unmarked
  // line has nothing to give back and counts as done.
  if (names_document && line->line_ext.update_stk[0] != 'y') return 1;
  // -2: the transaction was started again, or the operator gave up a
  // receipt; either way the line stays as it was.
  return oi_allocate_line(order, line, stock, mode) == -2 ? 0 : 1;
}

}  // namespace

int oi_remove_line(order_ctx* order, line_ctx* line, stock_context* stock) {
  opdet_rec& row = line->line;
  const bool value_only = std::strncmp(row.unit, "*value", 6) == 0;
  // Stock is given back first, while the row still has its type and quantities, which are wiped
  // further down. A return of 0 here also comes before any side row is deleted. In mode 0x0001
  // without 0x0010, a line whose unit is "*value" skips the stock step.
  if (row.line_type[0] == 'P' && order->modules && order->modules->stock &&
      ((order->mode & 0x0010) || ((order->mode & 0x0001) && !value_only)))
    if (!give_back_stock(order, line, stock)) return 0;
  line->locked_step = -1;
  stock->no_update = 0;
  // Only sales order entry empties the row. In the other modes its type, quantities and amounts
  // stay for the caller.
  if (order->mode & 0x0002) {
    row.line_type[0] = 'D';
    row.qty_ordered = row.qty_allocated = row.qty_despatched = 0;
    row.list_price = row.net_price = row.discount = row.cost = row.weight = 0;
    row.unit_tax_amount = 0;
    row.unit_qty_ordered = row.unit_qty_allocated = row.unit_qty_despatched = 0;
    row.unit_list_price = row.unit_net_price = row.unit_discount = row.unit_cost = 0;
  }
  char line_key[15];
  // The first 14 characters of order_no identify the line in the side tables, and the prefix
  // deletes remove each row whose key starts with them.
  std::snprintf(line_key, sizeof line_key, "%.14s", row.order_no);
  // Side rows go through the data file layer, so their deletes are audited.
  // One that cannot be deleted fails the order's transaction.
  if (SysKeyYes("PR_INSTAL", "10"))
    row_changed(FileDeleteByPrefix(opdetpr_file, 1, line_key, 14), "project rows of the line");
  if (UsingDA0476()) oi_upper_calls().line_fa_templates_drop(line_key);
  if (UsingDA0720()) opxtxt_delete_all(line_key);
  if (UsingDA0740()) line_lots_delete(line_key);
  // The quantity comes from the summary because the row's qty_ordered is already zero in sales
  // order entry; taking it from the row would report a reduction of nothing.
  if (UsingDA0746And0820() && oi_upper_calls().line_back_to_back(*order->header, row))
    oi_upper_calls().write_opdmsup_row(*order->header, order->header_ext, row, line->line_ext,
                                       line->summary.qty_ordered, demand_change::quantity_down);
  if (UsingDA0514And0864()) oi_upper_calls().opheadsc_delete(line_key, 0);
  if (UsingDA0619()) row_changed(FileDeleteByPrefix(opdeth_file, 1, line_key, 14), "history rows of the line");
  return -1;
}
