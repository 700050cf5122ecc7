// The program "order_enquiry" run from keystroke scripts: an order shown
// directly and printed, the order runs by order number, customer and
// product, the pages of lines and the order lists with their print.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "src/audit/tests/audit_company.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderentry/tests/enquiry_company.h"
#include "tools/program_run.h"

namespace {

using enquiry_company::Header;
using enquiry_company::Line;

// The argument is pasted unquoted into the command, so a test that wants it empty passes the two
// quote characters themselves. Each run gets the same CYCLOR_NOW, which keeps the clock of the
// machine out of the results.
fixture::ProgramRun order_enquiry_program_enquiry(const fixture::RunCompany& company, const std::string& argument, const std::string& keys) {
  return fixture::run_suite(company.path(), "op:order_enquiry " + argument, keys, "CYCLOR_NOW='2025-03-01 10:00:00'");
}

bool order_enquiry_program_shows(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Counts by restarting the search one character after each hit, so overlapping hits count too:
// "aa" is found twice in "aaa". The texts counted in these tests cannot overlap themselves.
std::size_t order_enquiry_program_count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The screens of a capture, one text each.
std::vector<std::string> screens(const std::string& capture) {
  std::vector<std::string> parts;
  // Text ahead of the first marker is dropped, and a capture without a marker gives an empty
  // vector.
  std::size_t at = capture.find("--- ");
  while (at != std::string::npos) {
    // After the first screen a marker counts at the start of a line alone, so dashes inside a
    // screen line do not split it.
    const std::size_t next = capture.find("\n--- ", at + 1);
    // The newline before the next marker stays with the current screen. In "--- a\nx\n--- b" the
    // next marker is found at 7, so the first part is the 8 characters up to and including that
    // newline, and the second starts at 8.
    parts.push_back(capture.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at));
    at = next == std::string::npos ? next : next + 1;
  }
  return parts;
}

// Customer C1 owns the first and the third order, with the order of C2 between them, so a run by
// customer and a run by order number give different sequences.
const std::vector<Header> order_enquiry_program_two_customers = {
    {"000041", "C1", "ALPHA1", "1"}, {"000042", "C2", "ALPHA2", "5"}, {"000043", "C1", "ALPHA1", "5"}};
// The last figure is the value of the whole line, not a price: 000041 has quantity 2 and counts as
// 20 in the customer total. 000043 has product P1 on two lines around a comment line, which the
// print count and the product run both depend on.
const std::vector<Line> order_enquiry_program_their_lines = {{"000041", 1, "P", "P2", 2, 20},
                                       {"000042", 1, "P", "P3", 1, 7},
                                       {"000043", 1, "P", "P1", 5, 50},
                                       {"000043", 2, "C", "Leave at the door", 0, 0},
                                       {"000043", 3, "P", "P1", 1, 10}};

}  // namespace

