// Pricing a new purchase-order line.
#include "src/purchasing/pricing/po_line_pricing.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/pricing/prices/purchase_price_request.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/pricing/units/product_units.h"
#include "src/purchasing/pricing/supplier_pricing.h"

namespace {

// The supplier price-list VAT row (polistv.m): the price-list key and the
// VAT code.
constexpr int polistv_file = 1210;
#pragma pack(push, 1)
// FileRead fills this struct as raw bytes, so its packing and field order have to match the stored
// row. Requisition pricing reads the same file through a plain 38-byte buffer and takes the VAT
// code from byte 34, so the two layouts must change together.
struct polistv_rec {
  // The search key built below takes 33 of these bytes: 8 supplier, 3 currency, 20 product and 2
  // blanks.
  char key[34];
  char vat_code[4];
};
#pragma pack(pop)
static_assert(sizeof(polistv_rec) == 38);


// What the currency step found for the line being priced: the rate record,
// whether a conversion applies, and the family's own conversion record.
struct PricingRates {
  exchange_rate_block rate_record{};
  // Holds -1 for a rate that was read, 1 for a DA0659 conversion and 0 for neither; the code here
  // tests only for nonzero.
  int found = 0;
  currency_conversion conversion{};
};
// Shared by the functions below and refilled by price_new_po_line for each line.
// supplier_price_po_line and search_po_line_price read it without setting it, so calling either
// directly uses the rates of the line priced before.
PricingRates rates;

// Row fields may fill their width without a terminator, so the length is capped at the width
// before a string is made.
std::string po_line_pricing_field(const char* text, std::size_t width) { return std::string(text, strnlen(text, width)); }

// Any operator other than "/" counts as multiply, a blank one included.
bool divides() { return rates.rate_record.currency_operator[0] == '/'; }

// A price in the supplier's currency in base currency.
double to_base(double price, int decimals) {
  // With no rate the price comes back as given, without rounding.
  if (!rates.found) return price;
  if (UsingDA0659()) return currency_convert(price, &rates.conversion, decimals);
  // A zero rate counts as 1, which avoids a division by zero. With a rate of 1.25 and two
  // decimals, a price of 10 gives 8.00 for "/" and 12.50 for "*".
  const double rate = rates.rate_record.rate != 0 ? rates.rate_record.rate : 1;
  return vemoround(divides() ? price / rate : price * rate, decimals, 0);
}

// Gives the search fields neutral values: factor 1, operator "*", no discounts. It copies prices
// already on the line, so it has to run after pricing and before the search.
void fixed_search_fields(podet_rec* line, const stock_rec* stock) {
  std::snprintf(line->price_unit, sizeof line->price_unit, "%-6.6s", po_line_pricing_field(line->purchase_unit, 6).c_str());
  std::snprintf(line->price_operator, sizeof line->price_operator, "*");
  line->price_factor = 1;
  std::snprintf(line->price_search_text, sizeof line->price_search_text, " ");
  const char* band = reinterpret_cast<const char*>(stock) + 1678;  // the stock row's price band
  std::snprintf(line->price_band, sizeof line->price_band, "%s", po_line_pricing_field(band, 9).c_str());
  line->price_discount = line->price_discount2 = 0;
  // The list price starts from the price per stock unit, while the three search prices start from
  // the price per purchase unit.
  line->list_price = line->currency_price;
  line->search_price_545 = line->search_price_553 = line->search_price_561 = line->unit_price;
}

// The VAT code of the supplier's price list for the product, when it has one.
void price_list_vat_code(podet_rec* line, const pohead_rec* header) {
  char key[121];
  // Each part is padded to its full width so that the next one starts at its fixed position. The
  // currency is the header's price-list currency, which is a separate field from the document
  // currency.
  std::snprintf(key, sizeof key, "%-8.8s%-3.3s%-20.20s%-2.2s", po_line_pricing_field(header->supplier, 8).c_str(),
                po_line_pricing_field(header->price_list_currency, 3).c_str(), po_line_pricing_field(line->product, 20).c_str(), "");
  polistv_rec row{};
  // Without a matching row the line keeps the VAT code it had.
  if (FileRead(polistv_file, 1, "D", 1, key, 0, &row, 0))
    std::snprintf(line->vat_code, sizeof line->vat_code, "%.3s", row.vat_code);
}

}  // namespace

// The order of steps matters: the rates come first because all later conversions read them, then
// the prices, then the fixed fields that copy those prices, and last the search, which may replace
// them.
void price_new_po_line(podet_rec* line, pohead_rec* header, const plsupp_rec* supplier, stock_rec* stock,
                       const po_line_pricing& pricing) {
  // supplier_currency_rate leaves the rate record and conversion untouched for a supplier without
  // a currency, so without this reset the previous line's values would remain.
  rates = PricingRates{};
  supplier_currency_rate(&rates.rate_record, header->currency, &header->exchange_rate, supplier, &rates.found,
                         &rates.conversion);
  if (pricing.mode == 'S') {
    supplier_price_po_line(line, header, stock, pricing);
  } else {
    line->base_price = pricing.base_price;
    line->currency_price = pricing.currency_price;
    // The caller's prices are per stock unit; this derives the purchase-unit prices from them.
    po_line_unit_prices(line, pricing.value_decimals);
  }
  fixed_search_fields(line, stock);
  if (pricing.price_search) search_po_line_price(line, header, supplier, stock, pricing);
}

