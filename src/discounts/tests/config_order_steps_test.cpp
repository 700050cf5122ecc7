// A configuration typed as an order line's product: the code recognised
// (not on credit notes), the header step, the numbers of configurations and
// the check of the configuration's lines against services and free stock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "src/datafile/access/row_access.h"
#include "src/discounts/configurations/config_context.h"
#include "src/discounts/configurations/config_order_steps.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"

namespace {

// KIT: 5 of product A (3 free), 1 of service SVC1, 2 of product GONE (no
// stock record), a comment.
const char* const kit_rows = R"(
system RB_INSTAL "NO"
system LEGALPAPER "NONE"
system PR_INSTAL "NO"
system WP_INSTAL "NO"
table stock.m
row
 warehouse "01"
 product "A"
 unit "EACH"
 qty_in_stock 10.0
 allocated_qty 7.0
table opserv.m
row
 service "SVC1"
table opdet.m
table ophdcon.m
row
 config_code "KIT"
 description "Kit"
 dp "0"
table opdtcon.m
row
 config_code "KIT"
 line_no "0001"
 line_kind "P"
 warehouse "01"
 product "A"
 quantity 5.0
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
 warehouse "d"
 long_desc "Assemble"
)";

struct Steps {
  fixture::RunCompany company;
  OrderContexts c;
  module_switches modules{-1, 0, 0};
  config_line_state state;
  Steps(const std::string& rows, const char* tag, const std::string& keys, unsigned mode = order_mode::load_orders)
      : company(rows, tag, {}, keys), c(mode, 2) {
    c.order.modules = &modules;
    c.order.back_orders = -1;
    c.line.line = opdet_new();
    std::snprintf(c.line.line.product, sizeof c.line.line.product, "%-20.20s", "KIT");
  }
};

}  // namespace

TEST(ConfigOrderSteps, AConfigurationCodeIsRecognisedExceptOnCreditNotes) {
  Steps s(kit_rows, "config_code", "");
  EXPECT_EQ(is_config_code(&s.c.order, &s.c.line), -1);
  s.c.order.mode = order_mode::direct_invoice | order_mode::credit_note;
  EXPECT_EQ(is_config_code(&s.c.order, &s.c.line), 0);
  s.c.order.mode = order_mode::load_orders;
  std::snprintf(s.c.line.line.product, sizeof s.c.line.line.product, "%-20.20s", "A");
  EXPECT_EQ(is_config_code(&s.c.order, &s.c.line), 0);
}

// A line that existed before is refused; a new one locks the configuration.
TEST(ConfigOrderSteps, TheHeaderStep) {
  Steps s(kit_rows, "config_header", "<ENTER>\n");
  s.c.line.summary.qty_ordered = 1;
  EXPECT_EQ(config_header_step(&s.c.order, &s.c.line, &s.state), -1);
  EXPECT_NE(s.company.capture().find("only be entered on a new line"), std::string::npos);
  s.c.line.summary = line_summary{};
  EXPECT_EQ(config_header_step(&s.c.order, &s.c.line, &s.state), 1);
  EXPECT_STREQ(s.state.header.description, "Kit");
}

// Ordered 0 with allocated 0, and allocated above ordered, are refused; an
// empty allocated number takes the ordered one; F1 goes back two steps.
TEST(ConfigOrderSteps, TheNumbersOfConfigurations) {
  struct Case {
    const char* keys;
    int result;
    double ordered, allocated;
  } cases[] = {
      {"0\n0<F9>\n<ENTER>\n<CLEAR>2\n<CLEAR>3<F9>\n<ENTER>\n<CLEAR>2\n<CLEAR>1<F9>\n", 1, 2, 1},
      {"4\n<F9>\n", 1, 4, 4},
      {"<F1>\n", -2, 0, 0},
  };
  int run = 0;
  for (const Case& c : cases) {
    Steps s(kit_rows, ("config_quantity_" + std::to_string(run++)).c_str(), c.keys);
    ASSERT_EQ(config_header_step(&s.c.order, &s.c.line, &s.state), 1);
    EXPECT_EQ(config_quantity_step(&s.c.order, &s.c.line, &s.state), c.result) << c.keys << s.company.capture();
    EXPECT_DOUBLE_EQ(s.state.ordered, c.ordered) << c.keys;
    EXPECT_DOUBLE_EQ(s.state.allocated, c.allocated) << c.keys;
  }
}

// 5 of A are required with 3 free: "req_not_free"; GONE has no stock
// record; F6 then allocates nothing. Without stock installed the product
// lines are reported as such.
TEST(ConfigOrderSteps, TheCheckOfTheLines) {
  std::string rows(kit_rows);
  rows += "row\n config_code \"KIT\"\n line_no \"0004\"\n line_kind \"P\"\n warehouse \"01\"\n product \"GONE\"\n"
          " quantity 2.0\n";
  {
    Steps s(rows, "config_check", "<ENTER>\n<ENTER>\n<F6>\n");
    s.state.ordered = s.state.allocated = 1;
    std::snprintf(s.state.header.code, sizeof s.state.header.code, "%-20.20s", "KIT");
    EXPECT_EQ(config_check_step(&s.c.order, &s.c.line, &s.state), 1);
    EXPECT_DOUBLE_EQ(s.state.allocated, 0);
    const std::string screen = s.company.capture();
    for (const char* text : {"Product 01A                    has less free stock", "01GONE", "Some products have less",
                             "Some products or services are not on file"})
      EXPECT_NE(screen.find(text), std::string::npos) << text << screen;
    EXPECT_EQ(screen.find("Stock is not installed"), std::string::npos) << screen;
  }
  Steps s(rows, "config_check_no_stock", "<ENTER>\n<ENTER>\n<F1>\n");
  s.modules.stock = 0;
  std::snprintf(s.state.header.code, sizeof s.state.header.code, "%-20.20s", "KIT");
  EXPECT_EQ(config_check_step(&s.c.order, &s.c.line, &s.state), -3);
  EXPECT_NE(s.company.capture().find("product lines will be left out"), std::string::npos) << s.company.capture();
}
