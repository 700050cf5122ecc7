// Base calculations and single tokens on the master row: formulas valued,
// tokens of other levels and condition groups refused, values taken from
// the token value cache, and the calculation state kept round a token of
// another table.
#include <gtest/gtest.h>

#include <string>

#include "src/charges/criteria/criteria_solver.h"
#include "src/charges/expression_operators.h"
#include "src/charges/rules/rule_cache.h"
#include "src/charges/tests/scheme_company.h"
#include "src/datafile/list/linked_list.h"

namespace {

void calculate_for(const char* entity, const char* key) {
  std::snprintf(cgglob.CalculationEntity, sizeof cgglob.CalculationEntity, "%s", entity);
  std::snprintf(cgglob.OptionName, sizeof cgglob.OptionName, "op_order_entry");
  std::snprintf(cgglob.EntityKey, sizeof cgglob.EntityKey, "%s", key);
}

}  // namespace

TEST(BaseCalculation, FormulasOnTheMasterRow) {
  scheme_company::Company company(scheme_company::order_tables({{1, "01", "A1", 2, 61.7283947}}), "base_formulas");
  calculate_for("sop_order_detail", "ORD1         1");
  const struct {
    const char* formula;
    int solved;
    double value;
    int error;
  } cases[] = {
      {"SALESQTY*LISTPRICE", -1, 123.4567894, 0},
      {"SALESQTY/0", -1, 0, 0},       // a division by zero values to 0
      {"2+3", -1, 5, 0},              // no token
      {"", 0, 0, 0},                  // empty
      {"()", -1, 0, 0},               // no condition: no value
      {"001_SALESQTY*2", 0, 0, 0},    // a condition group other than 000
      {"CUSTOMER", 0, 0, 0},          // not on the line's map
      {"SALESQTY*\"A\"", 0, 0, cgcalc_error::bad_operands},
  };
  for (const auto& c : cases) {
    double value = -1;
    int error = -1;
    EXPECT_EQ(SolveBaseCalculation(c.formula, &value, &error), c.solved) << c.formula;
    EXPECT_NEAR(value, c.value, 1e-9) << c.formula;
    EXPECT_EQ(error, c.error) << c.formula;
  }
}

TEST(BaseCalculation, ALineTokenIsRefusedOnTheOrder) {
  scheme_company::Company company(scheme_company::order_tables({{1, "01", "A1", 2, 10}}), "base_levels");
  calculate_for("sop_order_header", "ORD1");
  double value = -1;
  int error = 0;
  EXPECT_EQ(SolveBaseCalculation("LISTPRICE", &value, &error), 0);
  EXPECT_EQ(value, 0);
}

TEST(BaseCalculation, CachedValuesNeedNoRow) {
  scheme_company::Company company(scheme_company::order_tables({}), "base_cache");
  LinkedList* entities = CGCreateEntityList();
  scheme_company::add_line(entities, {1, "01", "A1", 2, 10});
  cgglob.EntityList = entities;
  calculate_for("sop_order_detail", "ORD1         1");
  CGTokenValueCache(0, "");
  double value = 0;
  int error = 0;
  ASSERT_EQ(SolveBaseCalculation("SALESQTY*LISTPRICE", &value, &error), -1);
  CGClearEntityList(entities);
  value = 0;
  EXPECT_EQ(SolveBaseCalculation("LISTPRICE*SALESQTY+1", &value, &error), -1);
  EXPECT_DOUBLE_EQ(value, 21);
  // A token not in the cache needs the row, which is gone.
  EXPECT_EQ(SolveBaseCalculation("SALESQTY*PRODUCT", &value, &error), 0);
  CGTokenValueCache(2, "");
  cgglob.EntityList = nullptr;
  CGFreeEntityList(entities);
}

TEST(BaseCalculation, SingleTokens) {
  scheme_company::Company company(scheme_company::order_tables({{1, "01", "A1", 2, 10}, {2, "02", "A2", 3, 20}}),
                                  "single_tokens");
  calculate_for("sop_order_header", "ORD1");
  std::snprintf(cgglob.EntityQualifier, sizeof cgglob.EntityQualifier, "OPORD");
  CGTokenValueCache(0, "");
  TokenValue customer = SolveSingleToken("CUSTOMER", "", "");
  ASSERT_EQ(customer.type, tvtype::text);
  EXPECT_EQ(std::string(tv_text(customer)).substr(0, 2), "C1");
  CGFreeTokenValue(&customer);
  // A token of another table's row; the calculation state is kept and the
  // other table's cache entry dropped.
  TokenValue warehouse = SolveSingleToken("WAREHOUSE", "sop_order_detail", "ORD1         2");
  ASSERT_EQ(warehouse.type, tvtype::text);
  EXPECT_EQ(std::string(tv_text(warehouse)).substr(0, 2), "02");
  CGFreeTokenValue(&warehouse);
  EXPECT_STREQ(cgglob.CalculationEntity, "sop_order_header");
  EXPECT_STREQ(cgglob.EntityKey, "ORD1");
  EXPECT_STREQ(cgglob.OptionName, "op_order_entry");
  EXPECT_STREQ(cgglob.EntityQualifier, "OPORD");
  EXPECT_EQ(cg_cached_tokens("sop_order_detail"), nullptr);
  EXPECT_NE(cg_cached_tokens("sop_order_header"), nullptr);
  // Unknown or unplaceable tokens are undefined.
  EXPECT_EQ(SolveSingleToken("PRINTTOTAL1", "cg_chg_code_detail", "0001").type, tvtype::undefined);
  EXPECT_EQ(SolveSingleToken("WAREHOUSE", "", "").type, tvtype::undefined);
  EXPECT_EQ(SolveSingleToken("", "", "").type, tvtype::undefined);
  CGTokenValueCache(2, "");
}
