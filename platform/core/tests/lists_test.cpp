// Keyed lists: ordered insertion, look-up and removal.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/values/lists.h"

namespace {

// Exercises a doubly linked list that list_merge keeps in key order, with list_find for look-up
// and list_rem for unlinking. The comparison sees only the key, so seq shows which of two equal
// rows is which. The fixture owns the rows and nodes while the list merely links them, and order
// reads the links both ways after changes.
struct Row {
  char key[8];
  int seq;
};

int by_key(const void* a, const void* b) {
  return std::strcmp(static_cast<const Row*>(a)->key, static_cast<const Row*>(b)->key);
}

class ListsTest : public ::testing::Test {
 protected:
  // Rows and nodes are allocated singly, so their addresses hold while the vectors grow. A key may
  // have at most seven characters, as strcpy does not check the size.
  ListNode* add(const char* key, int seq) {
    rows_.push_back(std::make_unique<Row>());
    std::strcpy(rows_.back()->key, key);
    rows_.back()->seq = seq;
    nodes_.push_back(std::make_unique<ListNode>());
    nodes_.back()->data = rows_.back().get();
    return list_merge(&head_, nodes_.back().get());
  }
  static std::string label(const ListNode* n) {
    const Row* row = static_cast<const Row*>(n->data);
    return std::string(row->key) + std::to_string(row->seq) + " ";
  }
  // The list read forwards, checked against the list read backwards.
  std::string order() const {
    std::string forwards, backwards;
    for (ListNode* n = head_.first; n; n = n->next) forwards += label(n);
    for (ListNode* n = head_.last; n; n = n->prev) backwards.insert(0, label(n));
    EXPECT_EQ(forwards, backwards);
    return forwards;
  }
  ListHead head_{nullptr, nullptr, by_key};
  std::vector<std::unique_ptr<Row>> rows_;
  std::vector<std::unique_ptr<ListNode>> nodes_;
};

TEST_F(ListsTest, MergeKeepsKeyOrderAndEqualKeysInArrival) {
  add("b", 1);
  add("d", 2);
  add("a", 3);
  add("c", 4);
  add("b", 5);
  add("e", 6);
  EXPECT_EQ(order(), "a3 b1 b5 c4 d2 e6 ");
}

TEST_F(ListsTest, FindAndRemove) {
  ListNode* b = add("b", 1);
  ListNode* a = add("a", 2);
  ListNode* c = add("c", 3);
  // Only the key matters in a probe: seq 0 here still finds the row stored with seq 1.
  Row probe{"b", 0};
  EXPECT_EQ(list_find(&head_, &probe), b);
  Row missing{"bb", 0};
  EXPECT_EQ(list_find(&head_, &missing), nullptr);
  // The removals cover a middle node, then the first of two, then the sole node, which must clear
  // both ends of the head.
  EXPECT_EQ(list_rem(&head_, b), b);
  EXPECT_EQ(list_find(&head_, &probe), nullptr);
  EXPECT_EQ(order(), "a2 c3 ");
  list_rem(&head_, a);
  EXPECT_EQ(order(), "c3 ");
  list_rem(&head_, c);
  EXPECT_EQ(head_.first, nullptr);
  EXPECT_EQ(head_.last, nullptr);
  add("z", 4);
  EXPECT_EQ(order(), "z4 ");
}

}  // namespace
