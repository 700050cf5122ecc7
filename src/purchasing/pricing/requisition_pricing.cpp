// Pricing a requisition line raised by another program.
#include "src/purchasing/pricing/requisition_pricing.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/prices/purchase_price_request.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/pricing/units/product_units.h"
#include "src/purchasing/pricing/supplier_pricing.h"

namespace {

// Prices a requisition line in place, taking either the caller's or the supplier's price, copying
// it to the list fields and then, if asked, searching for a better match. No rate is looked up
// here: the currency and rate come from the requisition header and, with DA0659, from the global
// current_conversion, so both must be set beforehand. Unit prices are derived from the base price
// per stock unit, which therefore has to be right before req_line_unit_prices runs. A search that
// finds nothing puts the line back as it stood after the first pricing.
constexpr int requisition_pricing_polistv_file = 1210;

std::string requisition_pricing_field(const char* text, std::size_t width) { return std::string(text, strnlen(text, width)); }

// A blank currency means base currency, whatever rate the header holds.
bool converted(const poreq_rec* header) { return !blank_text(requisition_pricing_field(header->currency, 3).c_str(), 3); }

// A rate of zero counts as 1, so the divisions by it are defined.
double rate_of(const poreq_rec* header) { return header->exchange_rate != 0 ? header->exchange_rate : 1; }

// A price in the requisition's currency in base currency: through the
// current conversion with DA0659, else divided by the header's rate.
double requisition_pricing_to_base(double price, const poreq_rec* header, int decimals) {
  // Rounds even when there is nothing to convert, unlike the order-line counterpart.
  if (!converted(header)) return vemoround(price, decimals, 0);
  if (UsingDA0659()) return currency_convert(price, &current_conversion, decimals);
  return vemoround(price / rate_of(header), decimals, 0);
}

}  // namespace

// Works from base_price alone and does not read currency_price, so a caller that changes the
// currency price must update the base price first.
void req_line_unit_prices(poreqd_rec* line, const poreq_rec* header, int decimals) {
  line->base_unit_price = factor_convert_b(line->base_price, decimals, line->conv_factor, line->conv_operator);
  // The currency price is the base unit price times the rate: 8.00 at 1.25 gives 10.00. Without a
  // currency the two are equal.
  if (!converted(header)) line->unit_price = line->base_unit_price;
  else if (UsingDA0659()) line->unit_price = currency_unconvert(line->base_unit_price, &current_conversion, decimals);
  else line->unit_price = vemoround(line->base_unit_price * rate_of(header), decimals, 0);
}

void supplier_price_req_line(poreqd_rec* line, poreq_rec* header, stock_rec* stock, const req_line_pricing& pricing) {
  const po_line_pricing& p = pricing.line;
  supplier_price_texts texts;
  texts.only_when_blank = pricing.only_when_blank;
  texts.current_unit = pricing.current_unit;
  texts.current_text = pricing.current_text;
  texts.second_text = line->second_text;
  texts.unit = line->unit;
  texts.description = line->description;
  double base = 0, currency = 0;
  // The header's rate is always one to divide by, hence the fixed "/"; the found flag is derived
  // from whether the header has a currency.
  const int on_file = supplier_product_price(rate_of(header), "/", stock, header->supplier, &base, &currency,
                                             p.price_search, p.value_decimals, converted(header) ? -1 : 0,
                                             p.purchase_multi_unit, p.po_cost_type, p.st_cost_type,
                                             &current_conversion, texts);
  line->base_price = base;
  line->currency_price = currency;
  const std::string purchase_unit = requisition_pricing_field(stock->purchase_unit, 6), stock_unit = requisition_pricing_field(stock->unit, 6);
  // The same test as for order lines: only a supplier's own price, with multiple units on and a
  // purchase unit unlike the stock unit, needs bringing down to the stock unit.
  if (!p.price_search && on_file && p.purchase_multi_unit > 0 && !blank_text(purchase_unit.c_str(), 6) &&
      fit_text(purchase_unit.c_str(), 6) != fit_text(stock_unit.c_str(), 6)) {
    double factor = 1;
    char op[2] = "*";
    const std::string stock_key(reinterpret_cast<const char*>(stock), 22);
    unit_conversion_factor(stock_key.c_str(), purchase_unit.c_str(), stock_unit.c_str(), stock_unit.c_str(), &factor,
                           op, 1, "*", stock, 2, 2);
    line->currency_price = factor_unconvert_b(currency, p.value_decimals, factor, op);
    // The base price is redone from the converted currency price, because the unit prices below
    // start from it.
    line->base_price = requisition_pricing_to_base(line->currency_price, header, p.value_decimals);
  }
  req_line_unit_prices(line, header, p.value_decimals);
}

