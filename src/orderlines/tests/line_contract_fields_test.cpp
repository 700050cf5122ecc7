// The contract fields of order lines: the default contracted flag, the flag
// against the one last accepted, the customer's contracts and contract
// number, the main-component flag, and the equipment list that keeps one
// main component per system.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/run/paths.h"
#include "src/cyclor/oi/order_context.h"
#include "src/orderlines/contracts/equipment_list.h"
#include "src/orderlines/contracts/line_contract_details.h"
#include "src/orderlines/contracts/line_contract_fields.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// CUST01 may use the active C1 and the suspended C2; CUST02 the active C1
// and C3. Model LATHE is sold as equipment, model OIL freely.
const char* const contract_tables = R"(
system RBFILESDD "rb/"
system RB_INSTAL "YES"
system OP_INSTAL "YES"
system LEGALPAPER "NONE"
table rbconth.m
row
  contract_number "C1"
  contract_status "A"
row
  contract_number "C2"
  contract_status "S"
row
  contract_number "C3"
  contract_status "A"
table rbcontu.m
row
  contract_number "C1"
  customer "CUST01"
row
  contract_number "C2"
  customer "CUST01"
row
  contract_number "C1"
  customer "CUST02"
row
  contract_number "C3"
  customer "CUST02"
table rbmod.m
row
  model_number "LATHE"
  72 "E"
row
  model_number "OIL"
  72 "V"
table opdet.m
row
order_no "ORD1"
lineno "   1"
16 "P"
202 5.0
row
order_no "ORD1"
lineno "   2"
16 "P"
202 8.0
)";

void line_contract_fields_set(char* field, std::size_t size, const char* text) { std::snprintf(field, size, "%s", text); }

}  // namespace

TEST(LineContractFields, TheFlagFollowsTheOneLastAccepted) {
  fixture::RunCompany company(contract_tables, "contract_flags", {}, "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  struct Case {
    const char* last;
    const char* flag;
    int open;
    int result;
    const char* after;
  } cases[] = {
      {" ", "E", 1, -1, "E"}, {" ", "X", 1, 0, " "}, {"E", "S", 1, -1, "S"}, {"E", "C", 1, 0, "E"},
      {"C", "N", 1, -1, "N"}, {"N", "E", 1, 0, "N"}, {"S", "N", 1, 0, "S"},  {"N", "E", 0, -1, "E"},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(std::string(t.last) + " to " + t.flag);
    OrderContexts c;
    c.line.contract_open = t.open;
    line_contract_fields_set(c.line.last_contracted, sizeof c.line.last_contracted, t.last);
    line_contract_fields_set(c.line.line_ext.contracted, sizeof c.line.line_ext.contracted, t.flag);
    EXPECT_EQ(contracted_flag_check(&c.line), t.result);
    EXPECT_STREQ(c.line.line_ext.contracted, t.after);
  }
  EXPECT_NE(company.capture().find("The contracted flag of this line cannot be changed"), std::string::npos);
}

TEST(LineContractFields, DefaultsComeFromTheProductsContractModel) {
  fixture::RunCompany company(contract_tables, "contract_default");
  struct Case {
    const char* product;
    unsigned mode;
    const char* flag;
    int open;
  } cases[] = {{"LATHE", order_mode::sales_order, "E", 0},
               {"OIL", order_mode::sales_order, " ", 1},
               {"NOMODEL", order_mode::sales_order, "N", 0},
               {"LATHE", order_mode::direct_invoice | order_mode::invoice, "N", 0}};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.product);
    OrderContexts c;
    line_contract_fields_set(c.line.line_ext.temp_system_number, sizeof c.line.line_ext.temp_system_number, "SYS1");
    contracted_default(&c.line, t.product, t.mode);
    EXPECT_EQ(std::string(c.line.line_ext.contracted, 1), t.flag);
    EXPECT_EQ(c.line.contract_open, t.open);
    EXPECT_EQ(std::string(c.line.line_ext.temp_system_number).empty(), t.flag[0] == 'N');
  }
}

