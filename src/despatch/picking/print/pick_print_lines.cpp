// The print-line subroutines of the picking-list print.
#include "src/despatch/picking/print/pick_print_lines.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/picking/print/pick_sort_table.h"
#include "src/pricing/units/line_units.h"
#include "src/stock/rows/stock_key.h"

namespace {

// Works out the batch, status note, grouped line and group total for the row held in run.pick_row,
// leaving the results as text in run.print for the bound print fields. The status letter links the
// steps: set_batch may change it, set_stat turns it into a note, and grp_lines joins only rows
// that share it. Quantities go into the totals as the row's values are made, so grp_lines takes
// the first row out again before it adds the whole group. Serious read failures are gathered in
// run.print.read_failure, which the print loop tests.
const char* status_note_key(char letter) {
  switch (letter) {
    case 'X': return "line_deleted";
    case 'C': return "line_changed";
    case 'N': return "line_new";
    case 'A': return "line_allocation";
    case 'F': return "line_free";
    case 'G': return "line_batch_gone";
    case 'Q': return "line_batch_qty";
    case 'P':
    case 'B': return "back_order_pick";
    default: return "line_original";
  }
}

// A finished row keeps its letter, because its negative quantities and its place outside the
// totals hang on it. The change is made to the row in memory.
void mark_unless_deleted(oppick_rec& row, char letter) {
  if (row.pick_status[0] != pick_status::finished) row.pick_status[0] = letter;
}

// Compares a row just read with the line being grouped. The caller must have set group_line_no and
// group_status first; bin, warehouse and product come from the last break. One differing value
// ends the group, so two rows of the same order line in bins A1 and A2 print as two lines.
bool same_group(const pick_run& run, const oppick_rec& row) {
  const pick_print_state& p = run.print;
  return std::strncmp(row.list_no, run.list_no.c_str(), 6) == 0 &&
         std::strncmp(row.bin_location, p.last_bin, sizeof row.bin_location) == 0 &&
         std::strncmp(row.line_ref, p.sales_order, 10) == 0 && std::strncmp(row.line_ref + 10, p.group_line_no, 4) == 0 &&
         std::strncmp(row.stock_wh, p.last_warehouse, 2) == 0 &&
         std::strncmp(row.product, p.last_component, sizeof row.product) == 0 && row.pick_status[0] == p.group_status;
}

double row_pick_quantity(const pick_run& run, const oppick_rec& row) {
  return row.list_qty + (run.back_orders_on ? row.back_order_qty : 0.0);
}

}  // namespace

// The match is on the whole code, so "BP" or a lower-case "p" does not convert.
bool pick_converts_to_despatch_unit(const char* code) {
  return *code && (std::strcmp(code, "P") == 0 || std::strcmp(code, "B") == 0 || std::strcmp(code, "PB") == 0);
}

// A digit '3' gives 3; a blank or a letter gives 0.
int pick_trans_decimals(const oppick_rec& row) {
  return std::isdigit(static_cast<unsigned char>(row.trans_dp[0])) ? row.trans_dp[0] - '0' : 0;
}

void pick_figure_text(char* out, int size, const char* format, double value) {
  std::snprintf(out, static_cast<size_t>(size), format, value);
}

// Left-justifies in 20 characters: 12.5 with two decimals gives "12.50" and 15 blanks. A smaller
// buffer cuts the text but still ends it.
void pick_decimals_text(char* out, int size, int decimals, double value) {
  std::snprintf(out, static_cast<size_t>(size), "%-20.*f", decimals, value);
}

// Reading the text back gives the rounded figure on the paper: 2.346 printed with two decimals
// counts as 2.35. Trailing blanks do no harm, and text without a number gives 0.
double pick_text_number(const char* text) { return std::atof(text); }

void read_stock(pick_run& run) {
  run.gosub.enter("read_stock");
  const oppick_rec& row = run.pick_row;
  // This return leaves run.status and run.stock_row as they were, so the unit conversions test the
  // warehouse before they rely on either.
  if (!row.stock_wh[0]) return;
  char key[23];
  set_stock_key(key, row.stock_wh, row.product);
  run.status = ARead(run.stock_handle, readmode::exact, key, 1, lockflag::none, &run.stock_row, sizeof run.stock_row);
  if (run.status >= 0) return;
  // A stock table that fails is kept for the print to tell; the row still
  // prints with every batch detail, as for a missing record.
  if (!dbstatus::no_row(run.status)) pick_print_read_ended(run, run.status);
  run.stock_row = {};
  // With these two marks the row takes the batch path in modes 'T' and 'S' too. run.status stays
  // negative, which keeps the conversion to the despatch unit from using the cleared record.
  run.stock_row.serial_flag[0] = 'S';
  run.stock_row.batch_flag[0] = 'F';
}

