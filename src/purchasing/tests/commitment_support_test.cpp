// The support routines of purchase commitments: outstanding values of an
// order line, their recalculation from the history rows, and the deferred
// invoice links.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <filesystem>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "src/datafile/access/row_access.h"
#include "src/purchasing/coding/ponlcode_table.h"
#include "src/purchasing/commitments/coding_for_nominal.h"
#include "src/purchasing/commitments/commitment_document.h"
#include "src/purchasing/commitments/document_transfer.h"
#include "src/purchasing/commitments/fulfilment_marks.h"
#include "src/purchasing/commitments/requisition_nlpocom.h"
#include "src/purchasing/commitments/tagged_document.h"
#include "src/purchasing/commitments/commitment_tables.h"
#include "src/purchasing/commitments/invoices/invoice_link_table.h"
#include "src/purchasing/commitments/invoices/invoice_links.h"
#include "src/purchasing/commitments/locations/location_amounts.h"
#include "src/purchasing/commitments/outstanding_values.h"
#include "src/purchasing/orders/podetc_table.h"
#include "tools/other_process.h"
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
  // 10 ordered less 4 received leaves 6 at the unit price of 5, which comes from the podetc record
  // and not from the line: 30.
  EXPECT_DOUBLE_EQ(receipt_outstanding_value(&line, requisition, 2, nullptr), 30);
  // Invoiced by value: 6 received (30.00) against 35.00 invoiced.
  line.qty_received = 6;
  line.amount = 35;
  // The value ordered less the larger of received and invoiced: 10 * 5 = 50, received 30, invoiced
  // 35, so 50 - 35 = 15. With 20 invoiced, the 30 received is the larger and 50 - 30 = 20 is left.
  EXPECT_DOUBLE_EQ(invoice_outstanding_value(&line, requisition, 2), 15);
  line.amount = 20;  // covered by what is received
  EXPECT_DOUBLE_EQ(invoice_outstanding_value(&line, requisition, 2), 20);
  // Invoiced by quantity: the larger of received and invoiced counts.
  std::snprintf(line.invoice_by_qty, sizeof line.invoice_by_qty, "Y");
  line.qty_invoiced = 7;
  // 7 invoiced exceeds 6 received, so (10 - 7) * 5 = 15.
  EXPECT_DOUBLE_EQ(invoice_outstanding_value(&line, requisition, 2), 15);
  // The lower of the ordered quantities.
  line.stock_qty_outstanding = 8;
  // The order now counts as 8, the lower of 10 and 8, so (8 - 7) * 5 = 5.
  EXPECT_DOUBLE_EQ(invoice_outstanding_value(&line, requisition, 2), 5);
}

// Builds a row with the keys the routines search by. key1 is the code in 16 characters, a '2', the
// order line in 14, then two numbers of six, the second being the history number; key2 puts the
// order line ahead of the code. The first 37 characters of key1 (16 + 1 + 14 + 6) are thus shared
// by the rows of one commitment. A short code is padded, and one longer than 16 is cut.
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
  // For 4000 the receipt sum is 100 - 60 = 40 and the invoice sum 100 - 40 = 60, so 40 is set on
  // all three of its rows. For 5000 the receipt sum is 100 - 120 = -20, which becomes 0 on both.
  // The two codes share an order line, so they must be summed apart.
  recalc_line_outstanding(handle, -1, "PO00000001   1", 2, 2, nullptr);
  dbi_close(handle, 0);
  std::vector<double> outstanding;
  for (const nlcohis_rec& row : fixture::rows_of<nlcohis_rec>(company.file("nl/nlcohis.m")))
    outstanding.push_back(double{row.outstanding});
  // The lower of the receipt and invoice sums counts; never below 0.
  EXPECT_EQ(outstanding, (std::vector<double>{40, 40, 40, 0, 0}));
}

