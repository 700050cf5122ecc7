// The kept discount table and its window "discounts".
#include "src/pricing/prices/discount_display.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/screen/forms.h"
#include "src/pricing/units/factor_conversion.h"

namespace {

// Keeps one discount row between the price search and the display, and draws its breaks with a
// pointer at the one reached. discount_display_prepare replaces the kept table and formats its
// texts; discount_breaks_display then compares the line's value with the thresholds and fills the
// form. The table and the window state are static and shared by the calls, so prepare must come
// before a display that is to show anything. Closing the display also drops the table.
constexpr const char* kDiscountDisplayForm = "discounts";
constexpr int kOriginal = 1, kByValue = 2, kStockQuantity = 4, kLineQuantity = 8;

struct KeptTable {
  // This alone tells whether a table is held; count may be 0 while one is.
  char type = ' ';  // blank: no table held
  int flags = 0;
  int qty_decimals = 0;
  double unit_factor = 1;
  char unit_op[2] = "*";
  int count = 0;
  std::string threshold_text[discount_breaks];
  std::string value_text[discount_breaks];
  double threshold[discount_breaks] = {};
  std::string type_message, unit, value_title, break_title;
};

struct Window {
  bool open = false;
  // Stays set when the form is closed, so the form's limits are read once per run.
  bool limits_read = false;
  // First and last screen row of the break list, and the row beyond which the reached break makes
  // the list scroll.
  int first = 1, last = 1, scroll = 1;
};

KeptTable& kept() {
  static KeptTable table;
  return table;
}

Window& window() {
  static Window w;
  return w;
}

// The format must take its precision through an asterisk, as decimals is passed before the value.
std::string number_text(const char* format, int decimals, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, decimals, value);
  return buffer;
}

std::string message(const std::string& key) { return fmsg(key.c_str(), 0); }

void open_window() {
  Window& w = window();
  const KeptTable& t = kept();
  if (!w.open) {
    openform(kDiscountDisplayForm);
    w.open = true;
  }
  // The titles are written on each display, not just on opening, because another table may have
  // been prepared while the form stayed open.
  putfield(kDiscountDisplayForm, "break_mess", t.break_title.c_str(), "perc_mess", t.value_title.c_str(),
           "disc_type_mess", t.type_message.c_str(), "disc_unit", t.unit.c_str(), 0);
  if (!w.limits_read) {
    w.limits_read = true;
    int first = 1, last = 1;
    if (fieldenq(kDiscountDisplayForm, nullptr, "qty_break", nullptr, nullptr, nullptr, nullptr, &first, &last,
                 nullptr)) {
      w.first = first;
      w.last = std::min(last, 9);
    }
    char roll[16] = {};
    getinitval(kDiscountDisplayForm, "start_roll", roll, sizeof roll);
    const int start_roll = std::atoi(roll);
    // Without a start_roll setting, scrolling begins two rows above the last: with last 9 at row
    // 7.
    w.scroll = start_roll ? start_roll : w.last - 2;
  }
}

// The value compared with the thresholds, as the search compared it.
double compared_value(const KeptTable& t, double orig_qty_line, double orig_qty_stock,
                      double qty_line, double qty_stock, double list_lu) {
  double value;
  switch (t.flags & (kOriginal | kByValue | kStockQuantity | kLineQuantity)) {
    case kByValue: value = qty_line * list_lu; break;
    case kByValue | kOriginal: value = orig_qty_line * list_lu; break;
    case kStockQuantity: value = qty_stock; break;
    case kStockQuantity | kOriginal: value = orig_qty_stock; break;
    case kLineQuantity | kOriginal: value = orig_qty_line; break;
    // Takes in the line quantity flag alone, no flags, and combinations not listed above, such as
    // by value together with stock quantity.
    default: value = qty_line; break;
  }
  // The thresholds are kept as the row holds them, so the value is brought to the row's unit
  // before the comparison.
  return factor_unconvert_c(value, t.qty_decimals, t.unit_factor, t.unit_op);
}

// Writes one screen row: the fields of the other set blank first, so that
// fields sharing columns end with the texts of the set shown.
void put_row(int element, bool highlighted, const std::string& message_text,
             const std::string& threshold, const std::string& value) {
  const char* mark_left = highlighted ? ">" : " ";
  const char* mark_right = highlighted ? "<" : " ";
  const std::vector<std::pair<const char*, std::string>> normal = {
      {"message", highlighted ? "" : message_text},
      {"qty_break", highlighted ? "" : threshold},
      {"discount", highlighted ? "" : value},
      {"qty_pointer", " "},
      {"qty_pointer2", " "}};
  const std::vector<std::pair<const char*, std::string>> marked = {
      {"hi_message", highlighted ? message_text : ""},
      {"qty_break_hi", highlighted ? threshold : ""},
      {"discount_hi", highlighted ? value : ""},
      {"hi_qty_pointer", highlighted ? mark_left : ""},
      {"hi_qty_pointer2", highlighted ? mark_right : ""}};
  // Blank texts go out in the first pass and filled ones in the second. In one pass, a blank from
  // the marked set could wipe out a text just written to the same columns.
  for (bool filled : {false, true})
    for (const auto* set : {&normal, &marked})
      for (const auto& [field, text] : *set) {
        const bool has_text = text.find_first_not_of(' ') != std::string::npos;
        if (has_text == filled) putarray(kDiscountDisplayForm, field, element, text.c_str(), 0);
      }
}

}  // namespace

