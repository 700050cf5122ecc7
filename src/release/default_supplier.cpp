// The supplier purchasing buys a stock item from, by "STSUPPSEL".
#include "src/release/order_links.h"

#include <cstdio>

#include "src/datafile/settings/syskeys.h"
#include "src/stock/rows/stock_table.h"
#include "src/orderlines/upper_calls.h"

const char* stock_default_supplier(const stock_rec* stock) {
  static char supplier[10];
  std::snprintf(supplier, sizeof supplier, "%8s", "");
  const char selection = SysKeyValue("STSUPPSEL", "10")[0];
  if (!stock) return supplier;
  if (selection == 'P')
    std::snprintf(supplier, sizeof supplier, "%.8s", stock->supplier_code);
  else if (selection == 'L')
    std::snprintf(supplier, sizeof supplier, "%.8s", stock->supplier_code2);
  return supplier;
}

namespace {
// Provided to the order lines: the default supplier of a stock row.
[[maybe_unused]] const bool stock_default_supplier_provided_to_orderlines =
    orderlines_upper_calls().stock_default_supplier.provide(stock_default_supplier);
}  // namespace