TEST(CommitmentSupport, ARecalculationMeetingAHeldRowChangesNothing) {
  fixture::RunCompany company("table nlcohis.m\n", "po_outstanding_recalc_held");
  const int handle = dbi_open(company.file("nl/nlcohis.m").c_str(), 1, 0, 0);
  ASSERT_GE(handle, 0);
  for (const nlcohis_rec& row :
       {history_row("4000", 1, "C", 100), history_row("4000", 2, "G", -60), history_row("4000", 3, "A", -40)})
    ASSERT_GE(dbi_write(handle, &row, sizeof row, 0), 0);
  // The "G" row is rewritten before the held "A" row is met.
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  // Another process holds the "A" row while the body runs. Just key1 of the built row is used, so
  // its value of 0 does not matter. CYCLOR_LOCKWAIT is set low beforehand to end the wait soon.
  fixture::while_row_held_elsewhere(company.file("nl/nlcohis.m"), history_row("4000", 3, "A", 0).key1, [&] {
    commitment_document document("recalculating order line PO00000001/1");
    recalc_line_outstanding(handle, -1, "PO00000001   1", 2, 2, nullptr);
    // The recalculation gives no result to test here; its failure shows in the document around it,
    // whose end() returns false when the changes are not kept.
    EXPECT_FALSE(document.end());
  });
  // The environment belongs to the whole process, so later tests would keep the short wait without
  // this.
  unsetenv("CYCLOR_LOCKWAIT");
  dbi_close(handle, 0);
  for (const nlcohis_rec& row : fixture::rows_of<nlcohis_rec>(company.file("nl/nlcohis.m")))
    EXPECT_EQ(double{row.outstanding}, 0) << row.key1;
}

TEST(CommitmentSupport, DeferredInvoiceLinks) {
  fixture::RunCompany company("table nlintcom.m\n", "po_invoice_links");
  commitment_posting_rows rows{};
  rows.currency = history_row("4000", 2, "A", -40);
  rows.gross = history_row("4000", 3, "A", -50);
  // An empty first argument gives the key prefix PIINST, and the last argument chooses the history
  // row that is linked: C the currency row of -40, G the gross row of -50. Writing the same link
  // again must leave one row, or its amount would count twice.
  write_nlintcom_row("", "INV001", &rows, "P1", "MAT", "202603", "", 2, "C");
  write_nlintcom_row("", "INV001", &rows, "P1", "MAT", "202603", "", 2, "C");  // once only
  write_nlintcom_row("PIOTHR", "INV001", &rows, "", "", "", "", 2, "G");
  auto links = fixture::rows_of<nlintcom_rec>(company.file("nl/nlintcom.m"));
  ASSERT_EQ(links.size(), 2u);
  // Prefix and invoice number fill 28 characters, padded with blanks, and the whole key1 of the
  // history row follows.
  EXPECT_EQ(std::string(links[0].key1, 28), "PIINSTINV001                ");
  EXPECT_STREQ(links[0].key1 + 28, rows.currency.key1);
  EXPECT_STREQ(links[0].document, "PO00000001");
  EXPECT_STREQ(links[0].project, "P1");
  EXPECT_DOUBLE_EQ(links[1].value, -50);
  // -40 - 2.004 = -42.004 is rounded to -42.00. INV999 names the same history row, yet its 100
  // must not land on the link of INV001.
  add_nlintcom_amount("", "INV001", rows.currency.key1, -2.004, 2);
  add_nlintcom_amount("", "INV999", rows.currency.key1, 100, 2);  // no such link
  links = fixture::rows_of<nlintcom_rec>(company.file("nl/nlintcom.m"));
  EXPECT_DOUBLE_EQ(links[0].value, -42);
  // -1 means that a key begins with the given 12 characters, 0 that none does.
  EXPECT_EQ(nlintcom_prefix_exists("PIINSTINV001", nullptr, 12), -1);
  EXPECT_EQ(nlintcom_prefix_exists("PIINSTINV002", nullptr, 12), 0);
}

// An amount for a link that another user holds past the wait, or that
// cannot be read, fails the document rather than drop the amount.
TEST(CommitmentSupport, AnInvoiceLinkThatCannotBeTakenFailsTheDocument) {
  fixture::RunCompany company("table nlintcom.m\n", "po_invoice_link_held");
  commitment_posting_rows rows{};
  rows.currency = history_row("4000", 2, "A", -40);
  write_nlintcom_row("", "INV001", &rows, "", "", "", "", 2, "C");
  const std::string key = std::string("PIINSTINV001                ") + rows.currency.key1;
  // Makes one attempt in a transaction of its own and tells whether it failed. The failure is read
  // from dbi_failedx before the abort ends the transaction. The abort runs after a success too, so
  // each attempt starts with the link at -40.
  const auto failed_adding = [&] {
    EXPECT_GE(dbi_beginx(), 0);
    add_nlintcom_amount("", "INV001", rows.currency.key1, 5, 2);
    const bool failed = dbi_failedx() != nullptr;
    dbi_abortx();
    return failed;
  };
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(company.file("nl/nlintcom.m"), key, [&] { EXPECT_TRUE(failed_adding()); });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_FALSE(failed_adding());  // free again: added
  EXPECT_DOUBLE_EQ(fixture::rows_of<nlintcom_rec>(company.file("nl/nlintcom.m"))[0].value, -40);  // rolled back
  // The damage comes last, because the row's value could not be read back after it.
  EXPECT_EQ(fixture::damage_rows(company.file("nl/nlintcom.m")), 1);
  EXPECT_TRUE(failed_adding());  // a link that cannot be read
}

