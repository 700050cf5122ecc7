// Line-unit and stock-unit prices derived from the price-unit prices.
#include <cstring>
#include <string>

#include "platform/core/values/unaligned.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/pricing/prices/price_search.h"

namespace {

// Prices quoted per price unit are turned first into line-unit prices and then, from those
// results, into stock-unit prices. Both steps use the same conversion, so the line-unit outputs
// must be written before the stock-unit step loads them back. The outputs may be fields of a
// packed order line, hence the unaligned loads and stores.
std::string unit_of(const char* text) {
  // A null text gives six blanks, and strnlen stops at six characters, so a unit field without a
  // terminator can be passed.
  std::string unit(text ? text : "", text ? strnlen(text, 6) : 0);
  unit.resize(6, ' ');
  return unit;
}

bool blank_unit(const char* text) { return unit_of(text) == "      "; }

// List and net by the conversion; the discount only when it is an amount
// and the converted net is a real price of its own.
void convert_prices(double list, double net, double disc, double* list_out, double* net_out,
                    double* disc_out, int decimals, double factor, const char* op,
                    const char* abs_disc_flag) {
  const double list_converted = factor_unconvert_c(list, decimals, factor, op);
  const double net_converted = factor_unconvert_c(net, decimals, factor, op);
  const bool amount = abs_disc_flag && abs_disc_flag[0] == 'Y';
  // With flag "Y", a converted list of 12 and a net of 10, the discount is an amount and is
  // converted too; without the flag it is a percentage, which holds in whichever unit.
  const double disc_converted = (net_converted != 0 && net_converted != list_converted && amount)
                                    ? factor_unconvert_c(disc, decimals, factor, op)
                                    : disc;
  store_unaligned(list_out, list_converted);
  store_unaligned(net_out, net_converted);
  store_unaligned(disc_out, disc_converted);
}

}  // namespace

void cascade_unit_prices(const char* price_unit, const char* stock_unit, double* list_su,
                         double* net_su, double* disc_su, double list_pu, double net_pu,
                         double disc_pu, double* list_lu, double* net_lu, double* disc_lu,
                         int decimals, double line_factor, const char* line_op,
                         double price_factor, const char* price_op, const char* abs_disc_flag) {
  // A factor of 0 counts as not set and is treated like 1: the prices are copied as they are,
  // without rounding.
  if (price_factor == 0 || price_factor == 1) {
    store_unaligned(list_lu, list_pu);
    store_unaligned(net_lu, net_pu);
    store_unaligned(disc_lu, disc_pu);
  } else {
    convert_prices(list_pu, net_pu, disc_pu, list_lu, net_lu, disc_lu, decimals, price_factor,
                   price_op, abs_disc_flag);
  }
  // Equal or blank units mean the price-unit prices already are the stock-unit ones, so the line
  // factor is bypassed and no rounding creeps in.
  if (blank_unit(price_unit) || blank_unit(stock_unit) || unit_of(price_unit) == unit_of(stock_unit)) {
    store_unaligned(list_su, list_pu);
    store_unaligned(net_su, net_pu);
    store_unaligned(disc_su, disc_pu);
  } else {
    convert_prices(load_unaligned(list_lu), load_unaligned(net_lu), load_unaligned(disc_lu), list_su, net_su, disc_su, decimals, line_factor,
                   line_op, abs_disc_flag);
  }
}

void line_price_convert(opdet_rec* line, const char* stock_unit, int decimals) {
  cascade_unit_prices(line->alt_unit, stock_unit, &line->list_price, &line->net_price,
                      &line->discount, line->search_list_price, line->search_net_price,
                      line->search_discount, &line->unit_list_price, &line->unit_net_price,
                      &line->unit_discount, decimals, line->conv_factor, line->conv_operator,
                      line->alt_conv_factor, line->alt_conv_operator, line->abs_discount);
}
