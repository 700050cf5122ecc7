// Cutting rule texts into elements, tokens with their parts, and conditions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/charges/engine_memory.h"
#include "src/charges/rule_elements.h"
#include "src/charges/tests/charge_company.h"
#include "src/charges/token_list.h"
#include "src/datafile/list/linked_list.h"

namespace {

// The codes of the text's elements, joined by blanks.
std::string codes(const char* text) {
  LinkedList elements{};
  int error = 0;
  // A failure comes back as text, so a failed comparison shows the error number in place of the
  // codes.
  if (!CreateElementLists(text, &elements, nullptr, nullptr, "", 0, &error)) return "error " + std::to_string(error);
  std::string joined;
  element_rec record;
  // "F" reads the first entry and "N" each next one, until list_read returns false at the end of
  // the list.
  for (const char* mode = "F"; list_read(&elements, mode, 0, nullptr, &record); mode = "N")
    joined += (joined.empty() ? "" : " ") + std::to_string(record.code);
  CGFreeElementLists(&elements, nullptr, nullptr);
  return joined;
}

// The defaulted comparison lets EXPECT_EQ compare whole vectors of conditions, order included.
struct Condition {
  std::string group, text;
  bool operator==(const Condition&) const = default;
};

// The conditions of the text, or none with the error code.
std::vector<Condition> conditions(const char* text, int* error) {
  LinkedList groups{};
  std::vector<Condition> found;
  // Lists that are not wanted are passed as null. A failure returns the empty vector, so callers
  // check the error code to tell why it is empty.
  if (!CreateElementLists(text, nullptr, nullptr, &groups, "", 0, error)) return found;
  condition_group_rec record;
  for (const char* mode = "F"; list_read(&groups, mode, 0, nullptr, &record); mode = "N")
    found.push_back({record.group, record.condition});
  CGFreeElementLists(nullptr, nullptr, &groups);
  return found;
}

std::string token_rows(std::initializer_list<const char*> names) {
  std::string rows;
  for (const char* name : names) rows += token_row(name, "CURRVAL");
  return rows;
}

}  // namespace

