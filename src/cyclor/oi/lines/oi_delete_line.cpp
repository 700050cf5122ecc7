// Deleting the line of the current row.
#include "src/cyclor/oi/lines/oi_delete_line.h"

#include <cstdio>
#include <string>

#include "platform/globals/globals.h"
#include "platform/core/output/messages.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/lines/oi_line_array.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/oi/lines/oi_line_summary.h"
#include "src/cyclor/oi/lines/oi_remove_line.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/oi/stock/oi_stock_allocation.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/cyclor/oi/upper_calls.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/salesledger/customer_internal.h"
#include "src/tax/ec/ec_extension.h"
#include "src/tax/ec/ec_trade.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "src/orderlines/original_orders/original_order_link_rows.h"
#include "src/orderlines/original_orders/original_order_part_row.h"
#include "src/orderlines/line_store/line_step_results.h"

namespace {

// The product line marked at byte 134 that takes the next line with it.
bool takes_next_line(const order_ctx* order, const opdet_rec& deleted) {
  return (order->mode & order_mode::returned_goods) && deleted.line_type[0] == opdet_line_type::stock &&
         deleted.reclaim_code[0] == 'X';
}

// The key of the order's line after the given one; empty when it is the
// last. False when the lines could not be read (told, and the open
// transaction failed): the pair is not split.
bool following_line_key(order_ctx* order, const char* line_key, std::string* following) {
  following->clear();
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", line_key);
  opdet_rec next{};
  opdet_xstruct next_ext{};
  for (const char* mode : {"D", "N"}) {
    FXSelect(opdet_file, -1);
    if (readx(opdet_file, order->files->opdet, mode, 1, key, 0, &next, &next_ext, 0, 0, sizeof next_ext)) continue;
    const int status = *Geterrcode();
    if (row_read(status, "order line")) return true;
    tell_system_error_after_transaction(status);
    return false;
  }
  if (opdet_of_order(next, order->header->order_no)) *following = std::string(next.order_no, 14);
  return true;
}

// Lets the operator pick the part of the row's original line to delete and
// reads its order's header; false when nothing was picked or that order is
// past despatch ("oo_del_status").
bool pick_original_part(order_ctx* order, line_ctx* line) {
  char key[17];
  std::snprintf(key, sizeof key, "%.14s", line->line.order_no);
  orig_part_row_rec part{};
  if (!oi_upper_calls().orig_line_pick(&part, order->files->opdet, order->files->oporigx, order->files->opsect, key,
                                       &line->line, &line->line_ext, -1))
    return false;
  const ophead_rec original = *order->header;
  oi_upper_calls().orig_order_header_read(order->files->ophead, key, order->header, 0);
  if (order->header->status[0] > ophead_status::despatch_note_sent) {
    fpopmsg("oo_del_status", 0);
    *order->header = original;
    return false;
  }
  return oi_load_stored_line(order, line, key) != 0;
}

// After a part line is gone: its order closed when it has no link left, the
// row showing what is left of the original line (or the comment that keeps
// its place), and the context back on the original order.
void after_original_part_deleted(order_ctx* order, line_ctx* line, const oporigx_rec& link) {
  opdet_rec rest{};
  opdet_xstruct rest_ext{};
  char rest_key[15], next_key[15];
  char marker = ' ';
  if (!oi_upper_calls().orig_line_after_part_gone(order->files->ophead, order->files->oporigx, order->files->opdet,
                                                  order->files->opsect, link.line_key, link.original_line, &rest,
                                                  rest_key, next_key, &marker, &rest_ext)) {
    oi_clear_row(line->row, line->toggle);
    std::snprintf(rest_key, sizeof rest_key, "%.14s", link.original_line);
  }
  char saved[17];
  std::snprintf(saved, sizeof saved, "%s", link.original_line);
  oi_saved_fields(line->row, saved, 2);
  oi_show_row(order->unit_mode, &rest, order->currency, line->row, order->show_margin, order->header->status[0],
              nullptr, line->toggle, &rest_ext, order->orig_orders, customer_internal(order->customer_ext));
  if (marker != ' ') putarray(oi_line_form(), "back_ind", line->row, std::string(1, marker).c_str(), 0);
  oi_load_stored_line(order, line, rest_key);
  char number[11];
  std::snprintf(number, sizeof number, "%.10s", link.original_line);
  oi_upper_calls().orig_order_resolve(order->files->oporigx, number, 1);
  oi_upper_calls().orig_order_header_read(order->files->ophead, number, order->header, 0);
}

}  // namespace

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

int oi_erase_line(order_ctx* order, line_ctx* line, stock_context* stock) {
  char key[17];
  std::snprintf(key, sizeof key, "%.14s", line->line.order_no);
  if (ec_trade_active() == -1) ec_extension_delete(key, ec_kind::order_line, 0, 0, "");
  if (!oi_remove_line(order, line, stock)) return 0;
  line->delete_mark = -1;
  return oi_upper_calls().linestep_store_last(order, line, stock) == line_step::stored ? -1 : 0;
}

bool oi_delete_line_confirmed(order_ctx* order, line_ctx* line) {
  fkeys(0);
  const bool original_orders = order->orig_orders && line->line.order_no[0] != '\0';
  if (original_orders && !pick_original_part(order, line)) return false;
  const opdet_rec& row = line->line;
  if (opdet_bundle(row) || opdet_bundle_component(row)) {
    const std::string question = fmsg("erase_bundle", 0);
    return AConfDel(order->files->opdet, 0, question.c_str()) != 0;
  }
  if (!AConfDel(order->files->opdet, 0, nullptr)) return false;
  // The removal's period-demand question is asked now, with no transaction open.
  oi_removal_demand_question(order, line);
  return true;
}

int oi_delete_line(order_ctx* order, line_ctx* line, stock_context* stock) {
  return oi_delete_line_confirmed(order, line) ? oi_delete_confirmed_line(order, line, stock) : 0;
}

int oi_delete_confirmed_line(order_ctx* order, line_ctx* line, stock_context* stock) {
  const bool original_orders = order->orig_orders && line->line.order_no[0] != '\0';
  const opdet_rec& row = line->line;
  if (opdet_bundle(row) || opdet_bundle_component(row)) return oi_upper_calls().bundle_lines_delete(order, line, stock);

  std::string next_key;
  if (takes_next_line(order, row) && !following_line_key(order, row.order_no, &next_key)) return 0;
  oporigx_rec link{};
  if (original_orders) {
    char key[21];
    std::snprintf(key, sizeof key, "%.14s", row.order_no);
    // A link that cannot be read is no "no link": the original order's
    // upkeep would be skipped, so the line stays.
    *Geterrcode() = dbstatus::ok;
    if (!oi_upper_calls().origx_read(origx_type::exact, 1, order->files->oporigx, key, &link)) {
      const int status = *Geterrcode();
      link = oporigx_rec{};
      if (!row_read(status, "original-order link")) {
        tell_system_error_after_transaction(status);
        return 0;
      }
    }
  }
  if (!oi_erase_line(order, line, stock)) return 0;
  if (original_orders && link.line_key[0])
    after_original_part_deleted(order, line, link);
  else
    oi_clear_row(line->row, line->toggle);
  // The line the returned line takes with it goes too, or neither does: 0
  // has the row's transaction rolled back with both lines in it.
  if (!next_key.empty() && oi_load_stored_line(order, line, next_key)) {
    oi_next_row(order, line);
    if (!oi_erase_line(order, line, stock)) return 0;
    oi_clear_row(line->row, line->toggle);
  }
  return -1;
}
