// The order's currency and decimals, a line's unit decimals and stock-unit
// quantities, the order margin and the partly back-ordered line test.
#include "src/cyclor/oi/oi_currency.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/common/units/unit_conversion.h"
#include "src/cyclor/oi/lines/oi_line_units.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/pricing/units/factor_conversion.h"

namespace {

// Keeps the number of decimals and the two formats made from it in step; setting value_decimals
// alone would leave amounts printed and typed with the old count.
void set_value_decimals(currency_ctx* currency, int decimals) {
  currency->value_decimals = decimals;
  oi_print_format(currency->value_format, decimals);
  oi_field_format(currency->value_field, decimals);
}

// The item's own unit compared with a unit of sale.
bool same_unit(const char* a, const char* b) {
  // Trailing spaces are stripped on copies, so "KG" equals "KG" followed by spaces, and two blank
  // units are equal. Case counts, and no more than the first 15 characters are compared.
  char left[16], right[16];
  std::snprintf(left, sizeof left, "%s", a);
  std::snprintf(right, sizeof right, "%s", b);
  for (char* text : {left, right})
    for (std::size_t n = std::strlen(text); n > 0 && text[n - 1] == ' '; --n) text[n - 1] = '\0';
  return std::strcmp(left, right) == 0;
}

}  // namespace

void oi_set_currency(currency_ctx* currency, const char* code, const char*) {
  // Set before anything can fail, so that each early return below leaves a usable set of decimals
  // and formats.
  set_value_decimals(currency, currency->local_decimals);
  // A null code is treated like a blank one: the order is in local currency and no rate is looked
  // up.
  std::snprintf(currency->currency_code, sizeof currency->currency_code, "%.3s", code ? code : "");
  if (blank(currency->currency_code)) {
    currency->currency_code[0] = '\0';
    return;
  }
  // Brings the system date up to date first, since both ways of finding the rate take it as their
  // date.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  if (UsingDA0659()) {
    // When the conversion does not return 0, the local decimals stay and the currency code is
    // kept, unlike the rate-table path below, which clears it.
    if (currency_convert_dated(currency->base_currency, currency->currency_code, currency->sl_curr_type,
                               currency->sl_year, currency->sl_period, Getsysdate(), "", -1, 0) == 0)
      set_value_decimals(currency, currency_decimals(currency->currency_code));
    return;
  }
  const int found = exchange_rate_read(currency->base_currency, currency->sl_year, currency->currency_code,
                                       currency->sl_curr_type, currency->sl_period, Getsysdate(), "");
  *Geterrcode() = found;
  if (found != 0) {
    // The message shows the code, so it has to come before the code is cleared.
    fpopmsg("rate_missing", currency->sl_year, currency->currency_code, currency->sl_curr_type, 0);
    currency->currency_code[0] = '\0';
    return;
  }
  // current_rate is shared, so its decimals are taken straight after the successful read, before
  // another rate lookup can replace them.
  set_value_decimals(currency, current_rate.decimals);
}

void oi_line_decimals(order_ctx* order, line_ctx* line) {
  currency_ctx* currency = order->currency;
  opdet_rec& row = line->line;
  const int by_unit = order->unit_mode > 0;
  const char* item_unit = line_item_unit(*line);
  // Decimals held on the line win over those of the unit: a qty_dec of "2" gives 2 with no lookup.
  if (!blank(row.qty_dec))
    currency->qty_decimals = std::atoi(row.qty_dec);
  else
    currency->qty_decimals = unit_decimals(by_unit, item_unit, row.qty_dec, "", currency->stock_qty_decimals);
  if (!blank(row.unit_qty_dec)) {
    currency->qty2_decimals = std::atoi(row.unit_qty_dec);
  } else {
    // When the line is sold in the item's own unit, the line's qty_dec is handed to the second
    // lookup as well, so that one unit does not end up with two different counts of decimals.
    const char* override_text = same_unit(row.unit, item_unit) ? row.qty_dec : "";
    currency->qty2_decimals =
        unit_decimals(by_unit, row.unit, row.unit_qty_dec, override_text, currency->stock_qty_decimals);
  }
  oi_value_formats(currency);
  // Needs unit mode and two units that are both filled and different: "BOX" against "EA" gives 1,
  // while "EA" against "EA" or a blank unit gives 0.
  line->two_units = by_unit && !blank(row.unit) && !blank(item_unit) && !same_unit(row.unit, item_unit) ? 1 : 0;
}

void oi_line_stock_qtys(std::uint32_t mode, std::int32_t back_orders, std::int32_t ordered_qty_kept,
                        const currency_ctx* currency, opdet_rec* line) {
  // Uses the line's own factor and operator with the stock-unit decimals of the context, so
  // oi_line_decimals must have run for this same line.
  auto to_stock = [&](double unit_qty) {
    return factor_convert(unit_qty, currency->qty_decimals, line->conv_factor, line->conv_operator);
  };
  if (mode & order_mode::sales_order) {
    line->qty_ordered = to_stock(line->unit_qty_ordered);
    // The switches mean yes as -1, not as 1. When the test fails, qty_allocated keeps its earlier
    // value rather than being set to 0.
    if (back_orders == -1 && (mode & order_mode::allocates)) line->qty_allocated = to_stock(line->unit_qty_allocated);
  } else {
    line->qty_despatched = to_stock(line->unit_qty_despatched);
    if (ordered_qty_kept == -1) line->qty_allocated = to_stock(line->unit_qty_allocated);
  }
}

// A net value of 200 with a cost of 150 gives 25. If 20 of it is legal paper, the base is 180 and
// the margin (180 - 150) * 100 / 180, about 16.67. A net value of 0 or less gives 0.
order_totals* oi_margin_percent(order_totals* totals) {
  double margin = 0;
  if (totals->net_value > 0) {
    double base = totals->net_value;
    if (LegalPaperMode() != 0 && totals->legal_paper > 0) base -= totals->legal_paper;
    // A base of nothing (legal-paper amount equal to the net value) has no margin.
    margin = base != 0 ? (base - totals->cost) * 100 / base : 0;
  }
  // A small base can give a huge percentage: a net value of 1 with a cost of 50 works out at -4900
  // and is kept as -999.
  if (margin > 9999) margin = 9999;
  if (margin < -999) margin = -999;
  totals->margin_percent = margin;
  return totals;
}

// For 10 ordered, a qty_moved of 4 gives -1, while 0 or 10 gives 0. A header status starting with
// '1' or a line status other than a space rules the line out.
int oi_line_short(std::int32_t back_orders, std::int32_t reading, const ophead_rec* header, const opdet_rec* line,
                  const line_summary* summary) {
  return back_orders == -1 && reading == -1 && header->status[0] != '1' && line->order_line_status[0] == ' ' &&
                 summary->qty_moved > 0 && summary->qty_moved < summary->qty_ordered
             ? -1
             : 0;
}