void supplier_price_po_line(podet_rec* line, pohead_rec* header, stock_rec* stock, const po_line_pricing& pricing) {
  const int decimals = pricing.value_decimals;
  supplier_price_texts texts;
  texts.only_when_blank = 1;
  // These pointers lead into the line itself, so the supplier's texts and unit overwrite its
  // fields during the price call.
  texts.second_text = line->second_description;
  texts.unit = line->purchase_unit;
  texts.description = line->description;
  double base = 0, currency = 0;
  const int on_file = supplier_product_price(rates.rate_record.rate, rates.rate_record.currency_operator, stock,
                                             header->supplier, &base, &currency, pricing.price_search, decimals,
                                             rates.found, pricing.purchase_multi_unit, pricing.po_cost_type,
                                             pricing.st_cost_type, &rates.conversion, texts);
  // Both pairs start from the same figures; the branches below decide whether the supplier's price
  // was per purchase or per stock unit and recompute the other pair.
  line->base_price = line->base_unit_price = base;
  line->currency_price = line->unit_price = currency;
  const std::string purchase_unit = po_line_pricing_field(stock->purchase_unit, 6);
  const std::string stock_unit = po_line_pricing_field(stock->unit, 6);
  // A purchase-unit price is assumed only when it came from the supplier's record and the stock
  // row's two units differ. Buy-unit mode (-1) does not enter here; supplier_product_price has
  // already applied the purchase factor for it.
  if (!pricing.price_search && on_file && pricing.purchase_multi_unit > 0 &&
      !blank_text(purchase_unit.c_str(), 6) && fit_text(purchase_unit.c_str(), 6) != fit_text(stock_unit.c_str(), 6)) {
    // The line is bought in the purchase unit, so the supplier's price stays as the unit price and
    // the stock-unit price is worked back: 120 for a box of 12 becomes 10 each.
    if ((pricing.mode == 'M' || pricing.sales_multi_unit > 0) &&
        fit_text(pricing.unit, 6) == fit_text(purchase_unit.c_str(), 6)) {
      line->currency_price = factor_unconvert_b(line->unit_price, decimals, line->conv_factor, line->conv_operator);
      line->base_price = rates.found
                             ? factor_unconvert_b(line->base_unit_price, decimals, line->conv_factor, line->conv_operator)
                             : line->currency_price;
    } else {
      double factor = 1;
      char op[2] = "*";
      // The first 22 bytes of the stock row are its warehouse and product, which identify the item
      // for the unit lookup.
      const std::string stock_key(reinterpret_cast<const char*>(stock), 22);
      unit_conversion_factor(stock_key.c_str(), purchase_unit.c_str(), stock_unit.c_str(), stock_unit.c_str(),
                             &factor, op, 1, "*", stock, 2, 2);
      // Goes through the stock unit because the line's own unit may be a third one: 120 for a box
      // of 12 is 10 each, and a line in packs of 6 then gets 60 from po_line_unit_prices.
      line->currency_price = factor_unconvert_b(currency, decimals, factor, op);
      line->base_price = to_base(line->currency_price, decimals);
      po_line_unit_prices(line, decimals);
    }
  } else {
    po_line_unit_prices(line, decimals);
  }
  line->amount_261 = line->amount_269 = line->amount_285 = line->amount_293 = line->amount_301 = 0;
}

void search_po_line_price(podet_rec* line, pohead_rec* header, const plsupp_rec* supplier, stock_rec* stock,
                          const po_line_pricing& pricing) {
  // Taken before the request is built, so that a failed search can undo whatever was changed on
  // the line by then.
  const podet_rec saved = *line;
  price_request request{};
  char* group = const_cast<char*>(reinterpret_cast<const char*>(supplier)) + plsupp_price_search_offset;
  // The quantity decimals arrive as text, and the multiple-unit setting is reduced to a flag, so
  // buy-unit mode -1 is passed as 0.
  po_price_request(line, header, &request, pricing.value_decimals, std::atoi(pricing.qty_decimals), 0,
                   pricing.purchase_multi_unit > 0 ? 1 : 0, pricing.request_value, stock->unit, group, stock, -1);
  // Has to follow the request's construction, which would otherwise come after this choice.
  if (pricing.mode == 'M' && pricing.mrp_price_option) request.search_lists = 0;
  request.india_ext = nullptr;
  request.qty_answer = 0;
  if (price_search(&request) == -1) {
    *line = saved;
    // The snapshot already holds the fixed search fields, so the line keeps its first price and
    // their neutral values.
    return;
  }
  const int decimals = pricing.value_decimals;
  // Without a rate both currencies are the same, so the base prices are rounded copies of what the
  // search found.
  if (!rates.found) {
    line->base_price = vemoround(line->currency_price, decimals, 0);
    line->base_unit_price = vemoround(line->unit_price, decimals, 0);
  } else if (UsingDA0659()) {
    line->base_unit_price = currency_convert(line->unit_price, &rates.conversion, decimals);
  } else {
    line->base_unit_price = to_base(line->unit_price, decimals);
    line->base_price = to_base(line->currency_price, decimals);
  }
  if (UsingDA0940()) price_list_vat_code(line, header);
}
