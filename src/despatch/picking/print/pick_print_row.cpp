// The row step of the picking-list print.
#include "src/despatch/picking/print/pick_print_row.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/common/screens/spool_tickover.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/picking/print/pick_print_lines.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/pricing/units/line_units.h"

namespace {

// Turns the row in run.pick_row into text and totals in run.print and then into a printed line
// block. The print loop starts the row, runs its breaks, makes its values, throws a page if one is
// due and then prints the line. That order matters: the breaks clear the group totals and set
// comp_is_service, which the values rely on, and set_batch needs the allocation reference made at
// the start. The fixed fields are bound once for the whole print, so these steps write into the
// same buffers for each row.
constexpr int order_header_file = 44;

// The cast matters because tolower is undefined for a negative char other than EOF.
char pick_print_row_lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Reads at most width characters, so a record field without a terminator can be copied; the result
// is cut to the target's size and ended.
void copy_field(char* out, size_t size, const char* text, size_t width) {
  std::snprintf(out, size, "%.*s", static_cast<int>(width), text);
}

// Fills the section texts of the row. A row without a link, or a print without sections, gets a
// cleared record and so blank texts.
void read_section(pick_run& run) {
  pick_print_state& p = run.print;
  if (run.sections_on && orig_link_of_line(run.oporigx_handle, run.pick_row.line_ref, p.section_link) != 0) {
    // Rows that share a link reuse the section read before, so the table is read again only when
    // the link changes.
    if (std::strcmp(p.section_link, p.last_section_link) != 0) {
      std::snprintf(p.last_section_link, sizeof p.last_section_link, "%s", p.section_link);
      char key[sizeof p.section_link];
      std::memcpy(key, p.section_link, sizeof key);
      if (opsect_read(1, 1, run.opsect_handle, key, &p.section_row) == 0) p.section_row = {};
    }
  } else {
    std::snprintf(p.last_section_link, sizeof p.last_section_link, "%s", p.section_link);
    p.section_row = {};
  }
  const size_t link_length = std::strlen(p.section_link);
  // The section is the part of the link after its first ten characters. The length test keeps the
  // pointer inside the text when the link is shorter.
  copy_field(p.section, sizeof p.section, link_length > 10 ? p.section_link + 10 : "", 10);
  for (int i = 0; i < 4; ++i) copy_field(p.sect_desc[i], sizeof p.sect_desc[i], p.section_row.description[i], 61);
  copy_field(p.sect_status, sizeof p.sect_status, p.section_row.status, 1);
  copy_field(p.sect_prom, sizeof p.sect_prom, p.section_row.promise_date, 10);
  copy_field(p.sect_due, sizeof p.sect_due, p.section_row.due_date, 10);
  copy_field(p.sect_ship, sizeof p.sect_ship, p.section_row.shipped_date, 10);
}

// Runs for rows that count in the totals, after read_stock has filled the stock row and
// product_break has set comp_is_service.
void weight_and_volume(pick_run& run) {
  pick_print_state& p = run.print;
  const oppick_rec& row = run.pick_row;
  if (!p.comp_is_service) {
    const auto& stock = run.stock_row;  // packed: its dimensions are read by index, never through a pointer
    // Quantity times the three dimensions: 5 pieces of 2 by 3 by 0.5 make 15. A missing stock
    // record was cleared, so it gives 0.
    p.line_volume = row.list_qty * stock.dimensions[0] * stock.dimensions[1] * stock.dimensions[2];
    pick_figure_text(p.volume, sizeof p.volume, run.volume_format, p.line_volume);
    p.comp_volume_total += p.line_volume;
    p.list_volume_total += p.line_volume;
    p.line_weight = row.list_qty * run.stock_row.weight;
  } else {
    // A service has no volume: its field is emptied and no volume total moves.
    p.volume[0] = '\0';
    char key[21];
    std::snprintf(key, sizeof key, "%-20.20s", row.product);
    // A service that is not there weighs nothing on the list; one that
    // cannot be read is told at the end of the print as well.
    opserv_rec service{};
    const int status = ARead(run.opserv_handle, readmode::exact, key, 1, lockflag::none, &service, sizeof service);
    if (!dbstatus::no_row(status)) pick_print_read_ended(run, status);
    p.line_weight = status >= 0 ? row.list_qty * service.weight : 0.0;
  }
  pick_figure_text(p.weight, sizeof p.weight, run.weight_format, p.line_weight);
  p.comp_weight_total += p.line_weight;
  // The list totals run on through the group breaks and feed the tail block; the comp totals start
  // again with each group.
  p.list_weight_total += p.line_weight;
}

// Sets the row's figures in its own order unit; despatch_unit may replace them afterwards. A
// finished row prints negative figures and returns nothing to the totals.
void quantities(pick_run& run) {
  pick_print_state& p = run.print;
  const oppick_rec& row = run.pick_row;
  const int trans_dp = pick_trans_decimals(row);
  p.bo_pick_on = 0;
  if (row.pick_status[0] == pick_status::finished) {
    // A finished row prints one figure: with back orders on and a back order of 3 it shows -3 as
    // the back-order pick, otherwise its listed quantity negated.
    if (run.back_orders_on && row.back_order_qty > 0.0) {
      std::snprintf(p.bo_pick_msg, sizeof p.bo_pick_msg, "%-10.10s", fmsg("back_order_pick", nullptr));
      pick_figure_text(p.bo_pick_qty, sizeof p.bo_pick_qty, run.qty_format, -row.back_order_qty);
      p.bo_pick_on = 1;
    } else {
      pick_figure_text(p.pick_qty, sizeof p.pick_qty, run.qty_format, -row.list_qty);
    }
    pick_decimals_text(p.trans_qty, sizeof p.trans_qty, trans_dp, -row.trans_qty);
  } else {
    pick_figure_text(p.pick_qty, sizeof p.pick_qty, run.qty_format, row.list_qty);
    if (run.back_orders_on) {
      std::snprintf(p.bo_pick_msg, sizeof p.bo_pick_msg, "%-10.10s", fmsg("back_order_pick", nullptr));
      pick_figure_text(p.bo_pick_qty, sizeof p.bo_pick_qty, run.qty_format, row.back_order_qty);
      // Both texts are filled here, and this flag decides which of them pick_row_line binds.
      p.bo_pick_on = row.back_order_qty > 0.0 ? 1 : 0;
    }
    pick_decimals_text(p.trans_qty, sizeof p.trans_qty, trans_dp, row.trans_qty);
    p.comp_pick_total += row.list_qty + (run.back_orders_on ? row.back_order_qty : 0.0);
    // Adds the figure as printed, so the total agrees with the paper and the same amount can be
    // taken out again by despatch_unit or grp_lines.
    p.comp_desp_total += pick_text_number(p.trans_qty);
    if (run.da0450_on) weight_and_volume(run);
  }
  // comp_total uses these decimals once the group has ended, so the group's last row decides them.
  p.desp_decimals = trans_dp;
  copy_field(p.trans_unit, sizeof p.trans_unit, row.trans_unit, 6);
}

// The quantity the row prints: its back-order or its pick quantity,
// negative for a row that no longer counts.
double printed_quantity(const pick_run& run) {
  const pick_print_state& p = run.print;
  return pick_text_number(p.bo_pick_on ? p.bo_pick_qty : p.pick_qty);
}

// Runs after quantities, whose printed figure it converts, and relies on run.status being the
// result of read_stock.
void despatch_unit(pick_run& run) {
  pick_print_state& p = run.print;
  oppick_rec& row = run.pick_row;
  if (run.multi_unit > 0 && run.status >= 0 && pick_converts_to_despatch_unit(run.stock_row.unit_kind) &&
      despatch_conversion_check(printed_quantity(run), &p.conv_qty, &p.conv_decimals, -1, &run.stock_row)) {
    const double before = pick_text_number(p.trans_qty);
    pick_decimals_text(p.trans_qty, sizeof p.trans_qty, p.conv_decimals, p.conv_qty);
    copy_field(row.trans_unit, sizeof row.trans_unit, run.stock_row.despatch_unit, 6);
    copy_field(p.trans_unit, sizeof p.trans_unit, run.stock_row.despatch_unit, 6);
    // Swaps the row's share of the total instead of adding to it: if 24 order units become 2
    // despatch units, 24 goes out and 2 comes in. Finished rows were never added, so they are left
    // out.
    if (row.pick_status[0] != pick_status::finished) p.comp_desp_total += pick_text_number(p.trans_qty) - before;
  }
  // A missing stock record was marked 'S' by read_stock, so such a row shows the indicator too.
  if (run.stock_row.serial_flag[0] == 'S')
    std::snprintf(p.serial_indicator, sizeof p.serial_indicator, "%.79s", fmsg("serial_indicator", nullptr));
  else
    p.serial_indicator[0] = '\0';
}

void pick_print_row_bind(pick_run& run, const char* field, const char* buffer) {
  // The count goes up before it is used, so the row's first field takes the number after the last
  // one bound.
  usefield(++run.print.field_count, field, 0, buffer, "");
}

void read_print_header(pick_run& run, bool clear_on_failure) {
  pick_print_state& p = run.print;
  char key[13];
  std::snprintf(key, sizeof key, "%-10.10s", run.pick_row.line_ref);
  const int status =
      ARead(FileHandle(order_header_file, 1), readmode::exact, key, 1, lockflag::none, &p.print_header, sizeof p.print_header);
  // A missing header is no failure of the print. A success passes through here as well and is
  // ignored, since only negative statuses are kept.
  if (!dbstatus::no_row(status)) pick_print_read_ended(run, status);
  if (status < 0 && clear_on_failure) p.print_header = {};
  copy_field(p.cust_code, sizeof p.cust_code, p.print_header.customer, 8);
  copy_field(p.cust_name, sizeof p.cust_name, p.print_header.address[0], 33);
  copy_field(p.del_method, sizeof p.del_method, p.print_header.delmeth_code, 10);
}

const char* line_block(char bundle_mark, bool batch) {
  if (bundle_mark == 'D') return batch ? "batch_line_bd" : "detail_line_bd";
  if (bundle_mark == 'H') return batch ? "batch_line_bh" : "detail_line_bh";
  return batch ? "batch_line" : "detail_line";
}

// Chooses between a line for this row with its own batch and a line grouped by grp_lines. Mode 'A'
// gives each row its own line, 'T' does so for batch flags 'B' and 'F', and 'S' for
// serial-numbered stock. A row without a warehouse goes this way in any mode.
bool takes_batch_path(const pick_run& run) {
  const char mode = run.batch_info_mode;
  return mode == 'A' || !run.pick_row.stock_wh[0] ||
         (mode == 'T' && (run.stock_row.batch_flag[0] == 'B' || run.stock_row.batch_flag[0] == 'F')) ||
         (mode == 'S' && run.stock_row.serial_flag[0] == 'S');
}

}  // namespace

