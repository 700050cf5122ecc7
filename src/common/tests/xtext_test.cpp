// Extended texts: loading and saving an owner's lines, deleting them, the
// copies into orders, the default texts built from a customer's standard
// text by its page list, and the editor run by keystroke scripts.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "src/common/xtext/xtext_copies.h"
#include "src/common/xtext/xtext_editor.h"
#include "src/common/xtext/xtext_rows.h"
#include "src/common/tests/xtext_fixture.h"
#include "tools/run_company.h"
#include "src/datafile/access/row_access.h"
#include "src/common/xtext/order_texts.h"

namespace {

struct StoredLine {
  std::string key, print_code, text;
  bool operator==(const StoredLine&) const = default;
};
std::ostream& operator<<(std::ostream& out, const StoredLine& line) {
  return out << "[" << line.key << "|" << line.print_code << "|" << line.text << "]";
}

// The rows of a text table, in key order, as key, print code and text.
template <class Row>
std::vector<StoredLine> xtext_stored(int file) {
  std::vector<StoredLine> lines;
  char key[121] = "";
  Row row{};
  for (const char* mode = "F"; FileRead(file, 1, mode, 1, key, 0, &row, 0); mode = "N")
    lines.push_back({std::string(reinterpret_cast<const char*>(&row), offsetof(Row, key_end)), row.print_code,
                     row.text});
  return lines;
}
std::vector<StoredLine> order_texts(int file) { return xtext_stored<order_text_rec>(file); }

std::string order_key(const char* order, int line) {
  char key[16];
  std::snprintf(key, sizeof key, "%10.10s%3d", order, line);
  return key;
}

// A customer's standard text of n lines "L01", "L02" ...
std::string customer_text(const char* customer, int lines) {
  std::string text = "table slctxt\n";
  for (int n = 1; n <= lines; ++n) {
    char line[96];
    std::snprintf(line, sizeof line, "row\n customer \"%s\"\n line_number \"%3d\"\n text \"L%02d\"\n", customer, n, n);
    text += line;
  }
  return text;
}

xtext_line text_line(const char* text, const char* print_code = "") {
  xtext_line line{};
  std::snprintf(line.text, sizeof line.text, "%s", text);
  std::snprintf(line.print_code, sizeof line.print_code, "%s", print_code);
  return line;
}


TEST(ExtendedText, LoadsAndSavesAnOwnersLines) {
  fixture::RunCompany company(order_header_text, "xtext_rows");
  LinkedList list{};
  xtext_list_create(&list);
  EXPECT_EQ(ophtxt_load(&list, "O1"), 2);
  xtext_line line{};
  list_read_nth_seq(&list, 1, &line);
  EXPECT_STREQ(line.print_code, "di");  // stored blank
  list_read_nth_seq(&list, 2, &line);
  EXPECT_STREQ(line.print_code, "ds");

  // Empty lines at the end are not stored, those in the middle are.
  list_clear(&list);
  for (const char* text : {"One", "", "Three", "", " ", ""}) {
    const xtext_line added = text_line(text);
    list_insert(&list, &added);
  }
  EXPECT_EQ(ophtxt_save(&list, "O1"), -1);
  EXPECT_EQ(list.record_count, 3);
  const std::vector<StoredLine> expected = {{order_key("O1", 1), "di", "One"},
                                            {order_key("O1", 2), "di", ""},
                                            {order_key("O1", 3), "di", "Three"},
                                            {order_key("O2", 1), "d", "Other order"}};
  EXPECT_EQ(order_texts(ophtxt_file), expected);

  list_clear(&list);
  EXPECT_EQ(ophtxt_save(&list, "O2"), -1);  // nothing to store: no rows
  EXPECT_EQ(order_texts(ophtxt_file).size(), 3u);
  list_free(&list);
}

// The print codes of customers' texts live in the extension table (in use
// with feature DA0720).
TEST(ExtendedText, CustomerTextsCarryTheirIncludeFlagAndPrintCodes) {
  fixture::RunCompany company("table slctxt\ntable slcxtxt.m\n", "xtext_customer", {"DA0720"});
  LinkedList list{};
  xtext_list_create(&list);
  const xtext_line first = text_line("Terms", "dx");
  list_insert(&list, &first);
  EXPECT_EQ(xtext_save(1, &list, "C1", true), -1);
  list_clear(&list);
  bool include = false;
  EXPECT_EQ(xtext_load(1, &list, "C1", &include), 1);
  EXPECT_TRUE(include);
  xtext_line line{};
  list_read_nth_seq(&list, 1, &line);
  EXPECT_STREQ(line.print_code, "dx");
  slctxt_delete_all("C1");
  list_clear(&list);
  EXPECT_EQ(xtext_load(1, &list, "C1", nullptr), 0);
  list_free(&list);
}

// Saving a customer's text again replaces its print codes, and deleting it
// leaves none of them behind in the extension table.
TEST(ExtendedText, ACustomerTextSavedAgainOrDeletedLeavesNoOldPrintCodes) {
  fixture::RunCompany company("table slctxt\ntable slcxtxt.m\n", "xtext_customer_again", {"DA0720"});
  const auto extension_rows = [] {
    int count = 0;
    char key[121] = "";
    char row[64] = {};
    for (const char* mode = "F"; FileRead(slcxtxt_file, 1, mode, 1, key, 0, row, 0); mode = "N") ++count;
    return count;
  };
  LinkedList list{};
  xtext_list_create(&list);
  const xtext_line first = text_line("Terms", "dx");
  const xtext_line second = text_line("More terms", "ds");
  list_insert(&list, &first);
  list_insert(&list, &second);
  ASSERT_EQ(xtext_save(1, &list, "C1", true), -1);
  list_clear(&list);
  const xtext_line other = text_line("Other terms", "d");
  list_insert(&list, &other);
  ASSERT_EQ(xtext_save(1, &list, "C1", true), -1);
  list_clear(&list);
  EXPECT_EQ(xtext_load(1, &list, "C1", nullptr), 1);
  xtext_line line{};
  list_read_nth_seq(&list, 1, &line);
  EXPECT_STREQ(line.text, "Other terms");
  EXPECT_STREQ(line.print_code, "d");
  EXPECT_EQ(extension_rows(), 1);
  slctxt_delete_all("C1");
  EXPECT_EQ(extension_rows(), 0);
  list_free(&list);
}

TEST(ExtendedText, CopiesIntoOrders) {
  fixture::RunCompany company(std::string(order_header_text) + R"(
system SOFILESDD "so/"
table sohtxt
row
  owner_key "                   SCHEDULE1"
  line_number "  1"
  print_code "dx"
  text "From the schedule"
table opxtxt
row
  owner_key "O1           1"
  line_number "  1"
  text "Line one a"
row
  owner_key "O1           1"
  line_number "  2"
  text "Line one b"
row
  owner_key "O1           2"
  line_number "  1"
  text "Line two"
row
  owner_key "O10          1"
  line_number "  1"
  text "Another order"
)",
                         "xtext_copies");
  xtext_header_copy(4, "O7", "SCHEDULE1");
  xtext_header_copy(5, "O8", "O1");
  xtext_header_copy(9, "O9", "O1");  // no such copy
  std::vector<StoredLine> headers = order_texts(ophtxt_file);
  ASSERT_EQ(headers.size(), 6u);
  EXPECT_EQ(headers[3], (StoredLine{order_key("O7", 1), "dx", "From the schedule"}));
  EXPECT_EQ(headers[4], (StoredLine{order_key("O8", 1), "di", "First"}));
  EXPECT_EQ(headers[5], (StoredLine{order_key("O8", 2), "ds", "Second"}));

