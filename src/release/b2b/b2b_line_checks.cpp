// Back-to-back tests of stock items and orders.
#include "src/release/b2b/b2b_line_checks.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/pricing/postcode_address.h"
#include "src/purchasing/supplier_table.h"
#include "src/release/order_links.h"
#include "src/orderlines/upper_calls.h"

// Builds fixed-width keys, reads rows by them and turns the outcome into a return code. A supplier
// code is padded or cut to 8 characters, and a row read into a caller's buffer passes through
// postcode_address before the success return. The stock checks feed an item's trimmed default
// supplier into that same read, so a blank code is refused without reading the supplier file. The
// order scan stands apart and walks order lines in key order.
int b2b_supplier_read(const char* supplier_code, plsupp_rec* supplier) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", supplier_code);
  // Takes the row when the caller passes no buffer and only wants to know whether the supplier
  // exists.
  plsupp_rec row{};
  if (!FileRead(plsupp_file, 1, "D", 1, key, 0, supplier ? supplier : &row, 0)) return 0;
  if (supplier) postcode_address(supplier, "PO");
  return -1;
}

bool b2b_stock_supplier_read(const stock_rec& stock, plsupp_rec* supplier) {
  const std::string code = trimmed_right(stock_default_supplier(&stock));
  return !code.empty() && b2b_supplier_read(code.c_str(), supplier) != 0;
}

bool stock_has_valid_supplier(const stock_rec& stock) { return b2b_stock_supplier_read(stock, nullptr); }

int order_has_active_b2b_lines(const char* order_number) {
  // An instance of its own: order entry keeps its place on the others.
  constexpr int scan_instance = 3;
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", order_number);
  char key[121];
  std::snprintf(key, sizeof key, "%s", order);
  opdet_rec line{};
  for (int found = FileReadFrom(opdet_file, scan_instance, 1, key, &line); found;
       found = FileRead(opdet_file, scan_instance, "N", 1, key, 0, &line, 0)) {
    // Key order brings another order's first line after this order's last, which ends the scan
    // with 0.
    if (std::strncmp(line.order_no, order, sizeof line.order_no) != 0) return 0;
    if (line.line_type[0] == opdet_line_type::stock && (line.qty_allocated > 0 || line.qty_despatched > 0)) return 1;
  }
  return dbstatus::no_row(*Geterrcode()) ? 0 : -1;
}

namespace {
// Provided to the order lines: whether a stock row has a valid supplier.
[[maybe_unused]] const bool stock_has_valid_supplier_provided_to_orderlines =
    orderlines_upper_calls().stock_has_valid_supplier.provide(stock_has_valid_supplier);
}  // namespace
