// Interned names and the report language's lists.
#include <gtest/gtest.h>

#include <utility>

#include "src/qel/compile/tree.h"
#include "src/qel/lists.h"
#include "src/qel/string_table.h"

namespace {

TEST(QelStrings, EqualNamesAreOneText) {
  const char* a = qel::intern("  total ");
  const char* b = qel::intern("total");
  EXPECT_EQ(a, b);
  EXPECT_STREQ(a, "total");
  EXPECT_NE(qel::intern("totals"), a);
}

// The literals are the integer, floating-point and string constants; a
// variable, null or an operator is none.
TEST(QelTree, OnlyLiteralsAreConstants) {
  for (const auto& [op, constant] : {std::pair{qel::O_INT, true}, std::pair{qel::O_FLOAT, true},
                                     std::pair{qel::O_STR, true}, std::pair{qel::O_NULL, false},
                                     std::pair{qel::O_TODAY, false}, std::pair{qel::O_LIST, false}}) {
    qel::tree_node node;
    node.op = op;
    EXPECT_EQ(qel::is_constant(&node), constant) << qel::opname(op);
  }
  EXPECT_FALSE(qel::is_constant(nullptr));
}

TEST(QelLists, BothEndsKept) {
  int one = 1, two = 2, three = 3;
  qel::qel_list* list = qel::list_of_one(&two);
  qel::list_node* first = list->first;
  qel::list_insert(list, &one, first);  // before the first: the new first
  qel::list_append(list, &three);
  EXPECT_EQ(list->first->element, &one);
  EXPECT_EQ(list->last->element, &three);
  EXPECT_EQ(qel::list_count(list), 3);
  qel::list_remove(list, list->first);
  qel::list_remove(list, list->last);
  EXPECT_EQ(list->first, list->last);
  qel::list_remove(list, list->first);  // the only node
  EXPECT_TRUE(qel::list_empty(list));
  EXPECT_EQ(list->last, nullptr);
  qel::list_prepend(list, &one);
  int freed = 0;
  static int* counter;
  counter = &freed;
  qel::list_free_with(list, [](void*) { ++*counter; });
  EXPECT_EQ(freed, 1);
}

}  // namespace
