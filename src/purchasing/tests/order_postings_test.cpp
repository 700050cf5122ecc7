// Goods receipts and invoices posted against the commitments of a purchase
// order line: outstanding values, history rows and the rounding remainders.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "src/purchasing/commitments/commitment_outstanding_rules.h"
#include "src/purchasing/commitments/commitment_tables.h"
#include "src/purchasing/commitments/invoices/deferred_invoice_postings.h"
#include "src/purchasing/commitments/document_commitments.h"
#include "src/purchasing/commitments/invoices/invoice_link_table.h"
#include "src/purchasing/commitments/locations/location_postings.h"
#include "src/purchasing/commitments/locations/location_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/purchasing/commitments/invoices/order_receipt_invoice.h"
#include "src/purchasing/orders/podetc_table.h"
#include "src/purchasing/tests/purchase_currencies.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Order line PO00000001 1 coded 60.00 to 4000-100 and 40.00 to 5000; line 2
// coded 6000 without a commitment; line 3 in three thirds.
std::string company_text(const std::string& more = "") {
  return std::string(purchase_currencies) + R"(
system POFILESDD "po/"
system LOCALDEC "2"
system POCOMMST "FINAL"
system NL_INSTAL "YES"
system POYEAR "26"
system POPERIOD "03"
table nlcohis.m
table nlcohisg.m
table nlintcom.m
table poinvd.m
table ponlext.m
table ponlcode.m
row
  type "O"
  reference "PO00000001   1"
  sequence "000000"
  nominal_code "4000-100"
  value 60.0
row
  type "O"
  reference "PO00000001   1"
  sequence "000001"
  nominal_code "5000"
  value 40.0
row
  type "O"
  reference "PO00000001   2"
  sequence "000000"
  nominal_code "6000"
  value 10.0
row
  type "O"
  reference "PO00000001   3"
  sequence "000000"
  nominal_code "7000"
  value 100.0
row
  type "O"
  reference "PO00000001   3"
  sequence "000001"
  nominal_code "7100"
  value 100.0
row
  type "O"
  reference "PO00000001   3"
  sequence "000002"
  nominal_code "7200"
  value 100.0
)" + more;
}

// Only the order number is set; everything else in the header stays zero.
pohead_rec order_header() {
  pohead_rec header{};
  std::memcpy(header.order_no, "PO00000001", 10);
  return header;
}

// Ordered quantity at 10.00, invoiced by quantity.
podet_rec order_line(int number, double quantity = 10) {
  podet_rec line{};
  // Order number and line number are written as one string of 14 characters, the same text as the
  // references of the coding rows.
  std::snprintf(line.order_no, 15, "%-10.10s%4d", "PO00000001", number);
  // Nothing is received or invoiced yet, so the outstanding quantity equals the ordered one. By
  // default that is 10 at 10.00, an ordered value of 100.00.
  line.stock_qty = line.stock_qty_outstanding = quantity;
  line.unit_price = 10;
  line.invoice_by_qty[0] = 'Y';
  return line;
}

podetc_rec requisition_link(double unit_cost = 10) {
  podetc_rec link{};
  std::snprintf(link.line_key, sizeof link.line_key, "%-14.14sRQ00000001   1", "PO00000001   1");
  link.unit_price = unit_cost;
  return link;
}

// The currency table nlcohis.m and the gross table nlcohisg.m are read with the same record
// layout.
std::vector<nlcohis_rec> rows_of(const fixture::RunCompany& company, const char* table) {
  return fixture::rows_of<nlcohis_rec>(company.file(std::string("nl/") + table));
}

// Type C is a raised commitment, G a goods receipt and A an invoice. The rows keep the order in
// which they are read, which the indexes in the tests rely on: all rows of the first coding line
// by history number, then those of the next.
std::vector<nlcohis_rec> rows_of_type(const fixture::RunCompany& company, const char* table, char type) {
  std::vector<nlcohis_rec> rows;
  for (const nlcohis_rec& row : rows_of(company, table))
    if (row.type[0] == type) rows.push_back(row);
  return rows;
}