void discount_display_prepare(const discount_matrix_rec* row, int flags, double unit_factor,
                              const char* unit_op, int qty_decimals, int price_decimals) {
  KeptTable& t = kept();
  // Cleared before the tests below, so a null row or a type without breaks also removes the
  // previous table.
  t = KeptTable{};
  if (!row) return;
  const char type = row->type[0];
  if (type == '4' || type == '6' || type == '7' || type == '\0' || type == ' ') return;
  t.type = type;
  t.flags = flags;
  t.qty_decimals = qty_decimals;
  t.unit_factor = unit_factor;
  t.unit_op[0] = unit_op && unit_op[0] ? unit_op[0] : '*';
  // The table ends at the first break whose threshold and value are both 0, or when it is full. A
  // threshold of 0 with a value still counts as a break.
  while (t.count < discount_breaks &&
         !(row->threshold[t.count] == 0 && row->value[t.count] == 0)) {
    const int i = t.count++;
    t.threshold[i] = row->threshold[i];
    t.threshold_text[i] = number_text("%-20.*f", 2, row->threshold[i]);
    // Type "3" holds prices, shown with the price decimals. For the other types the sign is turned
    // and up to five significant digits are shown, so a stored -12.5 appears as 12.5.
    t.value_text[i] = type == '3' ? number_text("%-20.*f", price_decimals, row->value[i])
                                  : number_text("%-20.*g", 5, -row->value[i]);
  }
  t.type_message = message(std::string("disc_type_mess") + type);
  char unit[7];
  std::snprintf(unit, sizeof unit, "%-6.6s", row->unit);
  t.unit = unit;
  t.value_title = message(type == '2' ? "disc_value" : type == '3' ? "disc_sp_price" : "disc_percentage");
  t.break_title = message(type == '5' ? "disc_value_brk" : "disc_quantity_brk");
}

void discount_breaks_display(double orig_qty_line, double orig_qty_stock, double qty_line,
                             double qty_stock, double list_lu) {
  const KeptTable& t = kept();
  // With no table held, a window left from an earlier line is closed, so that it does not show
  // another row's breaks.
  if (t.type == ' ') {
    if (window().open) {
      closform(kDiscountDisplayForm);
      window().open = false;
    }
    return;
  }
  open_window();
  const Window& w = window();
  const double value = compared_value(t, orig_qty_line, orig_qty_stock, qty_line, qty_stock, list_lu);
  int reached = -1;
  // Stops at the first threshold above the value, which relies on ascending thresholds. With 10,
  // 50 and 100, a value of 60 reaches index 1 and a value of 5 leaves -1.
  for (int i = 0; i < t.count && t.threshold[i] <= value; ++i) reached = i;

  // Table rows run from -1 ("no_discount") to count ("max_discount"); with a
  // value of 0 the first screen row shows break 0.
  const int offset = value == 0 ? 0 : -1;
  const int rows = w.last - w.first + 1;
  // The breaks, the "max_discount" row and, when offset is -1, the "no_discount" row.
  const int table_rows = t.count + 1 - offset;
  int shift = 0;
  // The screen row the reached break would have without scrolling.
  const int reached_row = reached + w.first - offset;
  // With screen rows 1 to 5, scroll 3 and 6 breaks there are 8 table rows. Break 3 would stand on
  // row 5, so the shift is 2 and it appears on row 3. The second bound stops the list once its
  // last row is on screen.
  if (table_rows > rows && reached_row > w.scroll)
    shift = std::min(reached_row - w.scroll, table_rows - rows);
  // Every screen row is written, also those past the end of the table, whose empty texts clear
  // what an earlier table left there.
  for (int j = w.first; j <= w.last; ++j) {
    const int row = j - w.first + offset + shift;
    std::string note, threshold, amount;
    if (row == -1)
      note = message("no_discount");
    else if (row == t.count)
      note = message("max_discount");
    else if (row >= 0 && row < t.count)
      threshold = t.threshold_text[row], amount = t.value_text[row];
    // When the last break is reached, the "max_discount" row is marked along with it.
    const bool highlighted = (row >= 0 && row == reached) || (row == -1 && reached == -1) ||
                             (row == t.count && reached == t.count - 1);
    put_row(j, highlighted, note, threshold, amount);
  }
}

void discount_display_close() {
  if (window().open) {
    closform(kDiscountDisplayForm);
    window().open = false;
  }
  // After this a display call shows nothing until a new table is prepared.
  kept() = KeptTable{};
}