  // The line texts of the order, under the line keys line entry writes
  // (the order number left-aligned) although the number comes as typed:
  // the numbers run on across its lines.
  xtext_line_copy(5, "O9", "O1");
  const std::vector<StoredLine> lines = xtext_stored<opxtxt_rec>(opxtxt_file);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[4].key, "O9           1  1");
  EXPECT_EQ(lines[5].key, "O9           1  2");
  EXPECT_EQ(lines[6], (StoredLine{"O9           2  3", "", "Line two"}));

  order_xtext_delete_all("O1");
  const std::vector<StoredLine> left = xtext_stored<opxtxt_rec>(opxtxt_file);
  ASSERT_EQ(left.size(), 4u);
  EXPECT_EQ(left[0].text, "Another order");
  EXPECT_EQ(order_texts(ophtxt_file).size(), 4u);  // O2, O7 and O8 stay
}

TEST(ExtendedText, PageLists) {
  std::vector<int> pages;
  EXPECT_TRUE(xtext_page_list("1,3-4  ", pages));
  EXPECT_EQ(pages, (std::vector<int>{1, 3, 4}));
  EXPECT_TRUE(xtext_page_list("5,1-2,2", pages));
  EXPECT_EQ(pages, (std::vector<int>{1, 2, 5}));
  EXPECT_TRUE(xtext_page_list("100", pages));
  // Other characters are part of the number, read as far as it is numeric.
  EXPECT_TRUE(xtext_page_list("1, 3-4", pages));
  EXPECT_EQ(pages, (std::vector<int>{1, 3, 4}));
  EXPECT_TRUE(xtext_page_list(" 2,5x", pages));
  EXPECT_EQ(pages, (std::vector<int>{2, 5}));
  for (const char* invalid : {"2-1", "0", "101", "1234", "1,,2", "a", "1-", "1-2-3", ","})
    EXPECT_FALSE(xtext_page_list(invalid, pages)) << invalid;
}