// A purchase invoice's header and line as the postings read them.
struct Invoice {
  // The postings take header and line as raw bytes, so the fields are placed by offset. In the
  // line, the number is at 8, the final flag at 104, the value at 192 and the by-quantity flag at
  // 200. In the header, the rate is at 106 and supplier with invoice number at 150. These offsets
  // must stay in step with the layout the postings read.
  std::array<char, 400> header{};
  std::array<char, 400> line{};
  Invoice(const char* number, double value, bool final_invoice, double rate = 0) {
    std::snprintf(line.data() + 8, 11, "%-10.10s", number);
    line[104] = final_invoice ? 'y' : 'n';
    // Numbers are copied in as bytes, since offsets such as 106, 150 and 166 are not aligned for a
    // double and could not be written through a double pointer.
    std::memcpy(line.data() + 192, &value, sizeof value);
    line[200] = 'N';
    std::memcpy(header.data() + 106, &rate, sizeof rate);
    std::snprintf(header.data() + 150, 23, "%-22.22s", "SUPP01 INV-77");
  }
  // Turns the invoice from by value, as the constructor leaves it, to by quantity. The value at
  // 192 stays as it was.
  void by_quantity(double quantity, double price) {
    line[200] = 'Y';
    std::memcpy(line.data() + 150, &quantity, sizeof quantity);
    std::memcpy(line.data() + 166, &price, sizeof price);
  }
};

TEST(OrderPostings, GoodsReceivedTwiceAgainstTwoCodingLines) {
  fixture::RunCompany company(company_text(), "po_post_receipts", {"DA0269"});
  const pohead_rec header = order_header();
  podet_rec before = order_line(1);
  const podetc_rec link = requisition_link();
  EXPECT_TRUE(commit_order_line(&header, &before, reinterpret_cast<const char*>(&link), 0, ""));
  podet_rec after = before;
  after.qty_received = 4;
  const podet_xstruct tax{};
  EXPECT_EQ(commit_order_receipt("GRN0001", &header, &after, reinterpret_cast<const char*>(&link), &before, 2, &tax),
            1);
  std::vector<nlcohis_rec> raised = rows_of_type(company, "nlcohis.m", 'C');
  std::vector<nlcohis_rec> received = rows_of_type(company, "nlcohis.m", 'G');
  ASSERT_EQ(raised.size(), 2u);
  ASSERT_EQ(received.size(), 2u);
  // 4 of 10 received leaves 6 x 10.00 = 60.00 outstanding, split into 36 and 24. The 40.00
  // received is posted negative as -24 and -16.
  EXPECT_DOUBLE_EQ(raised[0].outstanding, 36);
  EXPECT_DOUBLE_EQ(raised[1].outstanding, 24);
  EXPECT_DOUBLE_EQ(raised[0].value, 60);  // the raised value never changes
  // The key holds the nominal code padded to 16, the order line, the coding line's sequence and a
  // history number. The first receipt takes number 2 on each coding line.
  EXPECT_STREQ(received[0].key1, "4000-100        2PO00000001   1     0     2");
  EXPECT_STREQ(received[1].key1, "5000            2PO00000001   1     1     2");
  EXPECT_DOUBLE_EQ(received[0].value, -24);
  EXPECT_DOUBLE_EQ(received[1].value, -16);
  EXPECT_DOUBLE_EQ(received[0].base_value, -24);
  EXPECT_DOUBLE_EQ(received[0].outstanding, 36);
  for (const nlcohis_rec& row : received) {
    EXPECT_STREQ(row.reference, "GRN0001   ");
    EXPECT_STREQ(row.fulfilled, "n");
  }

  // The line as last posted becomes the new starting point. With the old one kept, the second
  // receipt would post all 6 received instead of the 2 that are new.
  before = after;
  after.qty_received = 6;
  EXPECT_EQ(commit_order_receipt("GRN0002", &header, &after, reinterpret_cast<const char*>(&link), &before, 2, &tax),
            1);
  raised = rows_of_type(company, "nlcohis.m", 'C');
  received = rows_of_type(company, "nlcohis.m", 'G');
  ASSERT_EQ(received.size(), 4u);
  // 4 x 10.00 is still outstanding, split into 24 and 16; the 2 newly received post -12 and -8.
  EXPECT_DOUBLE_EQ(raised[0].outstanding, 24);
  EXPECT_DOUBLE_EQ(raised[1].outstanding, 16);
  EXPECT_DOUBLE_EQ(received[1].value, -12);  // 4000-100 history 3
  // Each coding line now has two receipts, so index 3 is the second receipt of code 5000.
  EXPECT_DOUBLE_EQ(received[3].value, -8);

  // The same received quantity again: rows of value 0.
  before = after;
  EXPECT_EQ(commit_order_receipt("GRN0003", &header, &after, reinterpret_cast<const char*>(&link), &before, 2, &tax),
            1);
  received = rows_of_type(company, "nlcohis.m", 'G');
  ASSERT_EQ(received.size(), 6u);
  // With three receipts per coding line, the newest are at index 2 for 4000-100 and index 5 for
  // 5000.
  EXPECT_DOUBLE_EQ(received[2].value, 0);
  EXPECT_DOUBLE_EQ(received[5].value, 0);
}

