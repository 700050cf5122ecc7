// The cost-of-sales settings of the stock history for a line taken from a
// warehouse, and whether an order line has a history row of its own.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/costing/cost_prices.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_text.h"
#include "src/pricing/costing/warehouse_costing.h"
#include "src/pricing/costing/cost_of_sales.h"

using currency_text::padded;

namespace {

// The rate found by the last call, and for which warehouse, product and date.
struct LastRate {
  bool found = false;
  std::string warehouse, product, date;
  exchange_rate_block block{};
};
LastRate& last_rate() {
  static LastRate last;
  return last;
}

// Fills the field with spaces and copies the text over them, cutting it at the width. No
// terminator is written, so readers must go by the field's width.
void put_fixed(char* field, std::size_t width, const std::string& text) {
  std::memset(field, ' ', width);
  std::memcpy(field, text.data(), std::min(width, text.size()));
}

// The year, type and period of the rate: the purchase ledger's when
// "OPCOSTSRC" is "PL", else the sales ledger's.
std::string ledger_key(const char* suffix) {
  // Any setting other than "PL" selects the sales ledger. The suffix completes the key name:
  // "YEAR" reads "PLYEAR" or "SLYEAR".
  const std::string ledger = std::string(SysKeyValue("OPCOSTSRC", "00")) == "PL" ? "PL" : "SL";
  return padded(SysKeyValue((ledger + suffix).c_str(), "00"), 2);
}

// Searches for the rate from the warehouse's currency to the base without any dialogue (mode 0).
// The result goes to the settings' conversion on the record route and to last.block on the table
// route. A missing rate does not stop the costing, because a rate of 1 takes its place.
void find_rate(LastRate& last, const std::string& warehouse, const std::string& product, const std::string& date,
               const stkwh_xstruct* given, const std::string& base, std::string& warehouse_currency) {
  // An extension record passed in saves reading the warehouse. Without one, a warehouse that is
  // refused is treated as held in the base currency.
  stkwh_xstruct x{};
  if (given)
    x = *given;
  else if (!warehouse_costing_read(warehouse.c_str(), &x, 0, nullptr))
    currency_text::put(x.currency, sizeof x.currency, base);
  warehouse_currency = blank(x.currency) ? base : padded(x.currency, 3);
  const std::string year = ledger_key("YEAR"), type = ledger_key("CURRTYPE"), period = ledger_key("PERIOD");
  const int local = SysKeyInt("LOCALDEC", "00");
  bool found = false;
  if (UsingDA0659()) {
    currency_conversion record{};
    found = cost_rate_by_record(warehouse_currency.c_str(), base.c_str(), base.c_str(), &record, year.c_str(),
                                type.c_str(), period.c_str(), date.c_str(), 0, nullptr) == 1;
    if (!found) {
      std::snprintf(record.source_currency, sizeof record.source_currency, "%s", warehouse_currency.c_str());
      record.source_decimals = local;
      record.exchange_rate1 = 1;
      std::strcpy(record.operator1, "*");
    }
    stock_history_cos.conversion = record;
  } else {
    found = cost_rate_by_table(warehouse_currency.c_str(), base.c_str(), base.c_str(), &last.block, year.c_str(),
                               type.c_str(), period.c_str(), date.c_str(), 0, nullptr) == -1;
    if (!found) {
      last.block.rate = 1;
      std::strcpy(last.block.currency_operator, "*");
      last.block.decimals = local;
    }
  }
  // The search terms are stored after a failure too, but the caller tests found first, so they
  // count only after a success.
  last.found = found;
  last.warehouse = warehouse;
  last.product = product;
  last.date = date;
}

}  // namespace

// Prepares stock_history_cos for one line: resets the prices, sets the company and currencies,
// takes the rate and then looks for a transfer price. The rate search is skipped when warehouse,
// product and date all equal those of the last rate found. When lookup is given and the transfer
// price is wanted, stock must be given too.
void OPStockHistoryCOS(const char* product_code, const char* warehouse_code, const stkwh_xstruct* extension,
                       const opwhlup_rec* lookup, const stock_rec* stock, const char* date_text,
                       const char* currency, int quantity_flag, double quantity) {
  stock_cos_settings& s = stock_history_cos;
  s.in_use = -1;
  s.transfer_price = 0;
  s.fallback_value = 0;
  s.quantity_given = quantity_flag ? -1 : 0;
  s.quantity = quantity_flag ? quantity : 0;
  put_fixed(s.company, sizeof s.company, Get_wdname());
  const std::string base = padded(SysKeyValue("BASECURR", "00"), 3);
  put_fixed(s.base_currency, sizeof s.base_currency, base);
  put_fixed(s.cost_currency, sizeof s.cost_currency, padded(currency, 3));

  LastRate& last = last_rate();
  const std::string warehouse = padded(warehouse_code, 2), product = padded(product_code, 20);
  const std::string date = date_text ? date_text : "";
  // Kept between calls because a reused rate skips find_rate, while the decimals below still need
  // the currency that was found with that rate.
  static std::string warehouse_currency;
  if (!(last.found && last.warehouse == warehouse && last.product == product && last.date == date))
    find_rate(last, warehouse, product, date, extension, base, warehouse_currency);
  // The table route's rate stands in the settings; the record route carries its own.
  s.rate = last.block.rate;
  s.rate_operator[0] = last.block.currency_operator[0];
  s.decimals = UsingDA0659() ? currency_decimals(warehouse_currency.c_str()) : last.block.decimals;

  // With a quantity given, or without "OPTRCOST", both prices stay at the zero set above.
  if (quantity_flag || !SysKeyYes("OPTRCOST", "00")) return;
  if (lookup) {
    s.transfer_price = list_price_at_date(lookup, stock, date.c_str(), 0);
    // The look-up row's value is passed on as it stands, without being applied to a cost here. A
    // value of 15 with no list price leaves transfer_price 0 and fallback_value 15.
    if (s.transfer_price == 0) s.fallback_value = lookup->value;
  } else {
    allowkey(fkey::confirm, 0);
    poplist("WARNING - opcfuncs.c, OPStockHistoryCOS", "null pointer to opwhluprec passed", nullptr);
  }
}

int line_history_exists(const char* line_key) {
  char key[121] = {};
  // The key is cut or padded to exactly 14 characters, the same length that is compared below.
  std::snprintf(key, sizeof key, "%-14.14s", line_key);
  opdeth_rec row{};
  // A history row that cannot be read is not a line without one: the run
  // ends. A company without the line history (no opdeth.m) has none.
  if (!optional_file_row_or_stop(FileRead(opdeth_file, 1, "D", 1, key, 0, &row, 0), opdeth_file, 1,
                                 FileName(opdeth_file)))
    return 0;
  // Finding a row is not enough: it counts only when the first 14 characters of its two keys
  // differ. A row whose line key and display key agree there gives 0, the same answer as no row.
  return std::memcmp(row.line_key, row.display_key, 14) != 0 ? 1 : 0;
}
