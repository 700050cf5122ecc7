// Rule texts joined from their lines, the rule cache of "CGCACHE", the
// customer and product pre-filters of "CGFILTER", and the token value cache.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "src/charges/engine_memory.h"
#include "src/charges/rules/rule_cache.h"
#include "src/charges/token_list.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"
#include "src/datafile/list/linked_list.h"

namespace {

std::string rule_row(const char* scheme, const char* rule, const char* criteria_id) {
  return std::string("row\nscheme_code \"") + scheme + "\"\nrule_number \"" + rule + "\"\ncriteria_id \"" +
         criteria_id + "\"\n";
}

// The id is the scheme padded to four places and then the number, so "AB" and "0001" give "AB
// 0001". A rule row holds just the number, which makes the scheme part of the link between the
// two. Quotes inside the text must come already escaped, since the text is itself put between
// quotes.
std::string criteria_row(const char* scheme, const char* criteria_id, const char* line, const char* text) {
  char id[17];
  std::snprintf(id, sizeof id, "%-4.4s%s", scheme, criteria_id);
  return std::string("row\nkind \"C\"\ncriteria_id \"") + id + "\"\nline \"" + line + "\"\ntext \"" + text + "\"\n";
}

// Priority "X" is what marks a scheme as switched off in these tests.
std::string header_row(const char* scheme, const char* priority) {
  return std::string("row\nscheme_code \"") + scheme + "\"\npriority \"" + priority + "\"\n";
}

// Scheme AB: rule 0001 valid in 2015 only, 0002 for customer OTHER, 0003
// for everyone; scheme X1 is switched off; ZZ has no header.
std::string rules_fixture() {
  return "table cgsrule.m\n" + rule_row("AB", "0001", "0001") + rule_row("AB", "0002", "0002") +
         rule_row("AB", "0003", "0003") + rule_row("X1", "0001", "0001") + rule_row("X1", "0002", "0002") +
         rule_row("ZZ", "0001", "0001") + "table cgcrit.m\n" +
         criteria_row("AB", "0001", "0001", "001_PRICINGDATE>=\\\"01/01/15\\\"   ") +
         criteria_row("AB", "0001", "0002", "&&001_PRICINGDATE<=\\\"31/12/15\\\"") +
         criteria_row("AB", "0002", "0001", "001_CUSTOMER==\\\"OTHER\\\"") + "table cgchgsch.m\n" +
         header_row("AB", "01") + header_row("X1", "X") + "table cgbasseq.m\n" +
         "row\nbase_calc_id \"AB  00010001\"\nline \"0002\"\nformula \"*2  \"\n"
         "row\nbase_calc_id \"AB  00010001\"\nline \"0001\"\nformula \"001_LINEVALUE\"\n";
}

// "scheme+rule[criteria];" of every rule read with CGReadRule.
std::string rules_read() {
  std::string text;
  char key[121] = "";
  cg_rule_rec rule{};
  // This call with the empty key just sets the starting point and its result is not used; the
  // first rule comes from the "N" read in the loop.
  CGReadRule("D", key, &rule);
  while (CGReadRule("N", key, &rule)) {
    text += std::string(rule.rule.scheme_code, 4) + rule.rule.rule_number + "[" +
            (rule.criteria ? rule.criteria : "") + "];";
    // Without a cache setting each read hands over a criteria text that the caller must free. With
    // one the text is left alone here, as freeing it would break later reads from the cache.
    if (!cg_cache_setting()) CGFree(rule.criteria);
  }
  return text;
}

// The rule numbers of the rules the calculation walks.
std::string walked() {
  LinkedList* rules = cg_walked_rules();
  // No list at all gives "none", which keeps it apart from a list without rules, whose text would
  // be empty.
  if (!rules) return "none";
  std::string text;
  cg_rule_rec rule;
  for (const char* mode = "F"; list_read(rules, mode, 0, nullptr, &rule); mode = "N")
    text += std::string(rule.rule.rule_number) + ";";
  return text;
}

const std::string all_rules =
    "AB  0001[001_PRICINGDATE>=\"01/01/15\"&&001_PRICINGDATE<=\"31/12/15\"];AB  0002[001_CUSTOMER==\"OTHER\"];"
    "AB  0003[];X1  0001[];X1  0002[];ZZ  0001[];";

}  // namespace