// A total that does not divide evenly must still be posted in full. The coding lines before the
// last take their rounded share, and the last takes whatever is left of the total.
TEST(OrderPostings, RoundingRemaindersLandOnTheLastCodingLine) {
  fixture::RunCompany company(company_text(), "po_post_thirds", {"DA0269"});
  const pohead_rec header = order_header();
  podet_rec before = order_line(3, 30);
  const podetc_rec link = requisition_link();
  EXPECT_TRUE(commit_order_line(&header, &before, reinterpret_cast<const char*>(&link), 0, ""));
  podet_rec after = before;
  after.qty_received = 20;  // posted -200.00, outstanding (30 - 20) x 10.00
  EXPECT_EQ(commit_order_receipt("GRN0001", &header, &after, reinterpret_cast<const char*>(&link), &before, 2,
                                 nullptr),
            1);
  const std::vector<nlcohis_rec> raised = rows_of_type(company, "nlcohis.m", 'C');
  const std::vector<nlcohis_rec> received = rows_of_type(company, "nlcohis.m", 'G');
  ASSERT_EQ(raised.size(), 3u);
  ASSERT_EQ(received.size(), 3u);
  // 100.00 in thirds is 33.33 twice, which leaves 33.34 for the last line.
  const double outstanding[] = {33.33, 33.33, 33.34};
  // 200.00 in thirds is 66.67 twice, which leaves 66.66, so here the last line gets less rather
  // than more.
  const double values[] = {-66.67, -66.67, -66.66};
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(raised[i].outstanding, outstanding[i]) << i;
    EXPECT_DOUBLE_EQ(received[i].value, values[i]) << i;
    EXPECT_DOUBLE_EQ(received[i].outstanding, outstanding[i]) << i;  // the last takes the corrected figure
  }
}

TEST(OrderPostings, AMissingCommitmentRowFailsThePosting) {
  fixture::RunCompany company(company_text(), "po_post_missing", {"DA0269"}, "<ENTER>\n");
  const pohead_rec header = order_header();
  const podet_rec before = order_line(2);
  podet_rec after = before;
  after.qty_received = 1;
  EXPECT_EQ(commit_order_receipt("GRN0001", &header, &after, nullptr, &before, 2, nullptr), 0);
  EXPECT_TRUE(rows_of(company, "nlcohis.m").empty());
  EXPECT_NE(company.capture().find("Line PO00000001   2, nominal code 6000"), std::string::npos);
}

// The final flag closes the commitment whatever its value: 50.00 of the ordered 100.00 is
// invoiced, yet nothing stays outstanding on either coding line.
TEST(OrderPostings, AFinalInvoiceByValueClosesEveryCodingLine) {
  fixture::RunCompany company(company_text(), "po_post_final_invoice", {"DA0269"});
  const pohead_rec header = order_header();
  podet_rec line = order_line(1);
  line.invoice_by_qty[0] = 'N';
  const podetc_rec link = requisition_link();
  EXPECT_TRUE(commit_order_line(&header, &line, reinterpret_cast<const char*>(&link), 0, ""));
  // The amount is the value invoiced on the line so far, this invoice included. It is set after
  // the commitment is raised and before the invoice is posted.
  line.amount = 50;
  Invoice invoice("INV0001", 50, true, 1.25);
  EXPECT_EQ(commit_order_invoice(invoice.header.data(), invoice.line.data(), &header, &line,
                                 reinterpret_cast<const char*>(&link), 2, nullptr),
            1);
  const std::vector<nlcohis_rec> raised = rows_of_type(company, "nlcohis.m", 'C');
  const std::vector<nlcohis_rec> invoiced = rows_of_type(company, "nlcohis.m", 'A');
  ASSERT_EQ(invoiced.size(), 2u);
  for (const nlcohis_rec& row : raised) EXPECT_DOUBLE_EQ(row.outstanding, 0);
  // The 50.00 spreads 60 to 40 into 30 and 20.
  EXPECT_DOUBLE_EQ(invoiced[0].value, -30);
  EXPECT_DOUBLE_EQ(invoiced[1].value, -20);
  EXPECT_DOUBLE_EQ(invoiced[0].rate, 1.25);  // the invoice's rate
  // The base value is the currency value divided by the rate: 30 / 1.25 = 24.
  EXPECT_DOUBLE_EQ(invoiced[0].base_value, -24);
  for (const nlcohis_rec& row : invoiced) {
    EXPECT_STREQ(row.reference, "INV0001   ");
    EXPECT_STREQ(row.fulfilled, "y");
  }
}

