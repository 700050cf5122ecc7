// Texts fitted into lines of a fixed width, and lines filled from a list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "src/datafile/list/linked_list.h"
#include "src/pricing/text_fitting.h"

namespace {

// In the first case the joined text has 11 characters for a width of 7, so it is cut before the
// hyphen, and the remainder keeps that hyphen. The answer is 0 only where nothing of the text was
// placed and it comes back whole.
TEST(TextFitting, TextsAreCutBackAtBreakCharacters) {
  const struct {
    const char* line;
    const char* text;
    int width;
    const char* line_after;
    const char* remainder;
    int answer;
  } cases[] = {
      {"ABC", "DEF-GHI", 7, "ABC DEF", "-GHI", -1},
      {"ABC", "DEF GHI", 11, "ABC DEF GHI", "", -1},
      {"", "ABCDEFGHIJ", 7, "*******", "", -1},   // one word longer than the width
      {"ABC", "DEFGHIJ", 7, "ABC", "DEFGHIJ", 0},  // nothing fits into a line in use
      {"", "AB CDEFGHIJ", 7, "AB", " CDEFGHIJ", -1},
      {"  ABC ", "", 10, "ABC", "", -1},
  };
  for (const auto& c : cases) {
    char line[16];
    std::strcpy(line, c.line);
    const std::string text = c.text;
    // The "x" shows up a call that leaves the remainder unset where an empty one is expected.
    char remainder[16] = "x";
    EXPECT_EQ(fit_text(line, text.c_str(), remainder, " -", c.width), c.answer) << c.text;
    EXPECT_STREQ(line, c.line_after) << c.text;
    EXPECT_STREQ(remainder, c.remainder) << c.text;
  }
}

// The element size, mode and key count are set before list_create is called. The caller ends the
// list with list_free.
LinkedList text_list() {
  LinkedList list{};
  list.data_size = sizeof(list_text_element);
  list.mode = 'D';
  list.key_count = 0;
  list_create(&list);
  return list;
}

// The element is zeroed first, and a text too long for its field is cut by snprintf.
void add(LinkedList& list, const std::string& text, int number) {
  list_text_element element{};
  std::snprintf(element.text, sizeof element.text, "%s", text.c_str());
  element.number = number;
  list_write(&list, &element);
}

TEST(TextFitting, ListTextsFillTwoLines) {
  LinkedList list = text_list();
  char line1[list_line_width + 1], line2[list_line_width + 1];
  // The lines are uninitialised here, so an empty list must still write two empty strings.
  EXPECT_EQ(list_texts_to_lines(line1, line2, &list), 0);
  EXPECT_STREQ(line1, "");
  EXPECT_STREQ(line2, "");

  add(list, "LOT-A", 3);
  add(list, "LOT-B", 12);
  EXPECT_EQ(list_texts_to_lines(line1, line2, &list), -1);
  EXPECT_STREQ(line1, "LOT-A 3 LOT-B 12");
  EXPECT_STREQ(line2, "LOT-A LOT-B");
  char line[list_line_width + 1];
  EXPECT_EQ(list_texts_to_line(line, &list), -1);
  EXPECT_STREQ(line, "LOT-A LOT-B");

  // Line 1 closes at its first remainder; what did not fit is lost.
  for (int i = 0; i < 30; ++i) add(list, std::string(30, char('C' + i % 20)), i);
  list_texts_to_lines(line1, line2, &list);
  EXPECT_LE(std::strlen(line1), static_cast<std::size_t>(list_line_width));
  EXPECT_LE(std::strlen(line2), static_cast<std::size_t>(list_line_width));
  EXPECT_EQ(std::string(line2).substr(0, 11), "LOT-A LOT-B");
  list_free(&list);
}

}  // namespace
