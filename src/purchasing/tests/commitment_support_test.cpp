// The support routines of purchase commitments: outstanding values of an
// order line, their recalculation from the history rows, and the deferred
// invoice links.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/dbi.h"
#include "src/purchasing/commitments/commitment_tables.h"
#include "src/purchasing/commitments/invoice_link_table.h"
#include "src/purchasing/commitments/invoice_links.h"
#include "src/purchasing/commitments/outstanding_values.h"
#include "src/purchasing/orders/podetc_table.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

TEST(CommitmentSupport, OutstandingValuesOfAnOrderLine) {
  fixture::RunCompany company("", "po_outstanding_values");
  podetc_rec link{};
  link.unit_price = 5;
  podet_rec line{};
  line.stock_qty = line.stock_qty_outstanding = 10;
  line.qty_received = 4;
  const char* requisition = reinterpret_cast<const char*>(&link);
  EXPECT_DOUBLE_EQ(receipt_outstanding_value(&line, requisition, 2, nullptr), 30);
  // Invoiced by value: 6 received (30.00) against 35.00 invoiced.
  line.qty_received = 6;
  line.amount = 35;
  EXPECT_DOUBLE_EQ(invoice_outstanding_value(&line, requisition, 2), 15);
  line.amount = 20;  // covered by what is received
  EXPECT_DOUBLE_EQ(invoice_outstanding_value(&line, requisition, 2), 20);
  // Invoiced by quantity: the larger of received and invoiced counts.
  std::snprintf(line.invoice_by_qty, sizeof line.invoice_by_qty, "Y");
  line.qty_invoiced = 7;
  EXPECT_DOUBLE_EQ(invoice_outstanding_value(&line, requisition, 2), 15);
  // The lower of the ordered quantities.
  line.stock_qty_outstanding = 8;
  EXPECT_DOUBLE_EQ(invoice_outstanding_value(&line, requisition, 2), 5);
}

nlcohis_rec history_row(const char* code, int history, const char* type, double value) {
  nlcohis_rec row{};
  std::snprintf(row.key1, sizeof row.key1, "%-16.16s2%-14.14s%6d%6d", code, "PO00000001   1", 0, history);
  std::snprintf(row.key2, sizeof row.key2, "%-14.14s%-16.16s%6d%6d", "PO00000001   1", code, 0, history);
  std::snprintf(row.type, sizeof row.type, "%s", type);
  row.value = value;
  row.rate = 1;
  return row;
}

TEST(CommitmentSupport, OutstandingValuesRecalculatedFromTheHistory) {
  fixture::RunCompany company("table nlcohis.m\n", "po_outstanding_recalc");
  const int handle = dbi_open(company.file("nl/nlcohis.m").c_str(), 1, 0, 0);
  ASSERT_GE(handle, 0);
  for (const nlcohis_rec& row : {history_row("4000", 1, "C", 100), history_row("4000", 2, "G", -60),
                                 history_row("4000", 3, "A", -40), history_row("5000", 1, "C", 100),
                                 history_row("5000", 2, "G", -120)})
    ASSERT_GE(dbi_write(handle, &row, sizeof row, 0), 0);
  recalc_line_outstanding(handle, "PO00000001   1", 2, 2, nullptr);
  dbi_close(handle, 0);
  std::vector<double> outstanding;
  for (const nlcohis_rec& row : fixture::rows_of<nlcohis_rec>(company.file("nl/nlcohis.m")))
    outstanding.push_back(row.outstanding);
  // The lower of the receipt and invoice sums counts; never below 0.
  EXPECT_EQ(outstanding, (std::vector<double>{40, 40, 40, 0, 0}));
}

TEST(CommitmentSupport, DeferredInvoiceLinks) {
  fixture::RunCompany company("table nlintcom.m\n", "po_invoice_links");
  commitment_posting_rows rows{};
  rows.currency = history_row("4000", 2, "A", -40);
  rows.gross = history_row("4000", 3, "A", -50);
  write_nlintcom_row("", "INV001", &rows, "P1", "MAT", "202603", "", 2, "C");
  write_nlintcom_row("", "INV001", &rows, "P1", "MAT", "202603", "", 2, "C");  // once only
  write_nlintcom_row("PIOTHR", "INV001", &rows, "", "", "", "", 2, "G");
  auto links = fixture::rows_of<nlintcom_rec>(company.file("nl/nlintcom.m"));
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(std::string(links[0].key1, 28), "PIINSTINV001                ");
  EXPECT_STREQ(links[0].key1 + 28, rows.currency.key1);
  EXPECT_STREQ(links[0].document, "PO00000001");
  EXPECT_STREQ(links[0].project, "P1");
  EXPECT_DOUBLE_EQ(links[1].value, -50);
  add_nlintcom_amount("", "INV001", rows.currency.key1, -2.004, 2);
  add_nlintcom_amount("", "INV999", rows.currency.key1, 100, 2);  // no such link
  links = fixture::rows_of<nlintcom_rec>(company.file("nl/nlintcom.m"));
  EXPECT_DOUBLE_EQ(links[0].value, -42);
  EXPECT_EQ(nlintcom_prefix_exists("PIINSTINV001", nullptr, 12), -1);
  EXPECT_EQ(nlintcom_prefix_exists("PIINSTINV002", nullptr, 12), 0);
}

}  // namespace