// With these settings an invoice is not posted at once. commit_order_invoice leaves one link per
// coding line in nlintcom.m, and post_deferred_invoice_commitments later turns the links of one
// invoice into rows of the gross table and removes them.
TEST(OrderPostings, DeferredInvoiceWithGrossAndCurrencyPostsOnlyTheGrossSide) {
  fixture::RunCompany company(company_text("system NLCOMMCURR \"YES\"\nsystem NLCOMMGRS \"YES\"\n"),
                              "po_post_deferred", {"DA0269", "DA0585"});
  const pohead_rec header = order_header();
  podet_rec line = order_line(1);
  const podetc_rec link = requisition_link();
  EXPECT_TRUE(commit_order_line(&header, &line, reinterpret_cast<const char*>(&link), 0, ""));
  line.qty_invoiced = 4;
  Invoice invoice("INV0002", 0, false);
  invoice.by_quantity(4, 10);
  // -1 tells a deferred posting apart from 1, posted, and 0, failed.
  EXPECT_EQ(commit_order_invoice(invoice.header.data(), invoice.line.data(), &header, &line,
                                 reinterpret_cast<const char*>(&link), 2, nullptr),
            -1);
  EXPECT_EQ(rows_of(company, "nlcohis.m").size(), 2u);  // only the raised rows
  EXPECT_EQ(rows_of(company, "nlcohisg.m").size(), 2u);  // held back, not written
  const auto links = fixture::rows_of<nlintcom_rec>(company.file("nl/nlintcom.m"));
  ASSERT_EQ(links.size(), 2u);
  // The link key starts with PIINST and then the 22 characters of supplier and invoice number from
  // the header. The later posting finds its links by this start.
  EXPECT_EQ(std::string(links[0].key1, 28), "PIINSTSUPP01 INV-77         ");
  double values = 0;
  for (const nlintcom_rec& row : links) values += row.value;
  // 4 invoiced at 10.00 is held as negative values, one link for each of the two coding lines.
  EXPECT_DOUBLE_EQ(values, -40);

  // Posted later: the gross commitments take the invoice, the links go.
  post_deferred_invoice_commitments("PIINSTSUPP01 INV-78     ");  // another invoice
  // INV-78 differs in its last character alone, so this shows that the match runs through the
  // whole invoice number.
  EXPECT_EQ(fixture::rows_of<nlintcom_rec>(company.file("nl/nlintcom.m")).size(), 2u);
  post_deferred_invoice_commitments("PIINSTSUPP01 INV-77     ");
  EXPECT_TRUE(fixture::rows_of<nlintcom_rec>(company.file("nl/nlintcom.m")).empty());
  const std::vector<nlcohis_rec> raised = rows_of_type(company, "nlcohisg.m", 'C');
  const std::vector<nlcohis_rec> invoiced = rows_of_type(company, "nlcohisg.m", 'A');
  ASSERT_EQ(invoiced.size(), 2u);
  // 10 ordered less 4 invoiced leaves 60.00, split into 36 and 24. poinvd.m is empty here: an
  // invoice line that is not on file does not stop the posting.
  EXPECT_DOUBLE_EQ(raised[0].outstanding, 36);
  EXPECT_DOUBLE_EQ(raised[1].outstanding, 24);
  EXPECT_DOUBLE_EQ(invoiced[0].value, -24);
  EXPECT_DOUBLE_EQ(invoiced[0].outstanding, 36);
  // The gross table numbers its own history, so this first posting after the raised row takes
  // number 2.
  EXPECT_STREQ(invoiced[0].key1, "4000-100        2PO00000001   1     0     2");
}

