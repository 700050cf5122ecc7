// Unit factors of a product from the general conversion table.
#include "src/pricing/product_units.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "src/common/unit_conversion.h"
#include "src/pricing/factor_conversion.h"

namespace {

std::string unit_of(const char* text) {
  std::string unit(text ? text : "", text ? strnlen(text, 6) : 0);
  if (unit.size() > 1 && unit[0] == '*' && unit.rfind("*value", 0) != 0) unit.erase(0, 1);
  unit.resize(6, ' ');
  return unit;
}

void set_pair(double* factor, char* op, double value, char method) {
  *factor = value;
  op[0] = method;
  op[1] = '\0';
}

}  // namespace

int unit_conversion_factor(const char* stock_key, const char* unit_a, const char* stock_unit,
                           const char* unit_b, double* factor, char* op, double fallback_factor,
                           const char* fallback_op, const stock_rec*, int, int) {
  std::string from = unit_of(unit_a);
  if (from == "      ") from = unit_of(stock_unit);
  const std::string to = unit_of(unit_b);
  if (from == to || to == "*value") {
    set_pair(factor, op, 1, '*');
    return 1;
  }
  auto fallback = [&] {
    set_pair(factor, op, fallback_factor, fallback_op ? fallback_op[0] : '\0');
    invert_operator(op);
  };
  if (from == "      " || to == "      ") {
    fallback();
    return 1;
  }
  unit_rec from_row{}, to_row{};
  std::snprintf(from_row.unit_code, sizeof from_row.unit_code, "%s", from.c_str());
  std::snprintf(to_row.unit_code, sizeof to_row.unit_code, "%s", to.c_str());
  unit_conv_rec conversion{};
  double converted = 0;
  if (convert_qty_units(&from_row, &to_row, nullptr, nullptr, " ", 1, &conversion, stock_key, -1,
                        &converted, 0)) {
    set_pair(factor, op, conversion.factor, conversion.method[0]);
    return 1;
  }
  fallback();
  return 0;
}
