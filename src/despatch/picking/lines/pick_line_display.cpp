// The line display of the order chosen for a picking list.
#include "src/despatch/picking/lines/pick_line_display.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/common/units/unit_conversion.h"
#include "src/datafile/access/row_access.h"
#include "src/despatch/picking/pick_reads.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/picking/pick_writers.h"
#include "src/stock/rows/stock_key.h"

namespace {

// Shows the lines of the chosen order in the arrays of a form and lets the operator page through
// them before answering whether to go on. position_lines puts a key into both opdet.m and
// run.line_row, next_order_line reads on from there, and fill_row turns the row read into one row
// of the form. The key of each filled row is kept in run.line_keys, and the next page starts from
// the one at run.last_row. Rows count from 0 in the run and from 1 on the form.
constexpr const char* pick_line_display_form = "individual";
constexpr int most_rows = 20;

// The rows of a page less one: the highest row index from 0.
int page_last(const pick_run& run) { return run.rows_high - run.rows_low; }

// Positions opdet.m before the first line whose key is not below the given
// one (an order number, or the key of the last line shown).
void position_lines(pick_run& run, const char* key) {
  char position[opdet_key_length + 1];
  std::snprintf(position, sizeof position, "%-14.14s", key);
  if (!pick_position(run.opdet_handle, position, 1)) fpopmsg("lines_unreadable", dbi_error_text(), 0);
  // next_order_line takes its key from the front of line_row, so the new key must be there too and
  // not only in the handle's position. The other fields of the row stay as they were until the
  // next read.
  std::memcpy(&run.line_row, position, opdet_key_length);
}

// The next line of the chosen order with its extension; false at the end
// of the order's lines or at a failed read.
bool next_order_line(pick_run& run) {
  char key[opdet_key_length + 1];
  std::snprintf(key, sizeof key, "%-14.14s", reinterpret_cast<const char*>(&run.line_row));
  return pick_read_line(run, run.opdet_handle, "N", key) >= 0 &&
         std::memcmp(run.line_row.order_no, pick_order_number(run).c_str(), 10) == 0;
}

// The stock record's unit (with multiple units) and decimals for the line
// while it is shown; nothing is written back.
void line_stock_unit(pick_run& run) {
  opdet_rec& line = run.line_row;
  char key[kStockKeyLength + 1];
  set_stock_key(key, line.warehouse, line.product);
  // Without a stock record the line keeps its own unit and decimals.
  if (ARead(run.stock_handle, readmode::exact, key, 1, lockflag::none, &run.stock_row, sizeof run.stock_row) < 0)
    return;
  const std::string stock_unit = field_text(run.stock_row.unit, sizeof run.stock_row.unit);
  if (stock_unit.empty()) return;
  if (run.multi_unit > 0) {
    std::memset(line.unit, 0, sizeof line.unit);
    std::memcpy(line.unit, stock_unit.data(), std::min<std::size_t>(stock_unit.size(), 6));
  }
  // The line's own decimals win; the stock record's digit only fills a blank.
  if (blank_text(line.qty_dec, 1) && !blank_text(run.stock_row.qty_decimals, 1)) {
    line.qty_dec[0] = run.stock_row.qty_decimals[0];
    line.qty_dec[1] = '\0';
  }
}

std::string pick_line_display_quantity_text(const pick_run& run, double quantity) {
  char text[32];
  std::snprintf(text, sizeof text, run.qty_format, quantity);
  return text;
}

// Row index i (from 0) filled from the line in line_row.
void fill_row(pick_run& run, int i) {
  opdet_rec& line = run.line_row;
  std::snprintf(run.line_keys[i], sizeof run.line_keys[i], "%-14.14s", line.order_no);
  std::snprintf(run.line_products[i], sizeof run.line_products[i], "%s",
                field_text(line.product, sizeof line.product).c_str());
  line_stock_unit(run);
  char decimals[2] = {line.qty_dec[0], '\0'};
  unit_decimals(run.multi_unit > 0 ? 1 : 0, field_text(line.unit, sizeof line.unit).c_str(), line.qty_dec, decimals,
                run.qty_decimals);
  // The decimals digit is written into the format itself at index 5, so this must come before the
  // quantity texts of the row are made.
  run.qty_format[5] = line.qty_dec[0];
  const std::string ordered = pick_line_display_quantity_text(run, line.qty_ordered);
  const std::string despatched = pick_line_display_quantity_text(run, line.qty_despatched);
  std::string outstanding, to_pick, back_order;
  const double total = pick_run_outstanding(run);
  if (run.back_orders_on) {
    // The total includes the back-ordered part: a total of 9 with 3 back-ordered shows 6 to pick,
    // 3 back-ordered and 9 outstanding.
    run.pick_qty = total - run.back_pick_qty;
    to_pick = pick_line_display_quantity_text(run, run.pick_qty);
    back_order = pick_line_display_quantity_text(run, run.back_pick_qty);
    outstanding = pick_line_display_quantity_text(run, run.pick_qty + run.back_pick_qty);
  } else {
    to_pick = pick_line_display_quantity_text(run, total);
    outstanding = to_pick.substr(0, 21);
    back_order = " ";
  }
  const int element = i + 1;
  putarray(pick_line_display_form, "wh_prod", element, run.line_products[i], "units", element,
           field_text(line.unit, sizeof line.unit).c_str(), "description", element,
           field_text(line.description, sizeof line.description).c_str(), "qty_ord", element, ordered.c_str(),
           "qty_des", element, despatched.c_str(), "qty_os", element, outstanding.c_str(), "qty_pick", element,
           to_pick.c_str(), "bo_qty_pick", element, back_order.c_str(), 0);
}

// Clears the kept product and key as well as the form, since select_details takes an empty first
// product as a page without lines.
void empty_row(pick_run& run, int i) {
  run.line_products[i][0] = '\0';
  run.line_keys[i][0] = '\0';
  const int element = i + 1;
  putarray(pick_line_display_form, "wh_prod", element, "", "units", element, "", "description", element, "", "qty_ord", element, "",
           "qty_des", element, "", "qty_os", element, "", "qty_pick", element, "", "bo_qty_pick", element, "", 0);
}

bool is_type(const opdet_rec& line, char type) { return line.line_type[0] == type; }

}  // namespace

