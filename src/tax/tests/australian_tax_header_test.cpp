// The Australian sales-tax checks of an order header: sale type, tax type,
// registration and the paper copy of an exemption; the header's fields and
// a line's tax figures on the screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/screen/forms.h"
#include "src/cyclor/tests/test_resources.h"
#include "src/tax/australian/australian_tax.h"
#include "src/tax/australian/australian_tax_header.h"
#include "src/tax/australian/australian_tax_rows.h"
#include "tools/run_company.h"

namespace {

// Both tables start without rows, so a registration can only come from what a test sets itself.
const char* const header_tables = R"(
table cenatype.m
table ophdaus.m
)";

// The caller's own field numbers. The check hands one back to say where the operator must return;
// none is 0, so a field left at 0 means there is nowhere to go back to.
enum Field { kTaxType = 1, kSaleType = 2, kRegistration = 3 };

// Order number and tax type are padded to ten characters, as stored rows have them. An empty tax
// type therefore becomes ten blanks, not an empty string.
ophead_rec header_of(const char* order, char sale_type, const char* tax_type) {
  ophead_rec header{};
  std::snprintf(header.order_no, sizeof header.order_no, "%-10.10s", order);
  header.vat_exemption[0] = sale_type;
  std::snprintf(header.vat_type, sizeof header.vat_type, "%-10.10s", tax_type);
  return header;
}

// A result of -1 accepts the header and 0 sends the operator back to a field. The check may also
// change the header: 'i' becomes 'I', and refusing the paper copy is accepted but clears both the
// tax type and the registration.
TEST(AusHeaderCheck, SaleTypeTaxTypeRegistrationAndPaperCopy) {
  fixture::RunCompany company(header_tables, "aus_header_check");
  struct Case {
    const char* name;
    char sale_type;
    const char* tax_type;
    const char* registration;
    int result;
    int field;
    char stored_sale_type;
    const char* stored_tax_type;
    const char* stored_registration;
  } const cases[] = {
      {"lower-case i", 'i', "", "", -1, 0, 'I', "", ""},
      {"other sale type", 'X', "", "", 0, kSaleType, 'X', "", ""},
      {"I with an exemption", 'I', "E1", "", 0, kSaleType, 'I', "E1", ""},
      {"registered type, no registration", ' ', "Q1", "", 0, kRegistration, ' ', "Q1", ""},
      {"no paper copy", ' ', "Q1", "REG9", -1, 0, ' ', "", ""},
      {"paper copy held", ' ', "E1", "", -1, 0, ' ', "E1", ""},
      {"return from the question", ' ', "E1", "", 0, kTaxType, ' ', "E1", ""},
      {"plain tax type", ' ', "T1", "", -1, 0, ' ', "T1", ""},
  };
  // One script serves the whole table, so the answers must stand in the order of the cases. The
  // first and last cases ask nothing and have no answer here; a new case that stops for the
  // operator needs its line at the same place.
  company.script(
      "<ENTER>\n"  // other sale type
      "<ENTER>\n"  // I with an exemption
      "<ENTER>\n"  // no registration
      "n<F9>\n"    // no paper copy
      "y<F9>\n"    // paper copy held
      "<F1>\n");   // return
  int number = 0;
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    // Each case gets its own order number, AUS1 to AUS8, so a registration set for one is not
    // found by the next.
    ophead_rec header = header_of(("AUS" + std::to_string(++number)).c_str(), t.sale_type, t.tax_type);
    // The check has no parameter for the registration, so it has to be set for this order
    // beforehand.
    aus_header_reg(&header, aus_row::set, t.registration, 0, "");
    int field = 0;
    EXPECT_EQ(aus_header_check(&header, &field, kTaxType, kSaleType, kRegistration), t.result);
    EXPECT_EQ(field, t.field);
    EXPECT_EQ(header.vat_exemption[0], t.stored_sale_type);
    // The stored tax type is padded, so a field of blanks counts as empty; otherwise the two
    // characters of the code are compared.
    EXPECT_EQ(std::string(header.vat_type).find_first_not_of(' ') == std::string::npos
                  ? std::string()
                  : std::string(header.vat_type, 2),
              t.stored_tax_type);
    EXPECT_STREQ(aus_header_reg(&header, aus_row::get, nullptr, 0, ""), t.stored_registration);
  }
  EXPECT_NE(company.capture().find("needs a tax registration"), std::string::npos);
}

