// Keyed reads on real table files: every mode on unique and duplicate keys,
// and the position after failed exact reads, ends of file and deletes.
#include <cstdio>
#include <tuple>
#include <string>
#include <vector>

#include "platform/core/tests/storage_fixture.h"

namespace {

constexpr int kLen = 32;  // key 1: bytes 0-5 unique; key 2: bytes 6-9 duplicates

struct Row {
  char bytes[kLen];
};

Row make_row(const char* k1, const char* k2, const char* payload) {
  Row r = {};
  std::snprintf(r.bytes, sizeof r.bytes, "%-6.6s%-4.4s%s", k1, k2, payload);
  return r;
}

std::string payload_of(const Row& r) { return std::string(r.bytes + 10); }

class ReadTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    ASSERT_EQ(dbi_create(path("read.m").c_str(), 0, kLen, -1, 1, 0, 6, 6, 4, 0, 0), 0);
    h_ = dbi_open(path("read.m").c_str(), 1, 0, 0);
    ASSERT_GE(h_, 0);
    // Key 2 values repeat; rows are written out of key-1 order.
    for (auto [k1, k2, p] : std::vector<std::tuple<const char*, const char*, const char*>>{
             {"K30", "AAAA", "r1"}, {"K10", "AAAA", "r2"}, {"K20", "BBBB", "r3"}, {"K25", "AAAA", "r4"}}) {
      Row r = make_row(k1, k2, p);
      ASSERT_EQ(dbi_write(h_, &r, kLen, 1), 0);
    }
  }
  // Reads and answers the payload, or the status as text.
  std::string read(int mode, const char* key, int keyno = 1) {
    Row r = {};
    char buffer[121] = {};
    if (key) std::snprintf(buffer, sizeof buffer, "%s", key);
    int st = dbi_read(h_, mode, buffer, keyno, 0, &r, kLen);
    EXPECT_EQ(st, *Geterrcode());
    last_key_ = buffer;
    return st < 0 ? std::to_string(st) : payload_of(r);
  }
  int h_ = -1;
  std::string last_key_;
};

TEST_F(ReadTest, ModesOnUniqueKeyAndTheOppositeDirectionAfterEndOfFile) {
  struct Step {
    int mode;
    const char* key;
    const char* expect;
  };
  const std::vector<Step> steps = {
      {4, "", "r2"},   {2, "", "r3"},   {2, "", "r4"},   {2, "", "r1"},   {2, "", "-4"},
      {3, "", "r1"},   {3, "", "r4"},   {5, "", "r1"},   {3, "", "r4"},   {3, "", "r3"},
      {3, "", "r2"},   {3, "", "-4"},   {2, "", "r2"},   {1, "K25   ", "r4"}, {2, "", "r1"},
  };
  for (std::size_t i = 0; i < steps.size(); ++i)
    EXPECT_EQ(read(steps[i].mode, steps[i].key), steps[i].expect) << "step " << i;
}

TEST_F(ReadTest, FoundKeyGoesBackInEveryModeButExact) {
  read(4, "");
  EXPECT_EQ(last_key_, "K10   ");
  read(1, "K20   ");
  EXPECT_EQ(last_key_, "K20   ");  // the caller's own text, untouched
  read(2, "");
  EXPECT_EQ(last_key_, "K25   ");
  read(5, "", 2);
  EXPECT_EQ(last_key_, "BBBB");
}

TEST_F(ReadTest, FailedExactReadLeavesThePositionAtTheKey) {
  const std::vector<std::tuple<const char*, int, const char*>> cases = {
      {"K15", 2, "r3"},  // next after a missing key is the first row after it
      {"K15", 3, "r2"},
      {"K2", 2, "r3"},   // a partial key is no match, yet positions before its rows
      {"K99", 2, "-4"},
      {"", 2, "r2"},     // an empty key then next visits the whole table
      {"A", 3, "-4"},
  };
  for (auto [key, mode, expect] : cases) {
    EXPECT_EQ(read(1, key), "-2") << key;
    EXPECT_EQ(read(mode, ""), expect) << key << " then mode " << mode;
  }
}

