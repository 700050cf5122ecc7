// Gross commitments: goods received as received-not-invoiced rows, and the
// invoice that consumes them.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/purchasing/commitments/commitment_access.h"
#include "src/purchasing/commitments/commitment_tables.h"
#include "src/purchasing/commitments/document_commitments.h"
#include "src/purchasing/commitments/commitment_document.h"
#include "src/purchasing/commitments/gross/gross_closing.h"
#include "src/purchasing/commitments/gross/gross_received_rows.h"
#include "src/purchasing/commitments/projects/project_commitment_rows.h"
#include "src/purchasing/commitments/projects/project_summary_tables.h"
#include "src/purchasing/po_line_coding_table.h"
#include "src/purchasing/commitments/gross/gross_receipts.h"
#include "src/purchasing/commitments/invoices/order_receipt_invoice.h"
#include "src/purchasing/orders/podetc_table.h"
#include "src/purchasing/tests/purchase_currencies.h"
#include "src/tables/projects/project_keys.h"
#include "src/tables/projects/project_tables.h"
#include "tools/child_at_terminal.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Order PO00000001 line 1 of 10 at 10.00, coded 100.00 to 4000-100; gross
// commitments only, invoices posted directly.
std::string gross_postings_company_text() {
  return std::string(purchase_currencies) + R"(
system POFILESDD "po/"
system LOCALDEC "2"
system POCOMMST "FINAL"
system NL_INSTAL "YES"
system POYEAR "26"
system POPERIOD "03"
system NLCOMMGRS "YES"
system POPLPOST "DIRECT"
table nlcohis.m
table nlcohisg.m
table pohead.m
table podet.m
table podetc.m
table poinvd.m
table ponlext.m
table ponlcode.m
row
  type "O"
  reference "PO00000001   1"
  sequence "000000"
  nominal_code "4000-100"
  value 100.0
row
  type "O"
  reference "PO00000001   2"
  sequence "000000"
  nominal_code "4000-100"
  value 30.0
row
  type "O"
  reference "PO00000001   2"
  sequence "000001"
  nominal_code "5000"
  value 70.0
)";
}

// The records of one order line, held in memory and handed by pointer to the posting calls. Tests
// change a field such as line.amount, or copy the line under another number, without rewriting the
// stored rows.
struct Order {
  pohead_rec header{};
  podet_rec line{};
  podetc_rec link{};
  // A blank status is an ordinary line; 'V' makes the line void, so that receipts against it post
  // nothing.
  Order(char status = ' ') {
    std::memcpy(header.order_no, "PO00000001", 10);
    // The line key is 14 characters, the order number padded to 10 and the line number
    // right-aligned in 4, giving "PO00000001   1"; the fifteenth byte is the terminator. The same
    // text goes into link.line_key and into the references of the coding rows, so the spacing has
    // to match exactly.
    std::snprintf(line.order_no, 15, "%-10.10s%4d", "PO00000001", 1);
    line.stock_qty = line.stock_qty_outstanding = 10;
    line.unit_price = 10;
    // With 'N' the invoices in these tests consume the commitment by amount and not by quantity.
    line.invoice_by_qty[0] = 'N';
    line.code_498[0] = status;
    std::snprintf(link.line_key, sizeof link.line_key, "%-14.14s", "PO00000001   1");
    link.unit_price = 10;
  }
  // Stores the three records and then raises the commitment of 100.00. The rows have to be filed
  // first, because commit_receipt_gross is later given just the text "PO00000001/1" and no record.
  // A failed ASSERT leaves this function but not the test that called it.
  void file() {
    ASSERT_TRUE(FileWrite(pohead_file, 2, &header, 0));
    ASSERT_TRUE(FileWrite(podet_file, 2, &line, 0));
    ASSERT_TRUE(FileWrite(podetc_file, 2, &link, 0));
    EXPECT_TRUE(commit_order_line(&header, &line, reinterpret_cast<const char*>(&link), 0, ""));
  }
};

// Reads the table anew on each call, so the result is a snapshot: call it again after a posting to
// see the change. The types used here are 'C' for a commitment, 'R' for goods received, 'A' for an
// invoice and 'X' for a write-off. Rows keep the order in which rows_of returns them, which the
// tests rely on when they index.
std::vector<nlcohis_rec> gross_rows(const fixture::RunCompany& company, char type) {
  std::vector<nlcohis_rec> rows;
  for (const nlcohis_rec& row : fixture::rows_of<nlcohis_rec>(company.file("nl/nlcohisg.m")))
    if (row.type[0] == type) rows.push_back(row);
  return rows;
}