// The first match wins, so a discounted line with a zero price gets "%" and not "0". The prices
// are compared exactly, without a tolerance.
void req_price_status(poreqd_rec* line) {
  const char* status = " ";
  if (line->price_status[0] == 'Y') status = "V";
  else if (line->discount != 0) status = "%";
  else if (line->unit_price == 0) status = "0";
  else if (line->unit_price != line->list_unit_price) status = "S";
  std::snprintf(line->price_status, sizeof line->price_status, "%s", status);
}

int search_req_line_price(poreqd_rec* line, poreq_rec* header, stock_rec* stock, const req_line_pricing& pricing,
                          int search_lists) {
  const po_line_pricing& p = pricing.line;
  // Only the supplier code is at hand, so the supplier's row is read here for its search terms.
  plsupp_rec supplier{};
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", requisition_pricing_field(header->supplier, 8).c_str());
  // A supplier not on file prices with no terms of its own.
  if (!FileRead(plsupp_file, 1, "D", 1, key, 0, &supplier, 0)) supplier = plsupp_rec{};
  // Must precede the sign change below, so that a restored line has its discount with the original
  // sign.
  const poreqd_rec saved = *line;
  // The search works with the discount's sign reversed: 5 goes in as -5, and a -5 coming out is
  // turned back into 5 below.
  line->discount = -line->discount;
  price_request request{};
  req_price_request(line, header, &request, p.value_decimals, std::atoi(p.qty_decimals), 0, p.purchase_multi_unit,
                    p.request_value, stock->unit, &supplier, stock, search_lists);
  if (price_search(&request) == -1) {
    *line = saved;
    return 0;
  }
  line->discount = -line->discount;
  // The search's list prices are in the requisition's currency; their base equivalents are derived
  // here.
  line->list_base_unit_price = requisition_pricing_to_base(line->list_unit_price, header, p.value_decimals);
  line->list_base_price = requisition_pricing_to_base(line->list_currency_price, header, p.value_decimals);
  // Compares the unit price with the list price, so it has to wait for the search to set both.
  req_price_status(line);
  if (UsingDA0940()) {
    // Reuses the key buffer for the 33-character price-list key: supplier, price-list currency,
    // product and two blanks.
    std::snprintf(key, sizeof key, "%-8.8s%-3.3s%-20.20s%-2.2s", requisition_pricing_field(header->supplier, 8).c_str(),
                  requisition_pricing_field(header->price_list_currency, 3).c_str(), requisition_pricing_field(line->product, 20).c_str(), "");
    // The same layout as the order side's price-list row: 34 key bytes, then the VAT code. If no
    // row is found, the line's code stays.
    char row[38] = {};
    if (FileRead(requisition_pricing_polistv_file, 1, "D", 1, key, 0, row, 0))
      std::snprintf(line->vat_code, sizeof line->vat_code, "%.3s", row + 34);
  }
  return 1;
}

// With pricing option 0 outside mode "M", the prices already on the line are kept and become the
// list prices.
int price_req_line(poreqd_rec* line, poreq_rec* header, stock_rec* stock, const req_line_pricing& pricing) {
  const po_line_pricing& p = pricing.line;
  // Blanks the caller's stock row itself, and it stays blank afterwards. A blank purchase unit
  // makes supplier_price_req_line skip its unit conversion.
  if (line->line_kind[0] == 'S') std::memset(stock->purchase_unit, ' ', 6);
  int search_option = pricing.pricing_option;
  if (p.mode == 'M') {
    line->base_price = p.base_price;
    line->currency_price = p.currency_price;
    req_line_unit_prices(line, header, p.value_decimals);
    // Only affects the search's list option; the search itself still depends on price_search.
    if (p.mrp_price_option) search_option = 0;
  } else if (pricing.pricing_option != 0) {
    supplier_price_req_line(line, header, stock, pricing);
    std::snprintf(line->price_status, sizeof line->price_status, " ");
  }
  // Copied before the search, so its snapshot includes them and a failed search leaves the list
  // prices equal to the working ones.
  line->list_base_price = line->base_price;
  line->list_base_unit_price = line->base_unit_price;
  line->list_currency_price = line->currency_price;
  line->list_unit_price = line->unit_price;
  if (!p.price_search) return 1;
  return search_req_line_price(line, header, stock, pricing, search_option ? -1 : 0);
}
