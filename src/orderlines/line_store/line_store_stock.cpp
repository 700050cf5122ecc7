// The stock work that follows the store of an order line in order entry.
#include "src/orderlines/line_store/line_store_stock.h"

#include <cstdio>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/screen/keyboard.h"
#include "src/audit/header_audit.h"
#include "src/audit/stock_deferral.h"
#include "src/cyclor/oi/oi_currency.h"
#include "src/cyclor/oi/stock/oi_stock_allocation.h"
#include "src/cyclor/oi/stock/oi_stock_effects.h"
#include "src/cyclor/oi/stock/oi_stock_locking.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/oi/stock/oi_line_questions.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/line_steps/order_lines_entry.h"
#include "src/orderlines/stock/stock_error.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

bool queue_costing(const order_ctx* order) {
  return order->cost_method && (order->cost_method[0] == 'L' || order->cost_method[0] == 'F');
}

bool stock_installed(const order_ctx* order) { return order->modules && order->modules->stock; }

// The header goes back with its legal-paper row and its audit rows, the
// order is committed and a new transaction holds the header again. A
// commit that fails has rolled the line back: the run ends, saying so.
void commit_order(order_ctx* order, line_ctx* line) {
  line_entry_header_rewrite(order);
  if (dbi_commitx() < 0) aborterr(fmsg("transaction_not_committed", dbi_error_text(), 0));
  if (dbi_beginx() < 0) aborterr(fmsg("transaction_not_begun", dbi_error_text(), 0));
  oi_reread_order_line(order, line, true);
}

// Reads the row of the stock context's key: unlocked under deferred stock
// updates, else with lock. A failure ends the run.
void read_stock_row(order_ctx* order, stock_context* stock) {
  const int handle = order->files->stock;
  if (!DeferStockUpdates()) {
    if (!oi_lock_stock(handle, &stock->row, stock->key, 0)) stock_error_exit(-2);
    return;
  }
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s", stock->key);
  const int status = ARead(handle, 1, key, 1, 0, &stock->row, sizeof stock->row);
  if (status < 0) stock_error_exit(status);
}

}  // namespace

void line_cost_queue_allocation(order_ctx* order, line_ctx* line, stock_context* stock) {
  if (!MasterOrDA0651() || !queue_costing(order)) return;
  const opdet_rec& row = line->line;
  if (row.line_type[0] != opdet_line_type::stock || row.qty_allocated <= 0 || opdet_bundle_component(row)) return;
  commit_order(order, line);
  fkeys(0);
  // The row is committed: it cannot be stored again. Its batch allocation,
  // put off within the row loop (oi_line_questions.h), waits with the new
  // transaction rolled back, and only the allocation is run again in the
  // next one, on the header read again. The line stands under its key
  // now (a line typed into an insert under the inserted line's, whatever
  // the line counter): the allocation is made under that number, which the
  // routine takes less one here.
  for (;;) {
    line_question_rerun_possible(true);
    (void)oi_batch_allocate(&line->line, stock, order->header->order_no, order->files->stock,
                            line->reading == -1 ? -1 : 0, opdet_lineno(row) - 1, row.qty_allocated - row.qty_despatched,
                            line->summary.qty_moved, stock->key, line->summary.stock_key,
                            order->header->date_required);
    line_question_rerun_possible(false);
    // A question of the automatic allocation may be waiting too.
    if (!line_question_waiting()) break;
    dbi_abortx();
    line_question_ask_waiting();
    if (dbi_beginx() < 0) aborterr(fmsg("transaction_not_begun", dbi_error_text(), 0));
    // The line stands stored (committed): read as another user may have
    // left it, a new line's as much as an existing one's.
    oi_reread_order_line(order, line, true);
  }
}

void line_stock_update(order_ctx* order, line_ctx* line, stock_context* stock) {
  const opdet_rec& row = line->line;
  if (line->reading != -1 || line->summary.line_type[0] != opdet_line_type::stock || stock->no_update) return;
  if ((order->mode & (order_mode::standard_order | order_mode::quotation)) || !stock_installed(order)) return;
  if (opdet_bundle(row)) return;
  std::snprintf(stock->key, sizeof stock->key, "%-22.22s", line->summary.stock_key);
  read_stock_row(order, stock);
  oi_line_decimals(order, line);
  if (!(order->mode & (order_mode::returned_goods | order_mode::load_bundle)))
    oi_allocate_line(order, line, stock, allocation_mode::remove_previous);
  if (DeferStockUpdates() && opdet_bundle_component(row)) return;
  // A stock row that cannot be rewritten ends the run, as one that cannot be
  // read does: the row's open transaction is rolled back with it.
  if (ARewrite(order->files->stock, &stock->row, sizeof stock->row, 0) < 0) stock_error_exit(*Geterrcode());
  dbi_unlock(order->files->stock, 0);
}
