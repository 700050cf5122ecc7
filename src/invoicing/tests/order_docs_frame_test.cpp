// The order documents' frame: the invoice customer of a document.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "src/invoicing/order_docs/doc_frame.h"
#include "src/invoicing/print/print_fields.h"
#include "tools/run_company.h"

namespace {

constexpr const char* frame_company = R"(
system TESTCOMPANY "YES"
table slcust.m
row
customer "C1"
name "First Customer"
769 "C1 POSTCODE"
)";

}  // namespace

// The statement block (DA0743) is the statement account's customer, else
// the invoice customer's; when neither has a row it stays blank, and does
// not show the customer an earlier order left in the frame.
TEST(DocFrame, TheStatementBlockOfAnOrderWithoutCustomersIsBlank) {
  const fixture::RunCompany company(std::string(ledger_currency) + frame_company, "doc_frame_statement",
                                    std::vector<std::string>{});
  doc_frame frame;
  frame.distribution = true;
  std::snprintf(frame.head.customer_inv, sizeof frame.head.customer_inv, "C1");
  doc_invoice_customer(frame);
  doc_statement_block(frame);
  EXPECT_EQ(trim_right(frame.statement[0]), "C1");
  EXPECT_EQ(frame.statement[1], "First Customer");

  frame.head = ophead_rec{};
  std::snprintf(frame.head.customer_inv, sizeof frame.head.customer_inv, "NOSUCH");
  std::snprintf(frame.head.customer_stat, sizeof frame.head.customer_stat, "NOSTMT");
  doc_invoice_customer(frame);
  doc_statement_block(frame);
  for (const std::string& text : frame.statement) EXPECT_EQ(text, "");
}

// An invoice account without a row: the document's delivery name, lines
// and (with separate postcodes, DA0820) its delivery postcode stand in for
// those of the customer read before.
TEST(DocFrame, AMissingInvoiceCustomerTakesTheDeliveryAddress) {
  struct {
    std::vector<std::string> switches;
    const char* postcode;
  } const cases[] = {{{}, "C1 POSTCODE"}, {{"DA0820"}, "DELIVERY PC"}};
  for (const auto& c : cases) {
    const fixture::RunCompany company(std::string(ledger_currency) + frame_company,
                                      "doc_frame_customer" + std::to_string(c.switches.size()), c.switches);
    doc_frame frame;
    std::snprintf(frame.head.customer_inv, sizeof frame.head.customer_inv, "C1");
    doc_invoice_customer(frame);
    ASSERT_EQ(column(frame.customer.name), "First Customer");

    std::snprintf(frame.head.customer_inv, sizeof frame.head.customer_inv, "NOSUCH");
    std::snprintf(frame.head.address[0], sizeof frame.head.address[0], "Delivery name");
    std::snprintf(frame.head.address[1], sizeof frame.head.address[1], "Delivery street");
    std::snprintf(frame.head_ext.postcode, sizeof frame.head_ext.postcode, "DELIVERY PC");
    doc_invoice_customer(frame);
    EXPECT_EQ(column(frame.customer.name), "Delivery name") << c.switches.size();
    EXPECT_EQ(column(frame.customer.address[0]), "Delivery street") << c.switches.size();
    EXPECT_EQ(trim_right(column(frame.customer.postcode)), c.postcode) << c.switches.size();
  }
}
