// The supplier's side of pricing a new purchase line.
#include "src/purchasing/pricing/supplier_pricing.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/core/values/times.h"
#include "platform/core/values/unaligned.h"
#include "platform/globals/globals.h"
#include "src/common/general_text.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/purchasing/settings/po_settings.h"
#include "src/purchasing/supplier_stock_info.h"
#include "platform/core/run/sysrec.h"

namespace {

// Finds a supplier's currency and rate, and the price, texts and unit the supplier gives for a
// stock item. supplier_currency_rate comes first for an order line, since its found flag, rate
// record and conversion tell supplier_product_price how to move between currencies. That function
// uses the supplier's own record or falls back on the stock cost, and po_line_unit_prices then
// turns stock-unit prices into purchase-unit ones. The currency step also goes through shared
// globals: the current conversion, the current rate and the error code.
constexpr int supplier_pricing_read_instance = 1;

// The purchase-ledger year, currency type, base currency and period.
struct LedgerCurrency {
  char year[3] = {};
  char type[3] = {};
  char base[4] = {};
  char period[3] = {};
};

// Reads the settings again on each call, so a changed year or period takes effect with the next
// line priced.
LedgerCurrency ledger_currency() {
  LedgerCurrency settings;
  pl_period_settings(FileHandle(SYSDIR_FILE_NUMBER, supplier_pricing_read_instance), settings.year, settings.type, settings.base,
                     settings.period);
  return settings;
}

// The supplier's record for the stock item: key the supplier code as held
// (8 characters) and the item's warehouse and product, leading blanks gone.
bool read_supplier_item(const char* supplier_code, const stock_rec* stock, posinf_rec* row) {
  std::string item(reinterpret_cast<const char*>(stock), 22);
  // An all-blank item gives npos, and the whole string is then erased rather than passing npos on
  // as a count.
  const std::size_t first = item.find_first_not_of(' ');
  item.erase(0, first == std::string::npos ? item.size() : first);
  char key[121];
  // The item is padded again after losing its leading blanks, so the key is always 8 + 22 = 30
  // characters.
  std::snprintf(key, sizeof key, "%-8.8s%-22.22s", std::string(supplier_code, strnlen(supplier_code, 8)).c_str(),
                item.c_str());
  return FileRead(posinf_file, supplier_pricing_read_instance, "D", 1, key, 0, row, 0) != 0;
}

// Fields of the record that may fill their width without a terminator.
std::string supplier_pricing_field(const char* text, int width) { return std::string(text, strnlen(text, std::size_t(width))); }
bool blank_field(const char* text, int width) { return blank_text(supplier_pricing_field(text, width).c_str(), width); }

// Writes width + 1 bytes with the terminator, so a 22-byte destination takes a width of 21.
void copy_blank_padded(char* destination, const char* source, int width) {
  std::snprintf(destination, std::size_t(width) + 1, "%-*.*s", width, width, supplier_pricing_field(source, width).c_str());
}

}  // namespace

// For a supplier without a currency the rate record and conversion are not written, so a caller
// that reuses them has to clear them first.
void supplier_currency_rate(exchange_rate_block* rate_record, char* currency, double* rate,
                            const plsupp_rec* supplier, int* found, currency_conversion* conversion) {
  const std::string code(supplier->currency, strnlen(supplier->currency, 3));
  if (blank_text(code.c_str(), 3)) {
    *found = 0;
    // Exactly three characters are written because the field has no room for a terminator.
    std::memcpy(currency, "   ", 3);
    store_unaligned(rate, 1.0);  // the rate may be a packed row's field
    return;
  }
  const LedgerCurrency settings = ledger_currency();
  // Refreshes the system date first, because both lookups below use it as the date of the rate.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  if (UsingDA0659()) {
    *rate_record = exchange_rate_block{};
    // The dated conversion leaves its result in the global current_conversion, so the earlier
    // value is kept here and put back once the result has been copied out.
    const currency_conversion saved = current_conversion;
    const bool converted = currency_convert_dated(settings.base, code.c_str(), settings.type, settings.year,
                                                  settings.period, Getsysdate(), "", 0, 0) == 0;
    *found = converted ? 1 : 0;
    if (conversion && conversion != &current_conversion)
      *conversion = converted ? current_conversion : currency_conversion{};
    current_conversion = saved;
  } else {
    // Status 0 means the rate was read and now stands in current_rate; any other status is kept as
    // the error code and clears the caller's record.
    const int status = exchange_rate_read(settings.base, settings.year, code.c_str(), settings.type,
                                          settings.period, Getsysdate(), "");
    *Geterrcode() = status;
    *found = status == 0 ? -1 : 0;
    *rate_record = status == 0 ? current_rate : exchange_rate_block{};
  }
  // fit_text brings a shorter code up to three characters, so the copy does not read past its end.
  std::memcpy(currency, fit_text(code.c_str(), 3).c_str(), 3);
  // The zero test also guards the reciprocal below. The document rate is always stored as a
  // divisor: a "*" rate of 0.8 is stored as 1.25.
  if (*found == 0 || rate_record->rate == 0) store_unaligned(rate, 1.0);
  else store_unaligned(rate, rate_record->currency_operator[0] == '/' ? rate_record->rate : vemoround(1 / rate_record->rate, 6, 0));
}

