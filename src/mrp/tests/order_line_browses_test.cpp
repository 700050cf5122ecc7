// The order lines called off against a contract line and the history of an
// order line: their rows, their date ranges and the reference search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/mrp/purchasing/order_line_browses.h"
#include "tools/run_company.h"

namespace {

// Contract C1 line 1 has orders PO1 (due 02/03/26, 10 ordered, 4 received)
// and PO2 (due 20/03/26); line 2 has PO3. Order line PO1/1 has its order
// row, receipts 12345 and 777 and invoice 1200.
constexpr const char* kOrderLinesCompany = R"(
system POFILESDD "po/"
system STQTYDEC "2"
system STVALDEC "2"
table poconpo.m
row
  contract "C1"
  contract_line "   1"
  order "PO1"
  order_line "   1"
row
  contract "C1"
  contract_line "   1"
  order "PO2"
  order_line "   1"
row
  contract "C1"
  contract_line "   2"
  order "PO3"
  order_line "   1"
table podet.m
row
  order_no "PO1"
  line_no "   1"
  124 "02/03/26"
  359 "2"
  389 10.0
  397 4.0
row
  order_no "PO2"
  line_no "   1"
  124 "20/03/26"
  359 "0"
  389 5.0
table poinvh.m
table povhst.m
row
  order_no "PO1"
  line_no "   1"
  seq "   1"
  row_type "ORD"
  qty_decimals "1"
  currency_decimals "2"
row
  order_no "PO1"
  line_no "   1"
  seq "   2"
  row_type "INV"
  invoice_no "1200"
  invoice_qty 3.0
row
  order_no "PO1"
  line_no "   1"
  seq "   3"
  row_type "REC"
  receipt_ref "12345"
  qty 4.0
row
  order_no "PO1"
  line_no "   1"
  seq "   4"
  row_type "REC"
  receipt_ref "777"
  qty 1.0
)";

std::vector<std::string> order_line_waits(const std::string& capture) {
  std::vector<std::string> waits;
  for (std::size_t at = capture.find("--- wait"); at != std::string::npos;) {
    const std::size_t next = capture.find("--- wait", at + 1);
    waits.push_back(capture.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  return waits;
}

// The contract line's orders, then only those due in a range of dates.
TEST(ContractOrderLines, TheLinesOfOneContractLineWithinADateRange) {
  const fixture::RunCompany company(kOrderLinesCompany, "contract_po_browse", {},
                                    "<F8>\n10/03/26\n<F9>\n<F1>\n");
  char row[32] = "";
  contract_po_browse("C1", "   1", row);
  const std::vector<std::string> waits = order_line_waits(company.capture());
  ASSERT_EQ(waits.size(), 4u) << company.capture();
  EXPECT_NE(waits[0].find(">PO1           1 10.00"), std::string::npos) << waits[0];
  EXPECT_NE(waits[0].find("6.00"), std::string::npos) << "ordered less received\n" << waits[0];
  EXPECT_NE(waits[0].find("PO2"), std::string::npos) << waits[0];
  EXPECT_EQ(waits[0].find("PO3"), std::string::npos) << "another contract line's\n" << waits[0];
  EXPECT_EQ(waits[3].find("PO1"), std::string::npos) << "due before the range\n" << waits[3];
  EXPECT_NE(waits[3].find("PO2"), std::string::npos) << "an open end\n" << waits[3];
}

// The history shows receipts and invoices only; F2 moves to the first row
// in key order whose reference begins with the text (for "12" the invoice
// 1200 before the receipt 12345), or says there is none.
TEST(OrderLineHistory, ReceiptsAndInvoicesAndTheReferenceSearch) {
  const fixture::RunCompany company(kOrderLinesCompany, "order_history_browse", {},
                                    "<F2>\n77<F9>\n<F2>\n12<F9>\n<F2>\n999<F9>\n<ENTER>\n<F1>\n");
  order_history_browse("PO1", "   1", 0);
  const std::vector<std::string> waits = order_line_waits(company.capture());
  ASSERT_EQ(waits.size(), 8u) << company.capture();
  EXPECT_EQ(waits[0].find("ORD"), std::string::npos) << waits[0];
  EXPECT_NE(waits[0].find(">1200"), std::string::npos) << waits[0];
  EXPECT_NE(waits[0].find("3.0"), std::string::npos) << "the invoice quantity, one decimal\n" << waits[0];
  EXPECT_NE(waits[2].find(">777"), std::string::npos) << "the receipt found\n" << waits[2];
  EXPECT_NE(waits[4].find(">1200"), std::string::npos) << "the first in key order\n" << waits[4];
  EXPECT_NE(waits[6].find("No receipt or invoice has that reference"), std::string::npos) << waits[6];
}

TEST(BrowseDateRange, AnEndBeforeTheStartIsRefusedAnOpenEndIsNot) {
  const fixture::RunCompany company(kOrderLinesCompany, "browse_date_range", {},
                                    "10/03/26\n01/03/26<F9>\n<ENTER>\n<ENTER>\n<CLEAR><F9>\n<F1>\n");
  long start = 0, end = 0;
  EXPECT_TRUE(browse_date_range_entry(&start, &end));
  EXPECT_GT(start, 0);
  EXPECT_EQ(end, 0);
  EXPECT_NE(company.capture().find("The end date lies before the start date"), std::string::npos) << company.capture();
  EXPECT_FALSE(browse_date_range_entry(&start, &end));
}

}  // namespace