// Follows one commitment of 100.00 through a full receipt and two invoices, of 40.00 and 60.00,
// which together use up the received row.
TEST(GrossPostings, AReceiptConsumedByAnInvoice) {
  fixture::RunCompany company(gross_postings_company_text(), "po_gross_receipt", {"DA0269", "DA0585"});
  Order order;
  order.file();
  EXPECT_TRUE(commit_receipt_gross("GRN1", "PO00000001/1", "4000-100", "", "", 100.0));
  ASSERT_EQ(gross_rows(company, 'C').size(), 1u);
  // The receipt takes its whole amount off the commitment: 100 - 100 = 0.
  EXPECT_DOUBLE_EQ(double{gross_rows(company, 'C')[0].outstanding}, 0);
  std::vector<nlcohis_rec> received = gross_rows(company, 'R');
  ASSERT_EQ(received.size(), 1u);
  // The key is the nominal code padded to 16, a '2', the 14-character order line, then the coding
  // sequence and a closing number, each right-aligned in 6. The closing number is 2 on this
  // received row and 1 on the commitment it belongs to, so both can exist for the same coding
  // line.
  EXPECT_STREQ(received[0].key1, "4000-100        2PO00000001   1     0     2");
  // Received rows carry their amount negated, and their outstanding field holds what the
  // commitment had left after the receipt, here nothing.
  EXPECT_DOUBLE_EQ(received[0].value, -100);
  EXPECT_DOUBLE_EQ(double{received[0].outstanding}, 0);
  EXPECT_STREQ(received[0].reference, "GRN1      ");

  // Invoiced 40.00 by value: the received row gives up 40.00.
  std::array<char, 400> invoice_header{}, invoice_line{};
  // The invoice records are plain byte buffers, so fields are placed by offset: the invoice number
  // at 8 and the line value, a double, at 192. The value is copied with memcpy because a char
  // array gives no promise of alignment for a double.
  std::snprintf(invoice_line.data() + 8, 11, "%-10.10s", "INV1");
  const double value = 40;
  std::memcpy(invoice_line.data() + 192, &value, sizeof value);
  // The line's amount is the total invoiced so far, this invoice included, while the value in the
  // buffer is this invoice alone. The second invoice below therefore sets 100 here against a value
  // of 60.
  order.line.amount = 40;
  EXPECT_EQ(commit_order_invoice(invoice_header.data(), invoice_line.data(), &order.header, &order.line,
                                 reinterpret_cast<const char*>(&order.link), 2, nullptr),
            1);
  received = gross_rows(company, 'R');
  ASSERT_EQ(received.size(), 1u);
  // Consuming moves the negative value towards zero, -100 + 40 = -60, and raises the row's
  // outstanding by the same 40. The commitment itself was already reduced by the receipt, so
  // taking the invoice off it as well would count the goods twice.
  EXPECT_DOUBLE_EQ(received[0].value, -60);
  EXPECT_DOUBLE_EQ(double{received[0].outstanding}, 40);
  EXPECT_DOUBLE_EQ(double{gross_rows(company, 'C')[0].outstanding}, 0);  // unchanged
  const std::vector<nlcohis_rec> invoiced = gross_rows(company, 'A');
  ASSERT_EQ(invoiced.size(), 1u);
  EXPECT_DOUBLE_EQ(invoiced[0].value, -40);
  EXPECT_TRUE(fixture::rows_of<nlcohis_rec>(company.file("nl/nlcohis.m")).empty());  // no currency commitments

  // The rest invoiced: the received row goes and the commitment is rewritten.
  const double rest = 60;
  std::memcpy(invoice_line.data() + 192, &rest, sizeof rest);
  order.line.amount = 100;
  EXPECT_EQ(commit_order_invoice(invoice_header.data(), invoice_line.data(), &order.header, &order.line,
                                 reinterpret_cast<const char*>(&order.link), 2, nullptr),
            1);
  // -60 + 60 leaves nothing waiting for an invoice, and a received row used up is deleted rather
  // than kept at zero.
  EXPECT_TRUE(gross_rows(company, 'R').empty());
  EXPECT_DOUBLE_EQ(double{gross_rows(company, 'C')[0].outstanding}, 0);
  // Each invoice adds a history row of its own; the second does not add to the first.
  EXPECT_EQ(gross_rows(company, 'A').size(), 2u);
}

