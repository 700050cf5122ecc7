// The VAT details window of the price steps.
#include "src/orderlines/price_steps/price_vat_details.h"

#include <cstdio>

#include "platform/screen/forms.h"
#include "src/cyclor/oi/totals/oi_tax_texts.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/line_steps/line_entry_small.h"
#include "src/tax/australian/australian_tax.h"

// Fills in the VAT details of a line and passes its VAT and gross as texts to svat_details_cache,
// which is called whether or not the order shows VAT. Only the DA0418 branch opens a form here,
// yet closing covers both forms whichever was used. A separate helper picks the form format of
// price fields from the order's currency.
void price_vat_details_show(order_ctx* order, line_ctx* line) {
  void* shown = nullptr;
  char vat[25] = {}, gross[25] = {};
  if (order->show_vat) {
    opdet_rec& row = line->line;
    const int decimals = order->currency->value_decimals;
    if (UsingDA0418()) {
      openform("vat_details");
      aus_line_tax_display(&row, 1, decimals, "vat_details");
    } else {
      oi_line_value_texts(&row, 1, decimals, order, &line->line_lp.row, order->header_lp, &line->line_ext);
    }
    shown = line;
    // svat_amount counts towards both texts: with 2 decimals, a value of 100, vat_amount 20 and
    // svat_amount 5 give "25.00" and "125.00".
    std::snprintf(vat, sizeof vat, "%.*f", decimals, row.vat_amount + row.svat_amount);
    std::snprintf(gross, sizeof gross, "%.*f", decimals, row.value + row.vat_amount + row.svat_amount);
  }
  svat_details_cache(2, &shown, vat, gross);
}

void price_vat_details_close() {
  closform("svat_details");
  closform("vat_details");
}

const char* price_field_format(const order_ctx* order) {
  // currency_cost_decimals acts as a yes/no choice here; its size does not matter.
  return order->currency->currency_cost_decimals ? order->currency->value_field : order->currency->stock_value_field;
}