// A deferred link another user holds is waited for; held past the run's
// bound, the invoice's posting fails whole (nothing posted, every link kept)
// rather than ending there as if all were posted.
TEST(OrderPostings, AHeldDeferredLinkIsWaitedForOrFailsThePosting) {
  // Both outcomes start from the same two links; the difference is whether the other process lets
  // go of the row before the wait runs out.
  for (const bool released : {true, false}) {
    SCOPED_TRACE(released ? "released" : "held");
    fixture::RunCompany company(company_text("system NLCOMMGRS \"YES\"\n"), "po_post_deferred_held",
                                {"DA0269", "DA0585"});
    const pohead_rec header = order_header();
    podet_rec line = order_line(1);
    const podetc_rec link = requisition_link();
    ASSERT_TRUE(commit_order_line(&header, &line, reinterpret_cast<const char*>(&link), 0, ""));
    line.qty_invoiced = 4;
    Invoice invoice("INV0002", 0, false);
    invoice.by_quantity(4, 10);
    ASSERT_EQ(commit_order_invoice(invoice.header.data(), invoice.line.data(), &header, &line,
                                   reinterpret_cast<const char*>(&link), 2, nullptr),
              -1);
    const auto links = fixture::rows_of<nlintcom_rec>(company.file("nl/nlintcom.m"));
    ASSERT_EQ(links.size(), 2u);
    // The last link is the one held, with the first left free. A posting that kept what it had
    // done before the wait would leave half the invoice posted, and the counts below would show
    // it.
    const std::string last(links[1].key1, 71);
    // A bound of 10 leaves room for the holder to let go of the row, while 0.2 ends the wait with
    // the row still held.
    setenv("CYCLOR_LOCKWAIT", released ? "10" : "0.2", 1);
    bool posted = false;
    // The posting runs inside the helper while the row is held, and its result comes out through
    // the captured flag.
    const auto post = [&] { posted = post_deferred_invoice_commitments("PIINSTSUPP01 INV-77     "); };
    if (released)
      fixture::while_row_held_for(company.file("nl/nlintcom.m"), last, 500, post);
    else
      fixture::while_row_held_elsewhere(company.file("nl/nlintcom.m"), last, post);
    // The setting belongs to the whole process, so it is removed before the checks and does not
    // reach later tests.
    unsetenv("CYCLOR_LOCKWAIT");
    EXPECT_EQ(posted, released);
    // Links and posted rows must change together: either no links and two invoice rows, or two
    // links and no invoice rows.
    EXPECT_EQ(fixture::rows_of<nlintcom_rec>(company.file("nl/nlintcom.m")).size(), released ? 0u : 2u);
    EXPECT_EQ(rows_of_type(company, "nlcohisg.m", 'A').size(), released ? 2u : 0u);
  }
}

// An invoice line that cannot be read (rather than is not on file) leaves
// no outstanding value to post by: the posting fails and keeps its links.
TEST(OrderPostings, AnUnreadableInvoiceLineFailsTheDeferredPosting) {
  // The setup matches the deferred test above except for the damaged poinvd.m, so the failure can
  // be put down to that table.
  fixture::RunCompany company(company_text("system NLCOMMCURR \"YES\"\nsystem NLCOMMGRS \"YES\"\n"),
                              "po_post_deferred_unreadable",
                              {"DA0269", "DA0585"});
  const pohead_rec header = order_header();
  podet_rec line = order_line(1);
  const podetc_rec link = requisition_link();
  ASSERT_TRUE(commit_order_line(&header, &line, reinterpret_cast<const char*>(&link), 0, ""));
  line.qty_invoiced = 4;
  Invoice invoice("INV0002", 0, false);
  invoice.by_quantity(4, 10);
  ASSERT_EQ(commit_order_invoice(invoice.header.data(), invoice.line.data(), &header, &line,
                                 reinterpret_cast<const char*>(&link), 2, nullptr),
            -1);
  ASSERT_EQ(fixture::rows_of<nlintcom_rec>(company.file("nl/nlintcom.m")).size(), 2u);
  // Open tables are closed before the damage so that the posting has to open poinvd.m again and
  // meets the damaged file.
  FileCloseAll();
  ASSERT_TRUE(fixture::damage_table(company.file("po/poinvd.m")));
  EXPECT_FALSE(post_deferred_invoice_commitments("PIINSTSUPP01 INV-77     "));
  EXPECT_EQ(fixture::rows_of<nlintcom_rec>(company.file("nl/nlintcom.m")).size(), 2u);
  EXPECT_TRUE(rows_of_type(company, "nlcohisg.m", 'A').empty());
}

