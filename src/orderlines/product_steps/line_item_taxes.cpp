// What a new stock or service line takes from its item's extension.
#include "src/orderlines/product_steps/line_item_taxes.h"

#include <cstdio>
#include <string>

#include "src/common/general_text.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/line_store/price_unconvert.h"
#include "src/stock/rows/stock_table.h"
#include "src/tax/excise/excise_codes.h"
#include "src/tax/sales_description.h"

namespace {

// The extension tables of the excise and use classes, the regional texts
// and the tax value: of stock.m, then of opserv.m.
constexpr int stock_tax_tables[] = {194, 480, 507};
constexpr int service_tax_tables[] = {195, 504, 510};

}  // namespace

// Must come before the stock row is read, as in product_step_read_stock_row, because the figures
// arrive with that read.
void stock_tax_extensions_select() {
  for (const int table : stock_tax_tables) FXSelect(stock_file, table);
}

// The same preparation for a service row, with the tables that belong to opserv_file.
void service_tax_extensions_select() {
  for (const int table : service_tax_tables) FXSelect(opserv_file, table);
}

// An order without a customer extension still looks up both matrices, with an empty customer
// class. The buffers start empty and both codes are stored whatever the lookups give, so codes of
// an earlier item are replaced.
void line_fiscal_codes_default(const order_ctx* order, line_ctx* line, const line_item_tax_source& item) {
  if (!LegalPaperIndia()) return;
  const slcust_xstruct* customer = order->customer_ext;
  opdet_xstruct& ext = line->line_ext;
  char excise[excise_code_width + 1] = {};
  char use[use_code_width + 2] = {};
  excise_matrix_lookup(excise, customer ? customer->excise_type : "", fit_text(item.excise_type, 10).c_str());
  use_matrix_lookup(use, customer ? customer->use_type : "", fit_text(item.use_type, 10).c_str());
  set_row_text(ext.excise_code, fit_text(excise, excise_code_width));
  set_row_text(ext.use_code, fit_text(use, use_code_width));
}

// Either switch is enough; with both off the three texts on the line keep what they held.
void line_regional_texts_default(line_ctx* line, const line_item_tax_source& item) {
  if (!UsingDA0512() && !UsingDA0263()) return;
  opdet_xstruct& ext = line->line_ext;
  set_row_text(ext.dtanald, fit_text(item.regional[0], 11));
  set_row_text(ext.dtanale, fit_text(item.regional[1], 11));
  set_row_text(ext.dtanalf, fit_text(item.regional[2], 11));
}

// stock_line_defaults calls this before it branches on fresh defaults, so with DA0483 an existing
// line with an unchanged product has its assess_value rewritten as well.
void line_tax_value_default(const order_ctx* order, line_ctx* line, const line_item_tax_source& item) {
  if (UsingDA0483()) line->line_ext.assess_value = price_unconvert(item.tax_value, order, line);
}

// Has to follow line_item_defaults, as in take_product, because that call fills description2 from
// the item and this one replaces it. When the lookup finds nothing, the item's text stays.
void line_preset_description(line_ctx* line) {
  if (!LegalPaperMode()) return;
  char text[41] = {};
  if (description_text_lookup(line->lp_preset, text)) set_row_text(line->line.description2, fit_text(text, 40));
}
