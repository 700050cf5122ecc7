// A new line of a purchase requisition raised by MRP.
#include "src/mrp/requisitions/requisition_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/values/fixed_field.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/mrp/purchasing/requisition_quantities.h"
#include "src/mrp/requisitions/requisition_codes.h"
#include "src/mrp/requisitions/requisition_commitment.h"
#include "src/mrp/requisitions/requisition_header.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/pricing/units/product_units.h"
#include "src/common/units/unit_conversion.h"
#include "src/pricing/vat/vat_codes.h"
#include "src/purchasing/lookups/company_supplier.h"
#include "src/purchasing/supplier_table.h"

namespace {

// Where the stock row keeps what a requisition line copies.
constexpr std::size_t pq_stock_supplier_product = 76;
// These are byte offsets into stock_rec. They are read through pq_stock_text or pq_stock_double
// instead of named members, so a change to the row's layout must be carried over here by hand.
constexpr std::size_t pq_stock_description = 426;
constexpr std::size_t pq_stock_class = 482;
constexpr std::size_t pq_stock_purchase_class = 486;
// Holds a double. The offset is not a multiple of eight, so the value has to be copied out and not
// read through a cast pointer.
constexpr std::size_t pq_stock_lead_days = 706;

// The text blank-padded to the width, the byte after it (when the field
// has one) its terminator.
template <std::size_t N>
void pq_line_put(char (&field)[N], const std::string& text, std::size_t width = N - 1) {
  // Exactly width bytes are copied, so the field holds no leftovers of a longer earlier value.
  std::memcpy(field, fit_text(text.c_str(), static_cast<int>(width)).data(), width);
  // With width equal to N the text fills the whole array and there is no terminator. Such a field
  // must be read back with its width, as field_text does.
  if (width < N) field[width] = '\0';
}

std::string pq_stock_text(const stock_rec& stock, std::size_t offset, std::size_t width) {
  return field_text(reinterpret_cast<const char*>(&stock) + offset, width);
}

// Copies the bytes into a local double, because the offset need not be aligned for one.
double pq_stock_double(const stock_rec& stock, std::size_t offset) {
  double value = 0;
  std::memcpy(&value, reinterpret_cast<const char*>(&stock) + offset, sizeof value);
  return value;
}

// The given day in the unattended run; attended, today plus the product's
// purchase lead time.
long pq_line_delivery_day(const pq_line_request& request, const stock_rec& stock) {
  if (request.mode == 'M') return request.delivery_day;
  // The cast drops a part day: on day 45000 a lead time of 7.9 gives day 45007.
  return datchk(Getsysdate()) + static_cast<long>(pq_stock_double(stock, pq_stock_lead_days));
}

// The run's conversion from the base currency to the requisition's (the
// base currency when it has none) at the caller's rates, as of the day.
void pq_line_conversion(const poreq_rec& header, const pq_conversion_rates& rates, long day) {
  std::string currency = field_text(header.currency, 3);
  if (currency.empty()) currency = BaseCurr();
  char date[12] = "";
  // A line without a delivery day would pass 0 here, so any day below 1 is taken as day 1 to give
  // the conversion a date.
  datconv(date, day < 1 ? 1 : day);
  currency_convert_rates(currency.c_str(), BaseCurr(), rates.rate1, rates.operator1, rates.rate2, rates.operator2,
                         date, field_text(header.company, 8).c_str(), 0, 0);
}

// The VAT code the matrix gives the requisition's supplier and the
// product; false when the supplier's row could not be read.
bool pq_line_vat_code(poreqd_rec* line, const poreq_rec& header, const stock_rec& stock) {
  // Stays zeroed when the requisition names no supplier. The matrix is then asked with an empty
  // supplier class and the product's class alone.
  plsupp_rec supplier{};
  const std::string code = field_text(header.supplier, 8);
  if (!code.empty()) {
    std::string company = field_text(header.company, 8);
    // A requisition without a company falls back to the one Get_wdname gives.
    if (company.empty()) company = field_text(Get_wdname(), 8);
    // A failed read stops here, before a VAT code is set from an empty supplier row.
    // pq_line_create turns the false into write_failed.
    if (read_company_supplier(company.c_str(), code.c_str(), &supplier) < 0) return false;
  }
  vat_matrix_lookup(line->vat_code, field_text(supplier.tax_class, 10).c_str(),
                    field_text(stock.product_tax_class, 10).c_str(), "");
  return true;
}

// Only a blank or missing setting gives the fallback. Text that is not a number goes through atoi
// and gives 0 decimals.
int pq_setting_decimals(const char* key, int fallback) {
  const char* text = GetSysKeyQuiet(key);
  return blank(text) ? fallback : std::atoi(text);
}

// The purchase unit, its factor to the stock unit and the two quantities
// (attended, of the wanted quantity after the batch rule).
void pq_line_quantities(poreqd_rec* line, const stock_rec& stock, const pq_line_request& request, double batched) {
  const std::string stock_unit = field_text(stock.unit, 6);
  char unit[8] = {};
  // Only multiple units (1) asks for choice 2; the buy unit setting (-1) and off (0) both pass 0.
  product_unit(unit, &stock, request.multi_unit > 0 ? 2 : 0);
  char decimals_text[2] = {};
  const int qty_default = pq_setting_decimals("STQTYDEC", 2);
  const int decimals = unit_decimals(request.multi_unit, stock_unit.c_str(), decimals_text, stock.qty_decimals, qty_default);
  // The neutral conversion, factor 1 with "*", holds until the look-up finds another.
  double factor = 1;
  char op[4] = "*";
  if (!unit_conversion_factor(request.stock_key, unit, stock_unit.c_str(), stock_unit.c_str(), &factor, op, 1, "*",
                              &stock, 2, 0)) {
    // With no conversion between the two units the line is bought in the stock unit. Unit, factor
    // and operator are all reset together, so a half-filled result of the look-up cannot reach the
    // line.
    std::snprintf(unit, sizeof unit, "%s", stock_unit.c_str());
    factor = 1;
    std::snprintf(op, sizeof op, "*");
  }
  pq_line_put(line->unit, unit, 6);
  // The factor and operator stay on the line because pq_line_prices and pq_line_values read them
  // from there. This function must therefore run before both.
  line->conv_factor = factor;
  pq_line_put(line->conv_operator, op);
  // Attended, the stock quantity leads: the batched figure is rounded and the purchase quantity is
  // derived from it. A factor of 0 cannot be applied, so both quantities are then the same.
  if (request.mode != 'M') {
    line->quantity = vemoround(batched, decimals, 0);
    line->purchase_quantity = factor == 0 ? line->quantity : factor_unconvert(line->quantity, decimals, factor, op);
  } else if (factor == 0 || factor == 1) {
    line->quantity = vemoround(request.quantity, decimals, 0);
    line->purchase_quantity = line->quantity;
  } else {
    // Unattended, the purchase quantity is worked out first and the stock quantity rebuilt from
    // it, so the two agree after rounding. With 12 stock units to the purchase unit, 24 wanted
    // gives 2 to buy and 24 in stock. A quantity that does not divide evenly can leave the stock
    // quantity different from the one wanted.
    line->purchase_quantity = factor_unconvert(request.quantity, decimals, factor, op);
    line->quantity = factor_convert(line->purchase_quantity, decimals, factor, op);
  }
  const int weight_decimals = pq_setting_decimals("STWEIGHTDP", 3);
  // The stock row's weight is per stock unit, so the stock quantity is used: 2.5 times 4 gives 10.
  line->weight = vemoround(stock.weight * line->quantity, weight_decimals, 0);
}

// The prices before discount: the schedule line's when it applies and has
// one, else the caller's.
void pq_line_prices(poreqd_rec* line, const pq_line_request& request, const char* op) {
  line->list_currency_price = request.currency_price;
  line->list_base_price = request.base_price;
  pq_line_put(line->price_status, " ");
  const pq_schedule_rows& s = request.schedule;
  // Both the flag and the row are needed. Without them the discount stays at the 0 pq_line_create
  // cleared it to.
  if ((s.flags & schedule_flag::line) && s.line) {
    line->discount = s.line->discount;
    // This mark is later handed to pq_discounted as the discount's type, so it must be set before
    // pq_line_values runs.
    if (s.line->discount != 0) pq_line_put(line->price_status, "%");
    // A price of -1 means the schedule line has none and the caller's price stays. A price of 0 is
    // a real price and replaces it.
    if (s.line->price != -1) line->list_currency_price = s.line->price;
  }
  line->list_unit_price = factor_convert_b(line->list_currency_price, 6, line->conv_factor, op);
}

// The local prices follow the currency prices at the header's rate (with
// DA0659 through the run's conversion); the net prices the discount; the
// values the quantity.
void pq_line_values(poreqd_rec* line, const poreq_rec& header, int currency_decimals) {
  const int value_decimals = pq_setting_decimals("STVALDEC", 2);
  const int local_decimals = pq_setting_decimals("LOCALDEC", 2);
  // A header without a rate counts as rate 1, which also keeps the division below from dividing by
  // zero.
  const double rate = header.exchange_rate == 0 ? 1 : header.exchange_rate;
  const std::string op = field_text(line->conv_operator, 1);
  const char type = line->price_status[0];
  const bool converted = UsingDA0659() != 0;
  // Turns an amount in the requisition's currency into the local one. Without DA0659 it divides by
  // the rate: 150 at a rate of 1.5 gives 100. With it, current_conversion must already have been
  // built for this line.
  auto local = [&](double amount) {
    return converted ? currency_convert(amount, &current_conversion, value_decimals)
                     : vemoround(amount / rate, value_decimals, 0);
  };
  line->list_base_unit_price = local(line->list_unit_price);
  // Derived from the local unit price just rounded, not from the currency price, so this pair
  // agrees with each other.
  line->list_base_price = factor_unconvert_b(line->list_base_unit_price, value_decimals, line->conv_factor, op.c_str());
  // Needs the price status and discount that pq_line_prices left on the line.
  line->currency_price = pq_discounted(line->list_currency_price, line->discount, type);
  line->unit_price = pq_discounted(line->list_unit_price, line->discount, type);
  line->base_price = local(line->currency_price);
  line->base_unit_price = local(line->unit_price);
  // Uses the base price already rounded: a base price held as 3.33 with a quantity of 3 gives
  // 9.99, even if the unrounded price would have given 10.
  line->gross_amount = vemoround(line->base_price * line->quantity, local_decimals, 0);
  line->currency_value = vemoround(line->currency_price * line->quantity, currency_decimals, 0);
}

}  // namespace