// The invoice has to change the received row and also add an 'A' row. When the first is impossible
// because another process holds it, the second must not remain on its own.
TEST(GrossPostings, AnInvoiceMeetingAHeldReceivedRowPostsNothing) {
  fixture::RunCompany company(gross_postings_company_text(), "po_gross_received_held", {"DA0269", "DA0585"});
  Order order;
  order.file();
  EXPECT_TRUE(commit_receipt_gross("GRN1", "PO00000001/1", "4000-100", "", "", 100.0));
  const std::vector<nlcohis_rec> received = gross_rows(company, 'R');
  ASSERT_EQ(received.size(), 1u);
  std::array<char, 400> invoice_header{}, invoice_line{};
  std::snprintf(invoice_line.data() + 8, 11, "%-10.10s", "INV1");
  const double value = 40;
  std::memcpy(invoice_line.data() + 192, &value, sizeof value);
  order.line.amount = 40;
  // The environment belongs to the whole process, so the setting is removed again after the held
  // section; otherwise later tests would run with it too.
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  // The posting runs inside the callback, while the other process still holds the row named by
  // this key. The key comes from the snapshot taken before the row was held.
  fixture::while_row_held_elsewhere(company.file("nl/nlcohisg.m"), received[0].key1, [&] {
    EXPECT_EQ(commit_order_invoice(invoice_header.data(), invoice_line.data(), &order.header, &order.line,
                                   reinterpret_cast<const char*>(&order.link), 2, nullptr),
              0);
  });
  unsetenv("CYCLOR_LOCKWAIT");
  // The received row still waits for its invoice, which left no trace.
  ASSERT_EQ(gross_rows(company, 'R').size(), 1u);
  EXPECT_DOUBLE_EQ(gross_rows(company, 'R')[0].value, -100);
  EXPECT_TRUE(gross_rows(company, 'A').empty());
}

// A gross project commitment row of line 1 of order PO1, project P1 and
// expense MAT in period 202603 (line 2 for another commitment).
prco_rec project_row(const char* line, int sequence, const char* type, double value) {
  // Builds the key from its fields and then packs it, so the row sorts as a posted one would. The
  // sequence is right-aligned in 6, which keeps numeric order in a text key. Value and base value
  // are equal, as if no currency conversion applied, and the outstanding fields stay 0.
  prco_record record{};
  prco_key_fields fields = project_commitment_fields("P1", "MAT", "202603", '2', "PO1       ", line);
  std::snprintf(fields.sequence, sizeof fields.sequence, "%6d", sequence);
  prco_key1_pack(record.row.key1, &fields);
  std::snprintf(record.row.type, sizeof record.row.type, "%s", type);
  record.row.value = record.row.base_value = value;
  return record.row;
}

TEST(GrossPostings, AnInvoiceConsumesTheFirstReceivedProjectRowOfItsCommitment) {
  struct {
    const char* name;
    double amount;
    int held;  // the row another user holds (of those below), -1 none
    bool stands;
    std::vector<double> values;  // of the rows of type "R" left, in key order
  } cases[] = {
      {"part of the first", -40, -1, true, {-60, -50, -30}},
      {"all of the first", -100, -1, true, {-50, -30}},
      {"another commitment's row held", -40, 3, true, {-60, -50, -30}},
      {"its own row held", -40, 1, false, {-100, -50, -30}},
  };
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    // A new company for each case, so that rows reduced or deleted by one case are not met by the
    // next.
    fixture::RunCompany company("table prcog.m\n", "po_gross_received_project");
    // The commitment comes first in key order with type "C", so the search has to pass over it to
    // reach the first received row.
    const prco_rec rows[] = {project_row("   1", 1, "C", 200), project_row("   1", 2, "R", -100),
                             project_row("   1", 3, "R", -50), project_row("   2", 1, "R", -30)};
    for (const prco_rec& row : rows) {
      prco_record record{};
      record.row = row;
      ASSERT_TRUE(prcog_write(&record, 2, 0));
    }
    // The reduction is wrapped in a commitment_document because its outcome is learnt from end():
    // true when the posting stands, false when something in it failed and it was undone. The same
    // lambda runs with or without a row held.
    const auto post = [&] {
      commitment_document document("an invoice of PO1 line 1");
      reduce_received_gross_project_row(project_commitment_fields("P1", "MAT", "202603", '2', "PO1       ", "   1"),
                                        entry.amount, entry.amount);
      EXPECT_EQ(document.end(), entry.stands);
    };
    if (entry.held >= 0)
      fixture::while_row_held_elsewhere(company.file("pr/prcog.m"), rows[entry.held].key1, post);
    else
      post();
    std::vector<double> values;
    // The table is read after the document has ended and the other process has let go, so these
    // are the values finally stored. In the failed case the first row must still be -100.
    for (const prco_rec& row : fixture::rows_of<prco_rec>(company.file("pr/prcog.m")))
      if (row.type[0] == 'R') values.push_back(double{row.value});
    EXPECT_EQ(values, entry.values);
  }
  unsetenv("CYCLOR_LOCKWAIT");
}

