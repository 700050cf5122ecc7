// The extended-text editor run by keystroke scripts: typing and saving,
// the search, print codes, inserting and removing lines, the page limits
// and a customer text's include setting.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/common/xtext/xtext_editor.h"
#include "src/common/xtext/xtext_rows.h"
#include "src/common/tests/xtext_fixture.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {


// The order's stored header text as "print code:text" lines.
std::vector<std::string> header_text(const char* order) {
  LinkedList list{};
  xtext_list_create(&list);
  ophtxt_load(&list, order);
  std::vector<std::string> lines;
  xtext_line line{};
  for (int n = 1; list_read_nth_seq(&list, n, &line); ++n) lines.push_back(std::string(line.print_code) + ":" + line.text);
  list_free(&list);
  return lines;
}

struct Edit {
  const char* name;
  const char* script;
  std::vector<std::string> saved;
  const char* shown;  // a text the screens show, or null
};

TEST(ExtendedTextEditor, EditsAndSavesTheOrdersHeaderText) {
  const Edit edits[] = {
      // Down to the third line's text, typed, saved: the blank lines after it are not.
      {"typed", "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\nThird<F9>\n", {"di:First", "ds:Second", "di:Third"},
       "Page   1 of   1"},
      // F2 finds the text after the current line; the input goes on there.
      {"found", "<F2>\nSecond<F9>\nChanged<F9>\n", {"di:First", "ds:Changed"}, nullptr},
      // In the search field the editor's own keys do nothing.
      {"search_keys", "<F2>\n<F4>\nSecond<F9>\nChanged<F9>\n", {"di:First", "ds:Changed"}, nullptr},
      // From the last line nothing further matches, though an earlier line does.
      {"not_found", "<ENTER>\n<ENTER>\n<ENTER>\n<F2>\nFirst<F9>\n<ENTER>\n<F1>\n", {"di:First", "ds:Second"},
       "The text was not found further on"},
      // A wrong print code is refused and nothing saved until it is put right.
      {"print_code", "zz<F9>\n<ENTER>\nd<F9>\n", {"d:First", "ds:Second"}, "A print code is blank, d, di, ds or dx"},
      {"inserted", "<F4>\n<F9>\n", {"di:", "di:First", "ds:Second"}, nullptr},
      {"removed", "<ENTER>\n<F5>\n<F9>\n", {"ds:Second"}, nullptr},
      {"abandoned", "Gone<F1>\n", {"di:First", "ds:Second"}, nullptr},
  };
  for (const Edit& edit : edits) {
    fixture::RunCompany company(order_header_text, std::string("xtext_editor_") + edit.name, {}, edit.script);
    xtext_maintain(5, "O1", 0);
    EXPECT_EQ(header_text("O1"), edit.saved) << edit.name;
    if (edit.shown) {
      EXPECT_NE(company.capture().find(edit.shown), std::string::npos) << edit.name;
    }
  }
}

TEST(ExtendedTextEditor, PagesOfTenLinesRunFromOneToAHundred) {
  std::string script = "<F7>\n<ENTER>\n";
  for (int n = 1; n < 100; ++n) script += "<F6>\n";
  script += "<F6>\n<ENTER>\n<F1>\n";
  fixture::RunCompany company("table ophtxt\n", "xtext_pages", {}, script);
  xtext_maintain(5, "O9", 0);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("This is the first page"), std::string::npos);
  EXPECT_NE(capture.find("Page 100 of 100"), std::string::npos);
  EXPECT_NE(capture.find("There are no further pages"), std::string::npos);
  EXPECT_TRUE(header_text("O9").empty());
}

TEST(ExtendedTextEditor, ACustomersTextTurnsItsIncludeSetting) {
  fixture::RunCompany company("table slctxt\nrow\n customer \"C1\"\n line_number \"  1\"\n text \"Terms\"\n include \"n\"\n",
                         "xtext_include", {}, "<F11>\n<F9>\n");
  xtext_maintain(1, "C1", 1);
  const std::string capture = company.capture();
  const std::size_t excluded = capture.find("The text is not printed");
  ASSERT_NE(excluded, std::string::npos);
  EXPECT_NE(capture.find("The text is printed", excluded), std::string::npos);
  LinkedList list{};
  xtext_list_create(&list);
  bool include = false;
  EXPECT_EQ(xtext_load(1, &list, "C1", &include), 1);
  EXPECT_TRUE(include);
  list_free(&list);
}

// Where the caller does not let the include setting change, saving the
// customer's text keeps the setting it had.
TEST(ExtendedTextEditor, ACustomersTextKeepsItsIncludeSettingWhereItMayNotChange) {
  fixture::RunCompany company("table slctxt\nrow\n customer \"C1\"\n line_number \"  1\"\n text \"Terms\"\n include \"y\"\n",
                              "xtext_include_kept", {}, "<ENTER>\nMore terms<F11>\n<F9>\n");
  xtext_maintain(1, "C1", 0);
  LinkedList list{};
  xtext_list_create(&list);
  bool include = false;
  EXPECT_EQ(xtext_load(1, &list, "C1", &include), 1);
  EXPECT_TRUE(include);
  xtext_line line{};
  ASSERT_TRUE(list_read_nth_seq(&list, 1, &line));
  EXPECT_STREQ(line.text, "More terms");  // saved
  list_free(&list);
  EXPECT_EQ(company.capture().find("The text is"), std::string::npos);
}

}  // namespace

namespace {

// A save that fails - here another user holds a line of the stored text
// past the bounded wait - says so and leaves the typed text in the editor;
// the stored text stays as it was.
TEST(ExtendedTextEditor, AFailedSaveKeepsTheTextInTheEditor) {
  fixture::RunCompany company(order_header_text, "xtext_not_saved", {}, "<ENTER>\nChanged<F9>\n<ENTER>\n<F1>\n");
  const std::string path = company.file("op/ophtxt.m");
  fixture::while_row_held_elsewhere(path, "        O1  2", [] {
    setenv("CYCLOR_LOCKWAIT", "0.2", 1);
    xtext_maintain(5, "O1", 0);
    unsetenv("CYCLOR_LOCKWAIT");
  });
  EXPECT_EQ(header_text("O1"), (std::vector<std::string>{"di:First", "ds:Second"}));
  const std::string capture = company.capture();
  const std::size_t told = capture.find("The text was not saved and is still here");
  ASSERT_NE(told, std::string::npos) << capture;
  EXPECT_NE(capture.find("Changed", told), std::string::npos) << capture;
}

}  // namespace