TEST(CommitmentSupport, FulfilledMarksAndReceivedRows) {
  fixture::RunCompany company("table nlcohis.m\ntable nlcohisg.m\n", "po_fulfilled_marks", {"DA0585"});
  const int currency = dbi_open(company.file("nl/nlcohis.m").c_str(), 1, 0, 0);
  const int gross = dbi_open(company.file("nl/nlcohisg.m").c_str(), 1, 0, 0);
  nlcohis_rec done = history_row("4000", 2, "G", -10);
  std::snprintf(done.fulfilled, sizeof done.fulfilled, "y");
  for (const nlcohis_rec& row : {history_row("4000", 1, "C", 100), done, history_row("4000", 3, "A", -10),
                                 history_row("5000", 1, "C", 50)})
    ASSERT_GE(dbi_write(currency, &row, sizeof row, 0), 0);
  for (const nlcohis_rec& row : {history_row("4000", 1, "C", 100), history_row("4000", 2, "R", -30)})
    ASSERT_GE(dbi_write(gross, &row, sizeof row, 0), 0);
  dbi_close(currency, 0);
  dbi_close(gross, 0);
  // The key without the history number, so it covers the rows of this order line on 4000 and not
  // the one on 5000.
  const std::string prefix = std::string(history_row("4000", 1, "C", 0).key1, 37);
  mark_commitments_fulfilled(prefix.c_str(), "C");
  std::string flags;
  for (const nlcohis_rec& row : fixture::rows_of<nlcohis_rec>(company.file("nl/nlcohis.m"))) flags += row.fulfilled[0];
  // The fourth flag is the zero byte of the 5000 row. It is appended as a character because
  // building a string from a literal stops at the first zero.
  EXPECT_EQ(flags, std::string("yyy") + '\0');  // another commitment is left alone
  // The received-not-invoiced row of 30.00 against invoices of 20.00 and 40.00.
  double total = 0;
  // Invoices of 20 do not cover the 30 received, so the result is 0 and total stays as it was; 40
  // cover it, so the result is -1 and total becomes 30. Without a received row the result is -1 as
  // well, but total does not change. The "R" row is in the gross table alone.
  EXPECT_EQ(gross_received_row_covered(prefix.c_str(), &total, -20, 1), 0);
  EXPECT_DOUBLE_EQ(total, 0);
  EXPECT_EQ(gross_received_row_covered(prefix.c_str(), &total, -40, 1), -1);
  EXPECT_DOUBLE_EQ(total, 30);
  const std::string other = std::string(history_row("6000", 1, "C", 0).key1, 37);
  EXPECT_EQ(gross_received_row_covered(other.c_str(), &total, -40, 1), -1);  // no such row
  EXPECT_DOUBLE_EQ(total, 30);
}

TEST(CommitmentSupport, AFulfilledMarkMeetingAHeldRowFailsItsDocument) {
  fixture::RunCompany company("table nlcohis.m\n", "po_fulfilled_marks_held", {"DA0585"});
  const int currency = dbi_open(company.file("nl/nlcohis.m").c_str(), 1, 0, 0);
  for (const nlcohis_rec& row : {history_row("4000", 1, "C", 100), history_row("4000", 2, "G", -10)})
    ASSERT_GE(dbi_write(currency, &row, sizeof row, 0), 0);
  dbi_close(currency, 0);
  // The commitment row is marked before the held history row is met.
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(company.file("nl/nlcohis.m"), history_row("4000", 2, "G", 0).key1, [&] {
    commitment_document document("marking order line PO00000001/1 fulfilled");
    mark_commitments_fulfilled(std::string(history_row("4000", 1, "C", 0).key1, 37).c_str(), "C");
    EXPECT_FALSE(document.end());
  });
  unsetenv("CYCLOR_LOCKWAIT");
  std::string flags;
  for (const nlcohis_rec& row : fixture::rows_of<nlcohis_rec>(company.file("nl/nlcohis.m"))) flags += row.fulfilled[0];
  // Both flags are the zero bytes the rows were written with: the mark set on the "C" row went
  // back with the failed document.
  EXPECT_EQ(flags, std::string(2, '\0'));
}