TEST(RuleCache, TextsJoinedFromTheirLines) {
  fixture::RunCompany company(rules_fixture(), "rule_cache_texts");
  char* text = nullptr;
  // The key starts with the kind "C", followed by the padded scheme and the number.
  CGCriteriaText(&text, "CAB  0001");
  EXPECT_STREQ(text, "001_PRICINGDATE>=\"01/01/15\"&&001_PRICINGDATE<=\"31/12/15\"");
  CGFree(text);
  CGCriteriaText(&text, "CAB  0009");
  EXPECT_STREQ(text, "");
  CGFree(text);
  CGBaseCalcText(&text, "AB  00010001");
  EXPECT_STREQ(text, "001_LINEVALUE*2");
  CGFree(text);
  CGBaseCalcText(&text, "AB  00010002");
  // A missing base calculation leaves a null pointer, while missing criteria give an empty string
  // that still has to be freed.
  EXPECT_EQ(text, nullptr);
  // Without a cache the rules come from the table with their texts.
  EXPECT_EQ(rules_read(), all_rules);
}

TEST(RuleCache, SwitchedOffSchemesStayOutOfTheCacheOfE) {
  setenv("CGCACHE", "E", 1);
  fixture::RunCompany company(rules_fixture(), "rule_cache_e");
  CGCacheRules();
  // X1 is left out because of its priority, but ZZ stays: a scheme without a header does not count
  // as switched off.
  EXPECT_EQ(rules_read(),
            "AB  0001[001_PRICINGDATE>=\"01/01/15\"&&001_PRICINGDATE<=\"31/12/15\"];AB  0002[001_CUSTOMER==\"OTHER\"];"
            "AB  0003[];ZZ  0001[];");
  EXPECT_EQ(walked(), "0001;0002;0003;0001;");  // without a filter: the cache itself
  CGFreeRuleLists();
  EXPECT_EQ(walked(), "none");
}

TEST(RuleCache, CacheOfYHoldsEveryRule) {
  setenv("CGCACHE", "Y", 1);
  fixture::RunCompany company(rules_fixture(), "rule_cache_y");
  CGCacheRules();
  // Under "Y" the switched-off X1 is kept as well, so reading through the cache gives the same
  // rules, in the same order, as reading the table.
  EXPECT_EQ(rules_read(), all_rules);
  CGFreeRuleLists();
}

// A criteria text that cannot be read is no empty criteria met by every
// order: the run keeps no cache and reads each rule, failing, as it goes.
TEST(RuleCache, UnreadableCriteriaAreNotCached) {
  setenv("CGCACHE", "Y", 1);
  fixture::RunCompany company(rules_fixture(), "rule_cache_unreadable");
  // The damage has to come after the company is set up and before the rules are cached, so that
  // the caching itself meets the failure.
  ASSERT_TRUE(fixture::damage_table(company.file("ce/cgcrit.m")));
  CGCacheRules();
  EXPECT_EQ(walked(), "none");
  CGFreeRuleLists();
}

TEST(RuleCache, TokenValuesInCriteriaTexts) {
  const char* text = "001_CUSTOMER_GROUP==\"G\"&&001_CUSTOMER==\"A\"||002_CUSTOMER==\"B\"&&"
                     "003_PRICINGDATE>=\"01/01/15\"&&003_PRICINGDATE<=\"31/12/15\"";
  // The last argument 0 starts at the beginning of the text and 1 goes on from where the previous
  // call stopped, so the order of these three calls matters: A, then B, then nothing left.
  // CUSTOMER_GROUP comes first in the text but must not be taken for CUSTOMER.
  EXPECT_STREQ(CGTokenValueInText("CUSTOMER", text, 0), "A");
  EXPECT_STREQ(CGTokenValueInText("CUSTOMER", text, 1), "B");
  EXPECT_STREQ(CGTokenValueInText("CUSTOMER", text, 1), "");
  // A value from a range comparison carries the direction of its operator at the end, ">" for ">="
  // and "<" for "<=", while one from "==" stands alone.
  EXPECT_STREQ(CGTokenValueInText("PRICINGDATE", text, 0), "01/01/15>");
  EXPECT_STREQ(CGSecondTokenValue("PRICINGDATE", text), "31/12/15<");
  EXPECT_STREQ(CGTokenValueInText("PRODUCT", text, 0), "");
  // Values are cut to 20 characters; the text here has 24.
  EXPECT_STREQ(CGTokenValueInText("X", "001_X==\"123456789012345678901234\"", 0), "12345678901234567890");
}