TEST(LineContractFields, ContractsOfTheCustomerAndTheContractNumber) {
  fixture::RunCompany company(contract_tables, "contract_number", {}, "<ENTER>\n<ENTER>\n");
  char only[16];
  EXPECT_EQ(customer_contracts("CUST01", only), 1);  // C2 is suspended
  EXPECT_STREQ(only, "C1             ");
  EXPECT_EQ(customer_contracts("CUST02", only), 2);
  EXPECT_STREQ(only, "               ");

  OrderContexts c;
  line_contract_fields_set(c.line.line_ext.contracted, sizeof c.line.line_ext.contracted, "E");
  line_contract_fields_set(c.line.line_ext.contract_number, sizeof c.line.line_ext.contract_number, "C3");
  EXPECT_EQ(contract_number_check(&c.line, "CUST01"), 0);
  EXPECT_NE(company.capture().find("Customer CUST01 is not an authorised user of contract C3"), std::string::npos);

  line_contract_fields_set(c.line.contract_shown, sizeof c.line.contract_shown, "C3");
  line_contract_fields_set(c.line.line_ext.contract_number, sizeof c.line.line_ext.contract_number, "C1");
  line_contract_fields_set(c.line.line_ext.coverage_group, sizeof c.line.line_ext.coverage_group, "G1");
  EXPECT_EQ(contract_number_check(&c.line, "CUST01"), -1);
  EXPECT_STREQ(c.line.line_ext.coverage_group, "");  // a changed contract loses its group

  line_contract_fields_set(c.line.line_ext.contracted, sizeof c.line.line_ext.contracted, "N");
  EXPECT_EQ(contract_number_check(&c.line, "CUST01"), -1);
  EXPECT_STREQ(c.line.line_ext.contract_number, "");
}

TEST(LineContractFields, MainComponentFlagBelongsToEquipmentAndServiceLines) {
  fixture::RunCompany company(contract_tables, "contract_main", {}, "<ENTER>\n<ENTER>\n");
  struct Case {
    const char* flag;
    const char* main;
    int result;
    const char* after;
  } cases[] = {{"E", "y", -1, "Y"}, {"S", "", 0, ""}, {"N", "Y", 0, "Y"}, {"C", "N", -1, "N"}};
  for (const Case& t : cases) {
    SCOPED_TRACE(std::string(t.flag) + t.main);
    OrderContexts c;
    line_contract_fields_set(c.line.line_ext.contracted, sizeof c.line.line_ext.contracted, t.flag);
    line_contract_fields_set(c.line.line_ext.main_component, sizeof c.line.line_ext.main_component, t.main);
    EXPECT_EQ(main_component_check(&c.line), t.result);
    EXPECT_STREQ(c.line.line_ext.main_component, t.after);
  }
}

// Line 1 is the main component of system SYS1 under C1; line 2 another
// component. A second main component is refused; a system without one is
// named at the end.
TEST(EquipmentList, OneMainComponentPerSystem) {
  fixture::RunCompany company(contract_tables, "equipment_list", {}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  equipment_list list;
  auto equipment = [](const char* main, const char* system) {
    opdet_xstruct ext{};
    line_contract_fields_set(ext.contracted, sizeof ext.contracted, "E");
    line_contract_fields_set(ext.contract_number, sizeof ext.contract_number, "C1");
    line_contract_fields_set(ext.coverage_group, sizeof ext.coverage_group, "G1");
    line_contract_fields_set(ext.temp_system_number, sizeof ext.temp_system_number, system);
    line_contract_fields_set(ext.main_component, sizeof ext.main_component, main);
    return ext;
  };
  OrderContexts c;
  c.line.line = opdet_new();
  opdet_set_key(c.line.line, "ORD1", 1);
  line_contract_store(&list, c.line.line, equipment("Y", "SYS1"));
  opdet_rec second = opdet_new();
  opdet_set_key(second, "ORD1", 2);
  line_contract_store(&list, second, equipment("N", "SYS1"));
  ASSERT_EQ(list.lines.size(), 2u);

  // Line 2 made a main component too.
  c.line.equipment = &list;
  c.line.line = second;
  c.line.line.qty_ordered = 8;
  c.line.line_ext = equipment("Y", "SYS1");
  EXPECT_EQ(main_component_unique(&c.line), 0);
  // As a plain component ordered in a bigger quantity than the main one: a warning.
  c.line.line_ext = equipment("N", "SYS1");
  EXPECT_EQ(main_component_unique(&c.line), -1);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("The system already has a main component"), std::string::npos) << capture;
  EXPECT_NE(capture.find("smaller quantity"), std::string::npos) << capture;

  // Line 1 no longer equipment: SYS1 is left without a main component.
  opdet_rec first = opdet_new();
  opdet_set_key(first, "ORD1", 1);
  opdet_xstruct none{};
  line_contract_fields_set(none.contracted, sizeof none.contracted, "N");
  line_contract_store(&list, first, none);
  EXPECT_EQ(list.lines.size(), 1u);
  equipment_list_check(&list);
  EXPECT_TRUE(list.lines.empty());
  EXPECT_NE(company.capture().find("system SYS1"), std::string::npos) << company.capture();
}