int pq_next_line_no(const char* requisition_number) {
  char key[121];
  fill_fixed_field(key, sizeof key, "%-10.10s~~~~", requisition_number);
  poreqd_rec row{};
  if (FileRead(poreqd_file, pq_instance, "D", 1, key, 0, &row, 0)) return 1;  // no line number is "~~~~"
  // Only "no row" lets the search go on; any other status is a real failure and is handed to the
  // caller.
  if (!dbstatus::no_row(*Geterrcode())) return *Geterrcode();
  if (!FileRead(poreqd_file, pq_instance, "P", 1, key, 0, &row, 0)) {
    const int status = *Geterrcode();
    return dbstatus::no_row(status) ? 1 : status;
  }
  // The row before may belong to another requisition, which means this one has no lines yet. The
  // comparison takes 10 bytes, so the caller's number must be blank-padded to that width.
  if (std::memcmp(row.requisition_number, requisition_number, 10) != 0) return 1;
  return std::atoi(field_text(row.line_number, 4).c_str()) + 1;
}

// The checks that can refuse the line come before the write, and the header's total moves only
// after the line and its commitment are in. A refusal before the line is cleared also leaves the
// caller's line untouched.
int pq_line_create(poreq_rec* header, const pq_line_request& request, poreqd_rec* line, stock_rec* stock) {
  char key[121];
  // The key is 22 characters: 2 of warehouse and 20 of product.
  fill_fixed_field(key, sizeof key, "%-22.22s", request.stock_key);
  if (!FileRead(stock_file, pq_instance, "D", 1, key, 0, stock, 0)) {
    if (!dbstatus::no_row(*Geterrcode())) return pq_code::write_failed;
    return pq_code::stock_missing;
  }
  // Attended, the batch rule settles the quantity; a code it does not know
  // refuses the line here rather than asking inside the transaction.
  double batched = request.quantity;
  if (request.mode != 'M') {
    const std::optional<double> by_rule = pq_batch_quantity(*stock, request.quantity);
    if (!by_rule) return pq_code::bad_batch_code;
    batched = *by_rule;
  }
  // Needs the table as it stands inside the caller's transaction. A negative result is a table
  // status, not a number.
  const int number = pq_next_line_no(header->requisition_number);
  if (number < 0) return pq_code::write_failed;
  if (request.show_progress) {
    char shown[8];
    std::snprintf(shown, sizeof shown, "%4.4d", number % 10000);
    putfield("tickover", "detail", shown, 0);
    scrflush(1);
  }

  // Clears every amount and flag, so fields not set below, such as the discount without a
  // schedule, are 0.
  std::memset(line, 0, sizeof *line);
  pq_line_put(line->requisition_number, field_text(header->requisition_number, 10), 10);
  // Leading zeros make text order the same as number order (7 becomes "0007"), which
  // pq_next_line_no relies on to find the highest line.
  fill_fixed_field(line->line_number, sizeof line->line_number, "%4.4d", number % 10000);
  line->line_number[4] = ' ';  // a key column: blank-padded
  pq_line_put(line->line_kind, "P");
  pq_line_put(line->warehouse, std::string(request.stock_key).substr(0, 2));
  pq_line_put(line->product, field_text(request.stock_key + 2, 20));
  pq_line_put(line->description, pq_stock_text(*stock, pq_stock_supplier_product, 20));
  pq_line_put(line->second_text, pq_stock_text(*stock, pq_stock_description, 40));
  pq_line_put(line->class_code,
              pq_stock_text(*stock, request.nl_category ? pq_stock_class : pq_stock_purchase_class, 3), 3);
  for (int code = 0; code < 3; ++code) pq_line_put(line->analysis[code], field_text(header->analysis[code], 10), 10);
  pq_line_put(line->flag_154, "Y");
  pq_line_put(line->flag_156, "Y");
  // Set before the conversion is built, because its rates are taken as of this day.
  line->delivery_day = static_cast<int>(pq_line_delivery_day(request, *stock));
  if (!pq_line_vat_code(line, *header, *stock)) return pq_code::write_failed;

  // Comes before the prices and values, which use the factor, operator and stock quantity it sets.
  pq_line_quantities(line, *stock, request, batched);
  // Keeps the run's conversion and puts it back when the function returns, on the refusals below
  // as well. It must be declared before anything that builds a conversion.
  const current_conversion_kept run_conversion;
  // Read before the conversion is built: the rate look-up builds one of
  // its own.
  const int currency_decimals =
      pq_currency_decimals(field_text(header->company, 8).c_str(), field_text(header->currency, 3).c_str());
  if (UsingDA0659()) pq_line_conversion(*header, request.rates, line->delivery_day);
  pq_line_prices(line, request, field_text(line->conv_operator, 1).c_str());
  pq_line_values(line, *header, currency_decimals);

  const pq_schedule_rows& s = request.schedule;
  // Any flag requires all three schedule rows, since each is dereferenced here.
  if (s.flags) {
    // The limits are tested before the totals are added, so a refused line leaves the caller's
    // schedule rows as they were.
    if (const int refused = schedule_limits_check(*line, *s.header, *s.brk, *s.line, s.flags)) return refused;
    schedule_totals_add(*line, s.header, s.brk, s.line, s.flags);
  }
  if (!FileWrite(poreqd_file, pq_instance, line, 0)) return pq_code::write_failed;
  // Runs while the line's own conversion is still in force, so the commitment is coded at the same
  // rates as the line.
  if (request.commitment && !pq_line_commit(*header, *line, s)) return pq_code::write_failed;
  header->total_value += line->currency_value;
  // A header day of 0 means none has been set, so the first line's day is taken as it is. After
  // that only a positive, earlier day replaces it: 100 becomes 90 for a line on day 90, but stays
  // 100 for a line on day 0.
  if (header->earliest_delivery_day == 0 || (line->delivery_day > 0 && line->delivery_day < header->earliest_delivery_day))
    header->earliest_delivery_day = line->delivery_day;
  return 0;
}
