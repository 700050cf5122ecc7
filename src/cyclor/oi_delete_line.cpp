// Deleting the line of the current row.
#include "src/cyclor/oi_delete_line.h"

#include <cstdio>
#include <string>

#include "platform/globals/globals.h"
#include "platform/core/messages.h"
#include "platform/screen/keyboard.h"
#include "src/cyclor/oi_line_amounts.h"
#include "src/cyclor/oi_line_array.h"
#include "src/cyclor/oi_line_summary.h"
#include "src/cyclor/oi_remove_line.h"
#include "src/cyclor/order_context.h"
#include "src/cyclor/stock_context.h"
#include "src/datafile/combined_switches.h"
#include "src/datafile/extension.h"
#include "src/datafile/row_access.h"
#include "src/discounts/bundle_delete.h"
#include "src/orderlines/line_store.h"
#include "src/tax/ec_extension.h"
#include "src/tax/ec_trade.h"
#include "src/tax/legal_paper.h"
#include "src/tax/legal_paper_rows.h"

namespace {

// The product line marked at byte 134 that takes the next line with it.
bool takes_next_line(const order_ctx* order, const opdet_rec& deleted) {
  // All three conditions are needed, so an X on a line outside returned-goods mode, or on one that
  // is not a stock line, takes nothing with it.
  return (order->mode & order_mode::returned_goods) && deleted.line_type[0] == opdet_line_type::stock &&
         deleted.reclaim_code[0] == 'X';
}

// The key of the order's line after the given one; empty when it is the last.
std::string following_line_key(order_ctx* order, const char* line_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", line_key);
  opdet_rec next{};
  opdet_xstruct next_ext{};
  FXSelect(opdet_file, -1);
  // The first read finds the given line and the second steps to the one after it. A failure of
  // either, or a line of another order, gives the empty key.
  if (!readx(opdet_file, order->files->opdet, "D", 1, key, 0, &next, &next_ext, 0, 0, sizeof next_ext) ||
      !readx(opdet_file, order->files->opdet, "N", 1, key, 0, &next, &next_ext, 0, 0, sizeof next_ext) ||
      !opdet_of_order(next, order->header->order_no))
    return "";
  // A line's key is the 14 characters that start at order_no.
  return std::string(next.order_no, 14);
}

}  // namespace

// Returns 0 when the line cannot be read, before the summary is rebuilt. The legal-paper row is
// read ahead of oi_line_to_summary because the summary is made from it too.
int oi_load_stored_line(order_ctx* order, line_ctx* line, const std::string& line_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", line_key.c_str());
  FXSelect(opdet_file, -1);
  if (!readx(opdet_file, order->files->opdet, "D", 1, key, 0, &line->line, &line->line_ext, 0, 0,
             sizeof line->line_ext))
    return 0;
  line->reading = -1;
  lp_read(1, 1, key, 0, &line->line_lp.row, lp_record::order_line);
  oi_line_to_summary(&line->summary, &line->line, order->mode, &line->line_lp, &line->line_ext);
  return 1;
}

// Returns -1 when the line is gone and the last step reports it stored, otherwise 0. The delete
// mark is set only after oi_remove_line succeeds and before linestep_store_last runs.
int oi_erase_line(order_ctx* order, line_ctx* line, stock_context* stock) {
  char key[17];
  std::snprintf(key, sizeof key, "%.14s", line->line.order_no);
  if (ec_trade_active() == -1) ec_extension_delete(key, ec_kind::order_line, 0, 0, "");
  if (!oi_remove_line(order, line, stock)) return 0;
  line->delete_mark = -1;
  return linestep_store_last(order, line, stock) == line_step::stored ? -1 : 0;
}

int oi_delete_line(order_ctx* order, line_ctx* line, stock_context* stock) {
  fkeys(0);
  // A reference to the current line, not a copy: once oi_load_stored_line has run, it shows the
  // following line.
  const opdet_rec& row = line->line;
  // The bundle line and its components take the same path, with one question for the bundle.
  if (opdet_bundle(row) || opdet_bundle_component(row)) {
    const std::string question = fmsg("erase_bundle", 0);
    if (!AConfDel(order->files->opdet, 0, question.c_str())) return 0;
    return bundle_lines_delete(order, line, stock);
  }
  if (!AConfDel(order->files->opdet, 0, nullptr)) return 0;

  // The following key has to be found before the erase, because the search starts by reading the
  // line that is about to go.
  const std::string next_key = takes_next_line(order, row) ? following_line_key(order, row.order_no) : "";
  if (!oi_erase_line(order, line, stock)) return 0;
  oi_clear_row(line->row, line->toggle);
  // The second line goes without another question. Moving to the next row first makes the clearing
  // hit that line's own row, and a failure here still returns -1 because the chosen line is
  // already deleted.
  if (!next_key.empty() && oi_load_stored_line(order, line, next_key)) {
    oi_next_row(order, line);
    if (oi_erase_line(order, line, stock)) oi_clear_row(line->row, line->toggle);
  }
  return -1;
}