// Calls the rules directly, without posting. A rule returns 1 and writes the new outstanding value
// when the commitment has to change, and 0 when it stays as it is. The line is 10 at 10.00, so
// whole hundreds and tens can be read as quantities.
TEST(OrderPostings, OutstandingRulesOfReceiptsAndInvoices) {
  fixture::RunCompany company(company_text(), "po_post_rules", {"DA0269"});
  const podetc_rec link = requisition_link();
  const char* l = reinterpret_cast<const char*>(&link);
  struct Case {
    const char* what;
    double received_before, received_after, invoiced, current;
    char status;
    int changed;
    double expected;
  };
  // The new value is what is not yet received: 4 received gives (10 - 4) x 10.00 = 60, and a
  // receipt cut from 4 to 2 raises it to 80. A receipt within the quantity already invoiced
  // changes nothing, because the invoice has already lowered the commitment. Status C clears it
  // whatever is left, and one already at 0 is left alone. The expected figure counts only where
  // changed is 1.
  const Case receipts[] = {
      {"more received, nothing invoiced", 0, 4, 0, 100, ' ', 1, 60},
      {"all received", 0, 10, 0, 100, ' ', 1, 0},
      {"completed line", 0, 4, 0, 100, 'C', 1, 0},
      {"received within invoiced", 0, 4, 6, 100, ' ', 0, 0},
      {"nothing outstanding", 0, 4, 0, 0, ' ', 0, 0},
      {"less received, more invoiced before", 4, 2, 6, 100, ' ', 0, 0},
      {"less received", 4, 2, 0, 100, ' ', 1, 80},
  };
  for (const Case& c : receipts) {
    podet_rec before = order_line(1), after = order_line(1);
    before.qty_received = c.received_before;
    // The invoiced quantity is the same before and after, as a receipt does not alter it.
    before.qty_invoiced = after.qty_invoiced = c.invoiced;
    after.qty_received = c.received_after;
    after.flag_text[0] = c.status;
    double result = -1;
    EXPECT_EQ(receipt_commitment_outstanding(c.current, &result, &after, l, &before, 2, nullptr), c.changed)
        << c.what;
    if (c.changed) {
      EXPECT_DOUBLE_EQ(result, c.expected) << c.what;
    }
  }
  // Invoices by quantity: finished, beyond received, within received.
  Invoice invoice("INV", 0, false);
  invoice.by_quantity(1, 10);
  podet_rec line = order_line(1);
  line.qty_received = 2;
  line.qty_invoiced = 10;
  double result = -1;
  // All 10 are invoiced, so nothing stays outstanding although just 2 were received.
  EXPECT_EQ(invoice_commitment_outstanding(50, &result, invoice.line.data(), &line, l, 2, nullptr, ""), 1);
  EXPECT_DOUBLE_EQ(result, 0);
  EXPECT_EQ(order_line_finished(&line, 2), 1);
  line.qty_invoiced = 3;
  EXPECT_EQ(invoice_commitment_outstanding(50, &result, invoice.line.data(), &line, l, 2, nullptr, ""), 1);
  // 3 invoiced is beyond the 2 received, so (10 - 3) x 10.00 = 70 is left. The result is worked
  // out from the line and not taken off the 50 passed in, which it may exceed.
  EXPECT_DOUBLE_EQ(result, 70);
  line.qty_invoiced = 2;
  // 2 invoiced is covered by the 2 received, and their receipt has already lowered the commitment.
  EXPECT_EQ(invoice_commitment_outstanding(50, &result, invoice.line.data(), &line, l, 2, nullptr, ""), 0);
  // A commitment with nothing outstanding is not changed by an invoice.
  EXPECT_EQ(invoice_commitment_outstanding(0, &result, invoice.line.data(), &line, l, 2, nullptr, ""), 0);
  // By value: beyond what is received, the rest of the ordered value.
  Invoice by_value("INV", 30, false);
  // The value invoiced so far, 30.00, is compared with the 20.00 received: it is beyond it, so 100
  // - 30 = 70 stays outstanding. The order line still says by quantity; it is the invoice line's
  // own flag that makes this go by value.
  line.amount = 30;
  line.qty_invoiced = 0;
  EXPECT_EQ(invoice_commitment_outstanding(50, &result, by_value.line.data(), &line, l, 2, nullptr, ""), 1);
  EXPECT_DOUBLE_EQ(result, 70);
  line.amount = 20;  // within the 20.00 received
  EXPECT_EQ(invoice_commitment_outstanding(50, &result, by_value.line.data(), &line, l, 2, nullptr, ""), 0);
  EXPECT_EQ(order_line_finished(&line, 2), 0);
  // Status C finishes the line although its quantities are still open.
  line.flag_text[0] = 'C';
  EXPECT_EQ(order_line_finished(&line, 2), 1);
}