TEST(GrossPostings, AnInvoiceMissingOneCodingLinesCommitmentPostsNothing) {
  fixture::RunCompany company(gross_postings_company_text(), "po_gross_invoice_missing", {"DA0269", "DA0585"}, "<ENTER>\n");
  Order order;
  podet_rec second = order.line;
  std::snprintf(second.order_no, 15, "%-10.10s%4d", "PO00000001", 2);
  ASSERT_TRUE(commit_order_line(&order.header, &second, nullptr, 0, ""));
  // The second coding line's commitment is gone; the first one's is posted
  // before that is found.
  const int handle = dbi_open(company.file("nl/nlcohisg.m").c_str(), 1, 0, 0);
  char key[121];
  std::snprintf(key, sizeof key, "%-16.16s2%-14.14s%6d%6d", "5000", "PO00000001   2", 1, 1);
  // The erase is given no key and acts on the row last read through the handle, so this exact read
  // must succeed first.
  ASSERT_GE(dbi_read(handle, readmode::exact, key, 1, 1, nullptr, 0), 0);
  ASSERT_GE(dbi_erase(handle, 0), 0);
  dbi_close(handle, 0);
  std::array<char, 400> invoice_header{}, invoice_line{};
  std::snprintf(invoice_line.data() + 8, 11, "%-10.10s", "INV1");
  const double value = 50;
  std::memcpy(invoice_line.data() + 192, &value, sizeof value);
  second.amount = 50;
  EXPECT_EQ(commit_order_invoice(invoice_header.data(), invoice_line.data(), &order.header, &second, nullptr, 2,
                                 nullptr),
            0);
  EXPECT_NE(company.capture().find("Gross commitment record missing"), std::string::npos);
  EXPECT_TRUE(gross_rows(company, 'A').empty());
  // Just the 4000-100 commitment is left, and its outstanding is still the 30 it was raised with:
  // what the invoice had done to the first coding line was rolled back.
  ASSERT_EQ(gross_rows(company, 'C').size(), 1u);
  EXPECT_DOUBLE_EQ(double{gross_rows(company, 'C')[0].outstanding}, 30);
}

// At a terminal the missing commitment is told once the invoice's posting
// has been rolled back: while the operator reads it the coding line posted
// before is as it was and free for another user.
TEST(GrossPostings, AMissingCommitmentIsToldWithNothingHeld) {
  fixture::RunCompany company(gross_postings_company_text(), "po_gross_invoice_missing_told", {"DA0269", "DA0585"});
  Order order;
  podet_rec second = order.line;
  std::snprintf(second.order_no, 15, "%-10.10s%4d", "PO00000001", 2);
  ASSERT_TRUE(commit_order_line(&order.header, &second, nullptr, 0, ""));
  const int handle = dbi_open(company.file("nl/nlcohisg.m").c_str(), 1, 0, 0);
  char key[121];
  std::snprintf(key, sizeof key, "%-16.16s2%-14.14s%6d%6d", "5000", "PO00000001   2", 1, 1);
  ASSERT_GE(dbi_read(handle, readmode::exact, key, 1, 1, nullptr, 0), 0);
  ASSERT_GE(dbi_erase(handle, 0), 0);
  dbi_close(handle, 0);
  ASSERT_EQ(gross_rows(company, 'C').size(), 1u);
  // The key of the surviving 4000-100 commitment, which is the row posted first. The explicit
  // length takes the full width of the field, trailing blanks included.
  const std::string other(gross_rows(company, 'C')[0].key1, sizeof(nlcohis_rec::key1) - 1);
  // The invoice is posted in a child process with its own terminal, so that this process can look
  // at the table while the message is on the screen. The result comes back as an exit code: 10
  // when the posting was refused, 11 when it went through.
  fixture::ChildAtTerminal child([&] {
    std::array<char, 400> invoice_header{}, invoice_line{};
    std::snprintf(invoice_line.data() + 8, 11, "%-10.10s", "INV1");
    const double value = 50;
    std::memcpy(invoice_line.data() + 192, &value, sizeof value);
    // The amount is set on a copy, so the captured line keeps its own values.
    podet_rec line = second;
    line.amount = 50;
    return commit_order_invoice(invoice_header.data(), invoice_line.data(), &order.header, &line, nullptr, 2,
                                nullptr) == 0
               ? 10
               : 11;
  });
  ASSERT_TRUE(child.started());
  // Waiting for the message places the child at the point under test: it has rolled back and is
  // now waiting for a key.
  ASSERT_TRUE(child.shows("Gross commitment record missing"));
  {
    nlcohis_rec row{};
    // A locking read from this process succeeds only if the child no longer holds the row, and the
    // 30 shows that the rollback came before the message and not after it.
    EXPECT_GE(fixture::read_locked_meanwhile(company.file("nl/nlcohisg.m"), other.c_str(), row), 0)
        << "the line posted first is free while the operator reads the message";
    EXPECT_DOUBLE_EQ(double{row.outstanding}, 30);
  }
  // The child waits for this key, so it has to be sent before the exit code is asked for.
  child.type("\r");
  EXPECT_EQ(child.exit_code(), 10);
  EXPECT_TRUE(gross_rows(company, 'A').empty());
}