TEST(RuleCache, CustomerAndProductFilters) {
  const char* dates = "001_PRICINGDATE>=\"01/01/15\"&&001_PRICINGDATE<=\"31/12/15\"";
  const char* either = "001_CUSTOMER==\"A\"||002_CUSTOMER==\"B\"";
  // A result of -1 keeps the rule and 0 drops it. Mode 'D' tests the date and 'Y' ignores it, so
  // 01/01/16 fails the 2015 range under 'D' and passes under 'Y'. Dates must be compared as dates:
  // as plain text "31/12/14" would fall between "01/01/15" and "31/12/15". Either alternative of
  // an "||" is enough, and a condition on the customer group does not drop the rule.
  const struct {
    const char* criteria;
    const char* customer;
    const char* hierarchy;
    char mode;
    const char* date;
    int result;
  } customers[] = {
      {dates, "C", "", 'D', "01/01/16", 0},  {dates, "C", "", 'D', "15/06/15", -1},
      {dates, "C", "", 'D', "31/12/14", 0},  {dates, "C", "", 'Y', "01/01/16", -1},
      {either, "B", "", 'Y', "", -1},         {either, "C", "", 'Y', "", 0},
      {"001_CUSTOMER_GROUP==\"G\"", "C", "", 'Y', "", -1},
      {"001_CUSTHIER==\"H1\"", "C", "H1", 'Y', "", -1},
      {"001_CUSTHIER==\"H1\"", "C", "", 'Y', "", 0},
      {"", "C", "", 'D', "01/01/16", -1},
  };
  for (const auto& c : customers)
    EXPECT_EQ(PassedCustFilter(c.criteria, c.customer, c.hierarchy, c.mode, c.date), c.result)
        << c.criteria << " " << c.customer << " " << c.mode << " " << c.date;
  // An empty product passes a condition on the product, and empty criteria pass for any line.
  const struct {
    const char* criteria;
    const char* warehouse;
    const char* product;
    const char* hierarchy;
    int result;
  } products[] = {
      {"001_WAREHOUSE==\"01\"&&001_PRODUCT==\"P1\"", "01", "P2", "", -1},
      {"001_PRODUCT==\"P1\"", "01", "P2", "", 0},
      {"001_PRODUCT==\"P1\"", "01", "", "", -1},
      {"001_PRODHIER==\"H1\"||002_PRODHIER==\"H2\"", "01", "P2", "H2", 0},
      {"001_PRODHIER==\"H1\"||002_PRODHIER==\"H2\"", "01", "P2", "H1", -1},
      {"", "01", "P2", "", -1},
  };
  for (const auto& p : products)
    EXPECT_EQ(PassedProdFilter(p.criteria, p.warehouse, p.product, p.hierarchy), p.result) << p.criteria;
}

// Under "D" the rules kept depend on the order date too: a second order of
// the same customer on another date gets the rules of its own date.
TEST(RuleCache, FilterOfDRebuildsForAnotherDate) {
  setenv("CGFILTER", "D", 1);
  fixture::RunCompany company(rules_fixture(), "rule_cache_filter_d");
  EXPECT_EQ(walked(), "none");
  CGFilterByCustomer("C1", "", "01/01/16");
  CGFilterByProduct("01", "P1", "");
  // AB 0001 falls out by date and AB 0002 by customer, which leaves AB 0003, both rules of X1 and
  // the one of ZZ. No criteria name a product or warehouse, so the product step drops nothing.
  EXPECT_EQ(walked(), "0003;0001;0002;0001;");
  CGFilterByCustomer("C1", "", "15/06/15");
  EXPECT_EQ(walked(), "none");  // until the line is filtered
  CGFilterByProduct("01", "P1", "");
  // 15/06/15 lies within 2015, so AB 0001 joins the list; AB 0002 still asks for customer OTHER.
  EXPECT_EQ(walked(), "0001;0003;0001;0002;0001;");
  CGFreeRuleLists();
}

