// Texts of a document line's item.
#include "src/invoicing/print/line_item_texts.h"

#include <cstdio>

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/discounts/customer_product_rows.h"
#include "src/invoicing/items/foreign_descriptions.h"
#include "src/invoicing/print/print_fields.h"

foreign_texts line_foreign_texts(const ophead_rec& header, const opdet_rec& line, const char* company_language,
                                 bool customer_language) {
  foreign_texts t;
  const std::string language = column(header.language_code);
  foreign_description(line.warehouse, line.product, language.c_str(), t.product_short, t.product_long,
                      foreign_mode::look_up, 0);
  // A null company language counts as blank.
  const std::string company = trim_right(company_language ? company_language : "");
  // With neither a company language nor customer languages, no lookup is made and the unit texts
  // stay empty.
  if (!company.empty() || customer_language) {
    const std::string unit_language = company.empty() ? language : company;
    foreign_description("dd", column(line.unit).c_str(), unit_language.c_str(), t.unit_short, t.unit_long,
                        foreign_mode::look_up, 0);
  }
  return t;
}

bool line_customer_product(const ophead_rec& header, const opdet_rec& line, std::string out[3]) {
  char key[121];
  // The key is 20 characters of product and 8 of customer, 28 in all, each padded with blanks.
  std::snprintf(key, sizeof key, "%-20.20s%-8.8s", line.product, header.customer);
  const std::string prefix = key;
  opcustin_rec row{};
  // The read may land on a later row, so the row found must match the whole key. Comparing 28
  // characters from row.product covers the customer too, which relies on the customer code
  // following the product directly in the row.
  if (!FileReadFrom(opcustin_file, 3, 1, key, &row) || prefix.compare(0, prefix.size(), row.product, prefix.size()) != 0)
    return false;
  out[0] = trim_right(column(row.customer_product));
  out[1] = trim_right(column(row.short_description));
  out[2] = trim_right(column(row.long_description));
  return true;
}
