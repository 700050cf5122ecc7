// Serial-number entry on screen.
#include "src/stock/traced/serial_entry.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/datafile/settings/syskeys.h"
#include "src/common/numbers/masked_number.h"
#include "src/stock/queues/serial_numbers.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/stock_settings.h"
#include "src/stock/traced/serial_counter.h"

namespace {

// Runs the two forms on which the operator types serial numbers or fills them in as a range.
// SerialEntryForm loops over the keys pressed, lets SerialRangeEntry fill lines on F4, and has
// check_lines mark repeated and refused numbers before the accept key may leave. Both forms work
// on the caller's lines buffer, which holds the numbers throughout. The range format belongs to
// SerialEntryForm and is passed down, so it carries over from one range to the next.
constexpr const char* kEntryForm = "serial_numbers";
constexpr const char* kRangeForm = "serial_number_range";

// Reads no more than the 20 characters of the number; trailing blanks are dropped, so they never
// make two equal numbers differ.
std::string trimmed_line(const char* line) { return trimmed_right(std::string(line, strnlen(line, 20))); }

int form_lines() {
  int low = 0, high = 0;
  arraylim(kEntryForm, "serial_number", &low, &high);
  // The array size of the form decides, held between 1 and kSerialLines so that loops over the
  // lines stay inside the buffer: a form with 50 lines gives 40, one with none gives 1.
  return high < 1 ? 1 : high > kSerialLines ? kSerialLines : high;
}

// Takes exactly two characters, the letter placeholder and then the digit placeholder, without
// needing an end zero in the setting.
std::string placeholders() { return std::string(stock_settings.serial_chars, 2); }

// Marks every repeated or refused line; the count of non-blank lines. The
// cursor goes to the later line of the last repeat found.
struct LineCheck {
  int count = 0;
  bool marked = false;
  int cursor = 0;
};

LineCheck check_lines(const char* letter, int queue_handle, const stock_rec* stock, SerialLines& lines, int shown) {
  LineCheck result;
  const std::string duplicate = fit_text(fmsg("serial_error", 0), 20);
  const std::string refused = fit_text(fmsg("serial_file_error", 0), 20);
  // Marks are collected first and shown in a second pass, because a line can be marked as a repeat
  // before its own turn comes.
  std::vector<std::string> marks(static_cast<std::size_t>(shown));
  for (int i = 0; i < shown; ++i) {
    const std::string number = trimmed_line(lines[i]);
    if (number.empty()) continue;
    ++result.count;
    for (int j = i + 1; j < shown; ++j) {
      if (trimmed_line(lines[j]) != number) continue;
      marks[static_cast<std::size_t>(i)] = marks[static_cast<std::size_t>(j)] = duplicate;
      result.cursor = j + 1;
    }
    // A line already marked as a repeat keeps that mark, and SerialNumberUsable is not asked about
    // it.
    if (marks[static_cast<std::size_t>(i)].empty() &&
        SerialNumberUsable(letter, queue_handle, stock->product, number.c_str(), true) != 0)
      marks[static_cast<std::size_t>(i)] = refused;
  }
  for (int i = 0; i < shown; ++i) {
    if (marks[static_cast<std::size_t>(i)].empty()) continue;
    result.marked = true;
    putarray(kEntryForm, "error", i + 1, marks[static_cast<std::size_t>(i)].c_str(), 0);
  }
  return result;
}

}  // namespace

int SerialEntryForm(const char* letter, int queue_handle, const stock_rec* stock, const stque_rec*,
                    SerialLines& lines, int units) {
  openform(kEntryForm);
  const int shown = form_lines();
  // The whole buffer is cleared, not just the lines the form shows, so the caller finds no old
  // numbers behind the last one entered.
  for (int i = 0; i < kSerialLines; ++i) std::memset(lines[i], 0, kSerialLineBytes);
  char quantity[12];
  std::snprintf(quantity, sizeof quantity, "%d", units);
  char warehouse[3], product[21];
  std::snprintf(warehouse, sizeof warehouse, "%.2s", stock->warehouse);
  std::snprintf(product, sizeof product, "%.20s", stock->product);
  putfield(kEntryForm, "warehouse", warehouse, "product", product, "quantity", quantity, 0);
  const std::string legend = fmsg("list_1459", 0);
  char format[21] = "";
  bool first_range = true;
  int count = 0;
  int start = 1;
  for (;;) {
    fkeys(legend.c_str(), 0);
    setkeys(fkey::abandon, 1, fkey::f4, 1, fkey::f5, 1, fkey::f8, 1, fkey::accept, 1, 0);
    // Each shown line adds four arguments: field name, line number from 1, its buffer and the
    // input format. The list is built at run time because the number of lines depends on the form.
    std::vector<screen_detail::Arg> args;
    for (int i = 0; i < shown; ++i) {
      args.push_back(screen_detail::to_arg("serial_number"));
      args.push_back(screen_detail::to_arg(i + 1));
      args.push_back(screen_detail::to_arg(lines[i]));
      args.push_back(screen_detail::to_arg("S20"));
    }
    WRecordSourceLocation("GETARRAY", "serial_entry", 1);
    getarray_list(kEntryForm, 1, start, args);
    const int key = *Getfnkey();
    // Marks from the previous round go before the key is handled, so a corrected line does not
    // keep its old message.
    clearsub(kEntryForm, "error");
    if (key == fkey::abandon) {
      // The lines still hold what was typed, so the caller must go by the count of 0 and not by
      // the buffer.
      count = 0;
      break;
    }
    if (key == fkey::f5) {
      count = 0;
      putfield(kEntryForm, "quantity", "0", 0);
      start = 1;
      continue;
    }
    // A filled range runs through the same check as F8 and then stays in the loop, since only the
    // accept key leaves with a count. When nothing was filled, the check is skipped.
    if (key == fkey::f4) {
      const int filled = SerialRangeEntry(shown, units, lines, format, first_range);
      first_range = false;
      if (filled <= 0) continue;
    } else if (key != fkey::f8 && key != fkey::accept) {
      bell();
      continue;
    }
    const LineCheck check = check_lines(letter, queue_handle, stock, lines, shown);
    count = check.count;
    std::snprintf(quantity, sizeof quantity, "%d", count);
    putfield(kEntryForm, "quantity", quantity, 0);
    if (check.marked) {
      fpopmsg("serial_number_dup", fit_text(fmsg("serial_error", 0), 20).c_str(),
              fit_text(fmsg("serial_file_error", 0), 20).c_str(), 0);
      // A refused number sets no cursor, so with refusals alone the input starts again at the same
      // line as before.
      if (check.cursor > 0) start = check.cursor;
      continue;
    }
    // Fewer numbers than units are accepted: with units 3, two numbers pass and four keep the form
    // open. Accepting an empty form returns 0, the same as giving up.
    if (count > units) {
      char asked[12];
      std::snprintf(asked, sizeof asked, "%d", units);
      fpopmsg("serial_qty_bad", asked, 0);
      continue;
    }
    if (key == fkey::accept) break;
  }
  fkeys(0);
  closform(kEntryForm);
  return count;
}

