// The order enquiry's line pages, print key and product lists run from
// keystroke scripts: a short last page keeps nothing of the page before,
// the print question of a called enquiry, and the product list's
// extra-text marker and its comment lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "src/audit/tests/audit_company.h"
#include "src/orderentry/tests/enquiry_company.h"
#include "tools/program_run.h"
#include "tools/stored_tables.h"

namespace {

using enquiry_company::Header;
using enquiry_company::Line;

fixture::ProgramRun order_enquiry_pages_lists_enquiry(const fixture::RunCompany& company, const std::string& argument, const std::string& keys) {
  return fixture::run_suite(company.path(), "op:order_enquiry " + argument, keys, "CYCLOR_NOW='2025-03-01 10:00:00'");
}

bool order_enquiry_pages_lists_shows(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The screens of a capture waited on with the kind (GETKEY, GETFIELD ...).
std::vector<std::string> screens_of(const std::string& capture, const std::string& kind) {
  std::vector<std::string> parts;
  for (std::size_t at = capture.find("--- "); at != std::string::npos;) {
    const std::size_t next = capture.find("\n--- ", at + 1);
    const std::string screen = capture.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at);
    if (screen.substr(0, screen.find('\n')).find(kind) != std::string::npos) parts.push_back(screen);
    at = next == std::string::npos ? next : next + 1;
  }
  return parts;
}

// The character of a screen at line and column (both from 1); a blank
// past the end of the line.
char cell(const std::string& screen, int line, int column) {
  std::size_t at = screen.find('\n');  // after the heading
  for (int n = 1; n < line && at != std::string::npos; ++n) at = screen.find('\n', at + 1);
  if (at == std::string::npos) return ' ';
  const std::size_t end = screen.find('\n', at + 1);
  const std::string text = screen.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
  return column <= static_cast<int>(text.size()) ? text[column - 1] : ' ';
}

const std::vector<Header> two_customers = {
    {"000041", "C1", "ALPHA1", "1"}, {"000042", "C2", "ALPHA2", "5"}, {"000043", "C1", "ALPHA1", "5"}};
const std::vector<Line> their_lines = {{"000041", 1, "P", "P2", 2, 20},
                                       {"000042", 1, "P", "P3", 1, 7},
                                       {"000043", 1, "P", "P1", 5, 50},
                                       {"000043", 2, "C", "Leave at the door", 0, 0},
                                       {"000043", 3, "P", "P1", 1, 10}};

// Puts the text right after the first occurrence of the anchor.
void insert_after(std::string* text, const std::string& anchor, const std::string& addition) {
  const std::size_t at = text->find(anchor);
  ASSERT_NE(at, std::string::npos) << anchor;
  text->insert(at + anchor.size(), addition);
}

}  // namespace