// The operator's answer is not returned but left in the function key, through Getfnkey.
void get_details(pick_run& run) {
  run.gosub.enter("get_details");
  run.gosub.call("setup_details", [&] { setup_details(run); });
  run.gosub.call("select_details", [&] { select_details(run); });
  allowkey(fkey::abandon, fkey::accept, 0);
  *Getfnkey() = poplist(fmsg("ok_to_update", 0), 0);
  allowkey(0);
}

void setup_details(pick_run& run) {
  run.gosub.enter("setup_details");
  popup(fmsg("wait", 0), 0);
  int low = 0, high = 0;
  arraylim(pick_line_display_form, "wh_prod", &low, &high);
  // The form's limits become indexes from 0, with most_rows as the ceiling: limits 1 and 25 give 0
  // and 19.
  run.rows_low = (low < 2 ? 1 : low) - 1;
  run.rows_high = (high > most_rows ? most_rows : high) - 1;
  run.line_row_no = 0;
  position_lines(run, pick_order_number(run).c_str());
  while (next_order_line(run)) {
    if (!is_type(run.line_row, opdet_line_type::stock) && !is_type(run.line_row, opdet_line_type::service)) continue;
    if (run.line_row_no <= page_last(run)) fill_row(run, run.line_row_no);
    ++run.line_row_no;
  }
  // The count becomes the index of the last line: 25 lines on a page of 20 give 24, cut to 19 in
  // last_row; 3 lines give 2, and an order with no such lines gives -1.
  --run.line_row_no;
  run.last_row = std::min(run.line_row_no, page_last(run));
  for (int i = run.line_row_no + 1; i <= page_last(run); ++i) run.line_products[i][0] = '\0';
  popdown();
}

void select_details(pick_run& run) {
  run.gosub.enter("select_details");
  allowkey(fkey::accept, fkey::f3, fkey::f6, 0);
  run.chosen_row = 0;
  for (;;) {
    fkeys(fmsg("display_individ", 0), 0);
    int chosen = run.chosen_row + 1;
    const int key = choose(pick_line_display_form, "wh_prod", run.rows_low + 1, run.last_row + 1, &chosen);
    run.chosen_row = chosen - 1;
    if (key == fkey::accept) break;
    if (key == fkey::f3) {
      position_lines(run, pick_order_number(run).c_str());
      run.gosub.call("display_lines", [&] { display_lines(run); });
    } else if (key == fkey::f6) {
      // With no row shown last_row is -1 and there is no key to go on from, so the walk starts at
      // the order number instead.
      const bool page_shown = run.last_row >= 0;
      position_lines(run, page_shown ? run.line_keys[run.last_row] : pick_order_number(run).c_str());
      run.gosub.call("display_lines", [&] { display_lines(run); });
      if (page_shown && run.line_products[0][0] == '\0') {
        position_lines(run, pick_order_number(run).c_str());
        run.gosub.call("display_lines", [&] { display_lines(run); });
      }
    } else {
      bell();
    }
  }
  allowkey(0);
}

void display_lines(pick_run& run) {
  run.gosub.enter("display_lines");
  run.line_row_no = 0;
  // The page is tested before the read, so a full page reads no line beyond its last row.
  while (run.line_row_no <= page_last(run) && next_order_line(run)) {
    if (!is_type(run.line_row, opdet_line_type::stock)) continue;
    fill_row(run, run.line_row_no);
    ++run.line_row_no;
  }
  --run.line_row_no;
  for (int i = run.line_row_no + 1; i <= page_last(run); ++i) empty_row(run, i);
  // This is -1 when the page found no line, which select_details tests before it uses a kept key.
  run.last_row = run.line_row_no;
  run.chosen_row = 0;
}
