// Storing an order line.
#include "src/orderlines/line_store.h"

#include <cstdio>
#include <cstring>

#include "platform/core/dbi.h"
#include "platform/globals/globals.h"
#include "src/cyclor/oi_line_amounts.h"
#include "src/cyclor/oi_stock_effects.h"
#include "src/cyclor/order_context.h"
#include "src/cyclor/stock_context.h"
#include "src/datafile/extension.h"
#include "src/datafile/row_access.h"
#include "src/orderlines/original_order_links.h"
#include "src/orderlines/original_order_stored_line.h"
#include "src/tax/ec_extension.h"
#include "src/tax/ec_trade.h"
#include "src/tax/legal_paper.h"
#include "src/tax/legal_paper_rows.h"

namespace {

constexpr int line_instance = 2;

// Only a line already on file (reading -1) can be deleted, so a new line falls through to the
// write. For a sales order the line type decides and delete_mark is ignored; for other orders it
// is the reverse.
bool to_be_deleted(const order_ctx* order, const line_ctx* line) {
  if (line->reading != -1) return false;
  if (order->mode & order_mode::sales_order) return line->line.line_type[0] == opdet_line_type::deleted;
  return line->delete_mark == -1;
}

// Deletes the stored line of the key with its extension and memo rows.
int delete_line(order_ctx* order, const char* key) {
  oi_queue_memo_delete(key);
  const int handle = order->files->opdet;
  char key_text[121];
  std::snprintf(key_text, sizeof key_text, "%s", key);
  opdet_rec stored{};
  opdet_xstruct stored_ext{};
  FXSelect(opdet_file, -1);
  // The delete is tried only once the row has been read by its key; a failure of either gives 0,
  // which the caller passes on as a failed store.
  if (!readx(opdet_file, handle, "D", 1, key_text, 1, &stored, &stored_ext, 0, 0, sizeof stored_ext)) return 0;
  return FileDeletex(opdet_file, line_instance, handle, key_text, 1) ? -1 : 0;
}

}  // namespace

// Answers -1 when the line was written, rewritten or deleted and 0 when that failed. The stock
// context is not used.
int line_store(order_ctx* order, line_ctx* line, stock_context*) {
  opdet_rec& row = line->line;
  const bool existing = line->reading == -1;
  char key[32];
  // The key is ten characters of order number and four of line number. With last_line 4, a new
  // line of order "A100" gets "A100", six blanks and "   5".
  if (existing)
    std::snprintf(key, sizeof key, "%.14s", row.order_no);
  else
    std::snprintf(key, sizeof key, "%-10.10s%4d", order->header->order_no, line->last_line + 1);
  oi_saved_fields(line->row, key, 2);

  if (to_be_deleted(order, line)) {
    line->delete_mark = 0;
    const int deleted = delete_line(order, key);
    // The cross references go only after the line itself is gone, so a failed delete leaves them
    // in place.
    if (deleted) origx_delete(order->files->oporigx, key);
    return deleted;
  }

  const int handle = order->files->opdet;
  FXSelect(opdet_file, -1);
  if (existing) {
    if (FileRewritex(opdet_file, line_instance, handle, &row, &line->line_ext, nullptr, 0, sizeof line->line_ext) < 0)
      return 0;
    lp_write(lp_write_rewrite, 1, &line->line_lp.row, lp_record::order_line);
    orig_link_store(order, row, line->section, orig_link::amended_line);
  } else {
    opdet_set_key(row, order->header->order_no, line->last_line + 1);
    if (!FileWritex(opdet_file, line_instance, handle, &row, &line->line_ext, 0, 0, sizeof line->line_ext)) return 0;
    // Counted only after the write succeeded, so a failed line leaves its number free for the next
    // attempt.
    ++line->last_line;
    // The legal-paper row takes its key from the line, which has one only since opdet_set_key
    // above.
    std::memcpy(line->line_lp.row.key, row.order_no, sizeof line->line_lp.row.key);
    lp_write(lp_write_new, 1, &line->line_lp.row, lp_record::order_line);
    orig_link_store(order, row, line->section, orig_link::new_line);
  }
  // A comment carries no trade statistics.
  if (opdet_comment(row) && ec_trade_active() == -1) ec_extension_delete(key, ec_kind::order_line, 0, 0, "");
  return -1;
}

int linestep_store(order_ctx* order, line_ctx* line, stock_context* stock) {
  opdet_rec& row = line->line;
  // Unless the ordered quantity is kept, 10 ordered with 6 despatched is stored as 6 ordered.
  if (line->ordered_qty_kept != -1) {
    row.qty_ordered = row.qty_despatched;
    row.unit_qty_ordered = row.unit_qty_despatched;
  }
  return line_store(order, line, stock) ? line_step::stored : line_step::back_four;
}

int linestep_store_line(order_ctx* order, line_ctx* line, stock_context* stock) {
  opdet_rec& row = line->line;
  // A negative cost on a service line is a percentage off the net price: cost -40 at net price 200
  // becomes 200 - 80 = 120. Zero or positive costs stay as they are.
  if (opdet_service(row) && !to_be_deleted(order, line) && row.cost < 0) {
    const double percent = -row.cost;
    row.cost = row.net_price - percent / 100 * row.net_price;
  }
  if (!line_store(order, line, stock)) return line_step::back_four;
  // Reached only when the line was stored; the failure return above skips this unlock.
  if (order->modules && order->modules->stock) dbi_unlock(order->files->stock, 0);
  return line_step::stored;
}

int linestep_store_last(order_ctx* order, line_ctx* line, stock_context* stock) {
  return (order->mode & order_mode::sales_order) ? linestep_store_line(order, line, stock)
                                                  : linestep_store(order, line, stock);
}