TEST(RuleTokeniser, ElementCodes) {
  ChargeCompany company("tokeniser_codes");
  const struct {
    const char* text;
    const char* codes;
  } cases[] = {
      {"001_WAREHOUSE==\"01\"", "100 1102 300"},
      {"A<=B", "100 1003 100"},
      {"A>=B>A<B", "100 1004 100 1002 100 1001 100"},
      {"A=B", "100 1103 100"},
      {"!A", "503 100"},
      {"A!=B", "100 1101 100"},
      {"-5", "902 200"},
      {"+.5", "901 200"},
      {"1e3", "200"},
      {"1.2.3", "100"},
      {".", "100"},
      {"12ABC", "100"},
      {"SALESQTY * LISTPRICE", "100 3001 801 3001 100"},
      {"A\tB", "100 3002 100"},
      {"A,B", "100 -100 100"},
      {"(A)^B@C[D]E/F%G{H", "401 100 402 601 100 602 100 701 100 702 100 802 100 803 100 804 100"},
      {"A&B&&C|D||E", "100 1201 100 1202 100 1301 100 1302 100"},
      {"AND OR MIN MAX DIV MOD ROUND TRUE FALSE and",
       "2001 3001 2002 3001 2003 3001 2004 3001 2005 3001 2006 3001 2007 3001 2008 3001 2009 3001 100"},
      {"X_\"A B\"+1", "100 901 200"},
      {"\"open", "300"},
      {"A_\"open (", "100"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(codes(c.text), c.codes) << c.text;
}

// An unclosed quote runs to the end of the text and no further.
TEST(RuleTokeniser, UnclosedQuoteEndsWithTheText) {
  ChargeCompany company("tokeniser_quote");
  const char* position = "1+\"ab";
  int code = 0;
  char* text = nullptr;
  std::vector<std::string> texts;
  // Each call moves the position past one element and hands over a newly allocated text, which the
  // caller copies and must free before the next call.
  while (CGNextElement(&position, &code, &text)) {
    texts.push_back(text);
    CGFree(text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"1", "+", "\"ab"}));
  EXPECT_EQ(*position, '\0');
}

// A bracket carries the depth outside it, so both brackets of a pair show the same number: the
// outer pair 0, the inner pair 1, and B between them 2.
TEST(RuleTokeniser, ElementDepthsPairTheBrackets) {
  ChargeCompany company("tokeniser_depth");
  LinkedList elements{};
  int error = 0;
  ASSERT_TRUE(CreateElementLists("(A+(B))", &elements, nullptr, nullptr, "", 0, &error));
  std::string depths;
  element_rec record;
  for (const char* mode = "F"; list_read(&elements, mode, 0, nullptr, &record); mode = "N")
    depths += std::string(record.text) + std::to_string(record.depth) + " ";
  EXPECT_EQ(depths, "(0 A1 +1 (1 B2 )1 )0 ");
  CGFreeElementLists(&elements, nullptr, nullptr);
}

// Digits that match a row of cgchgsch.m become a name (100) instead of a number (200). The match
// is on the whole element: 12345 stays a number although it begins with the scheme code 1234.
TEST(RuleTokeniser, SchemeCodesAreTokens) {
  ChargeCompany company("tokeniser_scheme", {{"cgchgsch.m", "row\nscheme_code \"1234\"\nrow\nscheme_code \"AB\"\n"}});
  EXPECT_EQ(codes("1234+12345+AB"), "100 901 200 901 100");
  EXPECT_EQ(codes("ABC"), "100");
}

TEST(RuleTokeniser, ConditionsInTextOrderWithTheirGroups) {
  ChargeCompany company("tokeniser_conditions",
                        {{"cgtoken.m", token_rows({"WAREHOUSE", "PRICINGDATE", "PRODUCT", "A", "B", "C"})}});
  // Starting at -1 shows that a successful call sets the error to 0 itself.
  int error = -1;
  EXPECT_EQ(conditions("((001_WAREHOUSE==\"01\" && 001_PRICINGDATE>=\"01/01/15\")||"
                       "(002_PRODUCT==\"ABC\" && 002_PRICINGDATE>=\"01/01/15\"))",
                       &error),
            (std::vector<Condition>{{"001", "001_WAREHOUSE==\"01\""},
                                    {"001", "001_PRICINGDATE>=\"01/01/15\""},
                                    {"002", "002_PRODUCT==\"ABC\""},
                                    {"002", "002_PRICINGDATE>=\"01/01/15\""}}));
  EXPECT_EQ(error, 0);
  EXPECT_EQ(conditions("(001_A==\"1\"||001_B==\"2\")&&002_C==\"3\"", &error),
            (std::vector<Condition>{{"001", "001_A==\"1\""}, {"001", "001_B==\"2\""}, {"002", "002_C==\"3\""}}));
  // A condition without a three-digit prefix falls into group 000.
  EXPECT_EQ(conditions("A&&B||C", &error), (std::vector<Condition>{{"000", "A"}, {"000", "B"}, {"000", "C"}}));
  EXPECT_EQ(conditions("!(A)&&B", &error), (std::vector<Condition>{{"000", "A"}, {"000", "B"}}));
  // Brackets around a whole condition are dropped, as in (A), but those inside a comparison belong
  // to its text and stay, as in -(1 + 2) > 0.
  EXPECT_EQ(conditions("-(1 + 2) > 0 && (A)", &error),
            (std::vector<Condition>{{"000", "-(1 + 2) > 0"}, {"000", "A"}}));
  // A blank between two logical operators is passed over without an error, whereas A&&&&B with
  // nothing between them fails with error 4 in ConditionFailures.
  EXPECT_EQ(conditions("A&& ||B", &error), (std::vector<Condition>{{"000", "A"}, {"000", "B"}}));
  EXPECT_EQ(error, 0);
}

// Error 4 covers the faults of form: an operator with no condition on one side, an empty text or
// an unclosed bracket. Error 5 means the form is right but a name is not in cgtoken.m. Neither
// case returns the conditions found before the fault.
TEST(RuleTokeniser, ConditionFailures) {
  ChargeCompany company("tokeniser_condition_errors", {{"cgtoken.m", token_rows({"A", "B"})}});
  for (const char* text : {"&&A", "A&&", "A&&&&B", "", "(A&&B", "A&&(&&B)"}) {
    int error = -1;
    EXPECT_TRUE(conditions(text, &error).empty()) << text;
    EXPECT_EQ(error, 4) << text;
  }
  int error = -1;
  EXPECT_TRUE(conditions("A&&UNKNOWN", &error).empty());
  EXPECT_EQ(error, 5);
}

// A condition longer than any fixed work text is kept whole.
TEST(RuleTokeniser, LongConditionsAreKeptWhole) {
  ChargeCompany company("tokeniser_long_condition", {{"cgtoken.m", token_rows({"A", "B"})}});
  std::string sum = "A";
  while (sum.size() < 600) sum += " + 1";
  // The loop adds 4 characters at a time to the first one and stops at 601, so the first
  // condition, with its brackets and comparison, is 607 characters long.
  const std::string text = "(" + sum + ") > 0 && B";
  int error = -1;
  const std::vector<Condition> found = conditions(text.c_str(), &error);
  ASSERT_EQ(found.size(), 2u) << error;
  EXPECT_EQ(found[0].text, "(" + sum + ") > 0");
}

// A combined token is split at its underscores and takes the kind of its first part: 6 from
// LINEVALUE, 12 from CGHIERSUMQTY. The group prefix stays with the whole token, so its parts show
// group 000. Inside quotes an underscore does not split but turns into a blank, so "AB_CD" becomes
// the single part "AB CD".
TEST(RuleTokeniser, TokensAndTheirParts) {
  ChargeCompany company("tokeniser_tokens",
                        {{"cgtoken.m", token_row("LINEVALUE", "CURRVAL") + token_row("SUM", "SUM") +
                                           token_row("CGHIERSUMQTY", "SPECIAL") + token_row("ENTITYKEY", "CONDITION") +
                                           token_row("X", "CURRVAL")}});
  LinkedList* tokens = CGNewTokenList();
  int error = -1;
  ASSERT_TRUE(CreateElementLists("001_LINEVALUE_SUM_9001 > 002_X && CGHIERSUMQTY_ENTITYKEY_\"AB_CD\"",
                                 nullptr, tokens, nullptr, "", 0, &error));
  EXPECT_EQ(error, 0);
  std::vector<std::string> seen;
  token_list_rec record;
  for (const char* mode = "F"; list_read(tokens, mode, 0, nullptr, &record); mode = "N") {
    std::string parts;
    token_list_rec part;
    // A token with a single part, such as 002_X, has no sub-token list, so the pointer is tested
    // before each read.
    for (const char* m = "F"; record.sub_tokens && list_read(record.sub_tokens, m, 0, nullptr, &part); m = "N")
      parts += std::string(" ") + part.group + ":" + part.text + "=" + std::to_string(part.kind);
    seen.push_back(std::string(record.sequence) + " " + record.group + " " + record.text + " " +
                   std::to_string(record.kind) + parts);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "0000000001 001 001_LINEVALUE_SUM_9001 6 000:LINEVALUE=6 000:SUM=10 000:9001=9",
                      "0000000002 002 002_X 6",
                      "0000000003 000 CGHIERSUMQTY_ENTITYKEY_\"AB_CD\" 12 000:CGHIERSUMQTY=12 000:ENTITYKEY=14 "
                      "000:\"AB CD\"=15"}));
  CGFreeTokenList(tokens);

  // A leading number of a combined token is its condition group part.
  LinkedList* sub_tokens = nullptr;
  // One digit does not make a three-digit group prefix, so the 5 is kept as the first part, with
  // kind 16, instead of being removed.
  ASSERT_TRUE(CGCreateSubTokenList("5_LINEVALUE_SUM", &sub_tokens, ""));
  ASSERT_NE(sub_tokens, nullptr);
  ASSERT_TRUE(list_read(sub_tokens, "F", 0, nullptr, &record));
  EXPECT_EQ(int{record.kind}, 16);
  CGFreeTokenList(sub_tokens);
  // A token of one part succeeds with a null list, so a caller has to test the pointer as well as
  // the result.
  EXPECT_TRUE(CGCreateSubTokenList("001_X", &sub_tokens, ""));
  EXPECT_EQ(sub_tokens, nullptr);
}

