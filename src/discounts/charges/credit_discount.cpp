// The discount of a credit line on the comparison window: its text from the
// line's prices, and a typed text checked and taken into the net prices.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/order_context.h"
#include "src/discounts/credit_line_compare.h"

namespace {

// Turns a credit line's prices into a short discount text, and a typed text back into discounts
// and net prices. Discounts are stored negative and shown positive, so both directions turn the
// sign. The text is left in the line's price texts, where the check reads it.
bool selling_units(const order_ctx* order) { return order->unit_mode != 0; }

int price_decimals(const order_ctx* order) { return order->currency ? order->currency->stock_value_decimals : 2; }

// The first four characters of a message, upper-cased.
std::string mark_of(const char* key) { return upper_text(std::string(fmsg(key, 0)).substr(0, 4).c_str()); }

void set_text(order_ctx* order, line_ctx* line, const std::string& text) {
  price_text_block& texts = line_price_texts(*line);
  // Filled in selling units too, because the check reads the typed text from this group.
  std::snprintf(texts.list_group[0], sizeof texts.list_group[0], "%s", text.c_str());
  if (selling_units(order)) std::snprintf(texts.unit_group[0], sizeof texts.unit_group[0], "%s", text.c_str());
}

}  // namespace

void credit_discount_text(order_ctx* order, line_ctx* line) {
  const opdet_rec& row = line->line;
  const bool selling = selling_units(order);
  const double list = selling ? row.unit_list_price : row.list_price, net = selling ? row.unit_net_price : row.net_price;
  const double percentage = -(selling ? row.unit_discount : row.discount);
  char text[32];
  // A percentage goes before the other cases, so a line at 100 percent shows its figure and not
  // the free-of-charge mark.
  if (percentage != 0) {
    std::snprintf(text, sizeof text, "%.*f%%", price_decimals(order), percentage);
  } else if (net == 0) {
    // Cut to four characters, the length mark_of compares, so the check recognises the mark.
    std::snprintf(text, sizeof text, "%.4s", fmsg("free_of_charge", 0));
  } else if (list == net) {
    std::snprintf(text, sizeof text, "%6s", "");
  } else if (row.abs_discount[0] != ' ' && row.abs_discount[0] != '\0') {
    std::snprintf(text, sizeof text, "%.*f", price_decimals(order), list - net);
  } else {
    // The net price differs from list with no discount recorded to explain it.
    std::snprintf(text, sizeof text, "%.4s", fmsg("special_price", 0));
  }
  set_text(order, line, text);
}

int credit_discount_check(order_ctx* order, line_ctx* line) {
  price_text_block& texts = line_price_texts(*line);
  const std::string text = upper_text(trimmed_right(trimmed_left(texts.list_group[0])).c_str());
  // The marks are compared as the operator may type them, in any case.
  if (text.empty() || text == mark_of("special_price") || text == mark_of("free_of_charge")) return -1;
  // The sign is optional: "12.5%" and "12.5" both mean 12.5 percent.
  const bool percent = text.back() == '%';
  double figure = 0;
  const std::string number = percent ? text.substr(0, text.size() - 1) : text;
  // A lone "%" leaves no number and is refused; a figure above 100 would turn a positive list
  // price into a negative net price.
  if (number.empty() || numchk(number.c_str(), &figure, price_decimals(order)) != 0 || figure > 100) {
    fpopmsg("discount_invalid", 0);
    return 0;
  }
  opdet_rec& row = line->line;
  const double percentage = figure;
  const int decimals = price_decimals(order);
  // Typing 10 stores -10, and a list price of 50 gives a net price of 45. Each net price comes
  // from its own list price, so both units stay in line.
  row.discount = row.unit_discount = -percentage;
  row.net_price = vemoround(row.list_price * (1 - percentage / 100), decimals, 0);
  row.unit_net_price = vemoround(row.unit_list_price * (1 - percentage / 100), decimals, 0);
  return -1;
}