// Two receipts against one commitment of 100.00: 100 - 30 = 70, then 70 - 90 = -20. Receiving more
// than was ordered is accepted and shows as a negative outstanding.
TEST(GrossPostings, ReceiptsPartLargerAndRefused) {
  fixture::RunCompany company(gross_postings_company_text(), "po_gross_receipt_cases", {"DA0269", "DA0585"}, "<ENTER>\n");
  Order order;
  order.file();
  EXPECT_TRUE(commit_receipt_gross("GRN1", "PO00000001/1", "4000-100", "", "", 30.0));
  EXPECT_DOUBLE_EQ(double{gross_rows(company, 'C')[0].outstanding}, 70);
  EXPECT_DOUBLE_EQ(gross_rows(company, 'R')[0].value, -30);
  // The received row records the commitment's outstanding as this receipt left it, 100 - 30.
  EXPECT_DOUBLE_EQ(double{gross_rows(company, 'R')[0].outstanding}, 70);
  EXPECT_TRUE(commit_receipt_gross("GRN2", "PO00000001/1", "4000-100", "", "", 90.0));
  EXPECT_DOUBLE_EQ(double{gross_rows(company, 'C')[0].outstanding}, -20);  // no floor
  // A nominal code the line is not coded to: no commitment row, nothing written.
  EXPECT_FALSE(commit_receipt_gross("GRN3", "PO00000001/1", "9999", "", "", 5.0));
  // Still the rows of the first two receipts; the refused third added none.
  EXPECT_EQ(gross_rows(company, 'R').size(), 2u);
  EXPECT_NE(company.capture().find("Gross commitment record missing"), std::string::npos);
}

// A commitment row that cannot be read is not told as missing: the posting
// that met it fails whole, whatever its caller does with "no row".
TEST(GrossPostings, AnUnreadableCommitmentRowFailsThePostingAndIsNotCalledMissing) {
  fixture::RunCompany company(gross_postings_company_text(), "po_gross_unreadable", {"DA0269", "DA0585"},
                              "<ENTER>\n");
  Order order;
  order.file();
  ASSERT_EQ(gross_rows(company, 'C').size(), 1u);
  // The count of 1 confirms that the commitment is the single row in the table and that it was the
  // one damaged.
  ASSERT_EQ(fixture::damage_rows(company.file("nl/nlcohisg.m")), 1);
  {
    // The read returns 0 here just as it does for an absent row, so the return value cannot tell
    // the two apart. The failure is kept by the surrounding document, and end() reports it even
    // though the caller did nothing about the 0.
    commitment_document document("a read of the commitment");
    nlcohis_rec row{};
    std::snprintf(row.key1, sizeof row.key1, "%-16.16s%c%-14.14s%6d%6d", "4000-100", '2', "PO00000001   1", 0, 1);
    EXPECT_EQ(read_gross_commitment_row(&row, FileHandle(nlcohisg_file, 2), nullptr, 1), 0);
    EXPECT_FALSE(document.end());
  }
  // The same holds for a real posting: the receipt is refused, but the operator is not told that
  // the commitment is missing.
  EXPECT_FALSE(commit_receipt_gross("GRN1", "PO00000001/1", "4000-100", "", "", 30.0));
  EXPECT_EQ(company.capture().find("Gross commitment record missing"), std::string::npos) << company.capture();
}