TEST(ExtendedText, TheDefaultHeaderTextTakesTheListedPages) {
  fixture::RunCompany company("system OPTEXTPG \"1,3-4\"\ntable ophtxt\ntable opihtxt\n" + customer_text("C1", 45),
                         "xtext_default");
  EXPECT_EQ(xtext_default_copy(5, "O1", "C1"), 5);
  const std::vector<StoredLine> lines = order_texts(ophtxt_file);
  ASSERT_EQ(lines.size(), 30u);
  for (int n = 1; n <= 30; ++n) {
    char text[8];
    std::snprintf(text, sizeof text, "L%02d", n <= 10 ? n : n + 10);
    EXPECT_EQ(lines[n - 1], (StoredLine{order_key("O1", n), "di", text})) << n;
  }
  EXPECT_EQ(xtext_default_copy(7, "O1", "C1"), 7);  // not a default text
  EXPECT_TRUE(order_texts(opihtxt_file).empty());
  EXPECT_EQ(xtext_default_copy(6, "O1", "C1"), 6);  // no "OPINVTXT": every line
  EXPECT_EQ(order_texts(opihtxt_file).size(), 45u);
}

TEST(ExtendedText, AnInvalidPageListLeavesTheTextEmpty) {
  fixture::RunCompany company("system OPTEXTPG \"2-1\"\n" + customer_text("C1", 12) + order_header_text, "xtext_invalid",
                         {}, "<ENTER>\n");
  xtext_default_copy(5, "O1", "C1");
  const std::vector<StoredLine> lines = order_texts(ophtxt_file);
  ASSERT_EQ(lines.size(), 1u);  // O1's old text went; O2's stays
  EXPECT_EQ(lines[0].key, order_key("O2", 1));
  EXPECT_NE(company.capture().find("System key OPTEXTPG does not hold a valid list of pages"), std::string::npos);
}

// Inside the caller's document the invalid page list is told once the
// document is stored, not while its rows are held.
TEST(ExtendedText, AnInvalidPageListInsideADocumentIsToldAfterIt) {
  fixture::RunCompany company("system OPTEXTPG \"2-1\"\n" + customer_text("C1", 12) + order_header_text,
                              "xtext_invalid_inside", {}, "<ENTER>\n");
  const char* told = "System key OPTEXTPG does not hold a valid list of pages";
  ASSERT_GE(dbi_beginx(), 0);
  xtext_default_copy(5, "O1", "C1");
  EXPECT_EQ(company.capture().find(told), std::string::npos);
  ASSERT_GE(dbi_commitx(), 0);
  EXPECT_NE(company.capture().find(told), std::string::npos);
  const std::vector<StoredLine> lines = order_texts(ophtxt_file);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].key, order_key("O2", 1));
}

}  // namespace
