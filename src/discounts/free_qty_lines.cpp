// Deleting generated free-of-charge lines and their history rows.
#include "src/discounts/free_qty_lines.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dbi.h"
#include "src/cyclor/oi_line_summary.h"
#include "src/cyclor/oi_stock_allocation.h"
#include "src/cyclor/oi_stock_locking.h"
#include "src/cyclor/order_context.h"
#include "src/cyclor/order_line.h"
#include "src/cyclor/order_line_history.h"
#include "src/cyclor/stock_context.h"
#include "src/datafile/row_access.h"

namespace {

constexpr int history_instance = 2;
constexpr int line_instance = 1;

// The next history row at or after the key (by key 2) whose key 2 starts
// with the first `length` characters of the prefix; 1 found.
int next_history_row(const std::string& prefix, std::size_t length, opdeth_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", prefix.c_str());
  if (FileRead(opdeth_file, history_instance, "D", 2, key, 1, row, 0) != 1) {
    std::snprintf(key, sizeof key, "%s", prefix.c_str());
    if (FileRead(opdeth_file, history_instance, "N", 2, key, 1, row, 0) != 1) return 0;
  }
  return std::strncmp(row->display_key, prefix.c_str(), length) == 0 ? 1 : 0;
}

int reversal_mode(int document_flags) {
  if (document_flags & 2) return allocation_mode::remove;
  if (document_flags & 8) return allocation_mode::reissue_credit;
  return allocation_mode::receive_sale;
}

// Gives back the generated line's stock effect; 0 when the stock row could
// not be read under lock.
int reverse_allocation(order_ctx* order, const line_ctx* line, stock_context* stock, const opdet_rec& generated,
                       int mode) {
  line_ctx copy = *line;
  copy.line = generated;
  copy.reading = -1;  // an existing line: its summary is what it holds
  const line_lp_area no_lp{};
  oi_line_to_summary(&copy.summary, &copy.line, order->mode, &no_lp, &copy.line_ext);
  std::snprintf(stock->key, sizeof stock->key, "%-2.2s%-20.20s", generated.warehouse, generated.product);
  if (!oi_lock_stock(order->files->stock, &stock->row, stock->key, 0)) return 0;
  oi_allocate_line(order, &copy, stock, mode);
  if (mode == allocation_mode::remove) ARewrite(order->files->stock, &stock->row, sizeof stock->row, 0);
  dbi_unlock(order->files->stock, 0);
  return 1;
}

}  // namespace

int line_history_delete(const char* key) {
  const std::size_t length = std::strlen(key) <= 10 ? 10 : 14;
  char prefix[20];
  std::snprintf(prefix, sizeof prefix, "%-*.*s", static_cast<int>(length), static_cast<int>(length), key);
  int erased = 0;
  opdeth_rec row{};
  while (next_history_row(prefix, length, &row)) {
    if (FileDelete(opdeth_file, history_instance) != 1) break;
    ++erased;
  }
  FileUnlock(opdeth_file, history_instance);
  return erased;
}

int free_qty_lines_delete(const char* entity_key, int order_level, int document_flags, int* back_orders,
                          order_ctx* order, const line_ctx* line, stock_context* stock) {
  char prefix[20];
  if (order_level == 1)
    std::snprintf(prefix, sizeof prefix, "%-10.10s~~~~", entity_key);
  else
    std::snprintf(prefix, sizeof prefix, "%-14.14s", entity_key);
  const bool forward_order = order->header && order->header->status[0] == '1';
  const int mode = reversal_mode(document_flags);
  int erased = 0;
  opdeth_rec history{};
  // Each pass finds the first remaining row: an erased row is never met
  // again, a skipped one (generated line missing) is stepped over.
  std::string from = prefix;
  std::string skipped;
  while (next_history_row(from, 14, &history)) {
    const std::string found(history.display_key, strnlen(history.display_key, sizeof history.display_key));
    if (found == skipped) break;  // the read did not move past a skipped row
    char line_key[121];
    std::snprintf(line_key, sizeof line_key, "%-14.14s", history.line_key);
    opdet_rec generated{};
    if (FileRead(opdet_file, line_instance, "D", 1, line_key, 1, &generated, 0) != 1) {
      FileUnlock(opdeth_file, history_instance);
      skipped = found;
      from = found + '\x01';  // just past this row's key
      continue;
    }
    const bool back_order = generated.order_line_status[0] == 'B';
    if (back_order || generated.qty_allocated != 0 || generated.qty_despatched != 0 || forward_order) {
      if (!reverse_allocation(order, line, stock, generated, mode)) {
        FileUnlock(opdet_file, line_instance);
        FileUnlock(opdeth_file, history_instance);
        return -1;
      }
    }
    if (back_order && back_orders) --*back_orders;
    FileDelete(opdet_file, line_instance);
    // The history row is read again: the stock work may have moved its handle.
    char again[121];
    std::snprintf(again, sizeof again, "%.19s", history.display_key);
    if (FileRead(opdeth_file, history_instance, "D", 2, again, 1, &history, 0) == 1)
      FileDelete(opdeth_file, history_instance);
    ++erased;
  }
  FileUnlock(opdeth_file, history_instance);
  return erased;
}
