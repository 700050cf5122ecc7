// The frame of the reservation summaries.
#include "src/stock/reservations/summary_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/common/browses/project_browse.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/access/file_open.h"
#include "src/stock/queues/reservation_use.h"
#include "src/stock/queues/project_reservations.h"
#include "src/stock/reservations/reservation_codes.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/stock_app.h"
#include "src/tables/projects/project_keys.h"
#include "src/tables/projects/project_tables.h"

// Holds what the reservation summaries have in common: formatting and rounding of quantities,
// checks that tell the user why they fail, and the key loop of the screens. The format string made
// by SummaryQuantityFormat is the one source of the decimals, from which the text, the input mask
// and the rounding are derived. SummaryScreen::run opens the form, shows header and page, then
// waits for keys and hands them to the virtual methods of the derived screen. fill must return the
// count of all lines, not just the page's, because paging depends on it.
std::string QuantityText(const std::string& format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format.c_str(), value);
  return text;
}

std::string QuantityValue(const std::string& format, double value) {
  // The format pads on the right, so 5 in "%-10.2f" is "5.00" with six blanks, and only the four
  // characters are left here.
  return trimmed_right(QuantityText(format, value));
}

namespace {

// The digit of the format's decimals ("%-10.2f": '2'); none without one.
char decimals_digit(const std::string& format) {
  const std::size_t point = format.find('.');
  // A format with no point, or with nothing behind it, counts as '0' decimals. '\0' comes back
  // only when something other than a digit follows the point.
  const char digit = point != std::string::npos && point + 1 < format.size() ? format[point + 1] : '0';
  return digit >= '0' && digit <= '9' ? digit : '\0';
}

}  // namespace

std::string QuantityMask(const std::string& format) {
  const char digit = decimals_digit(format);
  return std::string("N10.") + (digit ? std::string(1, digit) : "");
}

double QuantityRounded(const std::string& format, double value) {
  const char digit = decimals_digit(format);
  // Sums of doubles carry small errors: 0.1 + 0.2 is not equal to 0.3 until both sides are rounded
  // to the same decimals.
  return vemoround(value, digit ? digit - '0' : 0, 0);
}

bool ReadProjectRow(const char* code, prpj_rec* row) {
  *row = prpj_rec{};
  // The row's own code field serves as the search key, so it is packed after the row has been
  // cleared and before the read.
  prpj_key1_pack(row->code, code);
  return prpj_read(row, 0, 1, 'D', 1, row->code) != 0;
}

std::string ProjectDescription(const char* code) {
  prpj_rec row{};
  return ReadProjectRow(code, &row) ? std::string(row.description) : std::string();
}

bool SummariesInUse() {
  if (UsingDA0558()) return true;
  StockShow("proj_not_installed");
  return false;
}

int ReservationRows() {
  const int handle = FileHandle(stresrv_file, 1);
  // The error code is told when it is negative, otherwise the handle itself. The negative handle
  // still goes back, and callers must test it before they read.
  if (handle < 0) StockReadFailed(*Geterrcode() < 0 ? *Geterrcode() : handle);
  return handle;
}

double SummaryFreeStock(const stock_rec& stock, const char* stock_key, double* allocated, double* reserved) {
  int allocated_status = 0, reserved_status = 0;
  const double allocated_qty = StockAllocatedQty(stock_key, &allocated_status);
  const double reserved_qty = StockReservedTotal(stock_key, &reserved_status);
  if (allocated_status != 0) ShowReservationMessage(allocated_status);
  if (reserved_status != 0) ShowReservationMessage(reserved_status);
  if (allocated) *allocated = allocated_qty;
  if (reserved) *reserved = reserved_qty;
  // The result is not held at zero: 10 in stock with 8 allocated and 5 reserved gives -3.
  return stock.qty_in_stock - allocated_qty - reserved_qty;
}

bool CheckReservingProject(const char* project) {
  if (ProjectMayUseReservations(project)) return true;
  StockShow("proj_not_auth", project);
  return false;
}

std::string SummaryQuantityFormat(const stock_rec* stock) {
  int decimals = SysKeyInt("STQTYDEC", "10");
  // The item's own digit wins over the setting: '3' gives 3 and so "%-10.3f".
  if (stock && stock->qty_decimals[0] != ' ' && stock->qty_decimals[0] != '\0')
    decimals = stock->qty_decimals[0] - '0';
  char format[16];
  std::snprintf(format, sizeof format, "%%-10.%df", decimals);
  return format;
}

void SummaryScreen::show_page() {
  total_ = fill(first_);
}