// Coding lines that cannot be read are not taken for an order line without
// codings: its commitment posting fails rather than passing with nothing.
TEST(GrossPostings, UnreadableCodingLinesFailTheOrderLinesPosting) {
  fixture::RunCompany company(gross_postings_company_text(), "po_gross_codings_unreadable", {"DA0269", "DA0585"},
                              "<ENTER>\n");
  Order order;
  // The rows are written one by one instead of through Order::file(), which expects the commitment
  // to succeed.
  ASSERT_TRUE(FileWrite(pohead_file, 2, &order.header, 0));
  ASSERT_TRUE(FileWrite(podet_file, 2, &order.line, 0));
  // Damages the seeded coding rows before the first posting, so the commitment meets them
  // unreadable.
  ASSERT_GE(fixture::damage_rows(company.file("po/ponlcode.m")), 1);
  EXPECT_FALSE(commit_order_line(&order.header, &order.line, reinterpret_cast<const char*>(&order.link), 0, ""));
  EXPECT_TRUE(gross_rows(company, 'C').empty());
}

TEST(GrossPostings, WithoutTheGrossTableNothingPassesForPosted) {
  std::string text = gross_postings_company_text();
  // Takes the table out of the company's description. If the shared text no longer held this line,
  // find would return npos and replace would throw, so the test cannot go on with the table still
  // present.
  text.replace(text.find("table nlcohisg.m\n"), std::strlen("table nlcohisg.m\n"), "");
  fixture::RunCompany company(text, "po_gross_no_table", {"DA0269", "DA0585"});
  Order order;
  ASSERT_TRUE(FileWrite(pohead_file, 2, &order.header, 0));
  ASSERT_TRUE(FileWrite(podet_file, 2, &order.line, 0));
  // Committing, receiving and uncommitting each open the gross table for themselves, so each has
  // to report failure; a success from one of them would hide that nothing was stored.
  EXPECT_FALSE(commit_order_line(&order.header, &order.line, reinterpret_cast<const char*>(&order.link), 0, ""));
  EXPECT_FALSE(commit_receipt_gross("GRN1", "PO00000001/1", "4000-100", "", "", 30.0));
  EXPECT_FALSE(uncommit_order(&order.header));
  EXPECT_NE(fixture::system_log_text().find("could not be opened"), std::string::npos) << fixture::system_log_text();
}

// The void status does not stop the commitment of 100 from being raised. It makes the receipt a
// success that changes nothing: the outstanding stays 100 and no received row appears.
TEST(GrossPostings, AVoidLinePostsNothing) {
  fixture::RunCompany company(gross_postings_company_text(), "po_gross_receipt_void", {"DA0269", "DA0585"});
  Order order('V');
  order.file();
  EXPECT_TRUE(commit_receipt_gross("GRN1", "PO00000001/1", "4000-100", "", "", 30.0));
  EXPECT_DOUBLE_EQ(double{gross_rows(company, 'C')[0].outstanding}, 100);
  EXPECT_TRUE(gross_rows(company, 'R').empty());
}

TEST(GrossPostings, ReceivedRowsReversedAndALineWrittenOff) {
  fixture::RunCompany company(gross_postings_company_text(), "po_gross_reverse", {"DA0269", "DA0585"});
  Order order;
  order.file();
  EXPECT_TRUE(commit_receipt_gross("GRN1", "PO00000001/1", "4000-100", "", "", 30.0));
  // A received row first in the table, its commitment gone.
  nlcohis_rec orphan{};
  // Nominal code "0000" sorts ahead of "4000-100", so the reversal meets this row first. It has to
  // get past a received row without a commitment and still reach the real one behind it.
  std::snprintf(orphan.key1, sizeof orphan.key1, "%-16.16s2%-14.14s%6d%6d", "0000", "PO00000009   1", 0, 2);
  std::snprintf(orphan.type, sizeof orphan.type, "R");
  orphan.value = -5;
  ASSERT_TRUE(FileWrite(nlcohisg_file, 2, &orphan, 0));
  // Reversing gives each received amount back to its commitment, 70 + 30 = 100, and deletes the
  // received row. The orphan is deleted too, with nothing to give back to.
  reverse_received_gross_rows();
  EXPECT_TRUE(gross_rows(company, 'R').empty());
  EXPECT_DOUBLE_EQ(double{gross_rows(company, 'C')[0].outstanding}, 100);

  podet_rec second = order.line;
  std::snprintf(second.order_no, 15, "%-10.10s%4d", "PO00000001", 2);
  EXPECT_TRUE(commit_order_line(&order.header, &second, nullptr, 0, ""));
  // Closing writes one "X" row for each coding of the line and sets the matching commitments to 0
  // outstanding. The history rows keep the coding's sequence, 0 or 1, and take 2 as closing
  // number, like received rows do.
  close_order_line_gross_commitments("CLOSE1", &order.header, &second, nullptr);
  const std::vector<nlcohis_rec> written_off = gross_rows(company, 'X');
  ASSERT_EQ(written_off.size(), 2u);
  EXPECT_STREQ(written_off[0].key1, "4000-100        2PO00000001   2     0     2");
  EXPECT_STREQ(written_off[1].key1, "5000            2PO00000001   2     1     2");
  for (const nlcohis_rec& row : written_off) {
    EXPECT_STREQ(row.reference, "CLOSE1");
    EXPECT_STREQ(row.fulfilled, "y");
    for (double amount : {row.value, row.base_value, row.outstanding, row.base_outstanding}) EXPECT_EQ(amount, 0);
  }
  const std::vector<nlcohis_rec> raised = gross_rows(company, 'C');
  ASSERT_EQ(raised.size(), 3u);
  EXPECT_DOUBLE_EQ(double{raised[0].outstanding}, 100);  // line 1 left alone
  EXPECT_DOUBLE_EQ(double{raised[1].outstanding}, 0);
  EXPECT_DOUBLE_EQ(double{raised[2].outstanding}, 0);
}

