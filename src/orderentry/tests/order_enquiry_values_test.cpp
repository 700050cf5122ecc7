// The order enquiry's small rules: the decimals of a line quantity, the
// status texts of the order lists and the picking state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "src/orderentry/enquiry/enquiry_header.h"
#include "src/orderentry/enquiry/enquiry_line_page.h"
#include "src/orderentry/enquiry/enquiry_lists.h"
#include "tools/run_company.h"

TEST(OrderEnquiryValues, LineQuantityDecimals) {
  const fixture::RunCompany company(
      std::string(library_stock_settings) +
          "table stock.m\nrow\nwarehouse \"01\"\nproduct \"P1\"\n332 \"EACH\"\n496 \"3\"\n",
      "enq-decimals");
  struct Case {
    const char* product;
    const char* unit;
    const char* line_decimals;
    bool stock;
    int expected;
  };
  const Case cases[] = {
      {"P1", "EACH", "0", true, 0},  // the line's own decimals win, even "0"
      {"P1", "EACH", "", true, 3},   // the stock item's, in its own unit
      {"P1", "BOX", "", true, 2},    // another unit: the default
      {"P9", "EACH", "", true, 2},   // no stock item: the default
      {"P1", "EACH", "", false, 2},  // no stock module: the default
      {"P1", "EACH", "1", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.product) + " " + c.unit + " [" + c.line_decimals + "]");
    EXPECT_EQ(line_qty_decimals("01", c.product, c.unit, c.line_decimals, 2, c.stock, 0), c.expected);
  }
}

TEST(OrderEnquiryValues, ListStatusIndexOfOrdersAndCreditNotes) {
  struct Case {
    const char* order_no;
    const char* status;
    int index;
  };
  const Case cases[] = {
      {"000001", "1", 0}, {"000001", "5", 4},  {"000001", "7", 6},  {"000001", "8", 7},
      {"000001", "9", 8}, {"000001", "S", 11}, {"000001", "Q", 12}, {"000001", "C", 13},
      {"CN0001", "7", 9}, {"CN0001", "8", 10}, {"CN0001", "5", 4},  // a credit note before despatch reads as an order
      {"CN0001", "9", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.order_no) + " " + c.status);
    ophead_rec header{};
    std::snprintf(header.order_no, sizeof header.order_no, "%s", c.order_no);
    std::snprintf(header.status, sizeof header.status, "%s", c.status);
    EXPECT_EQ(list_status_index(header), c.index);
  }
}

TEST(OrderEnquiryValues, DetailFormOfEachStatus) {
  const fixture::RunCompany company(std::string(library_stock_settings), "enq-forms");
  const std::pair<char, const char*> cases[] = {
      {'1', "detail_enquiry_reqd"}, {'4', "detail_enquiry_reqd"},  {'S', "detail_enquiry_reqd"},
      {'Q', "detail_enquiry_reqd"}, {'5', "detail_enquiry_alloc"}, {'6', "detail_enquiry_alloc"},
      {'7', "detail_enquiry_desp"}, {'9', "detail_enquiry_desp"},  {'C', "detail_enquiry_desp"}};
  for (const auto& [status, form] : cases) EXPECT_STREQ(enquiry_detail_form(status), form) << status;
}
