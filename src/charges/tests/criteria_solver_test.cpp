// The criteria solver: keywords replaced by their symbols, criteria decided
// group by group on an order and its lines, later groups left unsolved once
// the text is decided, undefined values in calculation mode 1, and groups
// decided from the token value cache.
#include <gtest/gtest.h>

#include <string>

#include "src/charges/criteria/criteria_solver.h"
#include "src/charges/rules/rule_cache.h"
#include "src/charges/tests/scheme_company.h"
#include "src/datafile/list/linked_list.h"

namespace {

using scheme_company::Line;

// The criteria decided for the order header ORD1 or one of its lines:
// "held", "not held" or "undecided". The values cached for another row go
// first, as they go after each calculation, unless the cache is kept.
std::string decided(const char* criteria, const char* entity = "sop_order_header", const char* key = "ORD1",
                    bool keep_cache = false) {
  if (!keep_cache) CGTokenValueCache(2, "");
  std::snprintf(cgglob.CalculationEntity, sizeof cgglob.CalculationEntity, "%s", entity);
  std::snprintf(cgglob.OptionName, sizeof cgglob.OptionName, "op_order_entry");
  std::snprintf(cgglob.EntityKey, sizeof cgglob.EntityKey, "%s", key);
  int result = 7;
  if (!SolveCriteria(criteria, &result)) return result == 0 ? "undecided" : "undecided with a result";
  return result ? "held" : "not held";
}

scheme_company::Tables three_lines() {
  scheme_company::Tables tables = scheme_company::order_tables(
      {{1, "01", "A1", 5, 10}, {2, "01", "A2", 1, 20}, {3, "02", "", 1, 40}});
  scheme_company::add_token(tables, "ORDERVALUE", "CURRVAL", "sop_order_header", "net_value");
  return tables;
}

}  // namespace

TEST(CriteriaSolver, KeywordsBecomeSymbols) {
  const struct {
    const char* text;
    const char* replaced;
  } cases[] = {
      {"A AND B OR C", "A & B | C"},
      {"MAX(A,B) MIN C", "[(A,B) ] C"},
      {"A DIV 2 MOD 3", "A { 2 % 3"},
      {"ROUND(A) RND B", "@(A) @ B"},
      // Token names change too; quoted texts do not.
      {"001_ORDERVALUE==\"OR AND\"", "001_|DERVALUE==\"OR AND\""},
      // A quote left open keeps the rest of the text as it is.
      {"A AND \"B OR C", "A & \"B OR C"},
      {"\"", "\""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CGReplaceCriteriaKeywords(c.text), c.replaced) << c.text;
}

TEST(CriteriaSolver, EmptyCriteriaHoldWithoutReadingAnything) {
  // No table nor join map exists for the entity: nothing is read.
  std::snprintf(cgglob.CalculationEntity, sizeof cgglob.CalculationEntity, "no_such_table");
  int result = 0;
  EXPECT_EQ(SolveCriteria("", &result), -1);
  EXPECT_EQ(result, -1);
}

TEST(CriteriaSolver, ConditionsOnTheOrderAndItsLines) {
  scheme_company::Company company(three_lines(), "criteria_order");
  const struct {
    const char* criteria;
    const char* result;
  } cases[] = {
      {"001_CUSTOMER==\"C1\"", "held"},
      {"001_CUSTOMER==\"C2\"", "not held"},
      // One line of three is enough; each condition of a group is decided on
      // its own rows.
      {"001_WAREHOUSE==\"02\"", "held"},
      {"001_WAREHOUSE==\"02\" && 001_PRODUCT==\"A1\"", "held"},
      {"001_WAREHOUSE==\"03\" || 002_CUSTOMER==\"C1\"", "held"},
      {"(001_WAREHOUSE==\"03\") AND (002_CUSTOMER==\"C1\")", "not held"},
      {"!(001_WAREHOUSE==\"01\")", "not held"},
      // "DIV" is the whole-number quotient: 5 DIV 2 is 2.
      {"001_SALESQTY DIV 2 == 2", "held"},
      {"001_SALESQTY / 2 == 2", "not held"},
      // A token with "OR" in its name no longer resolves.
      {"001_ORDERVALUE==0", "undecided"},
      {"001_NOSUCHTOKEN==1", "undecided"},
      // No condition at all.
      {"()", "undecided"},
      // A condition without tokens.
      {"1==1", "held"},
  };
  for (const auto& c : cases) EXPECT_EQ(decided(c.criteria), c.result) << c.criteria;
}

TEST(CriteriaSolver, ALaterGroupIsNotSolvedOnceTheTextIsDecided) {
  scheme_company::Company company(three_lines(), "criteria_short_circuit");
  // The order line's map does not reach the header: group 002 cannot be
  // solved, which matters only when group 001 does not decide the text.
  EXPECT_EQ(decided("(001_WAREHOUSE==\"01\")||(002_CUSTOMER==\"C1\")", "sop_order_detail", "ORD1         1"),
            "held");
  EXPECT_EQ(decided("(001_WAREHOUSE==\"02\")||(002_CUSTOMER==\"C1\")", "sop_order_detail", "ORD1         1"),
            "undecided");
  EXPECT_EQ(decided("(001_WAREHOUSE==\"02\")&&(002_CUSTOMER==\"C1\")", "sop_order_detail", "ORD1         1"),
            "not held");
}

TEST(CriteriaSolver, UndefinedValuesHoldInCalculationModeOne) {
  scheme_company::Company company(three_lines(), "criteria_undefined");
  // Line 3 has no product: in mode 1 its empty text is undefined.
  const char* criteria = "001_PRODUCT==\"ZZ\"";
  EXPECT_EQ(decided(criteria, "sop_order_detail", "ORD1         3"), "not held");
  cgglob.CalculationMode = 1;
  EXPECT_EQ(decided(criteria, "sop_order_detail", "ORD1         3"), "held");
  EXPECT_EQ(decided(criteria, "sop_order_detail", "ORD1         1"), "not held");
}

TEST(CriteriaSolver, AGroupInTheValueCacheNeedsNoData) {
  scheme_company::Tables tables = scheme_company::order_tables({});
  scheme_company::Company company(tables, "criteria_cache");
  // The line exists only in the caller's entity list.
  LinkedList* entities = CGCreateEntityList();
  scheme_company::add_line(entities, {1, "01", "A1", 1, 10});
  cgglob.EntityList = entities;
  CGTokenValueCache(0, "");
  EXPECT_EQ(decided("001_WAREHOUSE==\"01\"", "sop_order_detail", "ORD1         1", true), "held");
  // Without the row, the cached warehouse still decides; a token not cached
  // needs the row, which is gone.
  CGClearEntityList(entities);
  EXPECT_EQ(decided("001_WAREHOUSE==\"02\"", "sop_order_detail", "ORD1         1", true), "not held");
  EXPECT_EQ(decided("001_PRODUCT==\"A1\"", "sop_order_detail", "ORD1         1", true), "undecided");
  EXPECT_EQ(decided("001_WAREHOUSE==\"01\"", "sop_order_detail", "ORD1         1"), "undecided");
  cgglob.EntityList = nullptr;
  CGFreeEntityList(entities);
}
