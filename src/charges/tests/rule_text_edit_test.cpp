// The growing engine text, the bracket check and the replacement of whole
// operands and conditions in rule texts.
#include <gtest/gtest.h>

#include <string>

#include "src/charges/engine_memory.h"
#include "src/charges/rule_text_edit.h"
#include "src/charges/tests/charge_company.h"

namespace {

// Builds the text in engine memory with a length of -1, which takes all of it, then replaces in
// place. The result is copied out before CGFree releases the buffer.
std::string replaced(const char* text, const char* replacement, const char* word, int mode, int first_only = 0) {
  char* growing = nullptr;
  int capacity = 0;
  CGAppendText(text, -1, &growing, &capacity, 50);
  CGReplaceWholeOperand(&growing, &capacity, replacement, word, mode, first_only);
  std::string result = growing;
  EXPECT_GE(capacity, static_cast<int>(result.size())) << text;
  CGFree(growing);
  return result;
}

}  // namespace

TEST(RuleTextEdit, AppendGrowsByTheStep) {
  char* text = nullptr;
  int capacity = 0;
  CGAppendText("abc", -1, &text, &capacity, 2);
  EXPECT_STREQ(text, "abc");
  // Capacity counts the terminating null: "abc" needs 3 + 1 = 4, then "abcde" needs 6 and the last
  // text 8, each reached in steps of 2.
  EXPECT_EQ(capacity, 4);
  CGAppendText("defgh", 2, &text, &capacity, 2);
  EXPECT_STREQ(text, "abcde");
  EXPECT_EQ(capacity, 6);
  CGAppendText("\"x", 10, &text, &capacity, 2);  // never past the end of the text
  EXPECT_STREQ(text, "abcde\"x");
  EXPECT_EQ(capacity, 8);
  CGFree(text);
}

// Only the totals outside quotes matter, so ")A(" balances although it closes first, while the
// quoted bracket in (")" closes nothing.
TEST(RuleTextEdit, BracketsBalanceByCount) {
  ChargeCompany company("text_edit_brackets");
  for (const char* text : {"", "A", "(A)", ")A(", "((A) + (B))", "\"(\" + (A)"}) EXPECT_TRUE(CGBracketsBalanced(text)) << text;
  for (const char* text : {"(A", "A)", "((A)", "(\")\""}) EXPECT_FALSE(CGBracketsBalanced(text)) << text;
}

// Mode 1 replaces operands and mode 2 whole conditions. In A==1+1&&A==1 the first match goes on
// with +1, so only the second is replaced. A neighbour that is just another name, as in X X, or an
// open quote before the word prevents replacement.
TEST(RuleTextEdit, WholeOperandsAndConditionsAreReplaced) {
  ChargeCompany company("text_edit_replace");
  const struct {
    const char* text;
    const char* replacement;
    const char* word;
    int mode;
    const char* result;
  } cases[] = {
      {"001_A==1&&001_AB==2", "TRUE", "001_A==1", 2, "TRUE&&001_AB==2"},
      {"!(A==1)&&B==2", "FALSE", "A==1", 2, "!(FALSE)&&B==2"},
      {"( A==1 ) || B==2", "TRUE", "B==2", 2, "( A==1 ) || TRUE"},
      {"A==1+1&&A==1", "TRUE", "A==1", 2, "A==1+1&&TRUE"},
      {"X * XY + (X)", "2", "X", 1, "2 * XY + (2)"},
      {"XX + X", "2", "X", 1, "XX + 2"},
      {"X X", "2", "X", 1, "X X"},
      {"\"A==1", "TRUE", "A==1", 2, "\"A==1"},
  };
  for (const auto& c : cases) EXPECT_EQ(replaced(c.text, c.replacement, c.word, c.mode), c.result) << c.text;
  EXPECT_EQ(replaced("X + X", "2", "X", 1, 1), "2 + X");
  // An empty word matches nothing, and a replacement equal to its word must still come to an end.
  EXPECT_EQ(replaced("X + X", "2", "", 1), "X + X");
  EXPECT_EQ(replaced("X + X", "X", "X", 1), "X + X");
}

// The arguments are the text before and after the operand. Mode 2 looks past brackets, blanks and
// ! for a logical operator, so a + beside it fails; an unknown mode fails even with both sides
// empty.
TEST(RuleTextEdit, WholeOperandSides) {
  ChargeCompany company("text_edit_sides");
  EXPECT_TRUE(CGIsWholeOperand("", "", 1));
  EXPECT_TRUE(CGIsWholeOperand("1 + ", " )", 1));
  EXPECT_FALSE(CGIsWholeOperand("1 ", "", 1));
  EXPECT_TRUE(CGIsWholeOperand("A && !( ", " ) ) || B", 2));
  EXPECT_FALSE(CGIsWholeOperand("A + ", "", 2));
  EXPECT_FALSE(CGIsWholeOperand("", "", 3));
}
