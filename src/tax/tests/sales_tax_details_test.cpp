// The sales tax of an order by the customer's tax codes: exemptions,
// thresholds, minimums, the order discount, missing codes and the window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "src/datafile/extensions/extension.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/tax/registers/sales_tax_details.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {


// CUST01 pays A (10 %), B (5 % above 20) and C (5 % above 20, at least 5);
// the product P2 is exempt from B and C. CUST02 names A and the unknown Z.
constexpr const char* sales_tax_company = R"(
system LOCALDEC "2"
table cestax.m
row
  code "A"
  description "State tax"
  rate 10.0
row
  code "B"
  description "County tax"
  threshold 20.0
  rate 5.0
row
  code "C"
  description "City tax"
  threshold 20.0
  rate 5.0
  minimum 5.0
table cestaxe.m
row
  code "B"
  product "P2"
row
  code "C"
  product "P2"
table slcust.m
table slcusta.m
table opdet.m
row
  order_no "ORD1"
  lineno "   1"
  16 "P"
  product "P1"
  250 100.0
row
  order_no "ORD1"
  lineno "   2"
  16 "P"
  product "P2"
  250 50.0
row
  order_no "ORD1"
  lineno "   3"
  16 "C"
  product "P3"
  250 70.0
row
  order_no "ORD2"
  lineno "   1"
  16 "C"
  250 10.0
)";

// A customer written with its tax codes as the customer programs write it.
void customer(const char* account, const char* a, const char* b, const char* c) {
  slcust_rec row{};
  std::snprintf(row.customer, sizeof row.customer, "%-8.8s", account);
  slcust_xstruct extension{};
  std::snprintf(extension.stax_code, 4, "%s", a);
  std::snprintf(extension.stax_code + 4, 4, "%s", b);
  std::snprintf(extension.stax_code + 8, 4, "%s", c);
  FXSelect(slcust_file_no, slcusta_file);
  ASSERT_EQ(FileWritex(slcust_file_no, 2, -1, &row, &extension, 0, 0, sizeof extension), 1);
}

// A company of the tax codes above with the customers CUST01 and CUST02.
class SalesTaxCompany : public fixture::RunCompany {
 public:
  SalesTaxCompany(const char* tag, const std::string& keys = "")
      : fixture::RunCompany(sales_tax_company, tag, {"DA0460"}, keys) {
    customer("CUST01", "A", "B", "C");
    customer("CUST02", "A", "", "Z");
  }
};

ophead_rec order(const char* number, const char* customer, double discount = 0) {
  ophead_rec header{};
  std::snprintf(header.order_no, sizeof header.order_no, "%s", number);
  std::snprintf(header.customer, sizeof header.customer, "%s", customer);
  header.order_discount = discount;
  return header;
}

TEST(SalesTaxDetails, TaxByCodeWithExemptionsThresholdsAndMinimums) {
  SalesTaxCompany company("sales-tax-codes");
  const ophead_rec header = order("ORD1", "CUST01");
  ophead_xstruct extension{};
  extension.stax_amount[2] = 99;
  tax_details_show(&header, &extension, 0);
  EXPECT_STREQ(extension.stax_code, "A");
  EXPECT_STREQ(extension.stax_code + 4, "B");
  EXPECT_STREQ(extension.stax_code + 8, "C");
  EXPECT_DOUBLE_EQ(extension.stax_amount[0], 15.00);  // 10 % of 150
  EXPECT_DOUBLE_EQ(extension.stax_amount[1], 4.00);   // 5 % of 100 less 20
  EXPECT_DOUBLE_EQ(extension.stax_amount[2], 0.00);   // 4.00 is below the minimum
  const ophead_rec discounted = order("ORD1", "CUST01", -15);
  tax_details_show(&discounted, &extension, 0);
  EXPECT_DOUBLE_EQ(extension.stax_amount[0], 13.50);  // 10 % of 135
  EXPECT_DOUBLE_EQ(extension.stax_amount[1], 3.50);   // 5 % of 90 less 20
}

// Exemption rows that cannot be read are not taken for none: P2 would be
// taxed under B and C as if it were not exempt.
TEST(SalesTaxDetails, AnExemptionThatCannotBeReadEndsTheRun) {
  SalesTaxCompany company("sales-tax-unreadable");
  ASSERT_EQ(fixture::damage_rows(company.file("ce/cestaxe.m")), 2);
  const ophead_rec header = order("ORD1", "CUST01");
  ophead_xstruct extension{};
  EXPECT_EXIT(
      {
        tax_details_show(&header, &extension, 0);
        std::exit(0);
      },
      testing::ExitedWithCode(1), "cestaxe.m cannot be read");
}

TEST(SalesTaxDetails, CommentOrdersAndMissingCodesKeepAmountsAtZero) {
  SalesTaxCompany company("sales-tax-missing", "<ENTER>\n");
  const ophead_rec header = order("ORD2", "CUST02");
  ophead_xstruct extension{};
  tax_details_show(&header, &extension, 0);
  EXPECT_STREQ(extension.stax_code, "A");
  EXPECT_STREQ(extension.stax_code + 8, "Z");
  EXPECT_DOUBLE_EQ(extension.stax_amount[0], 0);
  EXPECT_NE(company.capture().find("Sales tax code Z is not on file"), std::string::npos) << company.capture();
  const ophead_rec unknown = order("ORD1", "NOBODY");
  std::strcpy(extension.stax_code, "X");
  tax_details_show(&unknown, &extension, 0);
  EXPECT_STREQ(extension.stax_code, "");
}

// Worked out inside an invoice's transaction, a missing code waits for no
// key there: it is told once the transaction has ended.
TEST(SalesTaxDetails, AMissingCodeInsideATransactionIsToldAfterIt) {
  SalesTaxCompany company("sales-tax-missing-in-transaction", "<ENTER>\n");
  const ophead_rec header = order("ORD2", "CUST02");
  ophead_xstruct extension{};
  ASSERT_EQ(dbi_beginx(), 0);
  tax_details_show(&header, &extension, 0);
  EXPECT_EQ(company.capture().find("Sales tax code Z is not on file"), std::string::npos) << company.capture();
  ASSERT_GE(dbi_commitx(), 0);
  EXPECT_NE(company.capture().find("Sales tax code Z is not on file"), std::string::npos) << company.capture();
}

TEST(SalesTaxDetails, WindowShowsEachCodeAndWaitsForConfirm) {
  SalesTaxCompany company("sales-tax-window", "<ENTER>\n");
  const ophead_rec header = order("ORD1", "CUST01");
  ophead_xstruct extension{};
  tax_details_show(&header, &extension, 1);
  const std::string screen = company.capture();
  EXPECT_NE(screen.find("Code Description               Invoiced         Tax"), std::string::npos) << screen;
  EXPECT_NE(screen.find("A    State tax                   150.00       15.00"), std::string::npos) << screen;
  EXPECT_NE(screen.find("B    County tax                   80.00        4.00"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Press Enter to continue"), std::string::npos) << screen;
}

}  // namespace
