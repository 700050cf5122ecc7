// For the tests of the discount steps: the order contexts of ORD1 of
// customer C1 as the charge engine's scheme company holds it (priced on
// 01/06/25, ledger year 25 period 06, currency type 01, base GBP), and the
// repository rows stored in the company.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "src/charges/repository/charge_repository.h"
#include "src/charges/tests/scheme_company.h"
#include "tools/order_contexts.h"
#include "tools/test_rows.h"

namespace discount_order {

struct Contexts {
  OrderContexts c{order_mode::load_orders, 2};
  Contexts() {
    set_row_text(c.header.customer, "C1");
    set_row_text(c.header.price_date, "01/06/25");
    std::strcpy(c.currency.sl_year, "25");
    std::strcpy(c.currency.sl_period, "06");
    std::strcpy(c.currency.sl_curr_type, "01");
    std::strcpy(c.currency.base_currency, "GBP");
    c.currency.stock_value_decimals = 2;
  }
};

inline std::vector<cgrepos_rec> stored_rows(const std::string& company_path) {
  return fixture::rows_of<cgrepos_rec>(company_path + "/ce/cgrepos.m");
}

// ORD1 with scheme S1 at order level: 10 % of 100; stored rows follow.
inline scheme_company::Tables order_level_tables(const std::string& stored = "") {
  scheme_company::Tables tables = scheme_company::order_tables({{1, "01", "A1", 2, 50}});
  scheme_company::Scheme scheme;
  scheme.criteria = "";
  scheme.formula = "100";
  scheme_company::add_scheme(tables, scheme);
  const std::size_t level = tables["cgchgsch.m"].find("level \"L\"");
  if (level != std::string::npos) tables["cgchgsch.m"].replace(level, 9, "level \"O\"");
  tables["cerate.m"];
  tables["opdeth.m"];
  tables["stock.m"];
  tables["cgrepos.m"] += stored;
  return tables;
}

}  // namespace discount_order
