// The program "customer_info" run from a keystroke script: a new row with
// the default number of prices, an existing row found without its customer
// code and given another, and a deletion that takes the last prices along.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/discounts/customer_product_info.h"
#include "src/discounts/prices/last_price_table.h"
#include "tools/other_process.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

const char* const customer_info_rows = R"(
system OPLASTPR "YES"
system OPDEFPRICE "3"
table stock.m
row
 warehouse "01"
 product "WIDGET"
 description "Blue widget"
 unit "EACH"
table slcust.m
row
 customer "C1"
 name "First customer"
)";

const char* const customer_info_existing_rows = R"(
table opcustin.m
row
 product "WIDGET"
 customer "C1"
 blank " "
 customer_product "XW-1"
 short_description "Their widget"
 prices_to_hold 3.0
 prices_held 2.0
table oplastpr.m
row
 line_key "ORD1         1"
 product "WIDGET"
 customer "C1"
 stamp "046000000600"
row
 line_key "ORD1         2"
 product "WIDGET"
 customer "C1"
 stamp "046000000601"
)";

std::vector<opcustin_rec> information(const fixture::RunCompany& company) {
  return fixture::rows_of<opcustin_rec>(company.file("op/opcustin.m"));
}

}  // namespace

TEST(CustomerInfoProgram, ANewRowHoldsTheDefaultNumberOfPrices) {
  // Another customer's row of the product follows the new row's key.
  const fixture::RunCompany company(std::string(customer_info_rows) +
                                        "table opcustin.m\nrow\n product \"WIDGET\"\n customer \"C2\"\n"
                                        " blank \" \"\ntable oplastpr.m\n",
                                    "custinfo_new");
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:customer_info",
                                                     "C1<F9>\nWIDGET<F9>\nXW-9\nTheir widget<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Blue widget"), std::string::npos) << run.capture;
  const std::vector<opcustin_rec> rows = information(company);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(std::string(rows[0].product, 28), "WIDGET              C1      ");
  EXPECT_STREQ(rows[0].customer_product, "XW-9                ");
  EXPECT_STREQ(rows[0].short_description, "Their widget");
  EXPECT_DOUBLE_EQ(rows[0].prices_to_hold, 3);
  EXPECT_DOUBLE_EQ(rows[0].prices_held, 0);
}

