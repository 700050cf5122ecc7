// For the tests of the built-in functions and the apportionment: a company
// with units (BOX of 12 EA, KG without a conversion), the product hierarchy
// PH1 > PH2 by product group C, the customer hierarchy H1 > H2, stock items
// and customers in them, and the order ORD1 with its lines.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include "src/charges/engine_lifecycle.h"
#include "src/charges/calculation_state.h"
#include "src/charges/tests/unit_rows.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace charge_order {

struct Line {
  int number;
  const char* type;
  const char* warehouse;
  const char* product;
  const char* unit;
  double quantity;   // ordered, in stock and selling units
  double price;      // unit price, and the net prices to start with
  double value;
};

inline std::string line_text(const char* order, const Line& line) {
  char text[400];
  std::snprintf(text, sizeof text,
                "row\norder_no \"%s\"\nlineno \"%4d\"\n16 \"%s\"\n18 \"%s\"\nproduct \"%s\"\n66 \"%s\"\n78 \" \"\n"
                "202 %.6f\n507 %.6f\n226 %.6f\n234 %.6f\n539 %.6f\n250 %.6f\n",
                order, line.number, line.type, line.warehouse, line.product, line.unit, line.quantity, line.quantity,
                line.price, line.price, line.price, line.value);
  return text;
}

// ORD1 (status "5"): two BOX of P1 (in PH2) at 30 worth 50, a service of 20, a
// comment, one EA of P2 (in no hierarchy) worth 30, one KG of P1 worth 10;
// then the headers and lines given.
inline std::string order_text(const std::string& more_headers = "", const std::string& more_lines = "") {
  std::string text = "table ophead.m\nrow\norder_no \"ORD1\"\nstatus \"5\"\n" + more_headers + "table opdet.m\n" +
                     more_lines;
  const Line lines[] = {{1, "P", "01", "P1", "BOX", 2, 30, 50}, {2, "S", "", "SERV", "EA", 1, 20, 20},
                        {3, "C", "", "", "", 0, 0, 0},           {4, "P", "01", "P2", "EA", 1, 30, 30},
                        {5, "P", "01", "P1", "KG", 1, 10, 10}};
  for (const Line& line : lines) text += line_text("ORD1", line);
  return text;
}

inline std::string hierarchy_row(const char* parent, const char* code) {
  return std::string("row\nparent \"") + parent + "\"\ncode \"" + code + "\"\n";
}

inline std::string masters_text() {
  return "table sthier.m\n" + hierarchy_row("", "PH1") + hierarchy_row("PH1", "PH2") + "table slcusths.m\n" +
         hierarchy_row("", "H1") + hierarchy_row("H1", "H2") +
         "table stpgcon.m\nrow\ngroup_level \"A\"\nhierarchy \"N\"\nrow\ngroup_level \"C\"\nhierarchy \"Y\"\n"
         "table stock.m\nrow\nwarehouse \"01\"\nproduct \"P1\"\nanalysis_c \"PH2\"\n"
         "row\nwarehouse \"01\"\nproduct \"P2\"\n"
         "table slcust.m\nrow\n0 \"C1\"\nrow\n0 \"C2\"\n"
         "table slcusthl.m\n"
         "table stunitd.m\ntable stunitc.m\ntable opdeth.m\n";
}

class Company : public fixture::RunCompany {
 public:
  Company(const std::string& tables, const char* tag)
      : fixture::RunCompany(masters_text() + tables, tag, {"DA0514", "DA0543"}) {
    unit_rows::write(path(), 0);
    // C1's hierarchy code under the customer's key blank-padded to the 10
    // characters of the extension key.
    char customer_hierarchy[21] = "C1        ";
    std::snprintf(customer_hierarchy + 10, 11, "H2");
    EXPECT_TRUE(fixture::write_row(path() + "/sl/slcusthl.m", customer_hierarchy, sizeof customer_hierarchy));
    cgglob = CGGlobal{};
  }
  // The engine ends with the company, as a program's end ends it: its maps,
  // rule lists and caches are freed.
  ~Company() { CGTerminate(); }
};

}  // namespace charge_order