void pick_row_start(pick_run& run) {
  // "S", the ten-character order number and the four-character line number make 15 characters. A
  // shorter reference is padded with blanks to that length, ready for the allocation key in
  // set_batch.
  run.alloc_ref = "S" + std::string(run.pick_row.line_ref, strnlen(run.pick_row.line_ref, 14));
  run.alloc_ref.resize(15, ' ');
  // The count starts at 1 and goes up after use, so the first row shows 1.
  run.rows_spooled_text = std::to_string(run.print.rows_spooled++);
  spool_tickover_count(run.rows_spooled_text.c_str());
}

void pick_row_values(pick_run& run) {
  pick_print_state& p = run.print;
  const oppick_rec& row = run.pick_row;
  read_section(run);
  copy_field(p.sales_order, sizeof p.sales_order, row.line_ref, 10);
  copy_field(p.so_detail, sizeof p.so_detail, row.line_ref + 10, 4);
  copy_field(p.seqno, sizeof p.seqno, row.seqno, 4);
  // Position 5 in a format like "%-20.2f" is the digit for the decimals. It must be set before
  // quantities writes its texts; a row without a digit leaves the format as it is.
  if (row.qty_dp[0]) run.qty_format[5] = row.qty_dp[0];
  // The stock record comes first, because quantities needs its weight and dimensions and
  // despatch_unit its conversion code.
  run.gosub.call("read_stock", [&] { read_stock(run); });
  quantities(run);
  if (row.stock_wh[0])
    despatch_unit(run);
  else
    p.serial_indicator[0] = '\0';
}