// Nine lines, the price of line 2 changed (a price-audit row): page 1 marks
// row 2 "C"; page 2 holds line 9 alone and its row 2 stays empty; F3 shows
// page 1 again.
TEST(OrderEnquiryPages, AShortLastPageKeepsNoMarkOfThePageBefore) {
  std::vector<Line> lines;
  for (int n = 1; n <= 9; ++n) lines.push_back({"000050", n, "P", "P1", 1, 10});
  std::string text = enquiry_company::company_text({{"000050", "C1", "ALPHA1", "5"}}, lines);
  insert_after(&text, "table oppaud.m\n", "row\n0 \"" + opdet_key("000050", 2) + "\"\n");
  const fixture::RunCompany company(text, "enq-short-page");
  const fixture::ProgramRun run = order_enquiry_pages_lists_enquiry(company, "000050", "<F6>\n<F3>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<std::string> pages = screens_of(run.capture, "GETKEY");
  ASSERT_EQ(pages.size(), 3u) << run.capture;
  // The line rows start on screen line 11; the marker is in column 67.
  EXPECT_EQ(cell(pages[0], 12, 67), 'C') << pages[0];
  EXPECT_EQ(cell(pages[0], 13, 67), ' ') << pages[0];
  EXPECT_TRUE(order_enquiry_pages_lists_shows(pages[1], "   9 01 P1")) << pages[1];
  EXPECT_EQ(cell(pages[1], 12, 67), ' ') << pages[1];
  EXPECT_TRUE(order_enquiry_pages_lists_shows(pages[2], "Page 1 of 2") && order_enquiry_pages_lists_shows(pages[2], "   1 01 P1")) << pages[2];
  EXPECT_EQ(cell(pages[2], 12, 67), 'C') << pages[2];
}

// With the analysis codes (DA0431) F12 steps forward through codes 1 to 3
// and the left arrow back; the left arrow on the lines gives view 0, which
// is the lines again. A comment line shows its text in each code's view.
TEST(OrderEnquiryPages, LeftArrowStepsTheAnalysisViewsBack) {
  const fixture::RunCompany company(enquiry_company::company_text(two_customers, their_lines), "enq-views",
                                    std::vector<std::string>{"DA0431"});
  const fixture::ProgramRun run = order_enquiry_pages_lists_enquiry(company, "000043", "<LEFT>\n<F12>\n<F12>\n<LEFT>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<std::string> views = screens_of(run.capture, "GETKEY");
  ASSERT_EQ(views.size(), 5u) << run.capture;
  const char* headings[] = {"", "", "Analysis code 1", "Analysis code 2", "Analysis code 1"};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const bool lines = headings[i][0] == '\0';
    EXPECT_EQ(order_enquiry_pages_lists_shows(views[i], "50.00"), lines) << views[i];
    if (!lines) {
      EXPECT_TRUE(order_enquiry_pages_lists_shows(views[i], headings[i])) << views[i];
    }
    EXPECT_TRUE(order_enquiry_pages_lists_shows(views[i], "Leave at the door")) << views[i];
  }
  EXPECT_FALSE(order_enquiry_pages_lists_shows(views[4], "Analysis code 2")) << views[4];
}

// With the extra texts (DA0730) beside the analysis codes (DA0431) F12
// only alternates between the lines and analysis code 1, and the legend
// offers it as the analysis code key.
TEST(OrderEnquiryPages, ExtraTextsKeepF12BetweenTheLinesAndCodeOne) {
  const fixture::RunCompany company(enquiry_company::company_text(two_customers, their_lines), "enq-views-both",
                                    std::vector<std::string>{"DA0431", "DA0730"});
  const fixture::ProgramRun run = order_enquiry_pages_lists_enquiry(company, "000043", "<F12>\n<F12>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<std::string> views = screens_of(run.capture, "GETKEY");
  ASSERT_EQ(views.size(), 3u) << run.capture;
  EXPECT_TRUE(order_enquiry_pages_lists_shows(views[0], "F12 Analysis code")) << views[0];
  EXPECT_TRUE(order_enquiry_pages_lists_shows(views[0], "50.00")) << views[0];
  EXPECT_TRUE(order_enquiry_pages_lists_shows(views[1], "Analysis code 1")) << views[1];
  EXPECT_TRUE(order_enquiry_pages_lists_shows(views[2], "50.00")) << views[2];
  EXPECT_FALSE(order_enquiry_pages_lists_shows(views[2], "Analysis code 2")) << views[2];
}

// Called with an order, F10 asks what to print: F1 prints nothing, F10 the
// order.
TEST(OrderEnquiryPages, CalledEnquiryAsksWhatToPrint) {
  const fixture::RunCompany company(
      enquiry_company::company_text(two_customers, their_lines, "system CK_INSTAL \"YES\"\n"), "enq-what-print");
  struct Case {
    const char* answer;
    std::size_t spools;
  };
  for (const Case& c : {Case{"<F1>", 0}, Case{"<F10>", 1}}) {
    SCOPED_TRACE(c.answer);
    const std::size_t before = audit_test::spool_texts(company.path()).size();
    const fixture::ProgramRun run =
        order_enquiry_pages_lists_enquiry(company, "000043,000043", std::string("<F10>\n") + c.answer + "\n<F1>\n<F1>\n");
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_TRUE(order_enquiry_pages_lists_shows(run.capture, "F10 Print the order   F11 Reprint the invoice")) << run.capture;
    EXPECT_EQ(audit_test::spool_texts(company.path()).size(), before + c.spools) << run.capture;
  }
}

// The product list of P3 (F7): its line on order 000042 has extra texts,
// marked "T"; a comment line carrying the comment code "STD" in its product
// field after it is no product of the list, so F9 finds the table's end.
TEST(OrderEnquiryLists, ProductListMarksExtraTextsAndPassesOverCommentCodes) {
  std::vector<Line> lines = their_lines;
  lines.push_back({"000042", 2, "C", "Standard remark", 0, 0});
  std::string text = enquiry_company::company_text(
      two_customers, lines,
      "table opxtxt.m\nrow\nowner_key \"" + opdet_key("000042", 1) + "\"\nline_number \"  1\"\ntext \"Keep dry\"\n");
  insert_after(&text, "\"" + opdet_key("000042", 2) + "\"\n16 \"C\"\n", "22 \"STD\"\n");
  const fixture::RunCompany company(text, "enq-prod-list", std::vector<std::string>{"DA0730"});
  const fixture::ProgramRun run =
      order_enquiry_pages_lists_enquiry(company, "\"\"", "<DOWN><DOWN><DOWN><F9>\nP3<F7>\n<F9>\n<ENTER>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  std::vector<std::string> lists;
  for (const std::string& screen : screens_of(run.capture, "GETFIELD"))
    if (order_enquiry_pages_lists_shows(screen, "Page 1 of 1")) lists.push_back(screen);
  ASSERT_EQ(lists.size(), 1u) << run.capture;
  EXPECT_TRUE(order_enquiry_pages_lists_shows(lists[0], "000042")) << lists[0];
  EXPECT_EQ(cell(lists[0], 12, 80), 'T') << lists[0];
  EXPECT_TRUE(order_enquiry_pages_lists_shows(run.capture, "End of list")) << run.capture;
}

// Exactly ten orders of customer C2 fill one page: F6 shows page 1 again and
// F7 to page 2 is refused, then page 1 is chosen.
TEST(OrderEnquiryLists, AGroupOfExactlyOnePageHasOnePage) {
  std::vector<Header> headers;
  std::vector<Line> lines;
  static char numbers[10][7];
  for (int n = 0; n < 10; ++n) {
    std::snprintf(numbers[n], sizeof numbers[n], "0002%02d", n);
    headers.push_back({numbers[n], "C2", "ALPHA2", "1"});
    lines.push_back({numbers[n], 1, "P", "P1", 1, 10});
  }
  const fixture::RunCompany company(enquiry_company::company_text(headers, lines), "enq-one-page");
  const fixture::ProgramRun run =
      order_enquiry_pages_lists_enquiry(company, "\"\"", "<DOWN><DOWN><F9>\nC2<F7>\n<F6>\n<F7>\n2<F9>\n<ENTER>\n1<F9>\n<F1>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  for (const std::string& screen : screens_of(run.capture, "GETFIELD"))
    EXPECT_FALSE(order_enquiry_pages_lists_shows(screen, "Page 2") || order_enquiry_pages_lists_shows(screen, "of 2")) << screen;
  EXPECT_TRUE(order_enquiry_pages_lists_shows(run.capture, "Page 1 of 1")) << run.capture;
  EXPECT_TRUE(order_enquiry_pages_lists_shows(run.capture, "The page must be between 1 and the page count")) << run.capture;
}

// The print of a consolidated order (status "C") follows each line with the
// header of the line's original order when it can be read: line 1 comes
// from 000041 (customer C1), line 2 names an order that is not on file.
TEST(OrderEnquiryPrint, AConsolidatedOrderPrintsEachLinesOriginalHeader) {
  std::vector<Header> headers = two_customers;
  headers.push_back({"000045", "C2", "ALPHA2", "C"});
  std::vector<Line> lines = their_lines;
  lines.push_back({"000045", 1, "P", "P2", 2, 20});
  lines.push_back({"000045", 2, "P", "P3", 1, 7});
  std::string text = enquiry_company::company_text(headers, lines);
  insert_after(&text, "\"" + opdet_key("000045", 1) + "\"\n16 \"P\"\n", "483 \"000041\"\n");
  insert_after(&text, "\"" + opdet_key("000045", 2) + "\"\n16 \"P\"\n", "483 \"000099\"\n");
  const fixture::RunCompany company(text, "enq-consolidated");
  const fixture::ProgramRun run = order_enquiry_pages_lists_enquiry(company, "000045", "<F10>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<std::string> spools = audit_test::spool_texts(company.path());
  ASSERT_EQ(spools.size(), 1u) << run.output;
  const std::string& spool = spools[0];
  EXPECT_TRUE(order_enquiry_pages_lists_shows(spool, "Name of C2")) << spool;  // the order's own header
  const std::size_t original = spool.find("Name of C1");
  ASSERT_NE(original, std::string::npos) << spool;
  EXPECT_EQ(spool.find("Name of C1", original + 1), std::string::npos) << spool;
  // After line 1 (P2) and before line 2 (P3).
  EXPECT_LT(spool.find("01 P2"), original) << spool;
  EXPECT_GT(spool.find("01 P3"), original) << spool;
}

// A product's list has no page index: F7 to page 3 of its three pages
// shows the next page (2); F7 to page 1 shows the first.
TEST(OrderEnquiryLists, ProductListJumpsOnlyToTheNextOrFirstPage) {
  std::vector<Header> headers;
  std::vector<Line> lines;
  static char numbers[21][7];
  for (int n = 0; n < 21; ++n) {
    std::snprintf(numbers[n], sizeof numbers[n], "0003%02d", n);
    headers.push_back({numbers[n], "C1", "ALPHA1", "1"});
    lines.push_back({numbers[n], 1, "P", "P1", 1, 10});
  }
  const fixture::RunCompany company(enquiry_company::company_text(headers, lines), "enq-prod-pages");
  const fixture::ProgramRun run =
      order_enquiry_pages_lists_enquiry(company, "\"\"", "<DOWN><DOWN><DOWN><F9>\nP1<F7>\n<F7>\n3<F9>\n<F7>\n1<F9>\n<F1>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  // The list's own waits (the page question waits at another place).
  std::vector<std::string> pages;
  std::string list_wait;
  for (const std::string& screen : screens_of(run.capture, "GETFIELD")) {
    const std::string heading = screen.substr(screen.find("GETFIELD"), screen.find('\n') - screen.find("GETFIELD"));
    if (list_wait.empty() && order_enquiry_pages_lists_shows(screen, " of 3")) list_wait = heading;
    if (!list_wait.empty() && heading == list_wait) pages.push_back(screen);
  }
  ASSERT_EQ(pages.size(), 3u) << run.capture;
  EXPECT_TRUE(order_enquiry_pages_lists_shows(pages[0], "Page 1 of 3") && order_enquiry_pages_lists_shows(pages[0], "000300")) << pages[0];
  EXPECT_TRUE(order_enquiry_pages_lists_shows(pages[1], "Page 2 of 3") && order_enquiry_pages_lists_shows(pages[1], "000310")) << pages[1];
  EXPECT_FALSE(order_enquiry_pages_lists_shows(pages[1], "000320")) << pages[1];
  EXPECT_TRUE(order_enquiry_pages_lists_shows(pages[2], "Page 1 of 3") && order_enquiry_pages_lists_shows(pages[2], "000300")) << pages[2];
}

// A table that cannot be read is named with its status and ends the run
// failed; it is never taken for a key without orders ("no_key_rec").
TEST(OrderEnquiryLists, AnUnreadableTableEndsTheListFailed) {
  struct Case {
    const char* table;
    const char* keys;
  };
  const Case cases[] = {
      {"ophead.m", "<DOWN><DOWN><F9>\nC1<F7>\n<ENTER>\n"},
      {"opdet.m", "<DOWN><DOWN><DOWN><F9>\nP1<F7>\n<ENTER>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    const fixture::RunCompany company(enquiry_company::company_text(two_customers, their_lines), "enq-list-damaged");
    EXPECT_TRUE(fixture::damage_table(company.file(std::string("op/") + c.table)));
    const fixture::ProgramRun run = order_enquiry_pages_lists_enquiry(company, "\"\"", c.keys);
    EXPECT_EQ(run.status, 1) << run.output << run.capture;
    EXPECT_TRUE(order_enquiry_pages_lists_shows(run.capture, std::string("Table ") + c.table + " cannot be read")) << run.capture;
    EXPECT_FALSE(order_enquiry_pages_lists_shows(run.capture, "No record for")) << run.capture;
  }
}

// A key past the last one of the table, answered with F9 on "no_key_rec",
// lists the first key of the table (alpha code ALPHA1, product P1), never
// "no orders".
TEST(OrderEnquiryLists, AKeyPastTheLastListsTheFirstKeyAfterF9) {
  struct Case {
    const char* keys;
    const char* order;  // an order of the first key
    const char* other;  // an order of another key
  };
  const Case cases[] = {
      {"<DOWN><F9>\nZZZ<F7>\n<F9>\n<F1>\n<F1>\n<F1>\n", "000043", "000042"},
      {"<DOWN><DOWN><DOWN><F9>\nP9<F7>\n<F9>\n<F1>\n<F1>\n<F1>\n", "000043", "000041"},
  };
  const fixture::RunCompany company(enquiry_company::company_text(two_customers, their_lines), "enq-list-past-end");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const fixture::ProgramRun run = order_enquiry_pages_lists_enquiry(company, "\"\"", c.keys);
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_TRUE(order_enquiry_pages_lists_shows(run.capture, "No record for")) << run.capture;
    EXPECT_FALSE(order_enquiry_pages_lists_shows(run.capture, "No orders for the key")) << run.capture;
    std::vector<std::string> lists;
    for (const std::string& screen : screens_of(run.capture, "GETFIELD"))
      if (order_enquiry_pages_lists_shows(screen, "Page 1 of 1")) lists.push_back(screen);
    ASSERT_EQ(lists.size(), 1u) << run.capture;
    EXPECT_TRUE(order_enquiry_pages_lists_shows(lists[0], c.order)) << lists[0];
    EXPECT_FALSE(order_enquiry_pages_lists_shows(lists[0], c.other)) << lists[0];
  }
}
