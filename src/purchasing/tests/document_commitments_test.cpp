// Raising and removing the commitments of purchase documents: the rows of
// an order line's coding lines, their history, the project commitments and
// summaries, conversion mode, and the requisition walk.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "src/datafile/access/row_access.h"
#include "src/purchasing/coding/ponlcode_table.h"
#include "src/purchasing/commitments/commitment_document.h"
#include "src/purchasing/commitments/commitment_tables.h"
#include "src/purchasing/commitments/document_commitments.h"
#include "src/purchasing/commitments/invoices/order_receipt_invoice.h"
#include "src/purchasing/commitments/line_commitments.h"
#include "src/purchasing/commitments/tagged_document.h"
#include "src/common/range_filter.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/purchasing/commitments/projects/project_commitment_table.h"
#include "src/purchasing/commitments/projects/project_history_rows.h"
#include "src/purchasing/commitments/projects/project_summary_tables.h"
#include "src/purchasing/po_line_coding_table.h"
#include "src/purchasing/tests/purchase_currencies.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Order line PO00000001 1 coded 60.00 to 4000-100 and 40.00 to 5000.
std::string document_commitments_company_text(const std::string& more = "") {
  return std::string(purchase_currencies) + R"(
system POFILESDD "po/"
system LOCALDEC "2"
system POCOMMST "FINAL"
system NL_INSTAL "YES"
system POYEAR "26"
system POPERIOD "03"
table nlcohis.m
table nlcohisg.m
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
)" + more;
}

// Currency and exchange rate stay empty. Rows raised from such a header carry rate 1 and base
// values equal to their values, so tests that need a conversion fill both in themselves.
pohead_rec order_header() {
  pohead_rec header{};
  std::memcpy(header.order_no, "PO00000001", 10);
  return header;
}

// The order number takes ten characters and the line number four, right-aligned, which with the
// terminator makes the 15 given. The resulting "PO00000001   1" is the same text the coding rows
// hold as their reference, and a differently padded number would find no coding lines.
podet_rec order_line(int number) {
  podet_rec line{};
  std::snprintf(line.order_no, 15, "%-10.10s%4d", "PO00000001", number);
  return line;
}

// Rows are taken from the stored file rather than through the posting's handles, so the tests see
// what was really kept after a document ended.
std::vector<nlcohis_rec> rows_of(const fixture::RunCompany& company, const char* table) {
  return fixture::rows_of<nlcohis_rec>(company.file(std::string("nl/") + table));
}

std::vector<std::string> keys_of(const fixture::RunCompany& company, const char* table) {
  std::vector<std::string> keys;
  for (const nlcohis_rec& row : rows_of(company, table)) keys.push_back(row.key1);
  return keys;
}

TEST(DocumentCommitments, AnOrderLineRaisedAgainAndRemoved) {
  fixture::RunCompany company(document_commitments_company_text(), "po_commit_order", {"DA0269"}, "<ENTER>\n<ENTER>\n");
  const pohead_rec header = order_header();
  const podet_rec line = order_line(1);
  EXPECT_TRUE(commit_order_line(&header, &line, nullptr, 0, ""));
  const std::vector<nlcohis_rec> rows = rows_of(company, "nlcohis.m");
  ASSERT_EQ(rows.size(), 2u);
  // The last two numbers are the coding line, taken from its sequence ("000000" gives 0, "000001"
  // gives 1), and the history, which starts at 1.
  EXPECT_STREQ(rows[0].key1, "4000-100        2PO00000001   1     0     1");
  EXPECT_STREQ(rows[1].key1, "5000            2PO00000001   1     1     1");
  // The second key has the same parts with the document line in front of the nominal code, and
  // without the '2'.
  EXPECT_STREQ(rows[0].key2, "PO00000001   14000-100             0     1");
  const double values[] = {60, 40};
  for (int i = 0; i < 2; ++i) {
    EXPECT_STREQ(rows[i].type, "C");
    EXPECT_STREQ(rows[i].source, "PO");
    EXPECT_STREQ(rows[i].period, "03");
    EXPECT_STREQ(rows[i].year, "26");
    EXPECT_DOUBLE_EQ(rows[i].rate, 1);
    for (double value : {rows[i].value, rows[i].base_value, rows[i].outstanding, rows[i].base_outstanding})
      EXPECT_DOUBLE_EQ(value, values[i]);
  }
  EXPECT_TRUE(rows_of(company, "nlcohisg.m").empty());  // gross rows only with DA0585

  // Raised again: history 2 under each coding line.
  EXPECT_TRUE(commit_order_line(&header, &line, nullptr, 0, ""));
  // Raising again adds rows and leaves the first ones in place. The list is in key order, so both
  // histories of 4000-100 come before those of 5000.
  EXPECT_EQ(keys_of(company, "nlcohis.m"),
            (std::vector<std::string>{"4000-100        2PO00000001   1     0     1",
                                      "4000-100        2PO00000001   1     0     2",
                                      "5000            2PO00000001   1     1     1",
                                      "5000            2PO00000001   1     1     2"}));
  const podet_rec second = order_line(2);
  EXPECT_TRUE(commit_order_line(&header, &second, nullptr, 0, ""));
  EXPECT_EQ(order_commitments_exist(&header), 1);
  EXPECT_NE(company.capture().find("Order PO00000001 already has commitments"), std::string::npos);

  EXPECT_TRUE(uncommit_order_line(&header, "PO00000001   1"));
  EXPECT_EQ(keys_of(company, "nlcohis.m"),
            std::vector<std::string>{"6000            2PO00000001   2     0     1"});
  EXPECT_TRUE(uncommit_order(&header));
  EXPECT_TRUE(rows_of(company, "nlcohis.m").empty());
  EXPECT_EQ(order_commitments_exist(&header), 0);
}

