// For the tests of the discount steps: the order contexts of ORD1 of
// customer C1 as the charge engine's scheme company holds it (priced on
// 01/06/25, ledger year 25 period 06, currency type 01, base GBP), and the
// repository rows stored in the company.
#pragma once

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/run/features.h"
#include "src/charges/repository/charge_repository.h"
#include "src/charges/tests/scheme_company.h"
#include "src/datafile/settings/company_answers.h"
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

// A scheme row of ORD1 (S1, line 1, value 77) and customer C1 added to the
// tables.
inline void add_scheme_row_of_the_order(scheme_company::Tables& tables) {
  tables["opheadsc.m"] =
      "row\nscheme_code \"S1\"\norder_no \"ORD1\"\nline_no \"   1\"\nsequence \"00001\"\nline_value 77.0\n";
  tables["slcust.m"] = "row\ncustomer \"C1\"\n";
}
// DA0514 with DA0864 on in the company: the order's calculation takes the
// order's scheme rows away.
inline void take_scheme_rows_away(scheme_company::Company& company) {
  std::ofstream(company.file("features")) << "DA0514\nDA0864\n";
  features_reload();
  ForgetFeatureAnswers();
}
// The key of that scheme row.
inline std::string scheme_row_key() {
  char key[32];
  std::snprintf(key, sizeof key, "%-4.4s%-10.10s%4s%s", "S1", "ORD1", "1", "00001");
  return key;
}

}  // namespace discount_order
