// The figures of a service line added during a despatch.
#include "src/despatch/service_lines/service_line_values.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/oi_transaction_codes.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/prices/discount_display.h"
#include "src/pricing/prices/price_search.h"
#include "src/orderlines/line_checks/line_geocode.h"
#include "src/pricing/vat/vat_codes.h"
#include "src/tax/excise/excise_codes.h"

namespace {

// Turns a service row into the figures of a line and works out typed discounts and margins.
// service_line_defaults fills the line and calls service_line_cost for its prices;
// service_price_search may replace them later, once the quantities zeroed there have been entered.
// Amounts of the service row reach the order's currency through in_order_currency.
// service_discount_entry and service_cost_from_margin compute from their arguments alone and leave
// storing the result to the caller. Prices are held in several copies on the line, which have to
// be set together.
void service_line_values_copy_field(char* destination, std::size_t size, const char* source, std::size_t width) {
  std::snprintf(destination, size, "%s", field_text(source, width).c_str());
}

// An amount of the service row (base currency) in the order's currency.
double in_order_currency(const service_add_ctx& ctx, double amount) {
  // A blank or null code means the base currency, and the amount goes back unrounded.
  if (!ctx.currency_code || blank_text(ctx.currency_code, 3)) return amount;
  if (UsingDA0659() && ctx.conversion) return vemoround(currency_unconvert(amount, ctx.conversion, 0), ctx.price_decimals, 0);
  // A missing or zero rate counts as 1, which also keeps the division below from dividing by zero.
  const double rate = ctx.rate && ctx.rate->rate != 0 ? ctx.rate->rate : 1;
  const bool divide_operator = ctx.rate && ctx.rate->currency_operator[0] == '/';
  // The amount starts in the base currency, so the operator is applied in reverse: at a rate of
  // 1.25 a price of 100 becomes 125 under '/' and 80 otherwise.
  return vemoround(divide_operator ? amount * rate : amount / rate, ctx.price_decimals, 0);
}

// Stricter than atof, which would read "12abc" as 12. With two decimals allowed, ".5" and "-12.50"
// pass, while "12.505", "1e3" and a lone point do not.
bool is_number(const std::string& text, int max_decimals) {
  if (text.empty()) return false;
  std::size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
  int digits = 0, decimals = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      ++digits;
      if (point) ++decimals;
    } else {
      return false;
    }
  }
  return digits > 0 && decimals <= max_decimals;
}