// The answers are -1 for yes and 0 for no, and depend on the letter, not on the digit after it.
TEST(AusHeaderTypes, SaleTypeIAndTaxTypeLetters) {
  const ophead_rec i_sale = header_of("A", 'I', "Q5");
  const ophead_rec exempt = header_of("A", ' ', "E5");
  EXPECT_EQ(aus_sale_type_i(&i_sale), -1);
  EXPECT_EQ(aus_sale_type_i(&exempt), 0);
  EXPECT_EQ(aus_type_q(&i_sale), -1);
  EXPECT_EQ(aus_type_q(&exempt), 0);
  EXPECT_EQ(aus_type_e(&exempt), -1);
  EXPECT_EQ(aus_type_e(&i_sale), 0);
}

// Each field gives its row, column and width. Values 20 wide explain the leading blanks expected
// below, and the prompts end at column 20, before the inputs at column 22.
const char* const tax_forms = R"(
form tax_figures
  field vatind 1 1 1
  field vat 2 1 20
  field vatpc 3 1 20
  field svat 4 1 20
  field svatpc 5 1 20
  field gross 6 1 20
  field taxable 7 1 20
  text 9 1 "Tax type"
  field tax_type_prompt 10 1 20
  field tax_type 10 22 10
  field sale_type_prompt 11 1 20
  field sale_type 11 22 1
  field tax_reg_prompt 12 1 20
  field tax_registration 12 22 16
end
)";

TEST(AusDisplay, LineTaxFiguresShownInTheirFields) {
  fixture::RunCompany company("table ophdaus.m\ntable opdtaus.m\ntable cenatype.m\n", "aus_display");
  TestResources resources(company.file("res"), tax_forms);
  company.script("");
  ASSERT_GE(openform("tax_figures"), 0);
  opdet_rec line{};
  opdet_set_key(line, "ORD1", 1);
  line.vat_ind[0] = 'Y';
  line.value = 100;
  line.vat_amount = 10;
  line.vat_rate = 10;
  line.svat_amount = 2.5;
  line.supp_vat_rate = 2.5;
  // The line record has no field for the taxable value, so the display has to take the 90 from the
  // value set here for the same line.
  aus_line_tax_amount(&line, aus_row::set, 90);
  aus_line_tax_display(&line, 0, 2, "tax_figures");
  EXPECT_EQ(screen_line(2), "");  // not shown
  aus_line_tax_display(&line, 1, 2, "tax_figures");
  EXPECT_EQ(screen_line(1), "Y");
  EXPECT_EQ(screen_line(2), "               10.00");
  EXPECT_EQ(screen_line(3), "              10.000");
  EXPECT_EQ(screen_line(4), "                2.50");
  // The gross is the net value with both taxes: 100 + 10 + 2.5 = 112.50.
  EXPECT_EQ(screen_line(6), "              112.50");
  EXPECT_EQ(screen_line(7), "               90.00");

  ophead_rec header = header_of("ORD1", 'I', "Q1");
  aus_header_reg(&header, aus_row::set, "REG42", 0, "");
  // The counter holds the last number used and is raised before each field is numbered, so a start
  // of 4 gives 5, 6 and 7.
  int counter = 4, tax_type = 0, sale_type = 0, registration = 0;
  aus_header_fields("tax_figures", &header, &counter, &tax_type, &sale_type, &registration);
  EXPECT_EQ(tax_type, 5);
  EXPECT_EQ(sale_type, 6);
  EXPECT_EQ(registration, 7);
  EXPECT_EQ(screen_line(10).substr(0, 8), "Tax type");
  EXPECT_EQ(screen_line(11).substr(0, 9), "Sale type");
  EXPECT_EQ(screen_line(12).substr(0, 16), "Tax registration");
  closform("tax_figures");
}

}  // namespace
