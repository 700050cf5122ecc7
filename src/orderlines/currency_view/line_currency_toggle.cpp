// The order shown in an alternative currency.
#include "src/orderlines/currency_view/line_currency_toggle.h"

#include <cstdio>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/lines/oi_line_array.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/oi/totals/oi_totals_show.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/salesledger/customer_internal.h"

namespace {

// Redraws the order's figures converted to another currency, waits for a key, then draws them
// again in the order's own currency. A view object sets up the conversion and holds it for the
// whole display; the show functions take it as a parameter, and a null one means the amounts are
// shown as they stand. The page's line figures are recomputed from the stored order lines, while
// the way back goes through the normal totals and row display. Only the screen and the conversion
// in force are touched, and the view's destructor puts the conversion back.
constexpr const char* kMain = "main";
constexpr int kCurrencyToggleLineInstance = 2;

// An amount in the format, without its leading blanks (the fields are
// narrower than the formats' 20 columns).
std::string money(const char* format, double amount) {
  char text[64];
  std::snprintf(text, sizeof text, format, amount);
  const std::string shown = text;
  // With "%20.2f" the amount 12.5 becomes 15 blanks and "12.50", and only "12.50" is returned. A
  // text of blanks alone gives an empty string.
  const std::size_t first = shown.find_first_not_of(' ');
  return first == std::string::npos ? "" : shown.substr(first);
}

// The figures of "main" that change with the currency.
void show_main_figures(const order_ctx* order, currency_conversion* conversion, const char* format) {
  // One function serves both directions: with a conversion it shows the alternative currency, with
  // null the order's own amounts.
  auto shown = [&](double amount) { return money(format, conversion ? currency_convert(amount, conversion, -1) : amount); };
  const order_totals& totals = *order->totals;
  // For an internal customer the order value is the cost, not the net value.
  putfield(kMain, "order_value", shown(customer_internal(order->customer_ext) ? totals.cost : totals.net_value).c_str(),
           "order_value_g", shown(totals.gross_value).c_str(), "order_cost", shown(totals.cost).c_str(), 0);
  if (order->order_discount) {
    // The discount is shown as a negative amount. Zero is tested after rounding, since negating it
    // would print as "-0.00".
    const double discount = vemoround(order->header->order_discount, order->currency->stock_value_decimals, 0);
    putfield(kMain, "order_discount", shown(discount ? -discount : 0).c_str(), 0);
  }
  if (order->header->customer_amount != -2) {
    double outstanding = 0, balance = 0;
    oi_saved_amounts(&outstanding, &balance, 1);
    putfield(kMain, "credit_limit", shown(order->header->customer_amount).c_str(), "outstanding_balance",
             shown(outstanding).c_str(), "sl_balance", shown(balance).c_str(), 0);
  }
}

// The value and cost of each line of the page in the alternative currency.
void show_page_figures(const order_ctx* order, const line_ctx* line, currency_conversion* conversion,
                       const char* format) {
  const char* form = oi_line_form();
  for (int row = order->first_row; row <= order->last_row; ++row) {
    // Turns a screen row into a line number of the order: with rows 1 to 10, row 4 of page 3 is (3
    // - 1) * 10 + 4 = 24.
    const int lineno = (line->page - 1) * (order->last_row - order->first_row + 1) + row;
    char key[121];
    std::snprintf(key, sizeof key, "%-10.10s%4d", order->header->order_no, lineno);
    opdet_rec stored{};
    // Both texts stay empty for a line that is not found, has a blank type or is of type "C". They
    // are still put on the form, so no figure in the other currency remains in that row.
    std::string value, cost;
    if (FileRead(opdet_file, kCurrencyToggleLineInstance, "D", 1, key, 0, &stored, 0) && stored.line_type[0] != ' ' &&
        stored.line_type[0] != '\0' && stored.line_type[0] != 'C') {
      // A bundle's components show no value; the bundle's own line does.
      const bool bundle = stored.line_type[0] == 'b' || stored.bundle_link[0] == 'B';
      // An internal customer's line is valued at quantity times cost, rounded before the
      // conversion, in step with the order value shown above the lines.
      const double amount = customer_internal(order->customer_ext)
                                ? vemoround(stored.unit_qty_ordered * stored.cost, order->currency->value_decimals, 0)
                                : stored.value;
      if (!bundle) value = money(format, currency_convert(amount, conversion, -1));
      const char status = order->header->status[0];
      // From status 7 to 9 the cost follows the despatched quantity, in other statuses the ordered
      // one.
      const double quantity = status >= '7' && status <= '9' ? stored.qty_despatched : stored.qty_ordered;
      cost = money(format, currency_convert(stored.cost * quantity, conversion, -1));
    }
    putarray(form, "value", row, value.c_str(), "line_cost", row, cost.c_str(), 0);
  }
}

}  // namespace