// The text without surrounding blanks, in upper case.
std::string upper_trimmed(const std::string& typed) {
  // Typed text and message texts both go through here before they are compared, so case and
  // surrounding blanks make no difference.
  std::string text = trimmed_right(typed);
  text.erase(0, text.find_first_not_of(' '));
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

void service_line_defaults(service_add_ctx& ctx) {
  opdet_rec& line = *ctx.line;
  const opserv_rec& service = *ctx.service;
  line.line_type[0] = opdet_line_type::service;
  std::memcpy(line.warehouse, "  ", 2);
  service_line_values_copy_field(line.product, sizeof line.product, service.service, 20);
  service_line_values_copy_field(line.description, sizeof line.description, service.description, 21);
  service_line_values_copy_field(line.unit, sizeof line.unit, service.unit, 10);
  service_line_values_copy_field(line.alt_unit, sizeof line.alt_unit, service.unit, 6);
  line.order_line_status[0] = ' ';
  std::memset(line.bin, ' ', 10);
  service_line_values_copy_field(line.description2, sizeof line.description2, service.description2, 40);
  service_line_values_copy_field(line.disc_code, sizeof line.disc_code, service.disc_code, 5);
  service_line_values_copy_field(line.nl_cat, sizeof line.nl_cat, service.nl_cat, 3);
  service_line_values_copy_field(line.analysis_a, sizeof line.analysis_a, service.analysis_a, 11);
  service_line_values_copy_field(line.analysis_b, sizeof line.analysis_b, service.analysis_b, 11);
  service_line_values_copy_field(line.analysis_c, sizeof line.analysis_c, service.analysis_c, 11);
  line.serial_ind[0] = ' ';
  // The quantities start at zero, which the details stage refuses, so the operator has to enter
  // one.
  line.qty_ordered = line.qty_allocated = line.qty_despatched = 0;
  line.unit_qty_ordered = line.unit_qty_allocated = line.unit_qty_despatched = 0;
  line.weight = service.weight;
  line.dt_make_wo[0] = 'N';
  std::memset(line.dt_vehicle_ref, ' ', 10);
  service_line_values_copy_field(line.vat_ind, sizeof line.vat_ind, service.vat_ind, 1);
  line.conv_operator[0] = '*';
  line.alt_conv_operator[0] = '*';
  // Factors of 1 make the line and price units equal, which lets the details stage store one typed
  // quantity in both.
  line.conv_factor = line.second_factor = line.alt_conv_factor = 1.0;
  service_line_cost(ctx);
  char code[4] = {};
  const std::string default_code = SysKeyValue("OPVATCODE", "10");
  vat_matrix_lookup(code, field_text(ctx.header->vat_type, 10).c_str(), field_text(service.tax_class, 10).c_str(),
                    default_code.c_str());
  std::snprintf(line.vat_code, sizeof line.vat_code, "%s", code);
  std::memset(line.supp_vat_code, 0, sizeof line.supp_vat_code);
  if (SysKeyYes("OPSUPPVAT", "01")) {
    char replaced[4] = {};
    char substitute[4] = {};
    // The substitution works in place, so it is given a copy and the main VAT code stays as the
    // matrix gave it.
    std::snprintf(substitute, sizeof substitute, "%s", code);
    if (vat_code_substitute(substitute, replaced, "")) std::snprintf(line.supp_vat_code, sizeof line.supp_vat_code, "%s", substitute);
  }
  std::memset(line.package_code, 0, sizeof line.package_code);
  char kinds[5] = {};
  oi_tran_code_kinds(kinds);
  // Run last, on a line that already holds the service's categories and analysis codes.
  oi_tran_code_defaults(ctx.header, &line, ctx.customer, "add_service", kinds);
}

void service_line_tax_defaults(service_add_ctx& ctx) {
  opdet_xstruct& ext = *ctx.line_ext;
  const opserv_xstruct& service = *ctx.service_ext;
  if (LegalPaperIndia()) {
    // A customer without an extension row is looked up with a blank excise class.
    const char* account_class = ctx.customer_ext ? ctx.customer_ext->excise_type : "";
    char code[excise_code_width + 1] = {};
    excise_matrix_lookup(code, account_class, service.excise_type);
    service_line_values_copy_field(ext.excise_code, sizeof ext.excise_code, code, 3);
    service_line_values_copy_field(ext.excise_included, sizeof ext.excise_included, service.excise_included, 1);
    ext.number_in_pack = 0;
  }
  if (UsingDA0263()) {
    service_line_values_copy_field(ext.dtanald, sizeof ext.dtanald, service.svanald, 11);
    service_line_values_copy_field(ext.dtanale, sizeof ext.dtanale, service.svanale, 11);
    service_line_values_copy_field(ext.dtanalf, sizeof ext.dtanalf, service.svanalf, 11);
    // Order type and geocode come from the order; without a header extension they are left as they
    // are.
    if (ctx.header_ext) {
      service_line_values_copy_field(ext.order_type, sizeof ext.order_type, ctx.header_ext->order_type, 11);
      line_geocode_default(&ext, ctx.header_ext);
    }
  }
}

void service_line_cost(service_add_ctx& ctx) {
  opdet_rec& line = *ctx.line;
  // List and net price start equal, so the line carries no discount until a search or the operator
  // gives one.
  line.list_price = line.net_price = in_order_currency(ctx, ctx.service->price);
  line.cost = in_order_currency(ctx, ctx.service->cost);
  line.unit_list_price = line.search_list_price = line.list_price;
  line.unit_net_price = line.search_net_price = line.net_price;
  line.unit_cost = line.cost;
}

void service_price_search(service_add_ctx& ctx) {
  opdet_rec& line = *ctx.line;
  price_request request{};
  char unit[7] = {};
  std::snprintf(unit, sizeof unit, "%s", field_text(line.alt_unit, 6).c_str());
  char own_list[4] = {};
  // The precision stops the copy at three characters even if the column has no terminator. Without
  // a customer the list stays blank.
  if (ctx.customer) std::snprintf(own_list, sizeof own_list, "%.3s", ctx.customer->special_price_list);
  char letter[2] = {ctx.price_list_point, '\0'};
  // The quantities of both units go into the request, so the search has to follow the stage that
  // enters them.
  price_request_from_order(&line, ctx.header, &request, line.qty_ordered, line.unit_qty_ordered, ctx.price_decimals,
                           SysKeyInt("STQTYDEC", "10"), SysKeyYes("OPFOLIO", "01") ? 1 : 0, ctx.header->price_date,
                           ctx.multi_unit >= 1 ? 1 : 0, 0, unit, own_list, letter, line.unit_tax_amount, nullptr, 0, 0,
                           ctx.line_ext);
  // Zero or less means that no price was found, and the service row's price stands.
  if (price_search(&request) > 0) {
    line.list_price = line.unit_list_price;
    line.net_price = line.unit_net_price;
  }
}

void service_discount_breaks_show(const service_add_ctx& ctx) {
  const opdet_rec& line = *ctx.line;
  discount_breaks_display(0, 0, line.unit_qty_ordered, line.qty_ordered, line.unit_list_price);
}

service_discount service_discount_entry(const std::string& typed, double list_price, int price_decimals,
                                        const std::string& free_text, const std::string& special_text) {
  // The tests run in a fixed order: blank, the two texts, a percentage, then a plain amount. An
  // invalid or special result leaves price at 0, so the caller must look at kind before using it.
  const std::string text = upper_trimmed(typed);
  const std::string free_upper = upper_trimmed(free_text);
  service_discount result;
  if (text.empty()) {
    result.price = list_price;
    return result;
  }
  if (text == free_upper) {
    result.kind = service_discount::free_of_charge;
    return result;
  }
  if (text == upper_trimmed(special_text)) {
    result.kind = service_discount::special;
    return result;
  }
  if (text.back() == '%') {
    const std::string number = text.substr(0, text.size() - 1);
    // Only the upper end is limited: 100% gives a price of 0 and 101% is refused, while a negative
    // percentage passes as a surcharge.
    if (!is_number(number, 9) || std::atof(number.c_str()) > 100) {
      result.kind = service_discount::invalid;
      return result;
    }
    const double n = std::atof(number.c_str());
    // 0% takes a discount away, so it has a kind of its own; as percent it would mark the line as
    // carrying a percentage.
    if (n == 0) {
      result.kind = service_discount::cleared;
      result.price = list_price;
      return result;
    }
    // Every entry is kept as its negation, so the price follows it: n%
    // off for a positive n, a surcharge for a negative one.
    result.kind = service_discount::percent;
    result.unit_percent = -n;
    // On a list price of 50, "10%" gives -10 here and a price of 45; "-10%" gives 10 and a price
    // of 55.
    result.price = vemoround(list_price + list_price * result.unit_percent / 100, price_decimals, 0);
    return result;
  }
  // An amount above the list price would make the price negative. One equal to it gives 0, and a
  // negative one raises the price: -5 on 50 gives 55.
  if (!is_number(text, price_decimals) || std::atof(text.c_str()) > list_price) {
    result.kind = service_discount::invalid;
    return result;
  }
  result.kind = service_discount::amount;
  result.price = vemoround(list_price - std::atof(text.c_str()), price_decimals, 0);
  return result;
}

double service_cost_from_margin(double cost, double net_price) {
  // Zero or more is a real cost and goes back unchanged. A cost of -20 at a net price of 50 gives
  // 50 - 50 * 20 / 100 = 40.
  if (cost >= 0) return cost;
  return net_price - net_price * (-cost) / 100;
}
