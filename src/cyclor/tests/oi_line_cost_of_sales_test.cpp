// The cost of sales of invoice and credit-note lines: the history's
// cost-of-sales columns, the transfer percentage of another company's
// warehouse, and the valuation of a customer return.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/core/run/features.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cyclor/oi/stock/oi_invoice_stock.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/stock/rows/stkhst_table.h"
#include "src/stock/stock_settings.h"
#include "src/stock/rows/warehouse_table.h"
#include "tools/order_stock_fixture.h"

namespace {

using order_stock::Company;
using order_stock::Order;

constexpr std::uint32_t kCostOfSalesInvoice = order_mode::load_invoices;
constexpr std::uint32_t kCostOfSalesCredit = order_mode::direct_invoice | order_mode::credit_note;

const std::string kNoTransferCost = "system OPTRCOST \"NO\"\n";

std::string costing_text(const std::string& keys) {
  return R"(system CEFILESDD "ce/"
system BASECURR "GBP"
system LOCALDEC "2"
system SLYEAR "26"
system SLCURRTYPE "01"
system SLPERIOD "12"
system OPCOSTSRC "SL"
system OPWTCOST "NO"
system STMULTCURR "NO"
)" + keys + R"(
table stkwh.m
table stkwhmt.m
table opwhlup.m
table stkhstc.m
)";
}

// A company with the cost-of-sales feature installed for the test's life.
class CostingCompany : public Company {
 public:
  CostingCompany(const std::string& keys, const std::string& tag)
      : Company(order_stock::company_text("FIFO", costing_text(keys)), tag, "", "DA0398\n") {
    std::strcpy(Get_wdname(), "CO1");
    add_queue_row("000001", 100, 6.0);
  }
  ~CostingCompany() {
    FileCloseAll();
    features_reload();
  }

  // A central warehouse of another company, with a look-up row whose
  // transfer lists are blank and whose value is the transfer percentage.
  void transfer_warehouse(double percentage) {
    stkwh_rec row{};
    std::snprintf(row.warehouse, sizeof row.warehouse, "01");
    stkwh_xstruct x{};
    std::snprintf(x.company, sizeof x.company, "%-8.8s", "CO2");
    std::snprintf(x.central_local, sizeof x.central_local, "C");
    FXSelect(stkwh_file, stkwhmt_file);
    ASSERT_EQ(FileWritex(stkwh_file, 2, -1, &row, &x, 0, unsigned(stkwh_size), unsigned(sizeof x)), 1);
    opwhlup_rec lookup{};
    std::snprintf(lookup.warehouse, sizeof lookup.warehouse, "01");
    std::snprintf(lookup.company, sizeof lookup.company, "%-8.8s", "CO2");
    lookup.value = percentage;
    const int handle = dbi_open(file("op/opwhlup.m").c_str(), 1, 0, 0);
    ASSERT_GE(dbi_write(handle, &lookup, sizeof lookup, 0), 0);
    dbi_close(handle, 0);
  }

  // The cost-of-sales row of the first history row of the stock key.
  stkhstc_rec first_cost_of_sales() const {
    stkhstc_rec row{};
    const int handle = dbi_open(file("st/stkhstc.m").c_str(), 0, 0, 0);
    char key[121] = "";
    EXPECT_GE(dbi_read(handle, readmode::first, key, 1, 0, &row, sizeof row), 0);
    dbi_close(handle, 0);
    return row;
  }
};

// Issues the quantity for a new invoice line; the unit cost handed back.
double issue(CostingCompany& company, double quantity) {
  Order o(company.stock_handle, kCostOfSalesInvoice, "FIFO");
  o.order.stock_movement = -1;
  double cost = 0;
  oi_issue_line_stock(&o.order, &o.line, &o.stock, &quantity, &cost, o.stock.key);
  EXPECT_DOUBLE_EQ(quantity, 5);
  return cost;
}

TEST(LineCostOfSales, IssueWritesTheHistoryCostOfSalesAtTheIssuedCost) {
  CostingCompany company(kNoTransferCost, "cos-issue");
  EXPECT_DOUBLE_EQ(issue(company, 5), 6);
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 95);
  const stkhstc_rec cos = company.first_cost_of_sales();
  EXPECT_EQ(std::string(cos.history_key, 8), "01WIDGET");
  EXPECT_EQ(std::string(cos.company, 3), "CO1");
  EXPECT_STREQ(cos.currency, "GBP");
  EXPECT_STREQ(cos.invoice_status, "N");
  EXPECT_DOUBLE_EQ(cos.transfer_price_loc, 6);
  EXPECT_DOUBLE_EQ(cos.transfer_price, 6);
}

TEST(LineCostOfSales, CreditNoteReversalRecordsTheLineCostAsCostOfSales) {
  CostingCompany company(kNoTransferCost, "cos-credit-reverse");
  Order o(company.stock_handle, kCostOfSalesCredit, "FIFO");
  o.order.stock_movement = -1;
  o.line.line.cost = 7.5;  // the credit note's own cost, not the queue's 6
  double quantity = 3, cost = 7.5;
  oi_issue_line_stock(&o.order, &o.line, &o.stock, &quantity, &cost, o.stock.key);
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 97);
  const stkhstc_rec cos = company.first_cost_of_sales();
  EXPECT_DOUBLE_EQ(cos.transfer_price, 7.5);
  EXPECT_DOUBLE_EQ(cos.transfer_price_loc, 7.5);
}

TEST(LineCostOfSales, TransferCostOfZeroRaisesTheIssuedCostByThePercentage) {
  CostingCompany company("system OPTRCOST \"YES\"\nsystem STMULTCOMP \"YES\"\n", "cos-transfer");
  company.transfer_warehouse(10);
  EXPECT_DOUBLE_EQ(issue(company, 5), 6.6);
  EXPECT_DOUBLE_EQ(company.first_cost_of_sales().transfer_price_loc, 6.6);
}

TEST(LineCostOfSales, AmendedCostKeepsTheLineCost) {
  CostingCompany company(kNoTransferCost + "system OPAMENDCST \"YES\"\n", "cos-amended");
  Order o(company.stock_handle, kCostOfSalesInvoice, "FIFO");
  o.order.stock_movement = -1;
  double quantity = 5, cost = 7.25;
  oi_issue_line_stock(&o.order, &o.line, &o.stock, &quantity, &cost, o.stock.key);
  EXPECT_DOUBLE_EQ(cost, 7.25);
}

TEST(LineCostOfSales, CreditNoteReturnIsValuedAtTheStockUnitCost) {
  CostingCompany company(kNoTransferCost, "cos-return");
  Order o(company.stock_handle, kCostOfSalesCredit, "FIFO");
  o.order.stock_movement = -1;
  o.line.line.cost = 9;  // the line's own cost is not the value received
  double quantity = 4, cost = 9;
  int batch = 0;
  EXPECT_EQ(oi_return_line_stock(&batch, &o.order, &o.line, &o.stock, &quantity, &cost, 0, o.stock.key), -1);
  EXPECT_DOUBLE_EQ(quantity, 4);
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 104);
  // The new queue record holds the return at the stock row's unit cost.
  stque_rec received{};
  const int handle = dbi_open(company.file("st/stque.m").c_str(), 0, 0, 0);
  char key[121] = "";
  ASSERT_GE(dbi_read(handle, readmode::last, key, 1, 0, &received, sizeof received), 0);
  dbi_close(handle, 0);
  EXPECT_DOUBLE_EQ(received.qty_remaining, 4);
  EXPECT_DOUBLE_EQ(received.unit_cost, 6);
}

}  // namespace