void clr_batch_line(pick_run& run) {
  run.gosub.enter("clr_batch_line");
  run.queue_row = {};
  run.alloc_row = {};
  pick_print_state& p = run.print;
  p.inspected[0] = p.expiry_date[0] = p.batch[0] = p.lot_no[0] = p.serial_number[0] = '\0';
}

// Needs run.alloc_ref from pick_row_start and must come before set_stat, which prints the letter
// chosen here.
void set_batch(pick_run& run) {
  run.gosub.enter("set_batch");
  oppick_rec& row = run.pick_row;
  pick_print_state& p = run.print;
  if (row.service_mark == -1.0) {
    run.gosub.call("clr_batch_line", [&] { clr_batch_line(run); });
    return;
  }
  char key[44];
  std::snprintf(key, sizeof key, "%s",
                stock_allocation_key(row.stock_wh, row.product, row.queue_seq, run.alloc_ref.c_str()).c_str());
  char queue_key[29];
  std::snprintf(queue_key, sizeof queue_key, "%s", stock_queue_key(row.stock_wh, row.product, row.queue_seq).c_str());
  const int queue_read =
      ARead(run.stque_handle, readmode::exact, queue_key, 1, lockflag::none, &run.queue_row, sizeof run.queue_row);
  if (queue_read >= 0) {
    p.expiry_day = datchk(run.queue_row.expiry_date);
    // The comparison is strict: a batch that expires on the required day itself still shows its
    // inspection mark. An expiry day of 0 is not compared at all.
    if (p.expiry_day != 0 && p.required_day > p.expiry_day)
      std::snprintf(p.inspected, sizeof p.inspected, "%.20s", fmsg("expired_code", nullptr));
    else
      std::snprintf(p.inspected, sizeof p.inspected, "%.1s", run.queue_row.inspected);
  } else {
    run.queue_row = {};
    p.inspected[0] = '\0';
    // Only a missing entry earns the letter; another failure proves nothing about the batch.
    if (dbstatus::no_row(queue_read)) mark_unless_deleted(row, 'G');
  }
  // These copies also run after a failed read, where the cleared queue row empties the texts left
  // by the row before.
  std::snprintf(p.serial_number, sizeof p.serial_number, "%.20s", run.queue_row.serial_no);
  std::snprintf(p.batch, sizeof p.batch, "%.10s", run.queue_row.batch);
  std::snprintf(p.lot_no, sizeof p.lot_no, "%.10s", run.queue_row.lot_no);
  std::snprintf(p.expiry_date, sizeof p.expiry_date, "%.8s", run.queue_row.expiry_date);
  // A queue table that fails says nothing of the batch: no letter, and the
  // print ends there and tells.
  if (queue_read < 0 && !dbstatus::no_row(queue_read)) {
    run.alloc_row = {};
    return pick_print_read_ended(run, queue_read);
  }
  const int alloc_read =
      ARead(run.stalloc_handle, readmode::exact, key, 1, lockflag::none, &run.alloc_row, sizeof run.alloc_row);
  if (alloc_read < 0 && !dbstatus::no_row(alloc_read)) {
    run.alloc_row = {};
    pick_print_read_ended(run, alloc_read);
  } else if (alloc_read < 0) {
    run.alloc_row = {};
    // A row already marked 'G' keeps that letter, as the lost queue entry explains more than the
    // lost allocation. Otherwise the free quantity decides: for a listed 10, 12 free gives 'F' and
    // 7 free gives 'A'.
    if (row.pick_status[0] != 'G') mark_unless_deleted(row, run.queue_row.qty_free >= row.list_qty ? 'F' : 'A');
  } else if (run.alloc_row.qty_allocated != row.list_qty) {
    mark_unless_deleted(row, 'Q');
  }
}

void pick_print_read_ended(pick_run& run, int status) {
  // The first failure wins, so later ones cannot hide the cause. Keyed reads sift out a missing
  // record before they call this, and a status of 0 or more is ignored here, so callers may pass a
  // success.
  if (status < 0 && status != dbstatus::end_of_file && run.print.read_failure == 0) run.print.read_failure = status;
}

void set_stat(pick_run& run) {
  run.gosub.enter("set_stat");
  std::snprintf(run.print.status, sizeof run.print.status, "%-79.79s",
                fmsg(status_note_key(run.pick_row.pick_status[0]), nullptr));
}

