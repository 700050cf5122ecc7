// For end-to-end tests of the order load: the demonstration company's
// fixture text with edits, and a bundle KIT on its monthly template.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tools/recurring_company.h"

namespace demo_kit {

// Replacements of texts of the fixture (each must be found).
using Edits = std::vector<std::pair<std::string, std::string>>;

inline std::string demo_with(const Edits& edits) {
  std::string text = fixture::demo_company_text();
  for (const auto& [from, to] : edits) {
    std::size_t at = 0;
    bool found = false;
    while ((at = text.find(from, at)) != std::string::npos) {
      text.replace(at, from.size(), to);
      at += to.size();
      found = true;
    }
    EXPECT_TRUE(found) << from;
  }
  return text;
}

// The demonstration company with a bundle KIT (of the bundle type given) on
// the monthly template: 3 kits (6 with the multiplier 2) of 2 BOLT and 1 NUT
// (100 free) each, at 3.00 and a cost of 1.50.
inline Edits with_kit(const char* bolt_free, const char* kit_type = "B") {
  const std::string kit_line = R"(row
  0 "STD001       3"
  16 "P"
  18 "01"
  22 "KIT"
  44 "Kit"
  66 "EACH"
  78 " "
  92 "Kit"
  188 " "
  202 3.0
  226 20.0
  234 20.0
  250 60.0
  441 "*"
  467 1.0
  507 3.0
  531 20.0
  539 20.0
  676 20.0
  684 20.0
  700 "V20"

table opdetpr.m)";
  auto stock = [](const char* product, const char* in_stock, const char* type) {
    return std::string("row\n  warehouse \"01\"\n  product \"") + product + "\"\n  description \"" + product +
           "\"\n  unit \"EACH\"\n  qty_decimals \"\"\n  qty_in_stock " + in_stock +
           "\n  allocated_qty 0.0\n  back_order_qty 0.0\n  selling_price 3.0\n  average_cost 1.5\n"
           "  product_tax_class \"STD\"\n  stock_type \"" + type + "\"\n";
  };
  auto assembly = [](const char* slot, const char* component, const char* quantity) {
    return std::string("row\n  assembly_key \"01KIT                 ") + slot + "0000001\"\n  component \"01" +
           component + "\"\n  unit \"EACH\"\n  component_type \"P\"\n  description \"" + component +
           " part\"\n  qty_per_bundle " + quantity + "\n";
  };
  const std::string rows = stock("KIT", "0.0", kit_type) + stock("BOLT", bolt_free, "") + stock("NUT", "100.0", "") +
                           "\ntable stmem.m";
  const std::string kit = "table bmassd.m\n" + assembly("001", "BOLT", "2.0") + assembly("002", "NUT", "1.0") +
                          "\ntable stkhst.m";
  return {{"table opdetpr.m", kit_line}, {"table stmem.m", rows}, {"table stkhst.m", kit}};
}

}  // namespace demo_kit