void pick_row_line(pick_run& run) {
  pick_print_state& p = run.print;
  // Going back to the fixed count lets this row's fields take the places of the previous row's, so
  // the list does not grow and no back-order field lingers.
  p.field_count = p.fixed_field_count;
  const bool detail = pick_print_row_lower(run.print_list) == 'd';
  const bool batches = pick_print_row_lower(run.show_batches) == 'y';
  if (p.bo_pick_on) {
    pick_print_row_bind(run, "bo_pick_msg", p.bo_pick_msg);
    pick_print_row_bind(run, "bo_pick_qty", p.bo_pick_qty);
  } else {
    pick_print_row_bind(run, "pick_qty", p.pick_qty);
    if (batches && detail) {
      pick_print_row_bind(run, "batch", p.batch);
      pick_print_row_bind(run, "lot_no", p.lot_no);
      pick_print_row_bind(run, "expiry_date", p.expiry_date);
      pick_print_row_bind(run, "inspected", p.inspected);
    }
    if (run.stock_row.serial_flag[0] == 'S') {
      pick_print_row_bind(run, "serial_number", p.serial_number);
      pick_print_row_bind(run, "serial_indicator", p.serial_indicator);
    }
  }
  // A summary prints no line, but the fields bound above still set the count that comp_total
  // passes on with its block.
  if (!detail) return;
  if (!batches) {
    read_print_header(run, false);
    run.gosub.call("set_stat", [&] { set_stat(run); });
    printout(line_block(run.pick_row.bundle_mark, false), p.field_count);
    return;
  }
  if (run.queue_method[0] == 'L' || run.queue_method[0] == 'F') read_print_header(run, true);
  if (takes_batch_path(run)) {
    // The batch check may change the letter, so the note is made after it.
    run.gosub.call("set_batch", [&] { set_batch(run); });
    run.gosub.call("set_stat", [&] { set_stat(run); });
  } else {
    run.gosub.call("set_stat", [&] { set_stat(run); });
    // same_group compares the following rows with these two values, so they must be set before
    // grp_lines reads on.
    copy_field(p.group_line_no, sizeof p.group_line_no, run.pick_row.line_ref + 10, 4);
    p.group_status = run.pick_row.pick_status[0];
    run.gosub.call("grp_lines", [&] { grp_lines(run); });
    // The grouped rows may come from several batches, so the line must not show the batch left by
    // an earlier row.
    run.gosub.call("clr_batch_line", [&] { clr_batch_line(run); });
  }
  printout(line_block(run.pick_row.bundle_mark, true), p.field_count);
}