// Commitment rows that cannot be read are not "no rows": the order is
// refused as one that has rows, with the reason told.
TEST(DocumentCommitments, UnreadableRowsAreNotTakenForNone) {
  fixture::RunCompany company(document_commitments_company_text(), "po_commit_unreadable", {"DA0269"},
                              "<ENTER>\n");
  const pohead_rec header = order_header();
  const podet_rec line = order_line(1);
  ASSERT_TRUE(commit_order_line(&header, &line, nullptr, 0, ""));
  // At least one row must really be damaged, otherwise the checks below would only repeat the
  // ordinary case of an order that has commitments.
  ASSERT_GE(fixture::damage_rows(company.file("nl/nlcohis.m")), 1);
  // The answer is 1 although nothing could be read, so a caller that raises commitments only on 0
  // does not raise them twice. The message alone tells this case from the ordinary one.
  EXPECT_EQ(order_commitments_exist(&header), 1);
  EXPECT_NE(company.capture().find("The commitments of document PO00000001 cannot be read"), std::string::npos)
      << company.capture();
  EXPECT_EQ(company.capture().find("already has commitments"), std::string::npos);
}

TEST(DocumentCommitments, ARemovalMeetingAHeldRowRemovesNothing) {
  // The 4000-100 row goes before the held 5000 row is met.
  const pohead_rec header = order_header();
  struct {
    const char* name;
    std::function<bool()> removal;
  } cases[] = {
      {"the order line", [&] { return uncommit_order_line(&header, "PO00000001   1"); }},
      {"the order", [&] { return uncommit_order(&header); }},
  };
  // The shorter wait lets each attempt on the held row give up soon. The variable belongs to the
  // whole process, so it is unset after the loop to leave later tests their usual wait.
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    fixture::RunCompany company(document_commitments_company_text(), "po_uncommit_held", {"DA0269"});
    const podet_rec line = order_line(1);
    ASSERT_TRUE(commit_order_line(&header, &line, nullptr, 0, ""));
    const std::vector<std::string> raised = keys_of(company, "nlcohis.m");
    ASSERT_EQ(raised.size(), 2u);
    // raised[1] is the 5000 row, second in key order, so the removal has already deleted the first
    // row when it meets the lock.
    fixture::while_row_held_elsewhere(company.file("nl/nlcohis.m"), raised[1],
                                      [&] { EXPECT_FALSE(entry.removal()); });
    // The whole list must be back, including the 4000-100 row: a removal that fails part of the
    // way undoes the deletions it has made.
    EXPECT_EQ(keys_of(company, "nlcohis.m"), raised);
  }
  unsetenv("CYCLOR_LOCKWAIT");
}

// Projects P3 below P2 below P1; expense MAT-01 in group G1, type MAT.
constexpr const char* projects = R"(
system PR_INSTAL "YES"
system PRPERIOD "2601"
table prer.m
row
  code "MAT-01"
  group "G1"
row
  code "MAT"
table prpj.m
row
  code "P1"
row
  code "P2"
  parent "P1"
row
  code "P3"
  parent "P2"
table prsj.m
table prsg.m
table prst.m
table prse.m
table prco.m
table prcog.m
)";