TEST(CustomerInfoProgram, AChangedCustomerCodeReplacesTheRow) {
  const fixture::RunCompany company(std::string(customer_info_rows) + customer_info_existing_rows, "custinfo_change");
  const fixture::ProgramRun run =
      fixture::run_suite(company.path(), "op:customer_info", "C1<F9>\nWIDGET<F9>\n<CLEAR>XW-2<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<opcustin_rec> rows = information(company);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_STREQ(rows[0].customer_product, "XW-2                ");
  EXPECT_STREQ(rows[0].short_description, "Their widget");
  EXPECT_DOUBLE_EQ(rows[0].prices_held, 2);
}

// A code the product and customer have already cannot be taken: the row
// keeps its own code rather than being erased for a write that fails.
TEST(CustomerInfoProgram, ACodeAlreadyTakenKeepsTheRow) {
  std::string text = customer_info_existing_rows;
  text.insert(text.find("table oplastpr.m"),
              "row\n product \"WIDGET\"\n customer \"C1\"\n blank \" \"\n customer_product \"XW-5                \"\n");
  const fixture::RunCompany company(customer_info_rows + text, "custinfo_code_taken");
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:customer_info",
                                                     "C1<F9>\nWIDGET<F9>\n<CLEAR>XW-5<F9>\n<ENTER>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("not written"), std::string::npos) << run.capture;
  const std::vector<opcustin_rec> rows = information(company);
  ASSERT_EQ(rows.size(), 2u) << run.capture;
  EXPECT_STREQ(rows[0].customer_product, "XW-1                ");
  EXPECT_STREQ(rows[0].short_description, "Their widget");
  EXPECT_STREQ(rows[1].customer_product, "XW-5                ");
}

// A row another user holds is not edited: the edit ends at once with its
// message, which says so whole, and the row stays as it was.
TEST(CustomerInfoProgram, ARowHeldElsewhereIsNotEdited) {
  const fixture::RunCompany company(std::string(customer_info_rows) + customer_info_existing_rows, "custinfo_held");
  fixture::ProgramRun run;
  fixture::while_row_held_elsewhere(company.file("op/opcustin.m"),
                                    "WIDGET              C1       XW-1                ", [&] {
                                      run = fixture::run_suite(company.path(), "op:customer_info",
                                                               "C1<F9>\nWIDGET<F9>\n<ENTER>\n<F1>\n");
                                    });
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  // The whole message fits its pop-up, the row's key included.
  EXPECT_NE(run.capture.find("In use by another user: WIDGET              C1       XW-1"), std::string::npos)
      << run.capture;
  const std::vector<opcustin_rec> rows = information(company);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_STREQ(rows[0].short_description, "Their widget");
}

TEST(CustomerInfoProgram, F2ShowsTheLastPricesAndDeletingARowDeletesThem) {
  const fixture::RunCompany company(std::string(customer_info_rows) + customer_info_existing_rows, "custinfo_delete");
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:customer_info",
                                                     "C1<F9>\nWIDGET<F9>\n<F2>\n<F1>\n<F5>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::size_t browse = run.capture.find("Despatched");
  ASSERT_NE(browse, std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("ORD1", browse), std::string::npos) << run.capture;
  EXPECT_TRUE(information(company).empty()) << run.capture;
  EXPECT_TRUE(fixture::rows_of<oplastpr_rec>(company.file("op/oplastpr.m")).empty());
}

// A last price another user holds refuses the whole deletion: the row and
// all its last prices stay, and the operator is told.
TEST(CustomerInfoProgram, AHeldLastPriceKeepsTheRowAndAllItsPrices) {
  const fixture::RunCompany company(std::string(customer_info_rows) + customer_info_existing_rows, "custinfo_delete_held");
  fixture::ProgramRun run;
  // The key column is 15 wide: the fixture's row key ends in a blank.
  fixture::while_row_held_elsewhere(company.file("op/oplastpr.m"), "ORD1         2 ", [&] {
    run = fixture::run_suite(company.path(), "op:customer_info", "C1<F9>\nWIDGET<F9>\n<F5>\n<F9>\n<ENTER>\n<F1>\n");
  });
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Customer product information WIDGET/C1 not deleted (status -8)"), std::string::npos) << run.capture;
  EXPECT_EQ(information(company).size(), 1u);
  EXPECT_EQ(fixture::rows_of<oplastpr_rec>(company.file("op/oplastpr.m")).size(), 2u);
}

// F2 on the product opens the product window of the order look-ups (one line
// per product with its free stock); the product chosen there is entered.
TEST(CustomerInfoProgram, F2OnTheProductChoosesFromTheProductWindow) {
  std::string text = std::string(customer_info_rows) + "system ST_INSTAL \"YES\"\ntable opcustin.m\ntable oplastpr.m\n";
  const std::string customers = "table slcust.m\n";
  text.replace(text.find(customers), customers.size(),
               "row\n warehouse \"01\"\n product \"GADGET\"\n description \"Red gadget\"\n unit \"BOX\"\n" + customers);
  const fixture::RunCompany company(text, "custinfo_product_window");
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:customer_info",
                                                     "C1<F9>\n<F2>\n<DOWN>\n<F9>\n<F9>\nXW-9<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Free stock"), std::string::npos) << run.capture;
  const std::vector<opcustin_rec> rows = information(company);
  ASSERT_EQ(rows.size(), 1u) << run.capture;
  EXPECT_EQ(std::string(rows[0].product, 6), "WIDGET");
  EXPECT_STREQ(rows[0].customer_product, "XW-9                ");
}