int SerialRangeEntry(int line_count, int max_count, SerialLines& lines, char* format, bool first_time) {
  openform(kRangeForm);
  const std::string marks = placeholders();
  const char alpha[2] = {marks[0], '\0'}, numeric[2] = {marks[1], '\0'};
  putfield(kRangeForm, "alpha", alpha, "numeric", numeric, 0);
  char shown_format[21], first[21] = "", last[21] = "", quantity[8];
  // The first range of an entry starts from the company's format; later ones
  // from the format the operator used last.
  if (first_time && trimmed_right(format).empty())
    std::snprintf(format, 21, "%.20s", SysKeyValue("STSNFORMAT", "10"));
  // The operator edits a copy; format takes the edited mask only once all checks below have
  // passed, so giving up does not carry an edit into the next range.
  std::snprintf(shown_format, sizeof shown_format, "%s", format);
  std::snprintf(quantity, sizeof quantity, "%d", max_count);
  const std::string legend = fmsg("list_19", 0);
  int filled = 0;
  int start = 1;
  for (;;) {
    fkeys(legend.c_str(), 0);
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    WRecordSourceLocation("GETARRAY", "serial_range", 1);
    getarray(kRangeForm, 1, start, "serial_format", 1, shown_format, "S20", "serial_number", 1, first, "S20",
             "serial_number", 2, last, "S20", "quantity", 1, quantity, "N2.0", 0);
    const int key = *Getfnkey();
    if (key == fkey::abandon) break;
    if (key != fkey::accept) {
      bell();
      continue;
    }
    double asked = 0;
    const bool quantity_given = !trimmed_right(quantity).empty();
    numchk(quantity, &asked, 0);
    const std::string mask = trimmed_right(shown_format), from = trimmed_right(first), to = trimmed_right(last);
    if (SerialMatchesFormat(mask.c_str(), marks.c_str(), from.c_str()) != 0) {
      fpopmsg("serial_start_bad", 0);
      // start counts the fields in the order getarray receives them: 1 the format, 2 the first
      // number, 3 the last number, 4 the quantity.
      start = 2;
      continue;
    }
    if (!to.empty() && SerialMatchesFormat(mask.c_str(), marks.c_str(), to.c_str()) != 0) {
      fpopmsg("serial_end_bad", 0);
      start = 3;
      continue;
    }
    // Under a mask that is not empty both numbers have passed the check and are equally long, so
    // comparing them as text puts SN-09 before SN-10.
    if (!to.empty() && to < from) {
      fpopmsg("serial_range_bad", 0);
      start = 3;
      continue;
    }
    if (quantity_given && (asked < 0 || asked > max_count)) {
      fpopmsg("serial_quantity_bad", 0);
      start = 4;
      continue;
    }
    std::snprintf(format, 21, "%s", mask.c_str());
    // A blank quantity and 0 both mean max_count; anything above max_count was turned away before.
    const int count = quantity_given && asked > 0 ? static_cast<int>(asked) : max_count;
    int line = 0;
    while (line < line_count && !trimmed_line(lines[line]).empty()) ++line;
    if (line >= line_count) {
      fpopmsg("serial_page_full", 0);
      break;
    }
    char number[31];
    std::snprintf(number, sizeof number, "%s", from.c_str());
    // Whichever limit is met first ends the fill: from SN-08 to SN-10, a count of 5 fills three
    // lines and a count of 2 fills two. With no last number, only the count and the end of the
    // lines stop it.
    for (; filled < count && line < line_count; ++line) {
      std::snprintf(lines[line], kSerialLineBytes, "%.20s", number);
      ++filled;
      // Tested after the line is written and before counting up, which is what includes the last
      // number itself.
      if (!to.empty() && trimmed_right(number) == to) break;
      increment_masked_number(mask.c_str(), marks.c_str(), number);
    }
    break;
  }
  // Each way out of the loop is a break, so the keys and the form are always taken down here
  // before the count goes back.
  fkeys(0);
  closform(kRangeForm);
  return filled;
}