// Project P1 with expense MAT-01 (group G1, type MAT), for the project side
// of the gross postings.
constexpr const char* gross_postings_projects = R"(
system PR_INSTAL "YES"
system PRPERIOD "2603"
table prer.m
row
  code "MAT-01"
  group "G1"
row
  code "MAT"
table prpj.m
row
  code "P1"
table prsjg.m
table prsgg.m
table prstg.m
table prseg.m
table prco.m
table prcog.m
)";

// A line written off takes its project commitment with it: outstanding 0,
// the outstanding amount out of the project's summary, and an "X" project
// history row of no amount.
TEST(GrossPostings, AWrittenOffLinesProjectCommitmentFollows) {
  fixture::RunCompany company(gross_postings_company_text() + gross_postings_projects, "po_gross_close_project",
                              {"DA0269", "DA0585"});
  ponlext_rec link{};
  std::snprintf(link.type, 30, "%s", "OPO00000001   2        000000");
  std::snprintf(link.project, sizeof link.project, "P1");
  std::snprintf(link.exprev, sizeof link.exprev, "MAT-01");
  std::snprintf(link.period, sizeof link.period, "2603");
  ASSERT_TRUE(FileWrite(ponlext_file, 2, &link, 0));
  Order order;
  podet_rec second = order.line;
  std::snprintf(second.order_no, 15, "%-10.10s%4d", "PO00000001", 2);
  ASSERT_TRUE(FileWrite(pohead_file, 2, &order.header, 0));
  ASSERT_TRUE(commit_order_line(&order.header, &second, nullptr, 0, ""));
  const std::string summary_key = "P1                  202603";
  // Finds the summary row by the start of its key, the project followed by the period, where the
  // link's "2603" has become "202603". The -1 for no row differs from 0, so a summary that
  // vanished cannot pass for one reduced to nothing.
  const auto summary = [&] {
    for (const prsj_rec& row : fixture::rows_of<prsj_rec>(company.file("pr/prsjg.m")))
      if (std::string(row.key1, summary_key.size()) == summary_key) return double{row.amounts[2]};
    return -1.0;
  };
  ASSERT_DOUBLE_EQ(summary(), 30);

  EXPECT_TRUE(close_order_line_gross_commitments("CLOSE1", &order.header, &second, nullptr));
  const auto rows = fixture::rows_of<prco_rec>(company.file("pr/prcog.m"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_STREQ(rows[0].type, "C");
  EXPECT_EQ(double{rows[0].outstanding}, 0);
  EXPECT_EQ(double{rows[0].base_outstanding}, 0);
  EXPECT_STREQ(rows[1].type, "X");
  EXPECT_STREQ(rows[1].reference, "CLOSE1");
  for (double amount : {rows[1].value, rows[1].base_value, rows[1].outstanding, rows[1].base_outstanding})
    EXPECT_EQ(amount, 0);
  EXPECT_DOUBLE_EQ(summary(), 0);
}

// Inserts into the table's rows refused from now on, as a full disk would
// refuse them.
void refuse_new_rows(const std::string& table_path) {
  // Call this after the test's own rows are in place, since later inserts fail. Closing the files
  // first means that the posting under test opens the table again with the refusal in force.
  FileCloseAll();
  ASSERT_TRUE(fixture::refuse_changes(table_path));
}

// A receipt is one posting: when its received-not-invoiced row is refused,
// the commitment keeps its outstanding value and the receipt is not posted
// (it once stood without its row, the refusal only logged).
TEST(GrossPostings, AReceiptWhoseReceivedRowIsRefusedPostsNothing) {
  fixture::RunCompany company(gross_postings_company_text(), "po_gross_receipt_refused", {"DA0269", "DA0585"});
  Order order;
  order.file();
  refuse_new_rows(company.file("nl/nlcohisg.m"));
  // By itself the commitment could go down to 70, but the received row that belongs with it is
  // refused. The 100 checked below shows that both are dropped together.
  EXPECT_FALSE(commit_receipt_gross("GRN1", "PO00000001/1", "4000-100", "", "", 30.0));
  EXPECT_TRUE(gross_rows(company, 'R').empty());
  ASSERT_EQ(gross_rows(company, 'C').size(), 1u);
  EXPECT_DOUBLE_EQ(double{gross_rows(company, 'C')[0].outstanding}, 100);
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("commitment posting rolled back, nothing of it stored"), std::string::npos) << log;
}

// Writing a line off is one posting: when its "X" history row is refused
// (as a full disk would refuse it), the commitments keep their outstanding
// values, nothing of the closing stands and the system log says why.
TEST(GrossPostings, AClosingWhoseHistoryRowIsRefusedLeavesTheCommitmentsAsTheyWere) {
  fixture::RunCompany company(gross_postings_company_text(), "po_gross_close_refused", {"DA0269", "DA0585"});
  Order order;
  order.file();
  podet_rec second = order.line;
  std::snprintf(second.order_no, 15, "%-10.10s%4d", "PO00000001", 2);
  ASSERT_TRUE(commit_order_line(&order.header, &second, nullptr, 0, ""));
  refuse_new_rows(company.file("nl/nlcohisg.m"));

  EXPECT_FALSE(close_order_line_gross_commitments("CLOSE1", &order.header, &second, nullptr));
  EXPECT_TRUE(gross_rows(company, 'X').empty());
  const std::vector<nlcohis_rec> raised = gross_rows(company, 'C');
  ASSERT_EQ(raised.size(), 3u);
  for (const nlcohis_rec& row : raised) EXPECT_GT(double{row.outstanding}, 0) << row.key1;
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("commitment posting rolled back, nothing of it stored"), std::string::npos) << log;
  EXPECT_NE(log.find("could not be written"), std::string::npos) << log;
}

