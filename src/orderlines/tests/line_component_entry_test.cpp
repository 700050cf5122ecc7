// The installed component a credited line returns: its checks, the
// component that must take the place of a returned main component, the asset
// look-ups, and the customer's other open orders for a product.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/run/paths.h"
#include "platform/screen/forms.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/cyclor/oi/order_context.h"
#include "src/orderlines/contracts/line_component_entry.h"
#include "src/orderlines/contracts/outstanding_orders.h"
#include "tools/order_contexts.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"

namespace {

// Contract C1 (active) covers system SYS1 as a whole and component 00001 of
// SYS2; C2 is suspended. SYS1 holds the main component 00001, the live
// 00002 and the terminated 00003. Two asset links name C1 and C2.
const char* const component_tables = R"(
system RBFILESDD "rb/"
system FAFILESDD "fa/"
system RB_INSTAL "YES"
table rbconth.m
row
  contract_number "C1"
  contract_status "A"
row
  contract_number "C2"
  contract_status "S"
table rbcoveq.m
row
  contract_number "C1"
  customer "CUST01"
  coverage_group "G1"
  system_number "SYS1"
row
  contract_number "C1"
  customer "CUST01"
  coverage_group "G1"
  system_number "SYS2"
  component_number "00001"
table rbincom.m
row
  system_number "SYS1"
  component_number "00001"
  product "LATHE"
row
  system_number "SYS1"
  component_number "00002"
  product "CHUCK"
row
  system_number "SYS1"
  component_number "00003"
  product "OLD GUARD"
  component_status "T"
row
  system_number "SYS2"
  component_number "00001"
row
  system_number "SYS2"
  component_number "00002"
table famastc.m
row
  base_key "A1"
  contract_number "C2"
  system_number "SYS9"
  component_number "00004"
row
  base_key "A2"
  contract_number "C1"
  system_number "SYS1"
  component_number "00002"
)";

void set(char* field, std::size_t size, const char* text) { std::snprintf(field, size, "%s", text); }

}  // namespace

TEST(ComponentFieldsCheck, EachFaultNamesItsField) {
  std::string answers;
  for (int popup = 0; popup < 9; ++popup) answers += "<ENTER>\n";
  fixture::RunCompany company(component_tables, "component_checks", {}, answers);
  setapp("op", "invoice_entry", 10);
  const struct {
    const char *contract, *system, *component;
    int result, field;
    const char* message;
  } cases[] = {
      {"", "", "", 1, 0, nullptr},
      {"C1", "SYS1", "", 0, 3, "Enter contract, system and component"},
      {"", "SYS1", "00002", 0, 1, "Enter contract, system and component"},
      {"CX", "SYS1", "00002", 0, 1, "Contract CX does not exist"},
      {"C2", "SYS1", "00002", 0, 1, "Contract C2 is not active"},
      {"C1", "SYS3", "00001", 0, 2, "not covered by the contract"},
      {"C1", "SYS2", "00002", 0, 2, "not covered by the contract"},  // only 00001 of SYS2
      {"C1", "SYS1", "00009", 0, 3, "does not exist"},               // the whole of SYS1 is covered
      {"C1", "SYS1", "00003", 0, 3, "is terminated"},
      {"C1", "SYS1", "00002", 1, 0, nullptr},
      {"C1", "SYS2", "00001", 1, 0, nullptr},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(std::string(t.contract) + "/" + t.system + "/" + t.component);
    const std::size_t before = company.capture().size();
    int field = 0;
    EXPECT_EQ(component_fields_check(t.contract, t.system, t.component, &field), t.result);
    EXPECT_EQ(field, t.field);
    const std::string shown = company.capture().substr(before);
    if (t.message)
      EXPECT_NE(shown.find(t.message), std::string::npos) << shown;
    else
      EXPECT_EQ(shown.find("--- wait"), std::string::npos) << shown;
  }
}

