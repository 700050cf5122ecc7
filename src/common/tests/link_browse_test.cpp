// Stepping through a browse window's list: both orders, the filter, and
// positioning at a key.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/common/link_browse/link_browse.h"

namespace {

// Steps a browse through a small in-memory keyed list using one-letter read modes: F and L start
// at an end, N and P move on from the last position, and D looks for a key. A read that finds a
// record returns -1 and leaves it in the buffer the browse points to, so the tests check row_; 0
// means nothing was found. The browse keeps its position between calls, so the order of reads
// within a test matters.
struct Row {
  char code[6];
  char shown;
};

int not_hidden(LinkBrowse*, void* record, void*) { return static_cast<Row*>(record)->shown == 'Y'; }

class LinkBrowseRead : public ::testing::Test {
 protected:
  void SetUp() override {
    list_ = {};
    list_.data_size = sizeof(Row);
    list_.mode = 'U';
    list_.key_count = 1;
    list_.key_length[0] = 5;
    ASSERT_EQ(list_create(&list_), -1);
    for (const char* code : {"A", "B", "C", "D", "E"}) {
      Row row{};
      std::strcpy(row.code, code);
      // Hiding A, C and E leaves B and D, so a filtered walk must step over hidden rows at both
      // ends and in the middle.
      row.shown = (code[0] == 'A' || code[0] == 'C' || code[0] == 'E') ? 'N' : 'Y';
      ASSERT_EQ(list_write(&list_, &row), -1);
    }
    browse_ = {};
    browse_.list = &list_;
    browse_.order = 'A';
    browse_.record = &row_;
  }
  void TearDown() override { list_free(&list_); }

  // The codes of successive reads with the mode, starting with a first read.
  std::vector<std::string> walk(char first, char then) {
    std::vector<std::string> codes;
    for (int found = linkbrow_read(&browse_, first, nullptr); found; found = linkbrow_read(&browse_, then, nullptr))
      codes.push_back(row_.code);
    return codes;
  }

  LinkedList list_;
  LinkBrowse browse_;
  Row row_{};
};

}  // namespace

using Codes = std::vector<std::string>;

TEST_F(LinkBrowseRead, BothOrdersWithAndWithoutTheFilter) {
  EXPECT_EQ(walk('F', 'N'), (Codes{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(walk('L', 'P'), (Codes{"E", "D", "C", "B", "A"}));
  browse_.order = 'D';
  // Descending order swaps the ends: F now starts at E, and N moves towards A.
  EXPECT_EQ(walk('F', 'N'), (Codes{"E", "D", "C", "B", "A"}));
  browse_.filter = not_hidden;
  EXPECT_EQ(walk('F', 'N'), (Codes{"D", "B"}));
  EXPECT_EQ(walk('L', 'P'), (Codes{"B", "D"}));
  browse_.order = 'A';
  EXPECT_EQ(walk('F', 'N'), (Codes{"B", "D"}));
  EXPECT_EQ(walk('L', 'P'), (Codes{"D", "B"}));
}

TEST_F(LinkBrowseRead, KeyPositionsForTheNextStep) {
  browse_.filter = not_hidden;
  EXPECT_EQ(linkbrow_read(&browse_, 'D', "C"), -1);  // no filter on the key itself
  EXPECT_STREQ(row_.code, "C");
  EXPECT_EQ(linkbrow_read(&browse_, 'N', nullptr), -1);
  EXPECT_STREQ(row_.code, "D");
  // BB lies between B and C, so no record matches, but the position is kept: N passes the hidden C
  // and reaches D.
  EXPECT_EQ(linkbrow_read(&browse_, 'D', "BB"), 0);
  EXPECT_EQ(linkbrow_read(&browse_, 'N', nullptr), -1);
  EXPECT_STREQ(row_.code, "D");
  EXPECT_EQ(linkbrow_read(&browse_, 'N', nullptr), 0);
  // The failed N ran past the hidden E to the end, so P comes back to D, not to B.
  EXPECT_EQ(linkbrow_read(&browse_, 'P', nullptr), -1);
  EXPECT_STREQ(row_.code, "D");
}

TEST(LinkBrowseReadEmpty, FirstAndLastFindNothing) {
  LinkedList list{};
  list.data_size = 8;
  list.mode = 'D';
  list.key_count = 1;
  list.key_length[0] = 4;
  ASSERT_EQ(list_create(&list), -1);
  char record[8];
  LinkBrowse browse{};
  browse.list = &list;
  browse.order = 'A';
  browse.record = record;
  EXPECT_EQ(linkbrow_read(&browse, 'F', nullptr), 0);
  EXPECT_EQ(linkbrow_read(&browse, 'L', nullptr), 0);
  EXPECT_EQ(linkbrow_read(&browse, 'N', nullptr), 0);
  list_free(&list);
}
