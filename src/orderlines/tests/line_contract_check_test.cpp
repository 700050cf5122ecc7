// The usage type and contract section of a contracted line, and the
// contract fields checked together in sales order entry.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "src/cyclor/oi/order_context.h"
#include "src/orderlines/contracts/contract_sections.h"
#include "src/orderlines/contracts/line_contract_check.h"
#include "src/orderlines/contracts/usage_types.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"

namespace {

// CUST01 may use contract C1, which takes coverage group G1; G1 covers
// system SYS1 of CUST01 as a whole, with components 00001 (M1/S1) and
// 00002 (M2/S2). Product COPIER counts its usage by machine ("B"), TONER
// by type "T1" or "T2", GLUE by no offered type.
const char* const section_tables = R"(
system RBFILESDD "rb/"
system WORKDD "work/"
system RB_INSTAL "YES"
system OP_INSTAL "YES"
system LEGALPAPER "NONE"
table rbconth.m
row
  contract_number "C1"
  contract_status "A"
table rbcontu.m
row
  contract_number "C1"
  customer "CUST01"
table rbcontc.m
row
  contract_number "C1"
  coverage_group "G1"
table rbcoveq.m
row
  contract_number "C1"
  customer "CUST01"
  coverage_group "G1"
  system_number "SYS1"
table rbincom.m
row
  system_number "SYS1"
  component_number "00001"
  model_number "M1"
  serial_number "S1"
row
  system_number "SYS1"
  component_number "00002"
  model_number "M2"
  serial_number "S2"
table rbutype.m
row
  usage_type "COUNT"
  record_against "B"
  metered "N"
row
  usage_type "T1"
  record_against "S"
  metered "N"
row
  usage_type "T2"
  record_against "S"
  metered "N"
row
  usage_type "METERED"
  record_against "S"
  metered "Y"
table rbausm.m
row
  model_number "COPIER"
  usage_type "COUNT"
row
  model_number "TONER"
  usage_type "T1"
row
  model_number "TONER"
  usage_type "T2"
row
  model_number "GLUE"
  usage_type "METERED"
table rbmod.m
table opdet.m
)";

void line_contract_check_set(char* field, std::size_t size, const char* text) { std::snprintf(field, size, "%s", text); }

// A consumable line of the product under contract C1.
void consumable(OrderContexts& c, const char* product) {
  line_contract_check_set(c.header.customer, sizeof c.header.customer, "CUST01");
  line_contract_check_set(c.line.line.product, sizeof c.line.line.product, product);
  line_contract_check_set(c.line.line_ext.contracted, sizeof c.line.line_ext.contracted, "C");
  line_contract_check_set(c.line.line_ext.contract_number, sizeof c.line.line_ext.contract_number, "C1");
}

}  // namespace

// One offered type is taken, two are browsed, none is refused; the type's
// class becomes the line's usage class.
TEST(LineContractCheck, TheUsageTypeComesFromTheModel) {
  const struct {
    const char* product;
    const char* keys;
    int result;
    const char* type;
    const char* usage_class;
  } cases[] = {{"COPIER", "", 1, "COUNT     ", "B"},
               {"TONER", "<DOWN>\n<F9>\n", 1, "T2        ", "S"},
               {"GLUE", "<ENTER>\n", 0, "", ""}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.product);
    fixture::RunCompany company(section_tables, "usage_types", {}, t.keys);
    OrderContexts c;
    consumable(c, t.product);
    EXPECT_EQ(usage_type_check(&c.line, 0), t.result);
    EXPECT_STREQ(c.line.line_ext.usage_type, t.type);
    EXPECT_STREQ(c.line.usage_class, t.usage_class);
    if (!t.result) {
      EXPECT_NE(company.capture().find("Model GLUE"), std::string::npos) << company.capture();
    }
  }
}

// A line counted by machine chooses among the components of the covered
// system; a line of a coverage group alone takes the contract's single
// group without a browse.
TEST(LineContractCheck, TheContractSectionIsChosenOrTaken) {
  {
    fixture::RunCompany company(section_tables, "sections_machines", {}, "<DOWN>\n<F9>\n");
    std::filesystem::create_directories(company.file("work"));
    OrderContexts c;
    consumable(c, "COPIER");
    ASSERT_EQ(coverage_choice("details", &c.line, "CUST01"), 1);
    EXPECT_STREQ(c.line.line_ext.coverage_group, "G1        ");
    EXPECT_STREQ(c.line.line_ext.model_number, "M2        ");
    EXPECT_STREQ(c.line.line_ext.serial_number, "S2                  ");
    EXPECT_NE(company.capture().find("Contract sections and machines"), std::string::npos) << company.capture();
    EXPECT_TRUE(std::filesystem::is_empty(company.file("work")));  // the work table is dropped
  }
  {
    fixture::RunCompany company(section_tables, "sections_group");
    std::filesystem::create_directories(company.file("work"));
    OrderContexts c;
    consumable(c, "TONER");
    line_contract_check_set(c.line.line_ext.usage_type, sizeof c.line.line_ext.usage_type, "T1");
    ASSERT_EQ(coverage_choice("details", &c.line, "CUST01"), 1);
    EXPECT_STREQ(c.line.line_ext.coverage_group, "G1        ");
    EXPECT_STREQ(c.line.line_ext.model_number, "          ");
  }
}

// In sales order entry the first failing check names the field to resume
// at; a line that passes keeps only the fields its flag uses. Other
// programs do not check.
TEST(LineContractCheck, TheFieldsAreCheckedTogether) {
  fixture::RunCompany company(section_tables, "contract_check", {}, "<ENTER>\n");
  std::filesystem::create_directories(company.file("work"));
  const std::vector<line_entry_field> fields = {{"contract_number", nullptr, "S15"}, {"contracted", nullptr, "U1"}};
  {
    OrderContexts c(order_mode::sales_order | order_mode::allocates);
    consumable(c, "TONER");
    c.line.contract_open = 1;
    line_contract_check_set(c.line.last_contracted, sizeof c.line.last_contracted, "N");
    int resume = 7;
    EXPECT_EQ(line_contract_check(&c.order, &c.line, fields, "details", &resume), 0);
    EXPECT_EQ(resume, 2);
  }
  {
    OrderContexts c(order_mode::sales_order | order_mode::allocates);
    consumable(c, "TONER");
    line_contract_check_set(c.line.line_ext.usage_type, sizeof c.line.line_ext.usage_type, "T1");
    line_contract_check_set(c.line.line_ext.model_number, sizeof c.line.line_ext.model_number, "M1");
    int resume = 7;
    EXPECT_EQ(line_contract_check(&c.order, &c.line, fields, "details", &resume), 1);
    EXPECT_EQ(resume, 7);
    EXPECT_STREQ(c.line.line_ext.coverage_group, "G1        ");
    EXPECT_STREQ(c.line.line_ext.model_number, "");  // a type counted otherwise than by machine
  }
  {
    OrderContexts c(order_mode::direct_invoice | order_mode::invoice);
    line_contract_check_set(c.line.line_ext.contracted, sizeof c.line.line_ext.contracted, "X");
    int resume = 7;
    EXPECT_EQ(line_contract_check(&c.order, &c.line, fields, "details", &resume), 1);
  }
}