// A contract or component table that cannot be read is told as such, not
// as a contract or component that does not exist.
TEST(ComponentFieldsCheck, AnUnreadableTableIsToldAsSuch) {
  const struct {
    const char* table;
    int field;
    const char* refusal;
  } cases[] = {{"rbconth.m", 1, "does not exist"}, {"rbincom.m", 3, "does not exist"}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.table);
    fixture::RunCompany company(component_tables, std::string("component_unreadable_") + std::to_string(&t - cases),
                                {}, "<ENTER>\n");
    EXPECT_TRUE(fixture::damage_table(buildpath("RBFILESDD", t.table)));
    setapp("op", "invoice_entry", 10);
    int field = 0;
    EXPECT_EQ(component_fields_check("C1", "SYS1", "00002", &field), 0);
    EXPECT_EQ(field, t.field);
    const std::string capture = company.capture();
    EXPECT_NE(capture.find(std::string("Table ") + t.table + " cannot be read"), std::string::npos) << capture;
    EXPECT_EQ(capture.find(t.refusal), std::string::npos) << capture;
  }
}

// The returned main component of SYS1 needs another component in its place:
// only the live 00002 is offered (not the main one, not the terminated one).
// Leaving the browse refuses the entry until a component is chosen.
TEST(LineComponentEntry, AReturnedMainComponentNeedsItsReplacement) {
  fixture::RunCompany company(component_tables, "component_main", {},
                              "C1\nSYS1\n00001<F9>\n<F1>\n<ENTER>\n<F9>\n<F9>\n");
  setapp("op", "invoice_entry", 10);
  ASSERT_GE(openform("details"), 0);
  OrderContexts c(order_mode::direct_invoice | order_mode::credit_note);
  EXPECT_EQ(line_component_entry(&c.line, "00001"), 1);
  const opdet_xstruct& ext = c.line.line_ext;
  EXPECT_STREQ(ext.cn_contract_number, "C1             ");
  EXPECT_STREQ(ext.cn_system_number, "SYS1      ");
  EXPECT_STREQ(ext.cn_component_number, "00001     ");
  EXPECT_STREQ(ext.cn_new_main_comp, "00002     ");
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Choose the component that takes the place"), std::string::npos) << capture;
  EXPECT_NE(capture.find("CHUCK"), std::string::npos) << capture;
  EXPECT_EQ(capture.find("OLD GUARD"), std::string::npos) << capture;
}

// The returned main component is held only while its replacement is
// chosen: once the entry is done another user may take the row again.
TEST(LineComponentEntry, TheReturnedComponentIsNotLeftHeld) {
  fixture::RunCompany company(component_tables, "component_released", {}, "C1\nSYS1\n00001<F9>\n<F9>\n");
  setapp("op", "invoice_entry", 10);
  ASSERT_GE(openform("details"), 0);
  OrderContexts c(order_mode::direct_invoice | order_mode::credit_note);
  ASSERT_EQ(line_component_entry(&c.line, "00001"), 1);
  EXPECT_STREQ(c.line.line_ext.cn_new_main_comp, "00002     ");
  const std::string path = buildpath("RBFILESDD", "rbincom.m");
  EXPECT_EQ(fixture::in_child([&] { return fixture::hold_row(path, SystemComponentKey("SYS1", "00001")) ? 0 : 1; }),
            0);
}

// A refused component resumes at its field; another component needs no
// replacement. F1 blanks the four columns.
TEST(LineComponentEntry, ARefusalResumesAtTheFieldAndF1BlanksTheColumns) {
  {
    fixture::RunCompany company(component_tables, "component_other", {}, "C1\nSYS1\n00003<F9>\n<ENTER>\n<CLEAR>00002<F9>\n");
    setapp("op", "invoice_entry", 10);
    ASSERT_GE(openform("details"), 0);
    OrderContexts c(order_mode::direct_invoice | order_mode::credit_note);
    set(c.line.line_ext.cn_new_main_comp, sizeof c.line.line_ext.cn_new_main_comp, "00007");
    EXPECT_EQ(line_component_entry(&c.line, "00001"), 1);
    EXPECT_STREQ(c.line.line_ext.cn_component_number, "00002     ");
    EXPECT_STREQ(c.line.line_ext.cn_new_main_comp, "");
    EXPECT_NE(company.capture().find("is terminated"), std::string::npos) << company.capture();
  }
  {
    fixture::RunCompany company(component_tables, "component_leave", {}, "<F1>\n");
    setapp("op", "invoice_entry", 10);
    ASSERT_GE(openform("details"), 0);
    OrderContexts c(order_mode::direct_invoice | order_mode::credit_note);
    set(c.line.line_ext.cn_contract_number, sizeof c.line.line_ext.cn_contract_number, "C1");
    set(c.line.line_ext.cn_system_number, sizeof c.line.line_ext.cn_system_number, "SYS1");
    EXPECT_EQ(line_component_entry(&c.line, "00001"), 0);
    EXPECT_STREQ(c.line.line_ext.cn_contract_number, "");
    EXPECT_STREQ(c.line.line_ext.cn_system_number, "");
  }
}