// An unknown single name gives error 3, an unknown part of a combined token error 2. After a
// failure neither list is left created, so there are no entries to free and both can be passed to
// the next call; the token list itself is still freed at the end.
TEST(RuleTokeniser, UnknownTokensFail) {
  ChargeCompany company("tokeniser_unknown", {{"cgtoken.m", token_row("X", "CURRVAL")}});
  LinkedList elements{};
  LinkedList* tokens = CGNewTokenList();
  int error = -1;
  EXPECT_FALSE(CreateElementLists("X + NOSUCH", &elements, tokens, nullptr, "", 0, &error));
  EXPECT_EQ(error, 3);
  EXPECT_NE(elements.created, LIST_CREATED);
  EXPECT_NE(tokens->created, LIST_CREATED);
  EXPECT_FALSE(CreateElementLists("X_NOSUCH", nullptr, tokens, nullptr, "", 0, &error));
  EXPECT_EQ(error, 2);
  // With the flag set to 1 the call returns false even for a known token, yet with error 0, so
  // false alone does not mean that the text is wrong.
  EXPECT_FALSE(CreateElementLists("X", &elements, tokens, nullptr, "", 1, &error));
  EXPECT_EQ(error, 0);
  CGFreeTokenList(tokens);
}

TEST(RuleTokeniser, GroupPrefixes) {
  // Room for three digits and the terminating null.
  char prefix[4];
  const struct {
    const char* text;
    const char* prefix;
  } cases[] = {{"001_WAREHOUSE", "001"}, {"123_X", "123"}, {"7_X", "007"}, {"1234", "123"}, {"X", "000"}};
  for (const auto& c : cases) {
    CGConditionGroupPrefix(c.text, prefix);
    EXPECT_STREQ(prefix, c.prefix) << c.text;
  }
  // This test is stricter than the extraction above: exactly three digits and then an underscore.
  // So 1234 has no prefix to remove and keeps its full name below, although the extraction reads
  // 123 from it.
  EXPECT_TRUE(CGIsGroupPrefix("001_X"));
  EXPECT_FALSE(CGIsGroupPrefix("01_X"));
  EXPECT_FALSE(CGIsGroupPrefix("0012_X"));
  EXPECT_STREQ(token_name_without_prefix("001_X"), "X");
  EXPECT_STREQ(token_name_without_prefix("1234"), "1234");
}
