// Order-unit decimals and conversion, stock-quantity brackets and powers.
#include "src/discounts/units/order_units.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/common/units/product_conversion.h"
#include "src/common/units/unit_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Reads a unit table row by its key: true when found. Any failure other
// than a missing row is shown, so it is never taken for "no such unit".
bool unit_row(int file, const char* table, const std::string& key, void* row) {
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  if (FileRead(file, 1, "D", 1, buffer, 0, row, 0)) return true;
  const int status = *Geterrcode();
  if (status != dbstatus::missing && status != dbstatus::end_of_file)
    fpopmsg("file_error", table, std::to_string(status).c_str(), 0);
  return false;
}

std::string without_star(const char* unit) {
  const std::string text = fit_text(unit, 7);
  return fit_text((text[0] == '*' ? text.substr(1) : text).c_str(), 6);
}

}  // namespace

int order_unit_decimals(const char* unit, int* decimals) {
  unit_rec row{};
  if (!unit_row(stunitd_file, "stunitd.m", fit_text(unit, 6), &row)) return 0;
  *decimals = row.no_of_decs[0] >= '0' && row.no_of_decs[0] <= '9' ? row.no_of_decs[0] - '0' : 0;
  return -1;
}

int order_unit_conversion(const stock_rec* stock, const char* selling_unit, const char* order_unit, double* factor,
                          char* op) {
  const std::string order = fit_text(order_unit, 6), selling = without_star(selling_unit);
  if (selling == order || fit_text(selling_unit, 6) == "*value") {
    *factor = 1;
    std::strcpy(op, "*");
    return -1;
  }
  unit_conv_rec conversion{};
  const std::string product(stock->warehouse, 22);
  if (product_conversion(product.c_str(), order.c_str(), selling.c_str(), " ", &conversion) ||
      unit_row(stunitc_file, "stunitc.m", order + selling + " ", &conversion)) {
    *factor = conversion.factor;
    op[0] = conversion.method[0];
    op[1] = '\0';
    return -1;
  }
  return 0;
}

void stock_qty_brackets(double* lower, double* higher, double quantity, int decimals, double multiple) {
  // The ratio is rounded to 9 decimals before it is cut, so that a quantity
  // that is a multiple in decimal terms is not taken one multiple lower.
  if (multiple != 0) {
    const double times = std::trunc(vemoround(quantity / multiple, 9, 0));
    *lower = vemoround(times * multiple, decimals, 0);
    *higher = vemoround(*lower + multiple, decimals, 0);
    return;
  }
  if (decimals <= 0) {
    *lower = std::trunc(quantity);
  } else {
    const double scale = int_power(10, decimals);
    *lower = std::trunc(vemoround(quantity * scale, 9, 0)) / scale;
  }
  *higher = vemoround(*lower + int_power(10, -decimals), decimals > 0 ? decimals : 0, 0);
}

double int_power(double x, int n) {
  double result = 1;
  for (int i = 0; i < n; ++i) result *= x;
  for (int i = 0; i > n; --i) result /= x;
  return result;
}
