// What the product and service steps share.
#include "src/orderlines/product_steps/line_defaults.h"

#include <cstdio>
#include <string>

#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/oi_currency.h"
#include "src/cyclor/oi/oi_transaction_codes.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/line_store/price_unconvert.h"
#include "src/pricing/prices/price_search.h"
#include "src/pricing/vat/vat_codes.h"
#include "src/stock/rows/stock_key.h"

// Supplies what stock and service entry have in common: deciding whether a line takes fresh
// defaults, filling its VAT codes, texts and prices, and refusing a line that fails the price list
// or short-line test. A reading of -1 marks an existing line, whose present warehouse and product
// are compared with the stock key in its summary. The helpers write straight into the line's row,
// so a later one sees what an earlier one stored.
bool line_stock_key_changed(const line_ctx* line) {
  return line->reading == -1 && stock_key(line->line.warehouse, line->line.product) != line->summary.stock_key;
}

bool line_takes_defaults(const line_ctx* line) { return line->reading != -1 || line_stock_key_changed(line); }

// The matrix result goes into vat_code first, because line_supp_vat_code reads it from the row.
// supp_vat_code is emptied even when no switch asks for a new one, so the code of an earlier
// product does not stay behind.
void line_vat_defaults(order_ctx* order, line_ctx* line, const char* item_tax_class, char tax_flag,
                       bool service_item) {
  opdet_rec& l = line->line;
  char code[4] = {};
  vat_matrix_lookup(code, fit_text(order->header->vat_type, 10).c_str(), fit_text(item_tax_class, 10).c_str(), "");
  set_row_text(l.vat_code, row_text(code));
  l.vat_ind[0] = tax_flag;
  l.vat_ind[1] = '\0';
  l.supp_vat_code[0] = '\0';
  if (SysKeyYes("OPSUPPVAT", "00") || UsingDA0483() || (service_item && UsingDA0691())) line_supp_vat_code(&l);
}

// vat_code must already be set. A blank one returns early, after the supplementary code has been
// emptied.
void line_supp_vat_code(opdet_rec* line) {
  line->supp_vat_code[0] = '\0';
  if (blank_text(line->vat_code, 3)) return;
  char replaced[4] = {};
  vat_code_substitute(line->vat_code, replaced, UsingDA0370() ? "R " : "");
  set_row_text(line->supp_vat_code, row_text(replaced));
}

void line_item_defaults(order_ctx* order, line_ctx* line, const line_item_texts& texts) {
  opdet_rec& l = line->line;
  oi_tran_code_defaults(order->header, &l, order->customer, "details", order->tranco_kinds);
  // A factor of 1 with "*" leaves a quantity as it is, 12 * 1 = 12, so the line starts without a
  // unit conversion.
  l.conv_factor = l.alt_conv_factor = 1;
  set_row_text(l.conv_operator, "*");
  set_row_text(l.alt_conv_operator, "*");
  set_row_text(l.description, fit_text(texts.description, 20));
  set_row_text(l.description2, fit_text(texts.long_description, 40));
  set_row_text(l.alt_unit, fit_text(texts.pricing_unit, 6));
  set_row_text(l.analysis_a, fit_text(texts.analysis[0], 10));
  set_row_text(l.analysis_b, fit_text(texts.analysis[1], 10));
  set_row_text(l.analysis_c, fit_text(texts.analysis[2], 10));
}

// The results overwrite their sources, so this must run once after base-currency amounts are
// loaded; a second call would convert converted amounts.
void line_prices_to_order_currency(const order_ctx* order, line_ctx* line, bool positive_cost_only) {
  opdet_rec& l = line->line;
  l.list_price = price_unconvert(l.list_price, order, line);
  l.net_price = price_unconvert(l.net_price, order, line);
  // With positive_cost_only a cost of 0 or -5 stays as it stands.
  if (!positive_cost_only || l.cost > 0) l.cost = price_unconvert(l.cost, order, line);
}

// Without folio no lookup is made. Otherwise the list is checked at the header's price_date.
bool line_price_list_ok(const order_ctx* order, const line_ctx* line) {
  if (!order->folio) return true;
  const ophead_rec& header = *order->header;
  return price_list_check(0, header.price_list, line->line.product, header.customer, order->files->oplist,
                          header.price_date) != 0;
}

// Refusal needs both a result of -1 and a changed stock key. A new line therefore passes whatever
// the test answers, and work->short_line holds the result even after a refusal.
int line_short_check(order_ctx* order, line_ctx* line, stock_context* work) {
  work->short_line = (order->mode & order_mode::direct_invoice)
                         ? 0
                         : oi_line_short(order->back_orders, line->reading, order->header, &line->line, &line->summary);
  if (work->short_line == -1 && line_stock_key_changed(line)) {
    fpopmsg("backorder_line", 0);
    return 0;
  }
  return 1;
}