double stock_cost_by_type(const stock_rec* stock, char st_cost_type, char po_cost_type) {
  char type = po_cost_type;
  // Falls back only once: if the stock cost type is "E" as well, the result is the expected cost
  // of zero.
  if (type == 'E' && stock->expected_cost == 0) type = st_cost_type;
  if (type == 'C' || type == 'L') return stock->current_cost;
  if (type == 'S') return stock->average_cost;
  // Any letter not handled above ends here, not just "E".
  return stock->expected_cost;
}

// Texts and unit are filled in whether or not a price search follows; price_search only decides
// where the starting price comes from.
int supplier_product_price(double rate, const char* rate_operator, const stock_rec* stock,
                           const char* supplier_code, double* base_price, double* currency_price, int price_search,
                           int decimals, int found, int purchase_multi_unit, char po_cost_type, char st_cost_type,
                           currency_conversion* conversion, const supplier_price_texts& texts) {
  posinf_rec item{};
  const bool on_file = read_supplier_item(supplier_code, stock, &item);
  // A null operator is treated as multiply.
  const bool divide = rate_operator && rate_operator[0] == '/';
  // The copy setting governs the two texts only; the unit further down is taken over regardless of
  // it.
  if (on_file && load_po_settings()->copy_si) {
    if (texts.second_text && !blank_field(item.second_text, 22) &&
        (!texts.only_when_blank || blank_text(texts.current_text, 22)))
      copy_blank_padded(texts.second_text, item.second_text, 21);
    // The description has no only_when_blank test, so a supplier's description replaces the line's
    // whenever there is one.
    if (texts.description && !blank_field(item.description, 22))
      copy_blank_padded(texts.description, item.description, 21);
  }
  if (on_file && texts.unit && !blank_field(item.unit, 6) &&
      (!texts.only_when_blank || blank_text(texts.current_unit, 6)))
    std::memcpy(texts.unit, fit_text(supplier_pricing_field(item.unit, 6).c_str(), 6).c_str(), 6);
  if (!price_search && on_file) {
    double price = item.price;
    // A price of 2.50 with a purchase factor of 12 becomes 30.00. A blank purchase unit or a
    // factor of zero or less leaves the price as it is.
    if (purchase_multi_unit == -1 && !blank_field(stock->purchase_unit, 6) && stock->purchase_factor > 0)
      price *= stock->purchase_factor;
    // The base price is worked from the unrounded price, so rounding happens once: 10 at a "/"
    // rate of 1.25 gives 8.00.
    if (!found) *base_price = vemoround(price, decimals, 0);
    else if (UsingDA0659()) *base_price = currency_convert(price, conversion, decimals);
    else *base_price = vemoround(divide ? price / rate : price * rate, decimals, 0);
    *currency_price = vemoround(price, decimals, 0);
  } else {
    *base_price = stock_cost_by_type(stock, st_cost_type, po_cost_type);
    // The reverse direction: a cost of 8.00 at a "/" rate of 1.25 gives 10.00. The cost itself is
    // passed on unrounded, and so is its copy when there is no rate.
    if (!found) *currency_price = *base_price;
    else if (UsingDA0659()) *currency_price = currency_unconvert(*base_price, conversion, decimals);
    else *currency_price = vemoround(divide ? *base_price * rate : *base_price / rate, decimals, 0);
  }
  // Reports the record even when price_search kept its price from being used, which is why callers
  // test both before treating the result as a supplier price.
  return on_file ? -1 : 0;
}

void po_line_unit_prices(podet_rec* line, int decimals) {
  // A factor of 1 copies the prices unchanged, whatever the operator, and so skips the rounding to
  // decimals.
  if (line->conv_factor == 1) {
    line->base_unit_price = line->base_price;
    line->unit_price = line->currency_price;
    return;
  }
  // Each currency is converted from its own stock-unit price, so no exchange rate is needed here.
  line->base_unit_price = factor_convert_b(line->base_price, decimals, line->conv_factor, line->conv_operator);
  line->unit_price = factor_convert_b(line->currency_price, decimals, line->conv_factor, line->conv_operator);
}