// Locations LOCA and LOCB of order line 1: 3 and 1 received under GRN0001,
// 2 at LOCA under a text of its own; LOCA invoiced 3 on INV0001.
void file_locations() {
  // The asserts in this helper end just the helper when a write fails, not the test that called
  // it, which is also why it returns nothing.
  const char* references[] = {"LOCA", "LOCB"};
  for (const char* reference : references) {
    polocros_rec location{};
    std::snprintf(location.order_no, 15, "%-10.10s%4d", "PO00000001", 1);
    std::snprintf(location.reference, 11, "%-10.10s", reference);
    ASSERT_TRUE(FileWrite(polocros_file, 2, &location, 0));
  }
  struct Receipt {
    const char* reference;
    const char* text;
    double quantity;
  };
  const Receipt receipts[] = {{"LOCA", "", 3}, {"LOCB", "", 1}, {"LOCA", "OWN", 2}};
  for (const Receipt& r : receipts) {
    polocrec_rec row{};
    // The prefix is six characters of document number and ten of location. GRN0001 is cut to
    // "GRN000", so documents that differ from the seventh character on would share a prefix here.
    std::snprintf(row.prefix, 17, "%-6.6s%-10.10s", "GRN0001", r.reference);
    std::snprintf(row.text, 7, "%-6.6s", r.text);
    // Order and line number are copied at their full fixed width, without a terminator of their
    // own.
    std::memcpy(row.order_no, "PO00000001", 10);
    std::memcpy(row.line_no, "   1", 4);
    row.quantity = r.quantity;
    ASSERT_TRUE(FileWrite(polocrec_file, 2, &row, 0));
  }
  polocinv_rec invoice{};
  std::snprintf(invoice.prefix, 17, "%-6.6s%-10.10s", "INV0001", "LOCA");
  std::memcpy(invoice.order_no, "PO00000001", 10);
  std::memcpy(invoice.line_no, "   1", 4);
  invoice.quantity = 3;
  invoice.value = 33.33;
  ASSERT_TRUE(FileWrite(polocinv_file, 2, &invoice, 0));
}

// Quantities and values come from the location rows, not from the order line, whose received
// quantity stays 0. Each location posts a history row per coding line.
TEST(OrderPostings, ReceiptsAndInvoicesByLocation) {
  fixture::RunCompany company(company_text("table polocros.m\ntable polocrec.m\ntable polocinv.m\n"),
                              "po_post_locations", {"DA0269"});
  file_locations();
  const pohead_rec header = order_header();
  const podet_rec line = order_line(1);
  const podetc_rec link = requisition_link();
  const char* l = reinterpret_cast<const char*>(&link);
  EXPECT_TRUE(commit_order_line(&header, &line, l, 0, ""));
  EXPECT_EQ(commit_location_receipt("GRN0001", &header, &line, l, nullptr, 2, nullptr), 1);
  std::vector<nlcohis_rec> received = rows_of_type(company, "nlcohis.m", 'G');
  ASSERT_EQ(received.size(), 4u);
  // LOCA's 3 at 10.00 splits into 18 and 12, and LOCB's 1 into 6 and 4. The 2 received at LOCA
  // under the text OWN are not part of this posting.
  const double values[] = {-18, -6, -12, -4};  // 4000-100 and 5000, each LOCA then LOCB
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(received[i].value, values[i]) << i;
  std::vector<nlcohis_rec> raised = rows_of_type(company, "nlcohis.m", 'C');
  // 60 - 18 - 6 = 36, and 40 - 12 - 4 = 24 for code 5000 below.
  EXPECT_DOUBLE_EQ(raised[0].outstanding, 36);  // recalculated from the history
  EXPECT_DOUBLE_EQ(raised[1].outstanding, 24);

  // By value the location's amount is taken as it stands: 33.33 spread
  // 20.00 and 13.33.
  Invoice invoice("INV0001", 0, false);
  EXPECT_EQ(commit_location_invoice(invoice.header.data(), invoice.line.data(), &header, &line, l, nullptr, 2), 1);
  std::vector<nlcohis_rec> invoiced = rows_of_type(company, "nlcohis.m", 'A');
  ASSERT_EQ(invoiced.size(), 2u);
  // 60% of 33.33 is 19.998 and 40% is 13.332; rounded they add up to 33.33 again, so no remainder
  // is left for the last line.
  EXPECT_DOUBLE_EQ(invoiced[0].value, -20);
  EXPECT_DOUBLE_EQ(invoiced[1].value, -13.33);
  // By quantity: 3 at the link's 10.00.
  invoice.by_quantity(3, 10);
  // Posting the same invoice again adds rows beside the first ones instead of replacing them,
  // which makes four.
  EXPECT_EQ(commit_location_invoice(invoice.header.data(), invoice.line.data(), &header, &line, l, nullptr, 2), 1);
  invoiced = rows_of_type(company, "nlcohis.m", 'A');
  ASSERT_EQ(invoiced.size(), 4u);
  // Index 1 and index 3 are the second invoice rows of 4000-100 and 5000: 30.00 split into 18 and
  // 12.
  EXPECT_DOUBLE_EQ(invoiced[1].value, -18);
  EXPECT_DOUBLE_EQ(invoiced[3].value, -12);
}

