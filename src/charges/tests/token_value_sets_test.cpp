// Token value sets: the level of a token on a join path, the sets a walk of
// an order's dataset gives a condition, sums over lower rows with and
// without their criteria group, and values that need no data row.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "src/charges/charge_table_reads.h"
#include "src/charges/criteria/criteria_solver.h"
#include "src/charges/dataset/criteria_dataset.h"
#include "src/charges/expression_evaluator.h"
#include "src/charges/joins/entity_join.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/rule_elements.h"
#include "src/charges/rules/rule_cache.h"
#include "src/charges/tests/scheme_company.h"
#include "src/charges/tests/token_records.h"
#include "src/charges/token_kinds.h"
#include "src/charges/token_list.h"
#include "src/datafile/list/linked_list.h"
#include "tools/stored_tables.h"

namespace {

using scheme_company::Line;
using token_records::Part;
using token_records::Token;

// A path of the order header (level 1) and its lines (level 2).
struct OrderPath {
  OrderPath() {
    add(1, "sop_order_header");
    add(2, "sop_order_detail");
  }
  ~OrderPath() { CGFreeEJPathList(path); }
  void add(int level, const char* table) {
    cg_ejpath_rec step{};
    CGLevelText(step.level, level);
    std::snprintf(step.table, sizeof step.table, "%s", table);
    CGAddEJPath(path, &step);
  }
  LinkedList* path = CGCreateEJPathList();
};

void on_table(Token& token, const char* table) {
  std::snprintf(token.record.table, sizeof token.record.table, "%s", table);
  std::snprintf(token.record.columns[0], sizeof token.record.columns[0], "%s", "c1");
}

// A part on a table: kind, text and the table it is read from.
void part_on(Token& token, int n, const char* table) {
  token_list_rec part;
  list_read_nth(token.record.sub_tokens, n, 0, nullptr, &part);
  std::snprintf(part.table, sizeof part.table, "%s", table);
  std::snprintf(part.columns[0], sizeof part.columns[0], "%s", "c1");
  list_rewrite(token.record.sub_tokens, &part);
}

// The condition's value in every token value set of ORD1's dataset, the
// calculation entity being the order header.
struct Walk {
  explicit Walk(const char* condition) {
    std::snprintf(cgglob.CalculationEntity, sizeof cgglob.CalculationEntity, "sop_order_header");
    std::snprintf(cgglob.OptionName, sizeof cgglob.OptionName, "op_order_entry");
    std::snprintf(cgglob.EntityKey, sizeof cgglob.EntityKey, "ORD1");
    int error = 0;
    EXPECT_TRUE(CreateElementLists(condition, nullptr, tokens, nullptr, cgglob.OptionName, 0, &error)) << error;
    LinkedList* map = CGGetEJMap("sop_order_header");
    EXPECT_TRUE(map && VerifyTokensAgainstEJMap("001", tokens, map));
    path = CGBuildEJPath(map);
    EXPECT_TRUE(path && DataSetRetrieval(path, "ORD1", nullptr, entities, dataset));
    CGBuildLevelList(tokens, path, levels, &highest, &lowest);
  }
  ~Walk() {
    CGFreeLevelList(levels);
    CGFreeDataSet(dataset);
    CGFreeEntityList(entities);
    CGFreeEJPathList(path);
    CGFreeTokenList(tokens);
  }
  // "value;" of every set, the condition evaluated over it.
  std::string sets(const char* condition) {
    std::string found;
    int number = 0;
    while (GetTokenValueSet(tokens, dataset, entities, levels, &number, path, highest < 0)) {
      const TokenValue value = cgcalc(condition, tokens);
      found += value.type == tvtype::boolean ? (tv_integer(value) ? "T;" : "F;") : "?;";
    }
    return found;
  }
  LinkedList* tokens = CGNewTokenList();
  LinkedList* levels = CGCreateLevelList();
  LinkedList* dataset = CGCreateDataSet();
  LinkedList* entities = CGCreateEntityList();
  LinkedList* path = nullptr;
  int highest = 0, lowest = 0;
};

}  // namespace