// F2 offers the asset look-ups: with no contract entered every link shows
// (by system: SYS1 before SYS9); the chosen link fills contract, system and
// component.
TEST(LineComponentEntry, TheAssetLookUpFillsTheFields) {
  fixture::RunCompany company(component_tables, "component_assets", {},
                              "<F2>\n<DOWN><DOWN><DOWN><F9>\n<F9>\n<F9>\n");
  setapp("op", "invoice_entry", 10);
  ASSERT_GE(openform("details"), 0);
  OrderContexts c(order_mode::direct_invoice | order_mode::credit_note);
  EXPECT_EQ(line_component_entry(&c.line, "00001"), 1);
  EXPECT_STREQ(c.line.line_ext.cn_contract_number, "C1             ");
  EXPECT_STREQ(c.line.line_ext.cn_system_number, "SYS1      ");
  EXPECT_STREQ(c.line.line_ext.cn_component_number, "00002     ");
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Browse by System Number"), std::string::npos) << capture;
  EXPECT_NE(capture.find("SYS9"), std::string::npos) << capture;
}

// The customer's other open orders (status up to "6") with a product line
// of the same warehouse and product are named; the order in hand, closed
// orders, other products and other customers are not.
TEST(OutstandingOrders, OtherOpenOrdersOfTheProductAreNamed) {
  fixture::RunCompany company(R"(
table ophead.m
row
  0 "ORD1"
  22 "CUST01"
  338 "2"
row
  0 "ORD2"
  22 "CUST01"
  338 "5"
row
  0 "ORD3"
  22 "CUST01"
  338 "8"
row
  0 "ORD4"
  22 "CUST02"
  338 "2"
row
  0 "ORD5"
  22 "CUST01"
  338 "1"
table opdet.m
row
  order_no "ORD1"
  lineno "   1"
  16 "P"
  18 "01"
  22 "DRILL"
row
  order_no "ORD2"
  lineno "   1"
  16 "P"
  18 "01"
  22 "DRILL"
  66 "BOX"
  507 4.0
row
  order_no "ORD3"
  lineno "   1"
  16 "P"
  18 "01"
  22 "DRILL"
row
  order_no "ORD4"
  lineno "   1"
  16 "P"
  18 "01"
  22 "DRILL"
row
  order_no "ORD5"
  lineno "   1"
  16 "P"
  18 "01"
  22 "SAW"
)",
                              "outstanding_orders", {}, "<ENTER>\n");
  OrderContexts c(order_mode::sales_order | order_mode::allocates);
  set(c.header.order_no, sizeof c.header.order_no, "ORD1");
  set(c.header.customer, sizeof c.header.customer, "CUST01");
  std::strcpy(c.currency.qty_format, "%12.2f");
  set(c.line.line.warehouse, sizeof c.line.line.warehouse, "01");
  set(c.line.line.product, sizeof c.line.line.product, "DRILL");
  outstanding_orders_warn(&c.order, &c.line);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("ORD2"), std::string::npos) << capture;
  EXPECT_NE(capture.find("4.00 BOX"), std::string::npos) << capture;
  for (const char* other : {"ORD1 ", "ORD3", "ORD4", "ORD5"}) EXPECT_EQ(capture.find(other), std::string::npos) << other;
}