// Expects the walk to stand on the group's first row, with that row's quantities already added to
// the totals. It reads ahead itself, so the main loop does not see the other rows of the group.
void grp_lines(pick_run& run) {
  run.gosub.enter("grp_lines");
  pick_print_state& p = run.print;
  oppick_rec& row = run.pick_row;
  const bool deleted = p.group_status == pick_status::finished;
  if (!deleted) {
    // Takes the first row back out of the totals, since the group's sum goes in below. For rows of
    // 4, 3 and 5 the total goes from 4 to 0 and then to 12.
    p.comp_pick_total -= row_pick_quantity(run, row);
    p.comp_desp_total -= pick_text_number(p.trans_qty);
  }
  p.group_trans = row.trans_qty;
  p.group_qty = row_pick_quantity(run, row);
  // The read that ends the group overwrites run.pick_row, so the last matching row is kept here.
  oppick_rec last = row;
  int status;
  while ((status = pick_sort_next(run.oppick_handle, p.sort_handle, row, p.sort_row)) >= 0 && same_group(run, row)) {
    p.group_qty += row_pick_quantity(run, row);
    p.group_trans += row.trans_qty;
    last = row;
  }
  // The row that broke the group has been read but not printed; stepping back lets the main loop
  // read it again. At the end of the walk there is no such row.
  if (status >= 0) pick_sort_prev(run.oppick_handle, p.sort_handle, row, p.sort_row);
  else pick_print_read_ended(run, status);
  row = last;
  const int trans_dp = pick_trans_decimals(row);
  const double sign = deleted ? -1.0 : 1.0;
  pick_figure_text(p.pick_qty, sizeof p.pick_qty, run.qty_format, sign * p.group_qty);
  pick_decimals_text(p.trans_qty, sizeof p.trans_qty, trans_dp, sign * p.group_trans);
  if (!deleted) p.comp_pick_total += p.group_qty;
  // The conversion is applied to the group's sum, not to its rows one by one, so the rounding
  // happens once.
  if (run.multi_unit > 0 && row.stock_wh[0]) {
    run.gosub.call("read_stock", [&] { read_stock(run); });
    if (run.status >= 0 && pick_converts_to_despatch_unit(run.stock_row.unit_kind) &&
        despatch_conversion_check(pick_text_number(p.pick_qty), &p.conv_qty, &p.conv_decimals, -1, &run.stock_row)) {
      pick_decimals_text(p.trans_qty, sizeof p.trans_qty, p.conv_decimals, p.conv_qty);
      std::snprintf(row.trans_unit, sizeof row.trans_unit, "%.6s", run.stock_row.despatch_unit);
      std::snprintf(p.trans_unit, sizeof p.trans_unit, "%.6s", run.stock_row.despatch_unit);
    }
  }
  // Waits for the conversion, so the total is in the unit that is printed.
  if (!deleted) p.comp_desp_total += pick_text_number(p.trans_qty);
}

void comp_total(pick_run& run) {
  run.gosub.enter("comp_total");
  pick_print_state& p = run.print;
  // The breaks call this before the new row's values are made, so the totals and desp_decimals
  // still belong to the group that ended.
  pick_figure_text(p.comp_total_pick, sizeof p.comp_total_pick, run.qty_format, p.comp_pick_total);
  pick_decimals_text(p.comp_total_desp, sizeof p.comp_total_desp, p.desp_decimals, p.comp_desp_total);
  if (run.da0450_on) {
    pick_figure_text(p.weight, sizeof p.weight, run.weight_format, p.comp_weight_total);
    if (p.comp_is_service)
      p.volume[0] = '\0';
    else
      pick_figure_text(p.volume, sizeof p.volume, run.volume_format, p.comp_volume_total);
  }
  // Taken from the last printed row, because run.pick_row may already hold the first row of the
  // next group.
  const bool bundle_head = p.last_bundle_mark == 'H';
  if (std::tolower(static_cast<unsigned char>(run.print_list)) == 's') {
    // In a summary the total of a bundle head is left out when UsingDA0282 holds, unless the
    // system key OPPICSUMBH says yes.
    if (!(UsingDA0282() && bundle_head && !SysKeyYes("OPPICSUMBH", "00"))) printout("summary_line", p.field_count);
  } else if (std::tolower(static_cast<unsigned char>(run.show_batches)) == 'y') {
    printout(bundle_head ? "batch_total_bh" : "batch_total", p.field_count);
  } else {
    printout(bundle_head ? "total_line_bh" : "total_line", p.field_count);
  }
  // Keeps the total from printing twice: the next close_group for the same row finds 0 and takes
  // its other branch.
  p.group_lines = 0;
}
