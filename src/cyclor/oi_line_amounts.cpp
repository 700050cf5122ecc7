// Line amounts, special prices, issue cost and saved values of line entry.
#include "src/cyclor/oi_line_amounts.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/messages.h"
#include "platform/core/numbers.h"
#include "src/cyclor/order_context.h"
#include "src/datafile/row_access.h"
#include "src/datafile/using_da.h"
#include "src/stock/stock_settings.h"

namespace {

// Copies a line's amounts between the order-line row and a line_amounts block, and works out the
// special-price percentage, the issue cost and the product volume. It also keeps two stores in
// static memory: a pair of amounts here and a table of line keys in work_block. Both take the same
// action codes, 0 to clear, 1 to read back and 2 to save. There is one copy of each store for the
// whole process, so a later save replaces an earlier one of the same pair or slot.
double saved_first = 0;
double saved_second = 0;

}  // namespace

// Mirror of oi_get_line_amounts: a field added to one must be added to the other, or a round trip
// through line_amounts loses it.
void oi_put_line_amounts(opdet_rec* line, const line_amounts* amounts) {
  line->unit_list_price = amounts->unit_list_price;
  line->unit_net_price = amounts->unit_net_price;
  line->unit_discount = amounts->unit_discount;
  line->list_price = amounts->list_price;
  line->net_price = amounts->net_price;
  line->discount = amounts->discount;
  line->search_list_price = amounts->search_list_price;
  line->search_net_price = amounts->search_net_price;
  line->search_discount = amounts->search_discount;
  std::memcpy(line->vat_ind, amounts->vat_ind, sizeof line->vat_ind);
}

void oi_get_line_amounts(const opdet_rec* line, line_amounts* amounts) {
  amounts->unit_list_price = line->unit_list_price;
  amounts->unit_net_price = line->unit_net_price;
  amounts->unit_discount = line->unit_discount;
  amounts->list_price = line->list_price;
  amounts->net_price = line->net_price;
  amounts->discount = line->discount;
  amounts->search_list_price = line->search_list_price;
  amounts->search_net_price = line->search_net_price;
  amounts->search_discount = line->search_discount;
  std::memcpy(amounts->vat_ind, line->vat_ind, sizeof amounts->vat_ind);
}

void oi_pricing_unit_prices(opdet_rec* line) {
  line->search_list_price = line->unit_list_price;
  line->search_net_price = line->unit_net_price;
  line->search_discount = line->unit_discount;
  // Pads the unit with blanks to six characters and cuts a longer one, so a unit "EA" becomes "EA"
  // and four blanks.
  std::snprintf(line->alt_unit, sizeof line->alt_unit, "%-6.6s", line->unit);
}

double oi_special_price_pct(char* text, double list_price, double net_price, int percent_sign) {
  // The test on list_price also keeps the division below from a zero divisor. List 80 and net 60
  // give 25, shown as "25%" with percent_sign set; a net price above the list price gives a
  // negative percentage.
  if (UsingDA0450() && list_price > 0) {
    const double percentage = vemoround((list_price - net_price) * 100 / list_price, 2, 0);
    std::snprintf(text, 32, "%s%s", encnum(percentage), percent_sign ? "%" : "");
    return percentage;
  }
  // Here the text is the first three characters of a message and the result is 0, the same number
  // that equal list and net prices give above, so only the text tells the two apart.
  std::snprintf(text, 32, "%.3s", fmsg("special_price", 0));
  return 0;
}

double oi_issue_cost(const char* letters) {
  const stock_settings_rec& cost = stock_settings;
  bool blank = true;
  // Null, empty and all-blank letters leave blank set and take the whole move_value; the second
  // loop therefore runs only with a non-null string.
  for (const char* c = letters; c && *c; ++c)
    if (*c != ' ') blank = false;
  if (blank) return cost.move_value;
  double result = 0;
  for (const char* c = letters; *c; ++c) {
    switch (*c) {
      case 'L': result += cost.move_labour; break;
      case 'O': result += cost.move_overhead; break;
      case 'S': result += cost.move_outwork; break;
      case 'M':
        // 'M' is what remains of the value after the other three parts. With value 100, labour 20,
        // overhead 10 and outwork 5 it adds 65, so "LM" gives 85 and "LOSM" the full 100. A
        // repeated letter is added again.
        result += cost.move_value - cost.move_labour - cost.move_overhead - cost.move_outwork;
        break;
      default: break;
    }
  }
  return result;
}

namespace {
// The library's work block: the rows' saved line keys live here.
oi_work work_block{};
// Slots count from 1 and index saved_keys directly, so the array needs at least nine entries;
// entry 0 is cleared with the rest but no slot reaches it.
constexpr int saved_slots = 8;
}  // namespace

void oi_saved_fields(int slot, char* text, int action) {
  // Clearing comes before the checks on slot and text, so it works with whatever the caller passes
  // for them.
  if (action == 0) {
    std::memset(work_block.saved_keys, 0, sizeof work_block.saved_keys);
    return;
  }
  if (slot < 1 || slot > saved_slots || !text) return;
  char* saved = work_block.saved_keys[slot];
  constexpr std::size_t width = sizeof work_block.saved_keys[0];
  if (action == 1) {
    std::memcpy(text, saved, width);
    // The terminator goes after the full width, so the caller's buffer needs width + 1 bytes.
    text[width] = '\0';
  } else if (action == 2) {
    // Zeroed first so that a shorter key leaves no tail of the previous one. A key of full width
    // is stored without a terminator, which is why reading back adds one.
    std::memset(saved, 0, width);
    std::memcpy(saved, text, strnlen(text, width));
  }
}

void oi_saved_amounts(double* first, double* second, int action) {
  switch (action) {
    // Clearing does not touch the pointers; the other two actions need both.
    case 0: saved_first = saved_second = 0; break;
    case 1: *first = saved_first; *second = saved_second; break;
    case 2: saved_first = *first; saved_second = *second; break;
    default: break;
  }
}

double oi_product_volume(const stock_rec* stock_row, int stock_handle, const char* warehouse,
                         const char* product) {
  auto volume = [](const stock_rec& row) {
    return row.dimensions[0] * row.dimensions[1] * row.dimensions[2];
  };
  if (stock_row) return volume(*stock_row);
  char key[121];
  std::snprintf(key, sizeof key, "%-2.2s%-20.20s", warehouse, product);
  // The read copies the key it finds back into the buffer, so the wanted key is kept apart for the
  // comparison below.
  const std::string wanted = key;
  stock_rec row{};
  if (ARead(stock_handle, 1, key, 1, 0, &row, sizeof row) < 0) return 0;
  // Compares the 2 characters of warehouse and 20 of product that start the row; another row's
  // volume is never returned. A failed read and a mismatch both give 0.
  if (std::memcmp(reinterpret_cast<const char*>(&row), wanted.data(), 22) != 0) return 0;
  return volume(row);
}
