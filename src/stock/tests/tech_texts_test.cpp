// Technical text pages on documents: page lists and their check, the pages
// printed with and without inner blank lines, a missing page skipped, a full
// document page resumed at its line, and the captured lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/print.h"
#include "platform/core/output/print_form.h"
#include "platform/core/output/spool.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/stock/tech_texts/tech_texts.h"
#include "src/stock/tests/stock_fixture.h"
#include "tools/run_company.h"

namespace {

// Both forms share one block and differ in page length: nine lines overfill the 8-line page, while
// 60 lines leave room for several text pages. An empty tech_comment leaves ten blanks before the
// text, which starts in column 11.
const char* const forms = R"(
form tech_form
page 8
block tech_line
field tech_comment 1 1 9
field tech_desc 1 11 30

form long_form
page 60
block tech_line
field tech_comment 1 1 9
field tech_desc 1 11 30
)";

// Pages 001 to 005 of product P1 in warehouse 01 (page 004 missing is not
// listed); each line names its page, page 002 has a blank second line.
std::string tech_pages() {
  std::string text = "table sttech.m\n";
  // Page 4 is left out to serve as the missing page. Page 6 gets nine lines, one more than
  // tech_form holds.
  for (int page : {1, 2, 3, 5, 6}) {
    char row[200];
    // The key is the warehouse and product padded to 22 characters, then the page number in three
    // digits, so page 2 ends in "002".
    std::snprintf(row, sizeof row, "row\ntech_key \"01P1                  %03d\"\n", page);
    text += row;
    const int lines = page == 6 ? 9 : 3;
    for (int line = 1; line <= lines; ++line) {
      if (page == 2 && line == 2) continue;
      std::snprintf(row, sizeof row, "%d \"page %d line %d\"\n", 26 + 62 * (line - 1), page, line);
      text += row;
    }
  }
  return text;
}

