// An empty line inserted before the current row, and the insert taken back.
#include "src/orderlines/inserts/line_insert.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/lines/oi_line_array.h"
#include "src/cyclor/oi/lines/oi_line_paging.h"
#include "src/cyclor/oi/lines/oi_line_texts.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/datafile/extensions/extension.h"
#include "src/orderlines/inserts/line_display_sequence.h"
#include "src/orderlines/line_keys.h"
#include "src/orderlines/line_steps/line_transaction.h"
#include "src/salesledger/customer_internal.h"

namespace {

constexpr int kInsertLineInstance = 2;

// One number shared by all callers: mode 2 of line_rows_first sets it, and the other modes return
// whatever the last mode 2 call left, 0 before the first.
int& kept_first_line() {
  static int line_number = 0;
  return line_number;
}

std::string row_key(int row) {
  char key[17] = {};
  oi_saved_fields(row, key, 1);
  return key;
}

void show_page_again(order_ctx* order, line_ctx* line, int after_line) {
  oi_clear_rows(order->first_row, order->last_row, line->toggle);
  oi_show_rows(order->first_row, order->last_row, order->show_margin, order->files->opdet, order->header->status[0],
               order->header, order->currency, line->item_text, after_line, order->unit_mode, line->toggle,
               order->orig_orders, customer_internal(order->customer_ext));
}

}  // namespace

int line_rows_first(const line_ctx* line, int mode) {
  if (mode != 2) return kept_first_line();
  int number = 0;
  const std::string first = row_key(1);
  char before[17] = {};
  if (line->page > 1 && !first.empty()) {
    // Positions on the page's first line in display order and steps back within the order, whose
    // number is the first 10 characters of the key. If no line is found the number stays 0.
    opdeth_display_position(first.c_str());
    if (opdeth_display_step(first.substr(0, 10).c_str(), "P", before)) number = opdet_key_lineno(before);
  }
  kept_first_line() = number;
  return number;
}

int line_insert(order_ctx* order, line_ctx* line) {
  // Taken before the sequence changes: with the first row current, the new line lands directly
  // before it, and a later step back would find the new line instead of the one shown before the
  // page.
  const int before = line_rows_first(line, 2);
  char new_key[17];
  std::snprintf(new_key, sizeof new_key, "%s", next_line_key(order->header->order_no));
  // The row's saved key still names the current line here; it is replaced by the new key only
  // further down.
  if (attached_lines_renumber(row_key(line->row).c_str(), new_key, 0, 0) != -1) {
    line_tell("error_ins_line");
    return 0;
  }
  oi_new_line_ctx(line, order);
  oi_new_line_defaults(order, line);
  std::memcpy(line->line.order_no, new_key, opdet_key_length);
  oi_saved_fields(line->row, new_key, 2);
  FXSelect(opdet_file, -1);
  if (!FileWritex(opdet_file, kInsertLineInstance, order->files->opdet, &line->line, &line->line_ext, 0, 0,
                  sizeof line->line_ext)) {
    line_tell("error_ins_line");
    return 0;
  }
  // 0 marks the line as new; the cancel below sets -1, the value for a stored line.
  line->reading = 0;
  line->field = 0;
  line->last_line = 0;
  if (line->page < 0) line->page = 1;
  show_page_again(order, line, before);
  // Showing the page again can put the new line in another slot, so it is looked up by key;
  // without a match the row stays as it was.
  for (int slot = order->first_row; slot <= order->last_row; ++slot)
    if (row_key(slot) == new_key) line->row = slot;
  return -1;
}

int line_insert_cancel(order_ctx* order, line_ctx* line) {
  // Mode 1 reuses the number kept earlier instead of stepping through the display sequence again.
  const int before = line_rows_first(line, 1);
  if (attached_lines_renumber(row_key(line->row).c_str(), "", -1, 1) != -1) {
    line_tell("error_del_line");
    return 0;
  }
  --line->row;
  line->reading = -1;
  line->field = 0;
  line->last_line = 0;
  show_page_again(order, line, before);
  // With first_row 1, cancelling on row 1 of page 3 gives row 0, so the page becomes 2 and
  // move_to_end is set.
  if (line->row < order->first_row) {
    --line->page;
    line->move_to_end = 1;
  }
  return -1;
}