// The cursor over the key fields of the page's lines until an ending key;
// the key, with the line (from 0) under the cursor.
int SummaryScreen::choose_line(int lines, int* line) {
  std::vector<std::vector<char>> buffers;
  for (int i = 0; i < lines; ++i) {
    buffers.emplace_back(line_texts_[i].begin(), line_texts_[i].end());
    // The input fields need writable, terminated text with room behind it. What is typed there is
    // lost with the buffers, so the cursor can move over the keys without changing line_texts_.
    buffers.back().resize(line_texts_[i].size() + 32, '\0');
  }
  std::vector<screen_detail::Arg> fields;
  for (int i = 0; i < lines; ++i)
    for (const screen_detail::Arg& arg :
         screen_detail::arg_list(layout_.key_field, i + 1, buffers[i].data(), layout_.key_format))
      fields.push_back(arg);
  fields.push_back(screen_detail::to_arg(nullptr));
  getarray_list(layout_.form, 1, 1, fields);
  *line = *Getfieldnum() >= 1 && *Getfieldnum() <= lines ? *Getfieldnum() - 1 : 0;
  return *Getgotkey();
}

void SummaryScreen::run() {
  openform(layout_.form);
  useform(layout_.form);
  header("", "", Getsysdate(), Getsystime());
  // Asked once, so that the keys offered, the legend and the handling in the loop agree for as
  // long as the screen is open.
  const bool changes = changes_offered();
  std::vector<int> keys = {fkey::abandon, fkey::f3, fkey::f6, fkey::f7};
  std::string legend = fmsg("f1_exit", 0);
  for (const auto& [key, label] : layout_.navigation) {
    keys.push_back(key);
    legend += std::string("  ") + fmsg(label, 0);
  }
  if (changes) {
    keys.insert(keys.end(), {fkey::f4, fkey::f5, fkey::accept});
    legend += std::string("  ") + fmsg("f4_add", 0) + "  " + fmsg("f5_remove", 0) + "  " + fmsg("f9_modify", 0);
  }
  if (layout_.own_key_label) {
    keys.push_back(fkey::lookup);
    legend += std::string("  ") + fmsg(layout_.own_key_label, 0);
  }
  fkeys(legend.c_str(), 0);
  show_header();
  show_page();
  int navigation_key = 0, navigation_line = 0;
  for (;;) {
    // With 23 lines in all and the page starting at 21, 3 lines are left for the cursor.
    const int lines = std::min(kLines, total_ - first_ + 1);
    int key, line = 0;
    if (lines <= 0) {
      StockShow(layout_.empty_message);
      allowkey_list(keys);
      key = getkey(1);
    } else {
      std::vector<int> pairs;
      // setkeys_list takes pairs of a key and 1, closed by a 0.
      for (int k : keys) pairs.push_back(k), pairs.push_back(1);
      pairs.push_back(0);
      setkeys_list(pairs);
      key = choose_line(lines, &line);
      // The ending keys are taken back before add, modify or another dialog asks for input of its
      // own.
      setkeys(0);
    }
    const bool has_line = lines > 0 && !line_keys_[line].empty();
    if (key == fkey::abandon) break;
    bool navigation = false;
    for (const auto& nav : layout_.navigation) navigation = navigation || nav.first == key;
    if (navigation) {
      if (!has_line) {
        StockShow(layout_.no_selection_message);
        continue;
      }
      // The move is only noted here and made after the form has been closed. line_keys_ is not
      // filled again in between, so the line number still means the same project or item.
      navigation_key = key;
      navigation_line = line;
      break;
    }
    // The last line of a page is first_ + 9, so F6 moves on only when a line follows it: from 1
    // with 11 lines, but not with 10.
    if (key == fkey::f6 && first_ + 9 < total_) first_ += kLines;
    if (key == fkey::f7 && first_ > kLines) first_ -= kLines;
    if (key == fkey::f3 && first_ > kLines) first_ = 1;
    if (changes && (key == fkey::f4 || key == fkey::f5 || key == fkey::accept)) {
      // Adding needs no line under the cursor, so it also works on an empty summary.
      if (key != fkey::f4 && !has_line) {
        StockShow(layout_.no_selection_message);
        continue;
      }
      if (key == fkey::f4) add();
      if (key == fkey::f5) remove(line);
      if (key == fkey::accept) modify(line);
      // The work table must be new before the page is filled from it, and the header is shown
      // again because a change also moves the free stock.
      rebuild();
      show_header();
    }
    if (key == fkey::lookup && layout_.own_key_label) own_key();
    show_page();
  }
  fkeys(0);
  closform(layout_.form);
  if (navigation_key) navigate(navigation_key, navigation_line);
}