// With gross commitments alone switched on, a location receipt has no currency rows to post
// against. It still returns 1, so having nothing to post is not reported as a failure.
TEST(OrderPostings, LocationReceiptWithoutCurrencyCommitmentsPostsNothing) {
  fixture::RunCompany company(company_text("table polocros.m\ntable polocrec.m\ntable polocinv.m\n"
                                           "system NLCOMMGRS \"YES\"\n"),
                              "po_post_locations_gross", {"DA0269", "DA0585"});
  file_locations();
  const pohead_rec header = order_header();
  const podet_rec line = order_line(1);
  const podetc_rec link = requisition_link();
  EXPECT_TRUE(commit_order_line(&header, &line, reinterpret_cast<const char*>(&link), 0, ""));
  EXPECT_EQ(commit_location_receipt("GRN0001", &header, &line, reinterpret_cast<const char*>(&link), nullptr, 2,
                                    nullptr),
            1);
  EXPECT_TRUE(rows_of(company, "nlcohis.m").empty());
  EXPECT_EQ(rows_of(company, "nlcohisg.m").size(), 2u);  // the raised gross rows only
}

}  // namespace

// A commitment table that cannot be opened fails every posting: nothing is
// reported posted that was not.
TEST(OrderPostings, ACommitmentTableThatCannotBeOpenedFailsThePosting) {
  // The company text is the usual one with the line that creates nlcohis.m cut out, so the coding
  // rows are there but the history table is not.
  std::string text = company_text("table polocros.m\ntable polocrec.m\ntable polocinv.m\n");
  const std::string table_line = "table nlcohis.m\n";
  text.erase(text.find(table_line), table_line.size());
  // The four ENTER answers are there for messages to the operator during the four postings.
  fixture::RunCompany company(text, "po_post_no_table", {"DA0269"}, "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  file_locations();
  const pohead_rec header = order_header();
  const podet_rec before = order_line(1);
  podet_rec after = before;
  after.qty_received = 3;
  const podetc_rec link = requisition_link();
  const char* l = reinterpret_cast<const char*>(&link);
  Invoice invoice("INV0001", 30, false);
  struct Case {
    const char* posting;
    int result;
  };
  // The postings run while this array is being filled, in the order written, so all of them are
  // done before the first result is checked.
  const Case cases[] = {
      {"order receipt", commit_order_receipt("GRN0001", &header, &after, l, &before, 2, nullptr)},
      {"order invoice", commit_order_invoice(invoice.header.data(), invoice.line.data(), &header, &after, l, 2, nullptr)},
      {"location receipt", commit_location_receipt("GRN0001", &header, &after, l, nullptr, 2, nullptr)},
      {"location invoice",
       commit_location_invoice(invoice.header.data(), invoice.line.data(), &header, &after, l, nullptr, 2)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, 0) << c.posting;
}