TEST(RuleCache, FilterOfYByCustomerAndProduct) {
  setenv("CGFILTER", "Y", 1);
  setenv("CGCACHE", "Y", 1);
  fixture::RunCompany company(rules_fixture(), "rule_cache_filter_y");
  CGCacheRules();
  // With a filter set, the full cache is not walked in place of a filtered list; there is nothing
  // to walk until both filter calls are made.
  EXPECT_EQ(walked(), "none");
  CGFilterByCustomer("C1", "", "01/01/16");
  CGFilterByProduct("01", "P1", "");
  // AB 0001 stays although the order is dated 2016, because "Y" does not look at the date.
  EXPECT_EQ(walked(), "0001;0003;0001;0002;0001;");
  CGFilterByCustomer("OTHER", "", "01/01/16");
  CGFilterByProduct("01", "P1", "");
  EXPECT_EQ(walked(), "0001;0002;0003;0001;0002;0001;");
  CGFreeRuleLists();
}

// A rule that cannot be read is no end of the rules: a customer's list cut
// short there would leave every later rule out of the order's calculations
// without a word. No list is kept, so the calculation reads the rules itself
// and meets the failure.
TEST(RuleCache, FilterMeetingAnUnreadableRuleKeepsNoList) {
  setenv("CGFILTER", "Y", 1);
  fixture::RunCompany company(rules_fixture(), "rule_cache_filter_unreadable");
  // The damaged rule lies between two readable ones, and customer C1 would not have kept it
  // anyway. A list that merely skipped it would therefore look complete, so the test asks for no
  // list at all.
  ASSERT_EQ(fixture::damage_rows(company.file("ce/cgsrule.m"), "WHERE k1 = CAST('AB  0002' AS BLOB)"), 1);
  CGFilterByCustomer("C1", "", "01/01/16");
  CGFilterByProduct("01", "P1", "");
  EXPECT_EQ(walked(), "none");
  CGFreeRuleLists();
}

TEST(RuleCache, TokenValueCache) {
  // Mode 3 returns the cache as it stands, which is null before the first value is stored.
  EXPECT_EQ(CGTokenValueCache(3, ""), nullptr);
  token_list_rec token{};
  token.text = const_cast<char*>("001_LISTPRICE");
  tv_set_number(token.value, 2.5);
  CGCacheTokenValue(&token, "sop_order_detail");
  ASSERT_NE(CGTokenValueCache(3, ""), nullptr);
  token_list_rec cached;
  // The prefix "001_" is split off when the token is stored: the search uses the bare name, and
  // the number becomes a ten-digit sequence.
  ASSERT_EQ(CGFindToken("LISTPRICE", cg_cached_tokens("sop_order_detail"), &cached), -1);
  EXPECT_STREQ(cached.text, "LISTPRICE");
  EXPECT_STREQ(cached.sequence, "0000000001");
  EXPECT_DOUBLE_EQ(tv_number(cached.value), 2.5);
  // A value that does not differ at 6 decimals leaves the stored one as it was, so exactly 2.5
  // comes back.
  tv_set_number(token.value, 2.5000001);  // the same at 6 decimals
  CGCacheTokenValue(&token, "sop_order_detail");
  CGFindToken("LISTPRICE", cg_cached_tokens("sop_order_detail"), &cached);
  EXPECT_DOUBLE_EQ(tv_number(cached.value), 2.5);
  tv_set_text(token.value, const_cast<char*>("text"));
  CGCacheTokenValue(&token, "sop_order_detail");
  CGFindToken("LISTPRICE", cg_cached_tokens("sop_order_detail"), &cached);
  ASSERT_EQ(cached.value.type, 'S');
  EXPECT_STREQ(tv_text(cached.value), "text");
  // The cache must hold its own copy of the text, since the caller's may change or go away.
  EXPECT_NE(tv_text(cached.value), tv_text(token.value));
  token.text = const_cast<char*>("002_SALESQTY");
  CGCacheTokenValue(&token, "sop_order_detail");
  CGFindToken("SALESQTY", cg_cached_tokens("sop_order_detail"), &cached);
  EXPECT_STREQ(cached.sequence, "0000000002");
  CGCacheTokenValue(&token, "sop_order_header");
  // Mode 4 drops the tokens of the named table and leaves the others; mode 2 below clears them
  // all.
  CGTokenValueCache(4, "sop_order_detail");
  EXPECT_EQ(cg_cached_tokens("sop_order_detail"), nullptr);
  EXPECT_NE(cg_cached_tokens("sop_order_header"), nullptr);
  EXPECT_EQ(CGTokenValueCache(2, ""), nullptr);
  EXPECT_EQ(cg_cached_tokens("sop_order_header"), nullptr);
}