// A document open for printing, in a company that holds the text pages. The company is the first
// member and so is destroyed last, after the destructor has closed the spool.
class TechDocument {
 public:
  explicit TechDocument(const char* tag, const char* form = "tech_form") : company_(tech_pages(), tag) {
    const std::string res = company_.file("res");
    std::filesystem::create_directories(res + "/prints/op");
    std::string messages = CYCLOR_SOURCE_DIR;
    messages += "/resources/messages";
    // CYCLOR_RESOURCES will point to this directory instead of the real one, so the messages have
    // to be reachable from it too.
    std::filesystem::create_directory_symlink(messages, res + "/messages");
    std::ofstream(res + "/prints/op/tech_doc.prt") << forms;
    setenv("CYCLOR_RESOURCES", res.c_str(), 1);
    // Forms are reloaded after the variable is set, and again in the destructor after it is
    // removed, so that these forms do not leak into later tests.
    print_forms_reload();
    // The names match prints/op/tech_doc.prt, and getprog() hands the program to the spool, so
    // this comes before both calls below.
    setapp("op", "tech_doc", 10);
    EXPECT_EQ(spoolopn(4, getprog(), &spool_, &number_, ""), 0);
    useprint(form, spool_);
  }
  ~TechDocument() {
    // Skipped once text() has closed the spool and cleared the pointer, which avoids a second
    // close.
    if (spool_) spoolcl(spool_, number_);
    unsetenv("CYCLOR_RESOURCES");
    print_forms_reload();
  }
  // Closes the spool before reading its file, so that buffered lines are included. Call it once,
  // after the last print.
  std::string text() {
    EXPECT_EQ(spoolcl(spool_, number_), 0);
    spool_ = nullptr;
    std::ifstream in(spool_path(number_));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  FILE* spool() const { return spool_; }
  const fixture::RunCompany& company() const { return company_; }

 private:
  fixture::RunCompany company_;
  FILE* spool_ = nullptr;
  int number_ = 0;
};

// The expected print of a text page: ten blanks before each line, and one empty line to end the
// page.
std::string page_lines(int page, int lines) {
  std::string text;
  for (int line = 1; line <= lines; ++line) text += "          page " + std::to_string(page) + " line " + std::to_string(line) + "\n";
  return text + "\n";
}

// The check edits the list in place: outer blanks and a final comma go, so "1, 2," becomes "1, 2"
// with its inner blank kept. The letter b is accepted at the front, followed by a comma. The
// refused lists here stay as they were.
TEST(TechTexts, PageListsAndTheirCheck) {
  struct Case {
    const char* list;
    int valid;
    const char* kept;
  } const cases[] = {
      {" 1-3,5 ", 1, "1-3,5"}, {"b,2", 1, "b,2"}, {"1, 2,", 1, "1, 2"}, {"2,b", 0, "2,b"},
      {"1--3", 0, "1--3"},     {"1234", 0, "1234"}, {"1,,2", 0, "1,,2"},  {"b2", 0, "b2"},
  };
  for (const Case& t : cases) {
    char list[40];
    std::snprintf(list, sizeof list, "%s", t.list);
    EXPECT_EQ(page_list_valid(list), t.valid) << t.list;
    EXPECT_STREQ(list, t.kept) << t.list;
  }
}

// The one comparison at the end covers all three calls, so it also shows that the missing page and
// the invalid list print nothing. Page 2 loses its blank second line because the list has no b.
TEST(TechTexts, ListedPagesPrintedAndAMissingOneSkipped) {
  TechDocument document("tech_print", "long_form");
  EXPECT_EQ(PrintTechText("01P1", "1-3,5", "tech_line"), tech_text::done);
  EXPECT_EQ(PrintTechText("01P1", "4", "tech_line"), tech_text::done);  // no such page
  EXPECT_EQ(PrintTechText("01P1", "1234", "tech_line"), tech_text::invalid);
  EXPECT_EQ(document.text(), page_lines(1, 3) + "          page 2 line 1\n          page 2 line 3\n\n" +
                                 page_lines(3, 3) + page_lines(5, 3));
}

// Pages of a text table held by another user (a clear-down) are passed
// over as missing ones are, but the document's transaction fails; a company
// without a text table simply has no pages.
TEST(TechTexts, PagesThatCannotBeReadAreSaid) {
  for (const bool held : {true, false}) {
    TechDocument document(held ? "tech_held" : "tech_none", "long_form");
    const std::string table = document.company().file("st/sttech.m");
    // Declared outside the branch so that the table stays held through the print, and after the
    // document so that it is released before the company goes.
    std::unique_ptr<stock_fixture::TableHeldElsewhere> holder;
    if (held)
      holder = std::make_unique<stock_fixture::TableHeldElsewhere>(table);
    else
      for (const char* end : {"", "-lock"}) std::filesystem::remove(table + end);
    ASSERT_EQ(dbi_beginx(), 0);
    // The result is the same in both cases; a caller learns of the unread table through
    // dbi_failedx().
    EXPECT_EQ(PrintTechText("01P1", "1", "tech_line"), tech_text::done) << held;
    EXPECT_EQ(dbi_failedx() != nullptr, held) << (dbi_failedx() ? dbi_failedx() : "");
    if (held && dbi_failedx()) {
      EXPECT_NE(std::string(dbi_failedx()).find("technical texts not read"), std::string::npos) << dbi_failedx();
    }
    dbi_abortx();
  }
}

TEST(TechTexts, InnerBlankLinesWithB) {
  TechDocument document("tech_blank_lines");
  EXPECT_EQ(PrintTechText("01P1", "b,2", "tech_line"), tech_text::done);
  EXPECT_EQ(document.text(), "          page 2 line 1\n\n          page 2 line 3\n\n");
}

TEST(TechTexts, FullDocumentPageResumesAtItsLine) {
  TechDocument document("tech_full_page");
  EXPECT_EQ(PrintTechText("01P1", "6,1", "tech_line"), tech_text::page_full);
  // Starting the new page is left to the caller; it gives the form feed in the expected text.
  printpg(document.spool());
  EXPECT_EQ(PrintTechText("01P1", "6,1", "tech_line"), tech_text::done);
  std::string expected;
  for (int line = 1; line <= 8; ++line) expected += "          page 6 line " + std::to_string(line) + "\n";
  expected += "\f\n          page 6 line 9\n\n" + page_lines(1, 3);
  EXPECT_EQ(document.text(), expected);
}

TEST(TechTexts, PrintedLinesCaptured) {
  TechDocument document("tech_capture");
  const std::string path = document.company().path() + "/captured.t";
  ASSERT_GE(dbi_create(path.c_str(), 0, static_cast<int>(sizeof(captured_text_rec)), 0, 0, 0, 20, 0, 0), 0);
  const int handle = dbi_open(path.c_str(), 2, 0, 0);
  TechTextCapture(1, handle, "DOC1");
  EXPECT_EQ(PrintTechText("01P1", "1", "tech_line"), tech_text::done);
  // Ends the capture before the direct call below, which writes to the same table under its own
  // key.
  TechTextCapture(0, -1, "");
  int counter = 0;
  // Fifty characters are split at 40 into two rows, and the counter moves from 0 to 2.
  CaptureTextLine(handle, "LONG", &counter, "0123456789012345678901234567890123456789ABCDEFGHIJ");
  EXPECT_EQ(counter, 2);

  std::vector<captured_text_rec> rows;
  captured_text_rec row{};
  for (int mode = readmode::first; dbi_read(handle, mode, nullptr, 1, 0, &row, sizeof row) >= 0;
       mode = readmode::next)
    rows.push_back(row);
  dbi_close(handle, 0);
  // Three lines of page 1 and two pieces of the long line; the empty line printed after a page is
  // not captured.
  ASSERT_EQ(rows.size(), 5u);
  // The document name is padded to 16 characters and followed by a four-digit line counter that
  // starts at 1.
  EXPECT_EQ(std::string(rows[0].key, 20), "DOC1            0001");
  EXPECT_STREQ(rows[0].line_type, "d ");
  EXPECT_STREQ(rows[0].text, "page 1 line 1");
  EXPECT_STREQ(rows[2].text, "page 1 line 3");
  EXPECT_STREQ(rows[3].text, "0123456789012345678901234567890123456789");
  EXPECT_STREQ(rows[4].text, "ABCDEFGHIJ");
}

}  // namespace