TEST(TokenValueSets, LevelsOfTokensOnThePath) {
  OrderPath order;
  Token variable("ACCOUNT", token_kind::condition);
  Token header("001_CUSTOMER", token_kind::condition);
  on_table(header, "sop_order_header");
  Token line("001_WAREHOUSE", token_kind::condition);
  on_table(line, "sop_order_detail");
  Token off_path("001_STOCK", token_kind::condition);
  on_table(off_path, "stock");
  // A sum at level 1 of values of level 2; a sum at the level of its own
  // values, and parts on two data levels, cannot be placed.
  Token line_sum("LISTPRICE_SUM", token_kind::currency_value,
                 {{token_kind::currency_value, "LISTPRICE", {}}, {token_kind::sum, "SUM", {}}});
  part_on(line_sum, 1, "sop_order_detail");
  Token own_level_sum("LISTPRICE_SUM2", token_kind::currency_value,
                      {{token_kind::currency_value, "LISTPRICE", {}}, {token_kind::sum, "SUM2", {}}});
  part_on(own_level_sum, 1, "sop_order_detail");
  Token two_levels("A_B", token_kind::unit_value,
                   {{token_kind::unit_value, "A", {}}, {token_kind::unit_value, "B", {}}});
  part_on(two_levels, 1, "sop_order_header");
  part_on(two_levels, 2, "sop_order_detail");
  Token raised("C_D", token_kind::unit_value, {{token_kind::unit_code, "C", {}}, {token_kind::unit_value, "D", {}}});
  part_on(raised, 2, "sop_order_detail");
  // After a first part that needs no row, the header and then a line part
  // raise the level to the line's.
  Token raised_twice("C_E_D", token_kind::unit_value,
                     {{token_kind::unit_code, "C", {}}, {token_kind::unit_value, "E", {}},
                      {token_kind::unit_value, "D", {}}});
  part_on(raised_twice, 2, "sop_order_header");
  part_on(raised_twice, 3, "sop_order_detail");
  const struct {
    const Token* token;
    int level;
  } cases[] = {{&variable, -1}, {&header, 1},        {&line, 2},       {&off_path, 0},
               {&line_sum, 1},  {&own_level_sum, 0}, {&two_levels, 0}, {&raised, 2},
               {&raised_twice, 2}};
  for (const auto& c : cases) EXPECT_EQ(CGTokenLevel(order.path, &c.token->record), c.level) << c.token->record.text;
}

TEST(TokenValueSets, OneSetPerLineInReadingOrder) {
  scheme_company::Company company(scheme_company::order_tables({{1, "01", "A1", 1, 10}, {2, "02", "A1", 1, 20},
                                                                {3, "01", "A2", 1, 40}}),
                                  "value_sets_lines");
  Walk walk("001_WAREHOUSE==\"02\"");
  EXPECT_EQ(walk.lowest, 2);
  EXPECT_EQ(walk.highest, 2);
  EXPECT_EQ(walk.sets("001_WAREHOUSE==\"02\""), "F;T;F;");
}

TEST(TokenValueSets, AnOrderWithoutLinesHasNoSet) {
  scheme_company::Company company(scheme_company::order_tables({}), "value_sets_no_lines");
  Walk walk("001_CUSTOMER==\"C1\" && 001_WAREHOUSE==\"01\"");
  EXPECT_EQ(walk.sets("001_CUSTOMER==\"C1\""), "");
}

TEST(TokenValueSets, HeaderValuesStayWhileTheLinesChange) {
  scheme_company::Company company(
      scheme_company::order_tables({{1, "01", "A1", 1, 10}, {2, "02", "A1", 1, 20}}), "value_sets_levels");
  Walk walk("001_CUSTOMER==\"C1\" && 001_WAREHOUSE==\"01\"");
  EXPECT_EQ(walk.lowest, 1);
  EXPECT_EQ(walk.sets("001_CUSTOMER==\"C1\" && 001_WAREHOUSE==\"01\""), "T;F;");
}

TEST(TokenValueSets, AnEngineVariableAloneHasOneSetWithoutData) {
  scheme_company::Tables tables = scheme_company::order_tables({{1, "01", "A1", 1, 10}});
  scheme_company::add_token(tables, "ACCOUNT", "CONDITION", "", "Account");
  scheme_company::Company company(tables, "value_sets_variable");
  std::snprintf(cgglob.Account, sizeof cgglob.Account, "C1");
  Walk walk("001_ACCOUNT==\"C1\"");
  EXPECT_EQ(walk.highest, -1);
  EXPECT_EQ(walk.sets("001_ACCOUNT==\"C1\""), "T;");
}