TEST_F(ReadTest, DuplicateKeysKeepInsertionOrderBothWays) {
  std::string forward, backward;
  for (std::string p = read(4, "", 2); p[0] == 'r'; p = read(2, "", 2)) forward += p;
  for (std::string p = read(5, "", 2); p[0] == 'r'; p = read(3, "", 2)) backward += p;
  EXPECT_EQ(forward, "r1r2r4r3");
  EXPECT_EQ(backward, "r3r4r2r1");
  EXPECT_EQ(read(1, "AAAA", 2), "r1");  // exact finds the first written
  EXPECT_EQ(read(3, "", 2), "-4");
  EXPECT_EQ(read(1, "AAAB", 2), "-2");
  EXPECT_EQ(read(3, "", 2), "r4");  // the newest of the lower key
}

TEST_F(ReadTest, ScanContinuesAfterDeletes) {
  // Delete every AAAA row while scanning key 2.
  std::string seen;
  for (std::string p = read(1, "AAAA", 2); p[0] == 'r'; p = read(2, "", 2)) {
    seen += p;
    if (last_key_ == "AAAA") {
      EXPECT_EQ(dbi_erase(h_, 1), 0);
    }
  }
  EXPECT_EQ(seen, "r1r2r4r3");
  EXPECT_EQ(read(1, "AAAA", 2), "-2");
  // After an erase the same key reads as missing, and next goes on from it.
  EXPECT_EQ(read(1, "K20   "), "r3");
  EXPECT_EQ(dbi_erase(h_, 1), 0);
  EXPECT_EQ(read(1, "K20   "), "-2");
  EXPECT_EQ(read(2, ""), "-4");
  EXPECT_EQ(dbi_erase(h_, 1), -2);  // no current row any more
}

TEST_F(ReadTest, NullRowOnlyPositionsAndWritesDoNotMove) {
  EXPECT_EQ(dbi_read(h_, 1, "K10   ", 1, 0, nullptr, 0), 0);
  Row extra = make_row("K11", "CCCC", "new");
  ASSERT_EQ(dbi_write(h_, &extra, kLen, 1), 0);
  EXPECT_EQ(read(2, ""), "new");
  EXPECT_EQ(read(2, ""), "r3");
}

TEST_F(ReadTest, EachKeyKeepsItsOwnPosition) {
  EXPECT_EQ(read(4, ""), "r2");
  EXPECT_EQ(read(5, "", 2), "r3");
  EXPECT_EQ(read(2, ""), "r3");
  EXPECT_EQ(read(3, "", 2), "r4");
}

TEST_F(ReadTest, ShortBufferGetsOnlyItsLength) {
  char buffer[12];
  std::memset(buffer, '#', sizeof buffer);
  ASSERT_EQ(dbi_read(h_, 1, "K10   ", 1, 0, buffer, 8), 0);
  EXPECT_EQ(std::string(buffer, 12), "K10   AA####");
}

TEST_F(ReadTest, BadCallsAnswerErrorAndTouchNothing) {
  Row r = make_row("", "", "untouched");
  const std::vector<std::tuple<int, int, int, int, int>> cases = {
      // handle, mode, key number, lock, length
      {h_, 0, 1, 0, kLen}, {h_, 6, 1, 0, kLen}, {h_, 1, 0, 0, kLen}, {h_, 1, 3, 0, kLen},
      {h_, 1, 1, 2, kLen}, {h_, 1, 1, 0, kLen + 1}, {h_, 1, 1, 0, -1}, {h_ + 7, 1, 1, 0, kLen},
      {-3, 1, 1, 0, kLen},
  };
  for (auto [h, mode, keyno, lock, length] : cases) {
    *Geterrcode() = 0;
    EXPECT_EQ(dbi_read(h, mode, "K10", keyno, lock, &r, length), -1);
    EXPECT_EQ(*Geterrcode(), -1);
  }
  EXPECT_EQ(payload_of(r), "untouched");
}

TEST_F(StorageTest, LongKeysComeBackCutTo120Characters) {
  ASSERT_EQ(dbi_create(path("long.m").c_str(), 0, 200, -1, 1, 0, 150, 0, 0), 0);
  int h = dbi_open(path("long.m").c_str(), 1, 0, 0);
  std::string row(200, 'x');
  ASSERT_EQ(dbi_write(h, row.data(), 200, 1), 0);
  char key[121 + 8];
  std::memset(key, '#', sizeof key);
  ASSERT_EQ(dbi_read(h, 4, key, 1, 0, nullptr, 0), 0);
  EXPECT_EQ(std::string(key), std::string(120, 'x'));
  EXPECT_EQ(key[121], '#');
}

}  // namespace
