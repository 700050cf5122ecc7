// A new invoice entered through its lines and completed, then deleted: the
// stock it sold, the customer's order balance and the system log.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_locks.h"
#include "src/orderentry/tests/invoice_entry_company.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/rows/stock_table.h"
#include "tools/program_run.h"
#include "tools/run_company.h"

namespace {

using namespace invoice_entry_company;

// The settings of these entries; P1 in stock, selling to C1 at 12.50.
std::string lines_company() {
  return price_list_company(
      "system OPINDEMAND \"NOUPDATE\"\nsystem OPSUPPVAT \"NO\"\nsystem PL_INSTAL \"NO\"\nsystem CEMINUNIT \"0\"\n");
}

// F6, the customer, F9 on the header, the address block and the details;
// a line of 2 of P1 from warehouse 01 at the list price, F9 through its
// steps; F1 out of the lines and F9 at the completion menu.
const std::string new_invoice_keys =
    "<F6>\n<ENTER>\n<ENTER>\n<ENTER>\nC1<F9>\n<F9>\n<F9>\n01\nP1<F9>\n2<F9>\n<F9>\n<F9>\n<F1>\n<F9>\n";

double in_stock() {
  char key[121] = "01P1                  ";
  stock_rec stock{};
  return FileRead(stock_file, 3, "D", 1, key, 0, &stock, 0) ? stock.qty_in_stock : -1;
}

double invoice_entry_lines_order_balance() {
  slcust_rec customer{};
  return FileGetRow(slcust_file_no, 1, "C1      ", &customer, nullptr, 0, 0) == 1 ? customer.order_balance : -1;
}

}  // namespace

TEST(InvoiceEntryLines, ANewInvoiceSellsItsLineAndCountsInTheOrderBalance) {
  const fixture::RunCompany company(lines_company(), "ie-lines");
  const fixture::ProgramRun run = invoice_entry(company, "I", new_invoice_keys + "<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  ophead_rec header{};
  ophead_xstruct extension{};
  ASSERT_TRUE(read_header("000021", &header, &extension)) << run.capture;
  EXPECT_STREQ(header.status, "7");
  EXPECT_STREQ(header.hold_indicator, "");
  char key[121] = "000021       1";
  opdet_rec line{};
  ASSERT_TRUE(FileRead(opdet_file, 3, "D", 1, key, 0, &line, 0)) << run.capture;
  EXPECT_DOUBLE_EQ(line.qty_ordered, 2);
  EXPECT_DOUBLE_EQ(line.qty_despatched, 2);
  EXPECT_DOUBLE_EQ(in_stock(), 8);
  EXPECT_GT(double{header.net_value}, 0);
  EXPECT_DOUBLE_EQ(invoice_entry_lines_order_balance(), 100 + header.net_value) << header.net_value << " " << header.gross_value;
}

TEST(InvoiceEntryLines, TheSameInvoiceDeletedGivesItsStockAndBalanceBack) {
  const fixture::RunCompany company(lines_company(), "ie-lines-delete");
  // Stored as above, then read again, F5 and the confirmation.
  const fixture::ProgramRun run =
      invoice_entry(company, "I", new_invoice_keys + "000021<F9>\n<F5>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  ophead_rec header{};
  ophead_xstruct extension{};
  EXPECT_FALSE(read_header("000021", &header, &extension)) << run.capture;
  char key[121] = "000021       1";
  opdet_rec line{};
  EXPECT_FALSE(FileRead(opdet_file, 3, "D", 1, key, 0, &line, 0));
  EXPECT_DOUBLE_EQ(in_stock(), 10);
  EXPECT_DOUBLE_EQ(invoice_entry_lines_order_balance(), 100);
  const std::string log = fixture::read_file(company.file("system.log"));
  EXPECT_NE(log.find("Document deleted"), std::string::npos) << log;
  EXPECT_NE(log.find("000021"), std::string::npos) << log;
}