TEST(TokenValueSets, SumsOverTheLinesOfACriteriaGroup) {
  scheme_company::Tables tables = scheme_company::order_tables(
      {{1, "01", "A1", 1, 10}, {2, "02", "A1", 1, 20}, {3, "01", "A2", 1, 40}});
  tables["cgcrit.m"] += scheme_company::criteria_row("G", "9001", "0001", "001_WAREHOUSE==\\\"01\\\"") +
                        scheme_company::criteria_row("G", "9002", "0001", "001_WAREHOUSE==\\\"09\\\"");
  scheme_company::Company company(tables, "value_sets_sums");
  std::snprintf(cgglob.CalculationEntity, sizeof cgglob.CalculationEntity, "sop_order_header");
  std::snprintf(cgglob.OptionName, sizeof cgglob.OptionName, "op_order_entry");
  std::snprintf(cgglob.EntityKey, sizeof cgglob.EntityKey, "ORD1");
  const struct {
    const char* formula;
    double value;
  } cases[] = {{"LISTPRICE_SUM", 70}, {"LISTPRICE_SUM_9001", 50}, {"LISTPRICE_SUM_9002", 0}};
  for (const auto& c : cases) {
    double value = -1;
    int error = 0;
    EXPECT_EQ(SolveBaseCalculation(c.formula, &value, &error), -1) << c.formula;
    EXPECT_DOUBLE_EQ(value, c.value) << c.formula;
    // The order's own entry of the cache keeps what a summed row's criteria
    // solved for the line.
    EXPECT_STREQ(cgglob.CalculationEntity, "sop_order_header");
    EXPECT_EQ(cg_cached_tokens("sop_order_detail"), nullptr);
  }
}

// A summed line whose criteria read a table that fails is not left out of
// the sum unnoticed: the sum is the error -106 and the formula fails. The
// criteria group reads each line's stock row.
TEST(TokenValueSets, ASumWhoseRowCriteriaCannotBeReadIsAnError) {
  scheme_company::Tables tables = scheme_company::order_tables({{1, "01", "A1", 1, 10}, {2, "01", "A2", 1, 20}});
  tables["cgejhead.m"] += scheme_company::join_row("sop_order_detail", "stock", false);
  const std::string join = scheme_company::join_key("sop_order_detail", "stock");
  tables["cgejdet.m"] += "row\njoin_key \"" + join + "\"\ndetail_sequence \"0001\"\nlink_table \"sop_order_detail\"\n"
                         "column_name \"warehouse\"\nfirst_position 1\nlast_position 2\n"
                         "row\njoin_key \"" + join + "\"\ndetail_sequence \"0002\"\nlink_table \"sop_order_detail\"\n"
                         "column_name \"product\"\nfirst_position 1\nlast_position 20\n";
  scheme_company::add_token(tables, "STOCKITEM", "CONDITION", "stock", "product");
  tables["cgcrit.m"] += scheme_company::criteria_row("G", "9001", "0001", "001_STOCKITEM==\\\"A1\\\"");
  tables["stock.m"] = "row\nwarehouse \"01\"\nproduct \"A1\"\nrow\nwarehouse \"01\"\nproduct \"A2\"\n";
  for (const bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "stock table failing" : "stock table read");
    scheme_company::Company company(tables, "value_sets_sum_failed");
    if (failing) {
      EXPECT_TRUE(fixture::damage_table(company.path() + "/st/stock.m"));
    }
    std::snprintf(cgglob.CalculationEntity, sizeof cgglob.CalculationEntity, "sop_order_header");
    std::snprintf(cgglob.OptionName, sizeof cgglob.OptionName, "op_order_entry");
    std::snprintf(cgglob.EntityKey, sizeof cgglob.EntityKey, "ORD1");
    double value = -1;
    int error = 0;
    EXPECT_EQ(SolveBaseCalculation("LISTPRICE_SUM_9001", &value, &error), failing ? 0 : -1);
    EXPECT_DOUBLE_EQ(value, failing ? 0 : 10);
    EXPECT_EQ(error, failing ? cg_table_failed_error : 0);
  }
}
