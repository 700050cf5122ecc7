// For the tests of the reprice run: standard orders of customer C1 with
// their lines and the price list's rows written into a pricing company, and
// the count the run's last screen shows.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "tools/pricing_fixture.h"

namespace reprice_company {

// A standard order of C1 on the price band ("" for none).
inline void add_template(pricing_fixture::Company& company, const char* order_no, const char* band) {
  ophead_rec header = ophead_new();
  set_row_text(header.order_no, ophead_key(order_no));
  set_row_text(header.customer, "C1");
  set_row_text(header.status, "S");
  set_row_text(header.price_list, band);
  pricing_fixture::write_row(company.path_of("ophead"), &header, sizeof header);
}

// A line of 2 of the product at 50, VAT code S, cost 30.
inline opdet_rec product_line(const char* order_no, int lineno, const char* product = "P1") {
  opdet_rec line = opdet_new();
  opdet_set_key(line, order_no, lineno);
  set_row_text(line.line_type, "P");
  set_row_text(line.product, product);
  line.list_price = line.net_price = 50;
  line.unit_list_price = line.unit_net_price = 50;
  line.unit_qty_ordered = line.qty_ordered = 2;
  set_row_text(line.vat_ind, "Y");
  set_row_text(line.vat_code, "S");
  line.cost = 30;
  return line;
}

inline opdet_rec comment_line(const char* order_no, int lineno) {
  opdet_rec line = opdet_new();
  opdet_set_key(line, order_no, lineno);
  set_row_text(line.line_type, "C");
  set_row_text(line.product, "P1");
  set_row_text(line.description2, "Delivered monthly");
  return line;
}

// The price of the product on the band, for the customer ("" for all).
inline void add_list_price(pricing_fixture::Company& company, const char* band, const char* product,
                           const char* customer, double price) {
  char row[120] = {};
  std::snprintf(row, 34, "%-3.3s%-20.20s  %-8.8s", band, product, customer);
  std::memcpy(row + 62, &price, sizeof price);
  pricing_fixture::write_row(company.path_of("oplist"), row, sizeof row);
}

// The "updated" field of the last captured screen (after the run's end):
// the six characters at columns 24-29 of the "Lines updated" line.
inline std::string updated_field(const std::string& capture) {
  const std::size_t end = capture.rfind("--- end of run ---");
  if (end == std::string::npos) return "";
  const std::size_t label = capture.find("  Lines updated", end);
  if (label == std::string::npos) return "";
  return capture.substr(label + 23, 6);
}

}  // namespace reprice_company