TEST(OrderEnquiryProgram, DirectOrderIsShownAndPrinted) {
  const fixture::RunCompany company(enquiry_company::company_text(order_enquiry_program_two_customers, order_enquiry_program_their_lines), "enq-direct");
  // F10 prints the order shown and F1 leaves it; the one spool expected below comes from that F10.
  const fixture::ProgramRun run = order_enquiry_program_enquiry(company, "000043", "<F10>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(order_enquiry_program_shows(run.capture, "Awaiting despatch")) << run.capture;
  EXPECT_TRUE(order_enquiry_program_shows(run.capture, "   1 01 P1")) << run.capture;
  EXPECT_TRUE(order_enquiry_program_shows(run.capture, "Leave at the door")) << run.capture;
  const std::vector<std::string> spools = audit_test::spool_texts(company.path());
  // A fatal check, because the lines below index the first spool.
  ASSERT_EQ(spools.size(), 1u) << run.output;
  EXPECT_TRUE(order_enquiry_program_shows(spools[0], "Order: 000043")) << spools[0];
  // Both product lines must be printed; the comment line between them carries no product and adds
  // nothing to the count.
  EXPECT_EQ(order_enquiry_program_count_of(spools[0], "01 P1"), 2u) << spools[0];
  EXPECT_TRUE(order_enquiry_program_shows(spools[0], "5.00")) << spools[0];
}

TEST(OrderEnquiryProgram, DirectOrderNotOnFileIsReportedWithoutLegend) {
  const fixture::RunCompany company(enquiry_company::company_text(order_enquiry_program_two_customers, order_enquiry_program_their_lines), "enq-missing");
  const fixture::ProgramRun run = order_enquiry_program_enquiry(company, "000099", "<ENTER>\n");
  // An order named on the command line that is not on file ends the program with status 2, whereas
  // a key not found at the prompt, as in the "beyond" case further down, still ends with 0.
  EXPECT_EQ(run.status, 2) << run.output << run.capture;
  EXPECT_TRUE(order_enquiry_program_shows(run.capture, "No record for Order number 000099")) << run.capture;
  EXPECT_FALSE(order_enquiry_program_shows(run.capture, "Awaiting despatch")) << run.capture;
}

TEST(OrderEnquiryProgram, CustomerListTotalsOpenOrdersAndPrints) {
  // Works on copies, because the shared orders serve the other tests and must keep their two
  // orders for C1.
  std::vector<Header> headers = order_enquiry_program_two_customers;
  headers.push_back({"000044", "C1", "ALPHA1", "9"});
  headers.push_back({"000045", "C1", "ALPHA1", "C"});
  std::vector<Line> lines = order_enquiry_program_their_lines;
  // The values 100 and 1000 make a wrongly included order visible in the total: it would read 180,
  // 1080 or 1180 instead of 80.
  lines.push_back({"000044", 1, "P", "P1", 1, 100});
  lines.push_back({"000045", 1, "P", "P1", 1, 1000});
  const fixture::RunCompany company(enquiry_company::company_text(headers, lines), "enq-cust-list");
  // Two DOWN keys and F9 choose the enquiry by customer, F7 opens the list for the typed C1 and
  // F10 prints it.
  const fixture::ProgramRun run = order_enquiry_program_enquiry(company, "\"\"", "<DOWN><DOWN><F9>\nC1<F7>\n<F10>\n<F1>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(order_enquiry_program_shows(run.capture, "Value  80.00")) << run.capture;  // 20 + 60: the deleted and consolidated not
  EXPECT_TRUE(order_enquiry_program_shows(run.capture, "000044")) << run.capture;
  EXPECT_TRUE(order_enquiry_program_shows(run.capture, "000045")) << run.capture;
  EXPECT_TRUE(order_enquiry_program_shows(run.capture, "Deleted")) << run.capture;
  const std::vector<std::string> spools = audit_test::spool_texts(company.path());
  ASSERT_EQ(spools.size(), 1u) << run.output;
  EXPECT_TRUE(order_enquiry_program_shows(spools[0], "Orders of customer C1")) << spools[0];
  // The print has a row for each of the four orders of C1, including the two left out of the
  // total. The leading newline restricts the count to rows that begin with an order number; 000042
  // belongs to C2 and would make it five.
  EXPECT_EQ(order_enquiry_program_count_of(spools[0], "\n0000"), 4u) << spools[0];
}

TEST(OrderEnquiryProgram, OrderRunsByModeAndTheirKeyChanges) {
  const fixture::RunCompany company(enquiry_company::company_text(order_enquiry_program_two_customers, order_enquiry_program_their_lines), "enq-runs");
  // A case gives the keys and what must come of them. The order numbers are written one after
  // another without a separator, six characters each.
  struct Case {
    const char* name;
    const char* keys;
    const char* orders;  // the orders shown, in turn
    int key_changes;
    bool key_not_found;
  };
  const Case cases[] = {
      // Empty customer key: from the first customer, a prompt at each change.
      {"customer", "<DOWN><DOWN><F9>\n<F9>\n<F9>\n<F9>\n<F9>\n<F9>\n<ENTER>\n<F1>\n<F1>\n", "000041000043000042", 1,
       false},
      // Order numbers follow one another without a prompt.
      {"order", "<F9>\n<F9>\n<F9>\n<F9>\n<F9>\n<ENTER>\n<F1>\n<F1>\n", "000041000042000043", 0, false},
      // A number beyond the last, answered with F9, starts at the first order.
      {"beyond", "<F9>\n000099<F9>\n<F9>\n<F1>\n<F1>\n<F1>\n", "000041", 0, true},
      // A product with two lines on one order shows that order once.
      {"product", "<DOWN><DOWN><DOWN><F9>\nP1<F9>\n<F9>\n<F1>\n<F1>\n<F1>\n", "000043", 1, false},
  };
  for (const Case& c : cases) {
    // Puts the case name into the failure messages, as the expectations are the same lines for
    // each case.
    SCOPED_TRACE(c.name);
    const fixture::ProgramRun run = order_enquiry_program_enquiry(company, "\"\"", c.keys);
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    std::string shown;
    // The screens that wait with GETKEY are the ones showing an order. The number follows the
    // eight characters of " Order  ", so the six characters from there are taken; the label has to
    // be present on such a screen.
    for (const std::string& screen : screens(run.capture))
      if (order_enquiry_program_shows(screen, "GETKEY")) shown += screen.substr(screen.find(" Order  ") + 8, 6);
    // One comparison covers which orders were shown, their sequence and repeats: 000043 shown
    // twice for its two P1 lines would give twelve characters instead of six.
    EXPECT_EQ(shown, c.orders) << run.capture;
    // Counts the prompts for a new key. The product case expects one although it shows a single
    // order, because the F9 after that order already moves on from P1.
    EXPECT_EQ(order_enquiry_program_count_of(run.capture, " changes to "), static_cast<std::size_t>(c.key_changes)) << run.capture;
    EXPECT_EQ(order_enquiry_program_shows(run.capture, "No record for"), c.key_not_found) << run.capture;
  }
}

TEST(OrderEnquiryProgram, PagesKeepTheOrderDiscountFigureAndLineShares) {
  // Lines 1 to 11 of 10.00 in display order (opdeth.m); line 4 is gone
  // from opdet.m. One stored order charge of 2.50 of scheme AAAA, shared
  // by line value: 0.25 a line.
  std::vector<Header> headers = {{"000050", "C1", "ALPHA1", "5", -5.0}};
  std::vector<Line> lines;
  std::string charges = "table opdeth.m\n";
  // Each of the eleven numbers gets a display row, but number 4 gets no detail line, so ten lines
  // remain: ten shares of 0.25 make up the 2.50.
  for (int n = 1; n <= 11; ++n) {
    if (n != 4) lines.push_back({"000050", n, "P", "P1", 1, 10});
    // The line key and the display key are the same here, so the display sequence equals the line
    // sequence.
    charges += "row\nline_key \"" + opdet_key("000050", n) + "\"\ndisplay_key \"" + opdet_key("000050", n) + "\"\n";
  }
  charges += "table cgchgsch.m\nrow\n0 \"AAAA\"\n21 \"DISC\"\n62 \"O\"\n64 \"N\"\n";
  charges += "table cgchcode.m\nrow\ncharge_code \"AAAA0001\"\nsplit_discount \"Y\"\ntable cgrepos.m\n";
  charges += "row\nrepos_key2 \"201501AAAA0001AAAA0001\"\nrepos_key3 \"OPORD000050";
  // The blanks pad the key to a fixed position: 11 characters of "OPORD000050" and 34 blanks put
  // the scheme at the 46th character.
  charges += std::string(34, ' ') + "AAAA\"\nline_order \"O\"\ncharge_type \"AMT\"\ntran_curr_value 2.5\n";
  struct Case {
    std::vector<std::string> features;
    const char* discount;
  };
  // Same order and charge in both cases; the features alone decide whether the lines' shares are
  // added to the header's figure: -5.00 + 10 x 0.25 = -2.50.
  const Case cases[] = {
      {{"DA0514"}, "Disc  -5.00"},            // the header's: the lines carry the charges
      {{"DA0514", "DA0864"}, "Disc  -2.50"},  // -5.00 plus the lines' shares, once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.discount);
    const fixture::RunCompany company(enquiry_company::company_text(headers, lines, charges), "enq-pages", c.features);
    // Two F6 keys give three screens: page 1, page 2, and page 1 again, because F6 on the last
    // page wraps round.
    const fixture::ProgramRun run = order_enquiry_program_enquiry(company, "000050", "<F6>\n<F6>\n<F1>\n");
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    std::vector<std::string> order_screens;
    for (const std::string& screen : screens(run.capture))
      if (order_enquiry_program_shows(screen, "GETKEY")) order_screens.push_back(screen);
    // Fatal, since the loop and the checks after it index three screens.
    ASSERT_EQ(order_screens.size(), 3u) << run.capture;
    const char* pages[] = {"Page 1 of 2", "Page 2 of 2", "Page 1 of 2"};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(order_enquiry_program_shows(order_screens[i], pages[i])) << order_screens[i];
      // Checked on each page, because the figure belongs to the whole order. Shares added again at
      // every page change would make it drift on the second and third screens.
      EXPECT_TRUE(order_enquiry_program_shows(order_screens[i], c.discount)) << order_screens[i];
      EXPECT_TRUE(order_enquiry_program_shows(order_screens[i], "9.75")) << order_screens[i];  // each line less its share
    }
    EXPECT_FALSE(order_enquiry_program_shows(order_screens[0], "   4 01 P1")) << order_screens[0];
    EXPECT_TRUE(order_enquiry_program_shows(order_screens[0], "   9 01 P1")) << order_screens[0];
    EXPECT_TRUE(order_enquiry_program_shows(order_screens[1], "  10 01 P1") && order_enquiry_program_shows(order_screens[1], "  11 01 P1")) << order_screens[1];
    EXPECT_FALSE(order_enquiry_program_shows(order_screens[1], "   1 01 P1")) << order_screens[1];
    EXPECT_TRUE(order_enquiry_program_shows(order_screens[2], "   1 01 P1")) << order_screens[2];
  }
}

TEST(OrderEnquiryProgram, ListPagesByIndexAndCreditNotesNegative) {
  std::vector<Header> headers;
  std::vector<Line> lines;
  // Static storage keeps the numbers valid for as long as the headers and lines may refer to them.
  // Seven characters hold the six digits and the terminator.
  static char numbers[11][7];
  for (int n = 0; n < 10; ++n) {
    // Gives 000100 to 000109, ten orders that sort before the credit note and leave it for the
    // second page.
    std::snprintf(numbers[n], sizeof numbers[n], "0001%02d", n);
    headers.push_back({numbers[n], "C2", "ALPHA2", "1"});
    lines.push_back({numbers[n], 1, "P", "P1", 1, 10});
  }
  headers.push_back({"CN0001", "C2", "ALPHA2", "7"});
  // The value is stored as a positive 30; the sign comes from the document being a credit note,
  // which the total and the row on page 2 both have to respect.
  lines.push_back({"CN0001", 1, "P", "P1", 1, 30});
  const fixture::RunCompany company(enquiry_company::company_text(headers, lines), "enq-list-pages");
  // The first F7 opens the list of C2, the second asks for a page, and 2 with F9 goes there. F6
  // then wraps to page 1 and the next F9 runs into the end of the list.
  const fixture::ProgramRun run =
      order_enquiry_program_enquiry(company, "\"\"", "<DOWN><DOWN><F9>\nC2<F7>\n<F7>\n2<F9>\n<F6>\n<F9>\n<ENTER>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  std::vector<std::string> list_screens;
  // Both words are needed: GETFIELD marks a screen waiting for input, and "Page " picks out those
  // that show the list.
  for (const std::string& screen : screens(run.capture))
    if (order_enquiry_program_shows(screen, "GETFIELD") && order_enquiry_program_shows(screen, "Page ")) list_screens.push_back(screen);
  // A minimum rather than an exact count, so the checks take the first screen and then count from
  // the end: the last is page 1 after F6, the one before it page 2.
  ASSERT_GE(list_screens.size(), 3u) << run.capture;
  EXPECT_TRUE(order_enquiry_program_shows(list_screens[0], "Page 1 of 2") && order_enquiry_program_shows(list_screens[0], "000109")) << list_screens[0];
  EXPECT_TRUE(order_enquiry_program_shows(list_screens[0], "Value  70.00")) << list_screens[0];  // 10 x 10 less the credit note
  // Page 2 by the page index: the credit note alone, negative.
  const std::string& page_2 = list_screens[list_screens.size() - 2];
  EXPECT_TRUE(order_enquiry_program_shows(page_2, "Page 2 of 2") && order_enquiry_program_shows(page_2, "CN0001")) << page_2;
  EXPECT_TRUE(order_enquiry_program_shows(page_2, "-30.00") && order_enquiry_program_shows(page_2, "Credit note")) << page_2;
  // 000109 was on page 1, so finding it here would mean that the pages overlap or that the index
  // did not move the list.
  EXPECT_FALSE(order_enquiry_program_shows(page_2, "000109")) << page_2;
  // F6 on the last page shows the first; F9 after the last group ends at once.
  EXPECT_TRUE(order_enquiry_program_shows(list_screens.back(), "Page 1 of 2")) << list_screens.back();
  EXPECT_EQ(order_enquiry_program_count_of(run.capture, "End of list"), 1u) << run.capture;
}

TEST(OrderEnquiryProgram, PrintOfAForwardOrderWithItsTexts) {
  std::string texts = "table ophtxt.m\n";
  const char* rows[][3] = {
      {"  1", "d", "Deliver before noon"}, {"  2", "x", "Internal remark"}, {"  3", "", "Fragile"},
      {"  4", "d ", "Ring the bell"}};  // a code as the two-character field holds it
  // The four rows cover the choice by print code: "d", "d " and an empty code are printed, "x" is
  // not. The line numbers are padded to three characters.
  for (const auto& row : rows)
    texts += std::string("row\nowner_key \"000041\"\nline_number \"") + row[0] + "\"\nprint_code \"" + row[1] +
             "\"\ntext \"" + row[2] + "\"\n";
  texts += "table opihtxt.m\ntable opxtxt.m\nrow\nowner_key \"" + opdet_key("000041", 1) +
           "\"\nline_number \"  1\"\ntext \"Keep dry\"\n";
  const fixture::RunCompany company(enquiry_company::company_text(order_enquiry_program_two_customers, order_enquiry_program_their_lines, texts), "enq-print",
                                    std::vector<std::string>{"DA0720"});
  const fixture::ProgramRun run = order_enquiry_program_enquiry(company, "000041", "<F10>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<std::string> spools = audit_test::spool_texts(company.path());
  ASSERT_EQ(spools.size(), 1u) << run.output;
  const std::string& spool = spools[0];
  EXPECT_TRUE(order_enquiry_program_shows(spool, "Deliver before noon")) << spool;
  EXPECT_TRUE(order_enquiry_program_shows(spool, "Fragile")) << spool;
  EXPECT_TRUE(order_enquiry_program_shows(spool, "Ring the bell")) << spool;
  EXPECT_FALSE(order_enquiry_program_shows(spool, "Internal remark")) << spool;
  EXPECT_TRUE(order_enquiry_program_shows(spool, "Keep dry")) << spool;
  // A forward order: ordered 2, nothing allocated or despatched printed.
  EXPECT_TRUE(order_enquiry_program_shows(spool, "01 P2                           2.00         0.00 EACH")) << spool;
}

namespace {

// A table of an archive set at the path, holding the live table's rows.
void copy_to_archive(int file, const char* table, std::size_t size, const std::string& path) {
  // The checks that end a function on failure need a function without a result. They leave this
  // helper but not the test that called it.
  ASSERT_EQ(dictionary::create_table(table, path.c_str()), 0) << path;
  int handle = -1;
  ASSERT_GE(AOpen(path.c_str(), table, 2, &handle, 0, 0), 0) << path;
  // Starts from an empty key: "F" reads the first row and "N" each following one, until a read
  // gives zero. An empty live table therefore yields an empty archive table.
  char key[121] = "";
  // The row is carried as raw bytes, so the size has to be that of the table's own record
  // structure; the same size is used again for the write.
  std::vector<char> row(size);
  for (bool read = FileRead(file, 2, "F", 1, key, 0, row.data(), 0); read;
       read = FileRead(file, 2, "N", 1, key, 0, row.data(), 0))
    ASSERT_GE(AWrite(handle, row.data(), static_cast<int>(size), 0), 0);
  dbi_close(handle, 0);
}

}  // namespace

TEST(OrderEnquiryProgram, ArchiveSetIsReadInsteadOfTheLiveTables) {
  struct Case {
    const char* set;
    bool shown;
  };
  // Both sets receive the same tables in the same way, so the name alone, here one with a blank in
  // it, decides whether the set is shown.
  for (const Case& c : {Case{"JAN25", true}, Case{"J N", false}}) {
    SCOPED_TRACE(c.set);
    const std::string keys =
        std::string("system OPARCHIVE \"YES\"\nsystem OPARCHDD \"arch\"\nsystem OPARCHSET \"") + c.set + "\"\n";
    const fixture::RunCompany company(enquiry_company::company_text(order_enquiry_program_two_customers, order_enquiry_program_their_lines, keys), "enq-archive");
    // The set holds the tables as they are now; the live order then goes.
    std::filesystem::create_directories(company.file("arch"));
    // The files of a set are named by the set followed by two letters: "ao" takes the order
    // headers and "al" the lines.
    copy_to_archive(ophead_file, "sop_order_header", sizeof(ophead_rec),
                    company.file("arch/" + std::string(c.set) + "ao"));
    copy_to_archive(opdet_file, "sop_order_detail", sizeof(opdet_rec),
                    company.file("arch/" + std::string(c.set) + "al"));
    // The third file of the set is merely created, without any content.
    std::ofstream(company.file("arch/" + std::string(c.set) + "at")) << "";
    // The order number is padded with blanks to ten characters for the read by exact key.
    char key[121] = "000043    ";
    ophead_rec header{};
    ASSERT_EQ(FileRead(ophead_file, 2, "D", 1, key, 1, &header, 0), 1);
    // FileDelete is given no key: it removes the row that the read before it has made current.
    // With the header gone from the live table, 000043 can be shown below only from the archive.
    ASSERT_EQ(FileDelete(ophead_file, 2), 1);
    // Closes the tables in this process before the program is started on the same company and
    // opens them for itself.
    FileCloseAll();
    const fixture::ProgramRun run =
        order_enquiry_program_enquiry(company, "ARCHIVE", c.shown ? "<F9>\n000043<F9>\n<F1>\n<F1>\n<F1>\n" : "<ENTER>\n");
    // A set that cannot be shown is answered with a message and is not an error: the status is 0
    // in both cases.
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_EQ(order_enquiry_program_shows(run.capture, "Archive set      "), c.shown) << run.capture;  // the heading
    EXPECT_EQ(order_enquiry_program_shows(run.capture, " Order  000043      Awaiting despatch"), c.shown) << run.capture;
    EXPECT_EQ(order_enquiry_program_shows(run.capture, "cannot be shown"), !c.shown) << run.capture;
  }
}

// F2 on a back-to-back order ("y", before despatch) is offered on the live
// order but not on its archived copy.
TEST(OrderEnquiryProgram, PurchaseOrdersOfALiveBackToBackOrderOnly) {
  const std::string keys = "system OPARCHIVE \"YES\"\nsystem OPARCHDD \"arch\"\nsystem OPARCHSET \"JAN25\"\n";
  const fixture::RunCompany company(enquiry_company::company_text(order_enquiry_program_two_customers, order_enquiry_program_their_lines, keys), "enq-b2b");
  char key[121] = "000041    ";
  ophead_rec header{};
  ASSERT_EQ(FileRead(ophead_file, 2, "D", 1, key, 1, &header, 0), 1);
  // Set before the tables are copied, so the archived header carries the same mark. The missing F2
  // further down is then due to the archive and not to a difference in the order.
  header.back_to_back[0] = 'y';
  // Like the delete, the rewrite applies to the row just read, and it stores the whole record, so
  // the other fields go back as they were read.
  ASSERT_EQ(FileRewrite(ophead_file, 2, &header), 1);
  std::filesystem::create_directories(company.file("arch"));
  copy_to_archive(ophead_file, "sop_order_header", sizeof(ophead_rec), company.file("arch/JAN25ao"));
  copy_to_archive(opdet_file, "sop_order_detail", sizeof(opdet_rec), company.file("arch/JAN25al"));
  std::ofstream(company.file("arch/JAN25at")) << "";
  FileCloseAll();
  const fixture::ProgramRun live = order_enquiry_program_enquiry(company, "000041", "<F1>\n");
  EXPECT_EQ(live.status, 0) << live.output << live.capture;
  EXPECT_TRUE(order_enquiry_program_shows(live.capture, "F2 Purchase orders")) << live.capture;
  const fixture::ProgramRun archived = order_enquiry_program_enquiry(company, "ARCHIVE", "<F9>\n000041<F9>\n<F1>\n<F1>\n<F1>\n");
  EXPECT_EQ(archived.status, 0) << archived.output << archived.capture;
  // Shows that the archived order was really reached; without this the missing F2 would prove
  // nothing.
  EXPECT_TRUE(order_enquiry_program_shows(archived.capture, " Order  000041")) << archived.capture;
  EXPECT_FALSE(order_enquiry_program_shows(archived.capture, "F2 Purchase orders")) << archived.capture;
}

TEST(OrderEnquiryProgram, F12AlternatesTheLinesAndTheirAnalysisCode) {
  // The feature brings in the F12 view; the additional table is there but has no rows.
  const fixture::RunCompany company(enquiry_company::company_text(order_enquiry_program_two_customers, order_enquiry_program_their_lines, "table opxtxt.m\n"),
                                    "enq-toggle", std::vector<std::string>{"DA0730"});
  {
    // Analysis code 1 of the first line of 000043.
    char key[121];
    std::snprintf(key, sizeof key, "%s", opdet_key("000043", 1).c_str());
    opdet_rec line{};
    // Reads the full record first, so that the rewrite changes the analysis code and keeps the
    // rest of the line.
    ASSERT_EQ(FileRead(opdet_file, 2, "D", 1, key, 1, &line, 0), 1);
    std::snprintf(line.analysis_code_1, sizeof line.analysis_code_1, "AC1");
    ASSERT_EQ(FileRewrite(opdet_file, 2, &line), 1);
    FileCloseAll();
  }
  const fixture::ProgramRun run = order_enquiry_program_enquiry(company, "000043", "<F12>\n<F12>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  std::vector<std::string> order_screens;
  for (const std::string& screen : screens(run.capture))
    if (order_enquiry_program_shows(screen, "GETKEY")) order_screens.push_back(screen);
  // One screen for the start and one for each F12: lines, analysis codes, lines again.
  ASSERT_EQ(order_screens.size(), 3u) << run.capture;
  EXPECT_TRUE(order_enquiry_program_shows(order_screens[0], "F12 Analysis code")) << order_screens[0];
  EXPECT_TRUE(order_enquiry_program_shows(order_screens[1], "Analysis code 1")) << order_screens[1];
  EXPECT_TRUE(order_enquiry_program_shows(order_screens[1], "01 P1               AC1")) << order_screens[1];
  EXPECT_FALSE(order_enquiry_program_shows(order_screens[1], "50.00")) << order_screens[1];
  EXPECT_TRUE(order_enquiry_program_shows(order_screens[2], "   1 01 P1")) << order_screens[2];
  EXPECT_TRUE(order_enquiry_program_shows(order_screens[2], "50.00")) << order_screens[2];
}

// The key loop of an order ends after a thousand page changes; a toggled
// view ends with it, so the next order shows its normal lines.
TEST(OrderEnquiryProgram, TheLimitOfPageChangesEndsAToggledView) {
  const fixture::RunCompany company(enquiry_company::company_text(order_enquiry_program_two_customers, order_enquiry_program_their_lines, "table opxtxt.m\n"),
                                    "enq-toggle-limit", std::vector<std::string>{"DA0730"});
  // The first F9 chooses the enquiry by order number and the second, with an empty key, shows the
  // first order, 000041. F12 counts as the first change of page.
  std::string keys = "<F9>\n<F9>\n<F12>\n";
  // Adds 999 F6 keys, from 2 to 1000, which together with the F12 reach the limit exactly. A
  // different limit in the program needs the same number here, or the keys that follow are read at
  // the wrong prompt.
  for (int change = 2; change <= 1000; ++change) keys += "<F6>\n";
  keys += "000043<F9>\n<F1>\n<F1>\n<F1>\n";
  const fixture::ProgramRun run = order_enquiry_program_enquiry(company, "\"\"", keys);
  // Leaves the capture out of the message, as it holds about a thousand screens.
  EXPECT_EQ(run.status, 0) << run.output;
  std::string last;
  // Each match replaces the one before, so the last screen of 000043 remains; the many screens of
  // 000041 are passed over.
  for (const std::string& screen : screens(run.capture))
    if (order_enquiry_program_shows(screen, "GETKEY") && order_enquiry_program_shows(screen, " Order  000043")) last = screen;
  // Prints at most the last 20000 characters. The comparison avoids a subtraction below zero when
  // the capture is shorter.
  ASSERT_FALSE(last.empty()) << run.capture.substr(run.capture.size() > 20000 ? run.capture.size() - 20000 : 0);
  EXPECT_TRUE(order_enquiry_program_shows(last, "   1 01 P1")) << last;
  EXPECT_FALSE(order_enquiry_program_shows(last, "Analysis code 1")) << last;
}

TEST(OrderEnquiryProgram, F11WithoutExtraTaxCodesSaysSo) {
  // The customer table for the extra tax codes exists but is empty, which leads to the message
  // expected below.
  const fixture::RunCompany company(enquiry_company::company_text(order_enquiry_program_two_customers, order_enquiry_program_their_lines, "table slcusta.m\n"),
                                    "enq-taxes", std::vector<std::string>{"DA0460"});
  // F11 brings the message, ENTER acknowledges it and F1 leaves the order.
  const fixture::ProgramRun run = order_enquiry_program_enquiry(company, "000043", "<F11>\n<ENTER>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(order_enquiry_program_shows(run.capture, "F11 Taxes")) << run.capture;
  EXPECT_TRUE(order_enquiry_program_shows(run.capture, "The customer has no extra tax codes")) << run.capture;
}

// Under legal paper F11 shows the order's legal-paper details on the plain
// form, whatever the document.
TEST(OrderEnquiryProgram, F11ShowsTheLegalPaperDetailsOnThePlainForm) {
  std::string text = enquiry_company::company_text(order_enquiry_program_two_customers,
                                                   order_enquiry_program_their_lines,
                                                   "system PL_INSTAL \"YES\"\nsystem PLFILESDD \"pl/\"\n"
                                                   "table plsupp.m\ntable opheadl.m\nrow\n  0 \"000043\"\n");
  // The company text already sets this key, so the setting is replaced in place and not added a
  // second time. If the text no longer contained it, replace would throw and the test would fail
  // at once.
  const std::string off = "system LEGALPAPER \"NONE\"";
  text.replace(text.find(off), off.size(), "system LEGALPAPER \"INVOICE\"");
  const fixture::RunCompany company(text, "enq-legal-paper");
  const fixture::ProgramRun run = order_enquiry_program_enquiry(company, "000043", "<F11>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  // The newline ends the heading right after "details", so the longer heading ruled out by the
  // next check cannot match here.
  EXPECT_TRUE(order_enquiry_program_shows(run.capture, "Legal-paper details\n")) << run.capture;
  EXPECT_FALSE(order_enquiry_program_shows(run.capture, "Legal-paper details of the order")) << run.capture;
}

// With transport planning F13 shows the order's planning: an order that is
// not planned says so.
TEST(OrderEnquiryProgram, F13ShowsTheTransportPlanning) {
  // The order gets no planning data of its own, so the message for an unplanned order is the
  // expected answer.
  const fixture::RunCompany company(enquiry_company::company_text(order_enquiry_program_two_customers, order_enquiry_program_their_lines, ""), "enq-transport",
                                    std::vector<std::string>{"DA0746", "DA0820"});
  const fixture::ProgramRun run = order_enquiry_program_enquiry(company, "000043", "<F13>\n<ENTER>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(order_enquiry_program_shows(run.capture, "F13 Transport")) << run.capture;
  EXPECT_TRUE(order_enquiry_program_shows(run.capture, "The order is not transport planned")) << run.capture;
}

TEST(OrderEnquiryProgram, LookUpsFillTheKey) {
  // The last argument adds a product row for P3. Of the orders here only 000042 has a line with
  // P3, so showing that order proves that the look-up filled the key.
  const fixture::RunCompany company(
      enquiry_company::company_text(order_enquiry_program_two_customers, order_enquiry_program_their_lines, "",
                                    "row\nwarehouse \"01\"\nproduct \"P3\"\n36 \"Bolt\"\n"),
      "enq-lookups");
  struct Case {
    const char* name;
    const char* keys;
    const char* shown;
  };
  // In both cases F2 opens the look-up on an empty key and no code is typed, so the order shown
  // depends on the value the look-up put there.
  const Case cases[] = {
      {"customer", "<DOWN><DOWN><F9>\n<F2>\n<F9>\n<F9>\n<F9>\n<F1>\n<F1>\n<F1>\n", " Order  000041"},
      {"product (first of the product, customer code and service look-ups)",
       "<UP><F9>\n<F2>\n<ENTER>\n<F9>\n<F9>\n<F1>\n<F1>\n<F1>\n", " Order  000042"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fixture::ProgramRun run = order_enquiry_program_enquiry(company, "\"\"", c.keys);
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_TRUE(order_enquiry_program_shows(run.capture, c.shown)) << run.capture;
  }
}
