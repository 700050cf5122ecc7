// A configuration code typed as a product in the real order entry program:
// the configured-product steps ask the numbers, check the configuration's
// lines and make one order line per configuration line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/orderentry/tests/order_entry_company.h"

using order_entry_company::company_text;
using order_entry_company::header_keys;
using order_entry_company::no_orders;
using order_entry_company::order_entry;
using order_entry_company::stored_lines;
using order_entry_company::stored_stock;

namespace {

// Back orders allowed (the allocated number is asked); C1 buys from list L
// (P1 10, SVC1 25); configuration KIT of 3 x P1 (100 in stock), 1 x service
// SVC1 and a comment, led by its description ("d ").
std::string company_with_kit() {
  std::string text = company_text(std::string(no_orders) + R"(
system OPSUPPVAT "NO"
system CEMINUNIT "0"
table oplist.m
row
  list_code "L"
row
  list_code "L"
  product "P1"
  price 10.0
row
  list_code "L"
  product "SVC1"
  price 25.0
table opserv.m
row
  service "SVC1"
  22 "Set-up"
  44 "Set-up on site"
table ophdcon.m
row
  config_code "KIT"
  description "Starter kit"
  desc_ind "d "
  dp "0"
table opdtcon.m
row
  config_code "KIT"
  line_no "0001"
  line_kind "P"
  warehouse "01"
  product "P1"
  quantity 3.0
row
  config_code "KIT"
  line_no "0002"
  line_kind "S"
  product "SVC1"
  quantity 1.0
row
  config_code "KIT"
  line_no "0003"
  line_kind "C"
  warehouse "d "
  long_desc "Assemble on site"
)");
  const std::string plain_list = "table oplist.m\ntable oppick.m\n";
  text.replace(text.find(plain_list), plain_list.size(), "table oppick.m\n");
  const std::string c1 = "alpha \"FIRST\"\n";
  text.replace(text.find(c1), c1.size(), c1 + "  381 \"L\"\n");
  const std::string no_back_orders = "system OPBACKORD \"NO\"\n";
  text.replace(text.find(no_back_orders), no_back_orders.size(), "system OPBACKORD \"YES\"\n");
  return text;
}

}  // namespace

// KIT typed with a blank warehouse; 2 ordered, the allocated number left
// empty (so 2); the findings accepted: the description, 6 of P1 and 2 of
// SVC1 allocated in full, and the comment are stored, with 6 of P1
// allocated in stock.
TEST(ConfigOrderEntry, AConfigurationTypedOnASalesOrderBecomesItsLines) {
  const fixture::RunCompany company(company_with_kit(), "config-order-entry");
  const fixture::ProgramRun run =
      order_entry(company, header_keys + "<ENTER>\nKIT<F9>\n2<F9>\n<F9>\n<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  std::vector<std::string> stored;
  const std::vector<opdet_rec> lines = stored_lines("000043");
  for (const opdet_rec& line : lines)
    stored.push_back(std::string(line.line_type) + ":" + std::to_string(int(line.qty_ordered)) + "/" +
                     std::to_string(int(line.qty_allocated)) + line.order_line_status);
  EXPECT_EQ(stored, (std::vector<std::string>{"C:0/0", "P:6/6 ", "S:2/2 ", "C:0/0"})) << run.capture;
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(std::string(lines[0].description2).substr(0, 11), "Starter kit");
  EXPECT_EQ(std::string(lines[3].description2).substr(0, 16), "Assemble on site");
  EXPECT_DOUBLE_EQ(stored_stock().allocated_qty, 6.0);
}
