// Clear-down: the rows kept make the new table, swapped in at the end.
#include "platform/core/tests/storage_fixture.h"
#include "tools/stored_tables.h"

namespace {

// Drives a clear-down, which rebuilds a table from the rows its caller keeps. After
// dbi_genbeginclrdwn, rows are read one by one and dbi_keepclrdwn keeps the current one;
// dbi_endclrdwn then swaps the result in, while closing the handle first abandons it. Rows are
// eight bytes: a four-digit key and a word.
constexpr int kLen = 8;

class ClearDownTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    table_ = path("hist.m");
    ASSERT_EQ(dbi_create(table_.c_str(), 0, kLen, -1, 1, 0, 4, 0, 0), 0);
    int h = dbi_open(table_.c_str(), 1, 0, 0);
    for (const char* r : {"0001keep", "0002drop", "0003keep", "0004drop", "0005keep"})
      ASSERT_EQ(dbi_write(h, r, kLen, 1), 0);
    dbi_close(h, 0);
  }
  std::string rows(int h) {
    std::string all;
    char r[kLen + 1] = {};
    // Mode 4 reads the first row and mode 2 each following one, until a negative status ends the
    // loop.
    for (int st = dbi_read(h, 4, nullptr, 1, 0, r, kLen); st >= 0; st = dbi_read(h, 2, nullptr, 1, 0, r, kLen))
      all += std::string(r) + " ";
    return all;
  }
  std::string table_;
};

TEST_F(ClearDownTest, KeptRowsReplaceTheTable) {
  int other = dbi_open(table_.c_str(), 0, 0, 1);  // another handle of this run
  int cd = dbi_genbeginclrdwn(table_.c_str(), nullptr, path("hist.t").c_str(), 0, 1);
  ASSERT_GE(cd, 0);
  char r[kLen + 1] = {};
  // This read finds no row, yet the mode 2 reads after it still begin at 0001.
  ASSERT_EQ(dbi_read(cd, 1, "", 1, 0, nullptr, 0), -2);
  while (dbi_read(cd, 2, nullptr, 1, 0, r, kLen) >= 0) {
    if (std::string(r + 4) == "keep") {
      EXPECT_EQ(dbi_keepclrdwn(cd, 1), 0);
    }
  }
  EXPECT_EQ(dbi_keepclrdwn(cd, 1), -2);  // after the end: no row to keep
  EXPECT_EQ(dbi_endclrdwn(cd, 1), 0);
  EXPECT_EQ(rows(cd), "0001keep 0003keep 0005keep ");
  // This handle was opened before the swap and must follow it to the new rows.
  EXPECT_EQ(rows(other), "0001keep 0003keep 0005keep ");
  EXPECT_FALSE(fixture::table_exists(path("hist.t")));
  EXPECT_EQ(dbi_write(cd, "0006more", kLen, 1), 0);
  EXPECT_EQ(dbi_endclrdwn(cd, 1), -1);  // no clear-down any more
}

TEST_F(ClearDownTest, ClosingWithoutTheEndLeavesTheTableAsItWas) {
  int cd = dbi_genbeginclrdwn(table_.c_str(), nullptr, path("hist.t").c_str(), 0, 1);
  ASSERT_GE(cd, 0);
  char r[kLen];
  ASSERT_EQ(dbi_read(cd, 4, nullptr, 1, 0, r, kLen), 0);
  // Keeps one row first, so the close has a started replacement to discard.
  ASSERT_EQ(dbi_keepclrdwn(cd, 1), 0);
  dbi_close(cd, 0);
  EXPECT_FALSE(fixture::table_exists(path("hist.t")));
  int h = dbi_open(table_.c_str(), 0, 0, 1);
  EXPECT_EQ(rows(h), "0001keep 0002drop 0003keep 0004drop 0005keep ");
}

}  // namespace