// Returns two amounts of the first row whose key begins with the given text: amounts[2], the
// project's own commitments, and amounts[3], those of the projects below it. With no such row the
// result is empty, which is not equal to {0, 0}, so a missing summary cannot pass for a zero one.
// The key must not be longer than the row's key field.
template <class Row>
std::vector<double> amounts_of(const fixture::RunCompany& company, const char* table, const std::string& key) {
  for (const Row& row : fixture::rows_of<Row>(company.file(std::string("pr/") + table)))
    if (std::string(row.key1, key.size()) == key) return {row.amounts[2], row.amounts[3]};
  return {};
}

// The text must not be longer than the width: the subtraction is unsigned, so it would wrap to a
// huge count and the string constructor would throw.
std::string padded(const char* text, std::size_t width) { return text + std::string(width - std::strlen(text), ' '); }

TEST(DocumentCommitments, ProjectCommitmentsAndTheirSummaries) {
  fixture::RunCompany company(document_commitments_company_text(projects), "po_commit_projects", {"DA0269"});
  ponlext_rec link{};
  // The 29 characters are written as one key from type onwards: 'O', the reference padded to 22,
  // and the sequence. They name the coding line of 60.00, so the 40.00 coded to 5000 has no
  // project and only one project row is expected.
  std::snprintf(link.type, 30, "%s", "OPO00000001   1        000000");
  std::snprintf(link.project, sizeof link.project, "P3");
  std::snprintf(link.exprev, sizeof link.exprev, "MAT-01");
  std::snprintf(link.period, sizeof link.period, "2603");
  ASSERT_TRUE(FileWrite(ponlext_file, 2, &link, 0));
  const pohead_rec header = order_header();
  const podet_rec line = order_line(1);
  EXPECT_TRUE(commit_order_line(&header, &line, nullptr, 0, ""));

  const auto rows = fixture::rows_of<prco_rec>(company.file("pr/prco.m"));
  ASSERT_EQ(rows.size(), 1u);
  // The link's period 2603 appears here with its century, as 202603. After the document line comes
  // a single number, where the nominal key has both a coding and a history number.
  EXPECT_EQ(std::string(rows[0].key1), padded("P3", 20) + padded("MAT-01", 20) + "2026032PO00000001   1     1");
  EXPECT_STREQ(rows[0].type, "C");
  EXPECT_STREQ(rows[0].fulfilled, " ");
  EXPECT_DOUBLE_EQ(rows[0].base_value, 60);
  struct Summary {
    const char* table;
    std::string middle;
    bool expense;
  };
  // The commitment is on P3, whose parent is P2, whose parent is P1. P3 holds the 60 as its own
  // amount, {60, 0}, and both projects above hold it as an amount from below, {0, 60}. The same
  // holds in each of the four summaries.
  for (const char* project : {"P3", "P2", "P1"}) {
    const std::vector<double> expected =
        std::strcmp(project, "P3") == 0 ? std::vector<double>{60, 0} : std::vector<double>{0, 60};
    const std::string p = padded(project, 20);
    EXPECT_EQ(amounts_of<prsj_rec>(company, "prsj.m", p + "202603"), expected) << project;
    EXPECT_EQ(amounts_of<prsg_rec>(company, "prsg.m", p + "G1        202603"), expected) << project;
    // The type summary has the same layout as the expense summary and is read through the same
    // record, but its second field holds the type MAT instead of the expense MAT-01.
    EXPECT_EQ(amounts_of<prse_rec>(company, "prst.m", p + padded("MAT", 20) + "202603"), expected) << project;
    EXPECT_EQ(amounts_of<prse_rec>(company, "prse.m", p + padded("MAT-01", 20) + "202603"), expected) << project;
  }
  EXPECT_TRUE(uncommit_order(&header));
  EXPECT_TRUE(fixture::rows_of<prco_rec>(company.file("pr/prco.m")).empty());
  EXPECT_TRUE(rows_of(company, "nlcohis.m").empty());
  // Removal takes the amounts out of the summaries but leaves their rows: {0, 0} is expected here,
  // and a deleted row would give an empty result.
  for (const char* project : {"P3", "P2", "P1"})
    EXPECT_EQ(amounts_of<prsj_rec>(company, "prsj.m", padded(project, 20) + "202603"), (std::vector<double>{0, 0}))
        << project;
}

