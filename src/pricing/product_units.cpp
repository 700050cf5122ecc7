// Unit factors of a product from the general conversion table.
#include "src/pricing/product_units.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "src/common/unit_tables.h"
#include "src/datafile/row_access.h"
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

int unit_conversion_factor(const char*, const char* unit_a, const char* stock_unit,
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
  char key[16];
  std::snprintf(key, sizeof key, "%s%s ", from.c_str(), to.c_str());
  unit_conv_rec row{};
  const int status = *Geterrcode();
  const bool found = FileRead(stunitc_file, 1, "D", 1, key, 0, &row, 0) != 0;
  *Geterrcode() = status;
  if (found) {
    set_pair(factor, op, row.factor, row.method[0]);
    return 1;
  }
  fallback();
  return 0;
}