TEST(GrossPostings, DocumentLineReferences) {
  struct Case {
    const char* reference;
    const char* header;
    const char* line;
  };
  // A number after the slash is right-aligned in 4 behind the order number padded to 10, as in
  // "12345        2", but for the R reference it is zero-filled, "0003". Without a slash the last
  // four characters are the reference's own first four, "PO00". An empty reference gives empty
  // results, not blanks.
  const Case cases[] = {
      {"12345/2", "12345", "12345        2"},
      {"PO00000001/12", "PO00000001", "PO00000001  12"},
      {"R0001/3", "R0001", "R0001     0003"},
      {"PO00000001", "PO00000001", "PO00000001PO00"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    // Room for the 10-character order number and the 14-character line key, each with its
    // terminator.
    char header[11], line[15];
    parse_document_line_ref(header, line, c.reference);
    EXPECT_STREQ(header, c.header) << c.reference;
    EXPECT_STREQ(line, c.line) << c.reference;
  }
}

}  // namespace

// A receipt stamps its received row with the day it is posted, not the day
// the run began.
TEST(GrossPostings, AReceiptIsDatedTheDayItIsPosted) {
  fixture::RunCompany company(gross_postings_company_text(), "po_gross_receipt_day", {"DA0269", "DA0585"});
  Order order;
  order.file();
  char today[16] = {};
  gettime(nullptr, nullptr, today);
  // Overwrites the run's date with an old one after today's date has been taken from the clock.
  // The two now differ, so a receipt stamped with the run's date would fail the comparison below.
  std::snprintf(Getsysdate(), 9, "%s", "01/01/20");
  EXPECT_TRUE(commit_receipt_gross("GRN1", "PO00000001/1", "4000-100", "", "", 30.0));
  ASSERT_EQ(gross_rows(company, 'R').size(), 1u);
  EXPECT_EQ(int{gross_rows(company, 'R')[0].date}, int(datchk(today)));
}