// The project history row of an invoice ("A") settles the currency project
// commitment only when the line's invoiced amount exceeds what it received:
// its outstanding value becomes its value less the invoiced amount, and the
// change of its outstanding base goes to the summaries, which hold base
// amounts (for an order in euros at 2 the change is half the value's).
TEST(DocumentCommitments, AnInvoiceHistoryRowSettlesTheProjectBeyondWhatWasReceived) {
  struct Case {
    const char* name;
    double received;            // quantity, at 10.00
    double outstanding;         // value of the project commitment after
    double summary;             // base amount of P3's summary after
  };
  // The invoice is for 30.00. With 4 received at 10.00, the 40.00 covers it and the commitment
  // stays at 60.00, base 30. With 2 received, 20.00 does not cover it, so the outstanding value
  // becomes 60.00 less 30.00, which is 30.00, and at rate 2 the summary falls to 15.
  const Case cases[] = {
      {"covered by the receipts", 4, 60, 30},
      {"beyond the receipts", 2, 30, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(document_commitments_company_text(projects), "po_project_settle", {"DA0269"});
    ponlext_rec link{};
    std::snprintf(link.type, 30, "%s", "OPO00000001   1        000000");
    std::snprintf(link.project, sizeof link.project, "P3");
    std::snprintf(link.exprev, sizeof link.exprev, "MAT-01");
    std::snprintf(link.period, sizeof link.period, "2603");
    ASSERT_TRUE(FileWrite(ponlext_file, 2, &link, 0));
    pohead_rec header = order_header();
    std::memcpy(header.currency, "EUR", 3);
    header.exchange_rate = 2;
    podet_rec line = order_line(1);
    ASSERT_TRUE(commit_order_line(&header, &line, nullptr, 0, ""));
    // 60.00 euros at 2 gives a base of 30. The check fixes the starting point, since in the first
    // case the later figures are the same as these.
    ASSERT_DOUBLE_EQ(fixture::rows_of<prco_rec>(company.file("pr/prco.m")).at(0).base_outstanding, 30);
    // The invoice history row of 30.00 of the line's first coding line.
    nlcohis_rec invoiced{};
    // The invoice's nominal row is written directly, as history 2 of the coding line, so that only
    // the project posting is under test. Its amounts are negative because they reduce the
    // commitment: -30 at rate 2 is a base of -15.
    std::snprintf(invoiced.key1, sizeof invoiced.key1, "%s", "4000-100        2PO00000001   1     0     2");
    std::snprintf(invoiced.type, sizeof invoiced.type, "A");
    std::snprintf(invoiced.currency, sizeof invoiced.currency, "EUR");
    invoiced.rate = 2;
    invoiced.value = -30;
    invoiced.base_value = -15;
    ASSERT_TRUE(FileWrite(nlcohis_file, 2, &invoiced, 0));
    char coding_key[121] = "OPO00000001   1        000000";
    ponlcode_rec coding{};
    ASSERT_TRUE(FileRead(ponlcode_file, 1, "D", 1, coding_key, 0, &coding, 0));
    // These figures are set only after the line was raised, so the commitment itself was made with
    // nothing received. They must also be in place before the line is tagged below, because the
    // posting reads the tagged copy.
    line.unit_price = 10;
    line.qty_received = c.received;
    line.amount = 30;
    char tagged_header[tagged_header_size], tagged_line[tagged_line_size];
    tag_document('O', &header, order_header_size, tagged_header);
    tag_document('O', &line, order_line_size, tagged_line);
    {
      // The posting has to run between the construction of the document and its end(), whose
      // result tells whether the rows were kept. The inner block closes the document before the
      // file is read.
      commitment_document document("invoicing order line PO00000001/1");
      post_project_history_row(&coding, &link, "202603", invoiced.key1, tagged_line, tagged_header, nullptr, "C",
                               "A", "N");
      EXPECT_TRUE(document.end());
    }
    const auto rows = fixture::rows_of<prco_rec>(company.file("pr/prco.m"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_STREQ(rows[1].type, "A");
    EXPECT_DOUBLE_EQ(rows[0].outstanding, c.outstanding);
    EXPECT_EQ(amounts_of<prsj_rec>(company, "prsj.m", padded("P3", 20) + "202603"),
              (std::vector<double>{c.summary, 0}));
  }
}

// A project row another user holds is waited for within the lock-wait
// bound, with no pop-up while the posting's transaction is open; past it
// the document stores nothing and the operator is told once it is over.
TEST(DocumentCommitments, AProjectRowHeldElsewhereRefusesTheDocument) {
  struct Case {
    const char* name;
    const char* table;  // the project table whose row is held
    bool raise_first;   // the line raised before the row is held
    // Gives true when the posting went through, whatever the posting's own kind of result, so the
    // loop can expect false from each case.
    std::function<bool(const pohead_rec&)> post;
    const char* told;  // once the transaction is over
  };
  const Case cases[] = {
      {"a receipt", "prco.m", true,
       [](const pohead_rec& header) {
         // The receipt is described by the line before and after it: 10 outstanding with none
         // received, then all 10 received. The project commitment has to change as a result, which
         // is how the posting comes to the held row.
         podet_rec before = order_line(1);
         before.stock_qty = before.stock_qty_outstanding = 10;
         podet_rec after = before;
         after.qty_received = 10;  // all received: nothing left outstanding
         return commit_order_receipt("GRN0001", &header, &after, nullptr, &before, 2, nullptr) == 1;
       },
       "Project commitment P3 MAT-01 of PO00000001 held elsewhere: not posted"},
      {"the line's removal", "prco.m", true,
       [](const pohead_rec& header) { return uncommit_order_line(&header, "PO00000001   1") != 0; },
       "of PO00000001 held elsewhere: not posted"},
      {"the line's raising", "prsj.m", false,
       [](const pohead_rec& header) {
         const podet_rec line = order_line(1);
         return commit_order_line(&header, &line, nullptr, 0, "");
       },
       "Project summary of P3 held elsewhere: not posted"},
  };
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(document_commitments_company_text(projects), "po_project_held", {"DA0269"},
                                "<ENTER>\n<ENTER>\n<ENTER>\n");
    // The setting outlasts the company made in each pass, so it is switched off again after the
    // loop.
    set_run_attended(true);  // an operator at the screen
    ponlext_rec link{};
    std::snprintf(link.type, 30, "%s", "OPO00000001   1        000000");
    std::snprintf(link.project, sizeof link.project, "P3");
    std::snprintf(link.exprev, sizeof link.exprev, "MAT-01");
    std::snprintf(link.period, sizeof link.period, "2603");
    ASSERT_TRUE(FileWrite(ponlext_file, 2, &link, 0));
    const pohead_rec header = order_header();
    std::string held_key = padded("P3", 20) + "202603";
    // The row to be held must exist first. A receipt or a removal meets the project commitment, so
    // the line is raised and that row's key is taken. Raising a line has no such row yet and meets
    // P3's summary for 202603 instead, so an empty summary is written for it to find.
    if (c.raise_first) {
      const podet_rec line = order_line(1);
      ASSERT_TRUE(commit_order_line(&header, &line, nullptr, 0, ""));
      held_key = fixture::rows_of<prco_rec>(company.file("pr/prco.m")).at(0).key1;
    } else {
      prsj_rec summary{};
      std::snprintf(summary.key1, sizeof summary.key1, "%s", held_key.c_str());
      ASSERT_TRUE(FileWrite(prsj_file, 2, &summary, 0));
    }
    // What was stored before the attempt: two nominal rows when the line was raised first, none
    // otherwise. The same list afterwards shows that nominal rows are given up too, although the
    // held row is a project one.
    const std::vector<std::string> before = keys_of(company, "nlcohis.m");
    const auto projects_before = fixture::rows_of<prco_rec>(company.file("pr/prco.m")).size();
    fixture::while_row_held_elsewhere(company.file(std::string("pr/") + c.table), held_key,
                                      [&] { EXPECT_FALSE(c.post(header)); });
    EXPECT_EQ(keys_of(company, "nlcohis.m"), before);
    EXPECT_EQ(fixture::rows_of<prco_rec>(company.file("pr/prco.m")).size(), projects_before);
    EXPECT_NE(company.capture().find(c.told), std::string::npos) << company.capture();
  }
  set_run_attended(false);
  unsetenv("CYCLOR_LOCKWAIT");
}

TEST(DocumentCommitments, ConversionModeWithReceiptsAndInvoices) {
  fixture::RunCompany company(document_commitments_company_text(R"(row
  type "O"
  reference "PO00000001   3"
  sequence "000000"
  nominal_code "7000"
  value 50.0
system NLCOMMCURR "YES"
system NLCOMMGRS "YES"
)"),
                              "po_commit_conversion", {"DA0269", "DA0585"});
  const pohead_rec header = order_header();
  // 10 at 5.00 with 4 received and 2 invoiced: 20.00 fulfilled in the
  // currency table, 10.00 in the gross one.
  podet_rec line = order_line(3);
  line.stock_qty_outstanding = 10;
  line.unit_price = 5;
  line.qty_received = 4;
  line.qty_invoiced = 2;
  line.quantity_229 = 4;
  line.quantity_237 = 2;
  // The 1 asks for conversion mode; the other tests of order lines pass 0, and no history row is
  // written for them.
  EXPECT_TRUE(commit_order_line(&header, &line, nullptr, 1, ""));
  std::vector<nlcohis_rec> currency = rows_of(company, "nlcohis.m");
  std::vector<nlcohis_rec> gross = rows_of(company, "nlcohisg.m");
  ASSERT_EQ(currency.size(), 2u);
  ASSERT_EQ(gross.size(), 2u);
  EXPECT_DOUBLE_EQ(currency[0].value, 50);
  // The currency table counts what was received, 4 at 5.00, so 50.00 less 20.00 leaves 30.00. The
  // gross table counts what was invoiced, 2 at 5.00, and keeps 40.00 outstanding.
  EXPECT_DOUBLE_EQ(currency[0].outstanding, 30);
  EXPECT_DOUBLE_EQ(gross[0].outstanding, 40);
  // The history rows of what is fulfilled.
  EXPECT_STREQ(currency[1].key1, "7000            2PO00000001   3     0     2");
  EXPECT_STREQ(currency[1].type, "G");  // more received than invoiced
  EXPECT_DOUBLE_EQ(currency[1].value, -20);
  EXPECT_STREQ(currency[1].reference, "CONV      ");
  EXPECT_STREQ(gross[1].key1, "7000            2PO00000001   3     0     2");
  // The gross table's history row has type "A" because it stands for the invoiced part, and its
  // amount is the 10.00 invoiced, not the 20.00 received.
  EXPECT_STREQ(gross[1].type, "A");
  EXPECT_DOUBLE_EQ(gross[1].value, -10);
  EXPECT_STREQ(gross[1].reference, "CONV      ");

  // A coding line of 10.00 on a line of 50.00 takes a fifth of what is
  // fulfilled; the rest raises its commitment's value, not its outstanding.
  line = order_line(2);
  line.stock_qty_outstanding = 10;
  line.unit_price = 5;
  line.qty_received = 4;
  line.qty_invoiced = 2;
  line.quantity_229 = 4;
  line.quantity_237 = 2;
  EXPECT_TRUE(commit_order_line(&header, &line, nullptr, 1, ""));
  currency = rows_of(company, "nlcohis.m");
  gross = rows_of(company, "nlcohisg.m");
  ASSERT_EQ(currency.size(), 4u);
  EXPECT_STREQ(currency[0].key1, "6000            2PO00000001   2     0     1");
  // The coding line has 10.00 of the line's 50.00, so it takes a fifth of the 20.00 received:
  // 4.00, which leaves 6.00 outstanding.
  EXPECT_DOUBLE_EQ(currency[0].outstanding, 6);
  EXPECT_DOUBLE_EQ(currency[0].value, 26);  // 10.00 and the 16.00 left over
  // In the gross table a fifth of the 10.00 invoiced is 2.00, leaving 8.00 outstanding. The other
  // 8.00 is added to the value, which makes it 18.00.
  EXPECT_DOUBLE_EQ(gross[0].outstanding, 8);
  EXPECT_DOUBLE_EQ(gross[0].value, 18);
  // Nothing fulfilled: the outstanding value is never below 0 either way.
}

// Requisition RQ00000001: P, comment "dr", another comment, S; RQ00000002
// of comments only. Codings of the lines as order PO00000009's lines 10 to
// 12, and of requisition line 1 itself.
constexpr const char* requisitions = R"(row
  type "O"
  reference "PO00000009  10"
  sequence "000000"
  nominal_code "4000"
  value 1.0
row
  type "O"
  reference "PO00000009  11"
  sequence "000000"
  nominal_code "4100"
  value 2.0
row
  type "O"
  reference "PO00000009  12"
  sequence "000000"
  nominal_code "4200"
  value 3.0
row
  type "R"
  reference "RQ00000001   1"
  sequence "000000"
  nominal_code "4300"
  value 4.0
table poreqd.m
row
  requisition_number "RQ00000001"
  line_number "   1"
  15 "P"
row
  requisition_number "RQ00000001"
  line_number "   2"
  15 "C"
  warehouse "dr"
row
  requisition_number "RQ00000001"
  line_number "   3"
  15 "C"
  warehouse "xx"
row
  requisition_number "RQ00000001"
  line_number "   4"
  15 "S"
row
  requisition_number "RQ00000002"
  line_number "   1"
  15 "C"
)";

// The requisition number goes at offset 9 and the number of the order it is raised as at offset
// 40. The bytes between are zero, so the length is passed explicitly; otherwise the string would
// end at once.
std::string requisition_header(const char* number) {
  char header[595] = {};
  std::memcpy(header + 9, number, 10);
  std::memcpy(header + 40, "PO00000009", 10);
  return std::string(header, sizeof header);
}

TEST(DocumentCommitments, RequisitionsRaisedAsOrdersAndRemoved) {
  fixture::RunCompany company(document_commitments_company_text(requisitions), "po_commit_requisition", {"DA0269"});
  std::string header = requisition_header("RQ00000001");
  EXPECT_EQ(commit_requisition('O', header.data(), 10, "STAMP", 0), 1);
  // P is line 10, the "dr" comment takes no number, the other comment 11, S 12.
  EXPECT_EQ(keys_of(company, "nlcohis.m"),
            (std::vector<std::string>{"4000            2PO00000009  10     0     1",
                                      "4200            2PO00000009  12     0     1"}));
  EXPECT_EQ(std::string(rows_of(company, "nlcohis.m")[0].key4), "RQ00000001   14000                 0     1");
  EXPECT_EQ(header.substr(407, 10), "STAMP     ");
  int day = 0;
  // Copied byte by byte because offset 550 is not aligned for an int, so reading it through a
  // pointer would be undefined.
  std::memcpy(&day, header.data() + 550, sizeof day);
  EXPECT_GT(day, 0);
  EXPECT_EQ(commit_requisition('R', header.data(), 0, "", 0), 1);
  EXPECT_EQ(rows_of(company, "nlcohis.m").size(), 3u);
  // Removing the requisition keeps the order rows that name it in key 4.
  EXPECT_TRUE(uncommit_requisition(header.c_str()));
  EXPECT_EQ(keys_of(company, "nlcohis.m"),
            (std::vector<std::string>{"4000            2PO00000009  10     0     1",
                                      "4200            2PO00000009  12     0     1"}));
  // Only comments: nothing raised, the header stamped all the same.
  std::string comments = requisition_header("RQ00000002");
  EXPECT_EQ(commit_requisition('R', comments.data(), 0, "ONLY", 0), 1);
  EXPECT_EQ(rows_of(company, "nlcohis.m").size(), 2u);
  EXPECT_EQ(comments.substr(407, 4), "ONLY");
}

TEST(DocumentCommitments, TheVoteLedgersCopies) {
  fixture::RunCompany company(document_commitments_company_text(R"(system VL_INSTAL "YES"
system VLFILESDD "vl/"
system GCFILESDD "gc/"
system VLMAPPLAN "PL1"
system VLMAPCODE "MC1"
system VLMAPCOMP "CO1"
table gclist.m
row
  plan "PL1"
  map_code "MC1"
  company "CO1"
  account "4000-100"
  vote_code "V100"
table gcmaph.m
row
  code "MC1"
  default_code "VDEF"
)"),
                              "po_commit_vote", {"DA0269"});
  // The vote ledger's table lies in its own folder, and both must be there before the line is
  // raised.
  std::filesystem::create_directory(company.file("vl"));
  ASSERT_EQ(dictionary::create_table("nlcohis", company.file("vl/nlcohis.m").c_str()), 0);
  const pohead_rec header = order_header();
  const podet_rec line = order_line(1);
  EXPECT_TRUE(commit_order_line(&header, &line, nullptr, 0, ""));
  const auto votes = fixture::rows_of<nlcohis_rec>(company.file("vl/nlcohis.m"));
  ASSERT_EQ(votes.size(), 2u);
  // The nominal code is replaced by its vote code and the rest of the key stays. 4000-100 is
  // listed in gclist.m and becomes V100; 5000 is not listed, so its row takes the default code
  // VDEF.
  EXPECT_STREQ(votes[0].key1, "V100            2PO00000001   1     0     1");
  EXPECT_EQ(std::string(votes[0].key2), "PO00000001   1V100" + std::string(12, ' ') + "     0     1");
  EXPECT_STREQ(votes[1].key1, "VDEF            2PO00000001   1     1     1");
  EXPECT_DOUBLE_EQ(votes[1].value, 40);
  EXPECT_EQ(rows_of(company, "nlcohis.m").size(), 2u);
  // One removal clears both ledgers, so no vote copy outlives the nominal row it was made from.
  EXPECT_TRUE(uncommit_order(&header));
  EXPECT_TRUE(fixture::rows_of<nlcohis_rec>(company.file("vl/nlcohis.m")).empty());
}

TEST(DocumentCommitments, AKeyTakenMeanwhileTakesTheNextHistory) {
  fixture::RunCompany company(document_commitments_company_text(), "po_commit_taken", {"DA0269"});
  const pohead_rec header = order_header();
  const podet_rec line = order_line(2);
  EXPECT_TRUE(commit_order_line(&header, &line, nullptr, 0, ""));  // history 1 of 6000
  // The posting's handle does not see the raised row, as when another
  // posting writes it between the search for the next key and the write.
  const int currency = dbi_open(company.file("nl/nlcohis.m").c_str(), 1, 0, 0);
  const int codings = dbi_open(company.file("po/ponlcode.m").c_str(), 0, 0, 0);
  // The filter lets this handle see only types from "D" to "Z", and the raised commitment has type
  // "C". The search for the next key therefore finds no history and proposes 1, which the write
  // then finds taken.
  ASSERT_EQ(set_range_filter(currency, "type", "D", "Z"), 0);
  char tagged_header[tagged_header_size] = {}, tagged_line[tagged_line_size] = {};
  tag_document('O', &header, sizeof header, tagged_header);
  tag_document('O', &line, sizeof line, tagged_line);
  const char no_link[38] = {};
  char key[commitment_key_length + 1] = {};
  commit_document_line('O', tagged_header, tagged_line, 0, no_link, codings, currency, -1, -1, 0, key, "");
  dbi_close(currency, 0);
  dbi_close(codings, 0);
  // The earlier row is neither overwritten nor reported as a failure; the second posting moves on
  // to history 2.
  EXPECT_EQ(keys_of(company, "nlcohis.m"),
            (std::vector<std::string>{"6000            2PO00000001   2     0     1",
                                      "6000            2PO00000001   2     0     2"}));
}

// A line raised through handles its caller opened: a table the settings
// keep, or the coding lines' table, whose handle did not open fails the
// posting, never passes for done with rows missing.
TEST(DocumentCommitments, ALineWhoseKeptTableDidNotOpenIsNotRaised) {
  const struct {
    const char* what;
    const char* settings;
    std::vector<std::string> switches;
    // The gross case needs DA0585 and both settings: without NLCOMMCURR the currency table would
    // not be kept, and the missing gross handle would not be the only thing tested.
    bool currency, gross, codings;  // which handles opened (the vote ledger's never)
  } cases[] = {
      {"currency table", "", {"DA0269"}, false, false, true},
      {"gross table", "system NLCOMMCURR \"YES\"\nsystem NLCOMMGRS \"YES\"\n", {"DA0269", "DA0585"}, true, false,
       true},
      {"vote ledger", "system VL_INSTAL \"YES\"\n", {"DA0269"}, true, false, true},
      {"coding lines", "", {"DA0269"}, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::RunCompany company(document_commitments_company_text(c.settings), "po_commit_unopened", c.switches);
    const pohead_rec header = order_header();
    const podet_rec line = order_line(1);
    const auto opened = [&](bool open, const char* table) {
      return open ? dbi_open(company.file(std::string("nl/") + table).c_str(), 1, 0, 0) : -1;
    };
    // -1 stands for a table that did not open, the same value a caller passes for a table it does
    // not keep. The posting has to tell the two apart by looking at the settings.
    const int currency = opened(c.currency, "nlcohis.m"), gross = opened(c.gross, "nlcohisg.m");
    const int codings = c.codings ? dbi_open(company.file("po/ponlcode.m").c_str(), 0, 0, 0) : -1;
    char tagged_header[tagged_header_size] = {}, tagged_line[tagged_line_size] = {};
    tag_document('O', &header, sizeof header, tagged_header);
    tag_document('O', &line, sizeof line, tagged_line);
    const char no_link[38] = {};
    char key[commitment_key_length + 1] = {};
    bool raised = false;
    {
      // A failure inside the line's posting reaches the caller through end(), so the line must be
      // posted within a document. The block ends the document before the handles it used are
      // closed.
      commitment_document document("raising a line");
      commit_document_line('O', tagged_header, tagged_line, 0, no_link, codings, currency, -1, gross, 0, key, "");
      raised = document.end();
    }
    for (int handle : {currency, gross, codings})
      if (handle >= 0) dbi_close(handle, 0);
    EXPECT_FALSE(raised);
    // In the gross and vote ledger cases the currency table was open and could have taken rows.
    // Finding it empty shows that the line is refused as a whole and not raised in just the tables
    // that opened.
    EXPECT_TRUE(rows_of(company, "nlcohis.m").empty());
    EXPECT_TRUE(rows_of(company, "nlcohisg.m").empty());
  }
}

}  // namespace
