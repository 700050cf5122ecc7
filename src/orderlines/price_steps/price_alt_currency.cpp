// The alternative-currency window of the price entry.
#include "src/orderlines/price_steps/price_alt_currency.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/pricing/costing/warehouse_costing.h"
#include "src/cyclor/oi/lines/oi_line_show.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/currency_view/line_currency_toggle.h"
#include "src/orderlines/line_steps/line_entry_small.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/salesledger/customer_internal.h"
#include "src/orderlines/wait_sources.h"

namespace {

// Shows the amounts of the current line in a second currency and waits for one key before closing
// the window. A view object supplies the currency code and the conversion, and without a usable
// currency nothing is opened. Each amount passes through one helper that converts and formats it,
// while the discount has its own helper because it may be a percentage, a word or an amount. The
// line is only read, so the caller can go on with its entry as it stood.
constexpr const char* kForm = "price_alt_curr";

// An amount converted and formatted, without its leading blanks.
std::string converted(double amount, currency_conversion* conversion, int decimals) {
  char text[64];
  // The width of 20 pads on the left, so a converted 12.5 at two decimals is fifteen blanks and
  // "12.50"; the trim leaves "12.50".
  std::snprintf(text, sizeof text, "%20.*f", decimals, currency_convert(amount, conversion, -1));
  return trimmed_left(text);
}

// The discount as the window shows it: the special-price percentage, the
// free-quantity word of a line with history, an amount converted, or the
// text as typed.
std::string discount_text(const line_ctx* line, currency_conversion* conversion, int price_decimals) {
  // The accessor wants a line it may change, hence the cast; the texts are only read here.
  const price_text_block& texts = line_price_texts(*const_cast<line_ctx*>(line));
  const char* typed = texts.list_group[0];
  // This test comes first because a special price is shown as a percentage, which has no currency
  // and must not be converted.
  if (is_special_price_text(typed)) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", texts.special_pct);
    return text;
  }
  if (UsingDA0514() && line_history_exists(opdet_key_of(line->line).c_str())) return fmsg("free_quantity", 0);
  double amount = 0;
  // A result of 0 from numchk means the text is a number and so an amount to convert; text it
  // refuses is shown as typed, without its leading blanks.
  if (numchk(typed, &amount, price_decimals) == 0) return converted(amount, conversion, price_decimals);
  return trimmed_left(typed);
}

}  // namespace

void line_price_alt_currency(order_ctx* order, line_ctx* line) {
  // The code and the conversion both come from this view, so it has to live as long as they are
  // used, here until the function returns.
  alt_currency_view view(order);
  if (!view.ready()) return;
  const char* code = view.code();
  currency_conversion& conversion = *view.conversion();
  // Totals (value, VAT, gross) use the value decimals and single prices use the price decimals;
  // the two can differ for one currency.
  const int value_decimals = currency_value_decimals(code, -1);
  const int price_decimals = currency_value_decimals(code, -3);
  const opdet_rec& row = line->line;

  openform(kForm);
  putfield(kForm, "alt_currency", code, 0);
  if (customer_internal(order->customer_ext)) {
    putfield(kForm, "current_cost_prompt", fmsg("current_cost_prompt", 0), "current_cost",
             converted(row.cost, &conversion, price_decimals).c_str(), 0);
  } else {
    // One switch picks the fields for both list price and price, so the two figures shown are per
    // the same unit.
    const bool selling = line->two_units != 0;
    putfield(kForm, "list_price_prompt", fmsg("list_price_prompt", 0), "list_price",
             converted(selling ? row.unit_list_price : row.list_price, &conversion, price_decimals).c_str(),
             "price_prompt", fmsg("price_prompt", 0), "price",
             converted(selling ? row.unit_net_price : row.net_price, &conversion, price_decimals).c_str(),
             "pricing_unit", order->unit_mode > 0 ? row.unit : "", "value_prompt", fmsg("value_prompt", 0),
             "value", converted(row.value, &conversion, value_decimals).c_str(), "discount_prompt",
             fmsg("discount_prompt", 0), "discount", discount_text(line, &conversion, price_decimals).c_str(), 0);
  }
  if (SysKeyYes("OPAMENDCST", "10"))
    putfield(kForm, "cost_msg", fmsg("cost_msg", 0), "cost", converted(row.cost, &conversion, price_decimals).c_str(),
             0);
  void* vat_window = nullptr;
  char vat[25] = {}, gross[25] = {};
  // The window pointer tells whether there are VAT details: while it stays null the two texts are
  // not used and the VAT fields are left out.
  svat_details_cache(1, &vat_window, vat, gross);
  if (vat_window)
    putfield(kForm, "vat_prompt", fmsg("vat_prompt", 0), "vat",
             converted(std::atof(vat), &conversion, value_decimals).c_str(), "gross_prompt", fmsg("gross_prompt", 0),
             "gross", converted(std::atof(gross), &conversion, value_decimals).c_str(), 0);

  // F14 is the one key allowed, so the result of getkey needs no test.
  allowkey(fkey::f14, 0);
  fkeys(fmsg("f14_currtoggle", 0), 0);
  WRecordSourceLocation("GETKEY", wait_source::lines, __LINE__);
  getkey(0);
  closform(kForm);
  // The keys are left cleared; the price entry sets its own again at the top of its loop.
  allowkey(0);
  fkeys(0);
}
