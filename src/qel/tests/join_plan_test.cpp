// Where clauses split into terms and the costs of reading a table by its
// keys, on syntax trees and table descriptions made by the test.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/compile/tree.h"
#include "src/qel/input/join_plan.h"
#include "src/qel/state.h"

namespace {

struct PlanTables {
  qel::sym_entry a, b;
  qel::from_list from;
  PlanTables() {
    qel::run_state_reset();
    a.base.name = "a";
    b.base.name = "b";
    a.kind = b.kind = qel::V_TABLE;
    from.push_back({&a, nullptr, 0, {}});
    from.push_back({&b, nullptr, 1, {}});
  }
  ~PlanTables() { qel::run_state_reset(); }
};

qel::tree_node* plan_column(qel::sym_entry& table, const char* column) {
  return qel::mknode(qel::O_DOT, qel::mkvar(&table), qel::mkstr(qel::O_STR, column));
}

TEST(QelPlan, WhereClausesSplitIntoKeyTermsAndRings) {
  PlanTables t;
  // 10 < a.x and a.y = b.z and (a.x = 1 or b.z = 2)
  qel::tree_node* where = qel::mknode(
      qel::O_AND, qel::mknode(qel::O_LT, qel::mkint(10), plan_column(t.a, "x")),
      qel::mknode(qel::O_AND, qel::mknode(qel::O_EQ, plan_column(t.a, "y"), plan_column(t.b, "z")),
                  qel::mknode(qel::O_OR, qel::mknode(qel::O_EQ, plan_column(t.a, "x"), qel::mkint(1)),
                              qel::mknode(qel::O_EQ, plan_column(t.b, "z"), qel::mkint(2)))));
  qel::term_list terms;
  qel::chopwhere(where, terms, t.from);
  ASSERT_EQ(terms.size(), 4u);  // the mirror of the join follows it; the or stays whole
  const qel::where_term* constant = terms[0];
  EXPECT_EQ(constant->expression->op, qel::O_GT);  // stored as a.x > 10
  EXPECT_EQ(constant->expression->left.node->op, qel::O_DOT);
  EXPECT_TRUE(constant->flags & qel::kTermKey);
  EXPECT_EQ(constant->key_table, 0);
  EXPECT_EQ(constant->referenced, 0u);
  const qel::where_term* join = terms[1];
  const qel::where_term* mirror = terms[2];
  EXPECT_EQ(join->ring, mirror);
  EXPECT_EQ(mirror->ring, join);
  EXPECT_EQ(join->key_table, 0);
  EXPECT_EQ(join->referenced, 2u);
  EXPECT_EQ(mirror->key_table, 1);
  EXPECT_EQ(mirror->referenced, 1u);
  EXPECT_EQ(mirror->expression->left.node, join->expression->right.node);
  const qel::where_term* either = terms[3];
  EXPECT_EQ(either->expression->op, qel::O_OR);
  EXPECT_FALSE(either->flags & qel::kTermKey);
  EXPECT_EQ(either->referenced, 3u);
  EXPECT_EQ(either->ring, either);
  qel::terms_free(terms);
}

TEST(QelPlan, KeyCostsFollowRowsAndBoundColumns) {
  PlanTables t;
  DbTable table;
  table.columns = {DbColumn{"x", 1, 0, 4}, DbColumn{"y", 1, 4, 4}};
  table.keys.push_back(DbKey{"k", 1, true, 0, true, 8, {&table.columns[0], &table.columns[1]}});
  qel::tree_node* x_is_1 = qel::mknode(qel::O_EQ, plan_column(t.a, "x"), qel::mkint(1));
  qel::tree_node* y_is_2 = qel::mknode(qel::O_EQ, plan_column(t.a, "y"), qel::mkint(2));
  qel::tree_node* x_above = qel::mknode(qel::O_GT, plan_column(t.a, "x"), qel::mkint(1));
  struct {
    qel::tree_node* where;
    bool unique;
    int cost;
    int bound;
  } cases[] = {
      {x_is_1, false, 126, 1},  // 2000 x (8/2000)^(1/2)
      {x_is_1, true, 89, 1},    // 2000 x (4/2000)^(1/2)
      {qel::mknode(qel::O_AND, x_is_1, y_is_2), true, 4, 2},
      {qel::mknode(qel::O_AND, x_is_1, y_is_2), false, 8, 2},
      {x_above, true, 400, 1},  // not all equality: 4 x 500 / 5
      {nullptr, true, 2000, 0},
  };
  for (const auto& c : cases) {
    table.keys[0].unique = c.unique;
    qel::term_list terms;
    qel::chopwhere(c.where, terms, t.from);
    const qel::access_candidate best = qel::best_access(&table, 0, 0, terms, nullptr, 500);
    EXPECT_EQ(best.key_index, 0);
    EXPECT_EQ(best.cost, c.cost) << c.unique << " " << c.bound;
    EXPECT_EQ(best.bound, c.bound) << c.cost;
    qel::terms_free(terms);
  }
  // A key column of numbers is ordered by its bytes, not its values: only
  // an equality binds it.
  table.columns[0].type = 3;
  for (const auto& [where, bound] : {std::pair{x_is_1, 1}, std::pair{x_above, 0}}) {
    qel::term_list terms;
    qel::chopwhere(where, terms, t.from);
    EXPECT_EQ(qel::best_access(&table, 0, 0, terms, nullptr, 500).bound, bound);
    qel::terms_free(terms);
  }
  table.columns[0].type = 1;
  // A join term binds a key only once its other table is placed.
  qel::term_list joined;
  qel::chopwhere(qel::mknode(qel::O_EQ, plan_column(t.a, "x"), plan_column(t.b, "z")), joined, t.from);
  EXPECT_EQ(qel::best_access(&table, 0, 0, joined, nullptr, 500).bound, 0);
  EXPECT_EQ(qel::best_access(&table, 0, 2, joined, nullptr, 500).cost, 89);
  // A named index is the only key tried.
  EXPECT_EQ(qel::best_access(&table, 0, 0, joined, "other", 500).key_index, -1);
  qel::terms_free(joined);
}

}  // namespace