TEST(CommitmentSupport, ProjectKeyFields) {
  prco_key_fields a{};
  std::snprintf(a.project, sizeof a.project, "P1");
  std::snprintf(a.line, sizeof a.line, "   1");
  std::snprintf(a.sequence, sizeof a.sequence, "     1");
  prco_key_fields b{};
  copy_project_key_fields(&b, a);
  std::snprintf(b.sequence, sizeof b.sequence, "     2");
  // -1 stands for equal and 0 for different. Project and line agree after the copy; changing the
  // line to 2 is enough to part them.
  EXPECT_EQ(project_key_fields_equal(&a, &b), -1);  // the sequence does not count
  std::snprintf(b.line, sizeof b.line, "   2");
  EXPECT_EQ(project_key_fields_equal(&a, &b), 0);
}

TEST(CommitmentSupport, MovingADocumentsRowsBetweenTables) {
  fixture::RunCompany company("table nlcohis.m\n", "po_commit_move", std::vector<std::string>{}, "<ENTER>\n");
  std::filesystem::create_directory(company.file("other"));
  ASSERT_EQ(dictionary::create_table("nlcohis", company.file("other/nlcohis.m").c_str()), 0);
  const int target = dbi_open(company.file("nl/nlcohis.m").c_str(), 1, 0, 0);
  const int source = dbi_open(company.file("other/nlcohis.m").c_str(), 1, 0, 0);
  nlcohis_rec requisition_row = history_row("4000", 1, "C", 10);
  // history_row puts a '2' here, which stands for an order; '1' makes this the requisition's own
  // row. Both rows name RQ00000001 in key4, so that key alone cannot tell them apart.
  requisition_row.key1[16] = '1';
  std::snprintf(requisition_row.key4, sizeof requisition_row.key4, "%-14.14s", "RQ00000001   1");
  nlcohis_rec order_row = history_row("5000", 1, "C", 20);
  std::snprintf(order_row.key4, sizeof order_row.key4, "%-14.14s", "RQ00000001   1");
  for (const nlcohis_rec& row : {requisition_row, order_row}) ASSERT_GE(dbi_write(source, &row, sizeof row, 0), 0);
  char header[595] = {};
  std::memcpy(header + 9, "RQ00000001", 10);
  char tagged[tagged_header_size] = {};
  tag_document('R', header, sizeof header, tagged);
  // The target handle comes before the source. Despite the name, a row that is copied is also
  // removed from the source.
  copy_document_commitments(tagged, target, source);
  dbi_close(target, 0);
  dbi_close(source, 0);
  // The requisition's own row moves; the order row that names it stays.
  const auto moved = fixture::rows_of<nlcohis_rec>(company.file("nl/nlcohis.m"));
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_STREQ(moved[0].key1, requisition_row.key1);
  const auto left = fixture::rows_of<nlcohis_rec>(company.file("other/nlcohis.m"));
  ASSERT_EQ(left.size(), 1u);
  EXPECT_STREQ(left[0].key1, order_row.key1);
  // The row is now in the company's own table, so the requisition is found there and the message
  // tells the user.
  EXPECT_EQ(requisition_in_commitments(header), 1);
  EXPECT_NE(company.capture().find("Requisition RQ00000001 already has commitments"), std::string::npos);
}

// Requisition RQ00000001: a product line coded to 4000 and a comment line.
constexpr const char* requisition_lines = R"(
system POFILESDD "po/"
table poreqd.m
row
  requisition_number "RQ00000001"
  line_number "   1"
  15 "P"
row
  requisition_number "RQ00000001"
  line_number "   2"
  15 "C"
table ponlcode.m
row
  type "R"
  reference "RQ00000001   1"
  sequence "000000"
  nominal_code "4000"
  value 12.5
row
  type "R"
  reference "RQ00000001   2"
  sequence "000000"
  nominal_code "4100"
  value 1.0
)";

TEST(CommitmentSupport, AnOrdersCommitmentsWithoutTheirTableAreNotTakenAsMoved) {
  fixture::RunCompany company("", "po_fetch_no_table");
  pohead_rec header{};
  std::memcpy(header.order_no, "PO00000001", 10);
  // The company has no table of commitments. The result must be 0, so that a caller does not take
  // the rows as moved, and the cause goes to the system log.
  EXPECT_EQ(fetch_order_commitments(&header, "B"), 0);
  EXPECT_NE(fixture::system_log_text().find("could not be opened"), std::string::npos) << fixture::system_log_text();
}