int alt_currency_select(const order_ctx* order, char* code) {
  if (order->customer_ext && !blank_text(order->customer_ext->alt_currcode, 3))
    std::snprintf(code, 4, "%.3s", order->customer_ext->alt_currcode);
  else
    std::snprintf(code, 4, "%-3.3s", SysKeyValue("SLALTCURR", "10"));
  // The code must be filled in and also be known to the currency table; either failure gives the
  // same message.
  if (blank_text(code, 3) || !currency_read(code)) {
    fpopmsg("alt_curr_not_avail", code, 0);
    return -1;
  }
  const currency_ctx& currency = *order->currency;
  const char* source = blank_text(currency.currency_code, 3) ? currency.base_currency : currency.currency_code;
  // The result is left in current_conversion, from which the view's constructor copies it.
  return currency_convert_dated(code, source, currency.sl_curr_type, currency.sl_year, currency.sl_period,
                                Getsysdate(), "", 1, 0) == 0
             ? 0
             : -1;
}

// The conversion in force must be saved before the selection runs, because the selection replaces
// it. The view then keeps its own copy of the new one for the display.
alt_currency_view::alt_currency_view(const order_ctx* order) : saved_(current_conversion) {
  ready_ = alt_currency_select(order, code_) == 0;
  conversion_ = current_conversion;
}

// Runs on each way out of the toggle, also when no currency could be set up, so a failed selection
// leaves no changed conversion behind.
alt_currency_view::~alt_currency_view() {
  *Getfnkey() = 0;
  current_conversion = saved_;
}

void line_currency_toggle(order_ctx* order, line_ctx* line) {
  alt_currency_view view(order);
  if (!view.ready()) return;
  const char* code = view.code();
  putfield(kMain, "currcode", code, "currdesc", currency_name(code), 0);
  char format[16];
  // The doubled percent sign leaves a format for later use: a currency with 2 decimals gives
  // "%20.2f".
  std::snprintf(format, sizeof format, "%%20.%df", currency_decimals(code));
  show_main_figures(order, view.conversion(), format);
  show_page_figures(order, line, view.conversion(), format);

  allowkey(fkey::f14, 0);
  fkeys(fmsg("f14_currtoggle", 0), nullptr);
  WRecordSourceLocation("GETKEY", "src/V4op/enh/opdet", __LINE__);
  // The converted figures stay on the screen while this waits; the steps after it restore the
  // order's own.
  getkey(0);

  const currency_ctx& own = *order->currency;
  putfield(kMain, "currcode", own.currency_code, "currdesc",
           blank_text(own.currency_code, 3) ? "" : currency_name(own.currency_code), 0);
  show_main_figures(order, nullptr, own.value_format);
  oi_show_totals(order->totals, order->header, order->show_margin, order->order_discount, own.value_format,
                 own.value_decimals, customer_internal(order->customer_ext));
  char first[17] = {};
  oi_saved_fields(order->first_row, first, 1);
  const int before = opdet_key_lineno(first) > 0 ? opdet_key_lineno(first) - 1 : 0;
  oi_clear_rows(order->first_row, order->last_row, line->toggle);
  oi_show_rows(order->first_row, order->last_row, order->show_margin, order->files->opdet, order->header->status[0],
               order->header, order->currency, line->item_text, before, order->unit_mode, line->toggle,
               order->orig_orders, customer_internal(order->customer_ext));
}