// The details form: the fields to enter follow the flag and the program,
// and a blank contract number takes the customer's only usable contract.
TEST(LineContractDetails, FieldsFollowTheFlagAndTheSingleContractIsTaken) {
  fixture::RunCompany company(contract_tables, "contract_details");
  struct Case {
    const char* name;
    unsigned mode;
    const char* customer;
    const char* flag;
    const char* fields;
    const char* contract;
  } cases[] = {
      {"equipment in order entry", order_mode::sales_order, "CUST01", "E",
       "contracted contract_number temp_system_number main_component ", "C1             "},
      {"two contracts: none taken", order_mode::sales_order, "CUST02", "E",
       "contracted contract_number temp_system_number main_component ", ""},
      {"consumable", order_mode::sales_order, "CUST01", "C", "contracted contract_number ", "C1             "},
      {"service line", order_mode::sales_order, "CUST01", "S", "contract_number temp_system_number main_component ",
       "C1             "},
      {"not contracted", order_mode::sales_order, "CUST01", "N", "", ""},
      {"invoice program", order_mode::direct_invoice | order_mode::invoice, "CUST01", "E", "", ""},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    OrderContexts c(t.mode);
    line_contract_fields_set(c.header.customer, sizeof c.header.customer, t.customer);
    line_contract_fields_set(c.line.line_ext.contracted, sizeof c.line.line_ext.contracted, t.flag);
    std::vector<line_entry_field> fields;
    EXPECT_EQ(line_contract_details("line_details", &c.order, &c.line, &fields), 0);  // not on this form
    std::string names;
    for (const line_entry_field& field : fields) names += field.name + " ";
    EXPECT_EQ(names, t.fields);
    EXPECT_STREQ(c.line.line_ext.contract_number, t.contract);
  }
}

// A contract table that cannot be read is not taken for a contract that is
// not on file: the check fails with the table named, and no new contract
// header is entered for a number that may well exist.
TEST(LineContractFields, AnUnreadableContractIsNoNewContract) {
  struct Case {
    const char* name;
    const char* table;
  };
  const Case cases[] = {{"contract headers", "rbconth.m"}, {"authorised users", "rbcontu.m"}};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(contract_tables, std::string("contract_unreadable_") + std::to_string(&t - cases), {},
                                "<ENTER>\n<F1>\n<F1>\n");
    EXPECT_TRUE(fixture::damage_table(buildpath("RBFILESDD", t.table)));
    OrderContexts c;
    line_contract_fields_set(c.line.line_ext.contracted, sizeof c.line.line_ext.contracted, "E");
    line_contract_fields_set(c.line.line_ext.contract_number, sizeof c.line.line_ext.contract_number, "C1");
    EXPECT_EQ(contract_number_check(&c.line, "CUST01"), 0);
    const std::string capture = company.capture();
    EXPECT_NE(capture.find(std::string("Table ") + t.table + " cannot be read"), std::string::npos) << capture;
    EXPECT_EQ(capture.find("not an authorised user"), std::string::npos) << capture;
  }
}

// A contract model that cannot be read is told, and the flag is left to the
// operator instead of defaulting to "not contracted".
TEST(LineContractFields, AnUnreadableContractModelLeavesTheFlagOpen) {
  fixture::RunCompany company(contract_tables, "contract_default_unreadable", {}, "<ENTER>\n");
  ASSERT_TRUE(fixture::damage_table(buildpath("RBFILESDD", "rbmod.m")));
  OrderContexts c;
  contracted_default(&c.line, "LATHE", order_mode::sales_order);
  EXPECT_EQ(std::string(c.line.line_ext.contracted, 1), " ");
  EXPECT_EQ(c.line.contract_open, 1);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Table rbmod.m cannot be read"), std::string::npos) << capture;
}