TEST(CommitmentSupport, RequisitionRowsOfTheOlderForm) {
  fixture::RunCompany company(std::string(requisition_lines) + "table nlpocom.m\n", "po_commit_nlpocom");
  char header[595] = {};
  std::memcpy(header + 9, "RQ00000001", 10);
  // 1 raises the commitment and 0 reverses it. The reversal is a row of its own with the next
  // number and -12.5, so the first row stays and the two add up to 0.
  EXPECT_EQ(commit_requisition_nlpocom(header, 1, "S1"), 1);
  EXPECT_EQ(commit_requisition_nlpocom(header, 0, "S2"), 1);
  const auto rows = fixture::rows_of<nlpocom_rec>(company.file("nl/nlpocom.m"));
  ASSERT_EQ(rows.size(), 2u);  // the comment line has none
  EXPECT_STREQ(rows[0].key1, "4000            RQ00000001   1     1");
  EXPECT_STREQ(rows[1].key1, "4000            RQ00000001   1     2");
  EXPECT_DOUBLE_EQ(rows[0].value, 12.5);
  EXPECT_DOUBLE_EQ(rows[1].value, -12.5);
  EXPECT_STREQ(rows[0].type, "C");
  // The coding line of a code.
  ponlcode_rec coding{};
  EXPECT_TRUE(position_coding_row_for_nominal("RRQ00000001   1", "4000", &coding));
  EXPECT_FALSE(position_coding_row_for_nominal("RRQ00000001   1", "4100", &coding));
}

TEST(CommitmentSupport, RequisitionRowsWithoutTheirTableAreNotTakenAsRaised) {
  fixture::RunCompany company(requisition_lines, "po_commit_nlpocom_no_table");
  char header[595] = {};
  std::memcpy(header + 9, "RQ00000001", 10);
  EXPECT_EQ(commit_requisition_nlpocom(header, 1, "S1"), 0);
  EXPECT_NE(fixture::system_log_text().find("could not be opened"), std::string::npos) << fixture::system_log_text();
}

TEST(CommitmentSupport, WhatALocationReceivedAndWasInvoiced) {
  fixture::RunCompany company("system POFILESDD \"po/\"\ntable polocrec.m\ntable polocinv.m\n", "po_location_amounts");
  struct Receipt {
    const char* text;
    const char* line;
    double quantity;
  };
  for (const Receipt& r : {Receipt{"", "   1", 3}, Receipt{"SPLIT", "   1", 9}, Receipt{"", "   2", 7}}) {
    polocrec_rec row{};
    std::memcpy(row.prefix, "GRN001LOC0000001", 16);
    std::snprintf(row.text, sizeof row.text, "%.5s", r.text);
    std::memcpy(row.order_no, "PO00000001", 10);
    std::memcpy(row.line_no, r.line, 4);
    row.quantity = r.quantity;
    ASSERT_TRUE(FileWrite(polocrec_file, 2, &row, 0));
  }
  polocinv_rec invoice{};
  std::memcpy(invoice.prefix, "INV001LOC0000001", 16);
  std::memcpy(invoice.order_no, "PO00000001", 10);
  std::memcpy(invoice.line_no, "   1", 4);
  invoice.quantity = 2;
  invoice.value = 10;
  ASSERT_TRUE(FileWrite(polocinv_file, 2, &invoice, 0));
  polocros_rec cross{};
  std::memcpy(cross.order_no, "PO00000001", 10);
  std::memcpy(cross.line_no, "   1", 4);
  std::memcpy(cross.reference, "LOC0000001", 10);
  double amount = -1;
  // The rows begin with the document and the location reference. This function takes the document
  // alone and has the reference from the cross row, while location_invoice_amount is given both as
  // one key of 16 characters.
  EXPECT_EQ(location_receipt_quantity("GRN001", &cross, &amount), 1);
  EXPECT_DOUBLE_EQ(amount, 3);  // a receipt with a text of its own never counts
  EXPECT_EQ(location_receipt_quantity("GRN002", &cross, &amount), 0);
  // Y asks for the invoiced quantity, 2, and N for the value, 10.
  EXPECT_EQ(location_invoice_amount("INV001LOC0000001", "Y", &cross, &amount), 1);
  EXPECT_DOUBLE_EQ(amount, 2);
  EXPECT_EQ(location_invoice_amount("INV001LOC0000001", "N", &cross, &amount), 1);
  EXPECT_DOUBLE_EQ(amount, 10);
  std::memcpy(cross.line_no, "   3", 4);
  EXPECT_EQ(location_invoice_amount("INV001LOC0000001", "Y", &cross, &amount), 0);
}

}  // namespace
