// The keyed list: settings, key orders, read modes, positions, positioned
// writes and every error text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/globals/globals.h"
#include "src/datafile/list/linked_list.h"

namespace {

// A 40-byte record: key 0 in bytes 0-9, key 1 in bytes 10-19, a tag after.
struct Record {
  char key0[10];
  char key1[10];
  char tag[20];
};
// The key offsets 0 and 10 and the "data size 40" in the error texts depend on a record without
// padding.
static_assert(sizeof(Record) == 40);

// Copies a text into a fixed field, without a terminator when it fills it.
template <std::size_t N>
void put(char (&field)[N], const char* text) {
  // Shorter texts leave the rest of the field as it was, so the record has to be zeroed first, as
  // make does.
  std::memcpy(field, text, std::min(std::strlen(text), N));
}

Record make(const char* key0, const char* key1 = "", const char* tag = "") {
  Record record{};
  put(record.key0, key0);
  put(record.key1, key1);
  // Unlike the keys, the tag keeps its terminator and can be read as a C string; a longer text is
  // cut to 19 characters.
  std::snprintf(record.tag, sizeof record.tag, "%s", tag);
  return record;
}

std::vector<std::string>& shown() {
  // The reporter is a plain function without a context argument, so the texts gather in one static
  // vector shared by the tests. SetUp empties it.
  static std::vector<std::string> texts;
  return texts;
}
void capture(const char* text) { shown().push_back(text); }

class ListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With this variable set, a failing list call reports its text and returns to the caller.
    // Without it the call ends the process, as the death test at the end shows.
    setenv("TEST_LINKEDLIST", "1", 1);
    set_list_error_reporter(capture);
    shown().clear();
  }
  void TearDown() override {
    // Freeing a list that was not created returns 0 without an error text, so this also suits
    // tests that never call create.
    list_free(&list_);
    set_list_error_reporter(nullptr);
    unsetenv("TEST_LINKEDLIST");
  }
  // A list of Records with the given mode and key count (1 or 2 keys of 10).
  void create(char mode, int keys) {
    // The old contents are overwritten, not freed, so call this on a list that is not live.
    list_ = LinkedList{};
    list_.data_size = sizeof(Record);
    list_.mode = mode;
    list_.key_count = keys;
    list_.key_offset[0] = 0;
    // With no keys the length is 0 and the mode ' ' makes a plain sequence. The settings of key 1
    // are filled in regardless; key_count decides whether they matter.
    list_.key_length[0] = keys > 0 ? 10 : 0;
    list_.key_offset[1] = 10;
    list_.key_length[1] = 10;
    // List calls return -1 for success and 0 for failure. A failed assertion here leaves the
    // helper but does not stop the calling test.
    ASSERT_EQ(list_create(&list_), -1);
  }
  void write(const char* key0, const char* key1 = "", const char* tag = "") {
    Record record = make(key0, key1, tag);
    ASSERT_EQ(list_write(&list_, &record), -1) << key0;
  }
  // Tags read by mode from key order k, until the read finds nothing.
  std::string walk(const char* first, const char* then, int k = 0) {
    std::string tags;
    Record out{};
    // The first mode places the position and the second steps on from it, so "F","N" goes forward
    // and "L","P" backward. The walk ends off the list, which moves the position of this key
    // order.
    for (int found = list_read(&list_, first, k, nullptr, &out); found;
         found = list_read(&list_, then, k, nullptr, &out))
      tags += std::string(out.tag) + " ";
    return tags;
  }
  std::string read_tag(const char* mode, int k = 0, const char* key = nullptr) {
    // Ten key bytes and a terminator. The buffer carries the wanted key in for an exact read and
    // receives the found key otherwise. "(none)" stands for every read that returns 0, whether it
    // found nothing or was refused.
    char buffer[11] = {};
    if (key) std::strncpy(buffer, key, 10);
    Record out{};
    return list_read(&list_, mode, k, buffer, &out) ? out.tag : "(none)";
  }
  std::string last_error() { return shown().empty() ? "" : shown().back(); }

  LinkedList list_{};
};

}  // namespace

TEST_F(ListTest, CreateChecksTheSettings) {
  struct Case {
    const char* what;
    int data_size, key_count, offset0, length0;
    char mode;
    const char* error;  // null: accepted
  };
  // The pairs sit on either side of each limit: 1 to 100000 bytes of data, at most 6 keys, key
  // length up to 200, and offset plus length within the record. At 40 bytes, 30 + 10 just fits and
  // 31 + 10 does not.
  const Case cases[] = {
      {"smallest record", 1, 0, 0, 0, ' ', nullptr},
      {"largest record", 100000, 1, 0, 200, 'U', nullptr},
      {"no record", 0, 0, 0, 0, ' ', "create : invalid data size (data size 0)"},
      {"record too large", 100001, 0, 0, 0, ' ',
       "create : invalid data size (data size 100001)"},
      {"six keys", 40, 6, 0, 10, 'D', nullptr},
      {"seven keys", 40, 7, 0, 10, 'D', "create : invalid keys (data size 40)"},
      {"negative key count", 40, -1, 0, 10, 'D', "create : invalid keys (data size 40)"},
      {"key without mode", 40, 1, 0, 10, ' ', "create : invalid keys (data size 40)"},
      {"key length 201", 300, 1, 0, 201, 'U', "create : invalid key length (data size 300)"},
      {"key up to the end", 40, 1, 30, 10, 'U', nullptr},
      {"key past the end", 40, 1, 31, 10, 'U', "create : invalid key (data size 40)"},
      {"negative offset", 40, 1, -1, 10, 'U', "create : invalid key (data size 40)"},
      {"unkeyed sequence", 40, 1, 0, 0, ' ', nullptr},
  };
  for (const Case& c : cases) {
    shown().clear();
    LinkedList list{};
    list.data_size = c.data_size;
    list.key_count = c.key_count;
    list.mode = c.mode;
    // Keys after the first get a valid length of 5 at offset 0, so that the six-key case passes
    // and the seven-key case fails by its count alone. In the one-byte record these lengths are
    // ignored because key_count is 0.
    for (int k = 0; k < LIST_MAX_KEYS; ++k) list.key_length[k] = 5;
    list.key_offset[0] = c.offset0;
    list.key_length[0] = c.length0;
    int result = list_create(&list);
    if (c.error) {
      EXPECT_EQ(result, 0) << c.what;
      // A refused list must not carry the created mark, or later calls would take it for a live
      // one.
      EXPECT_NE(list.created, LIST_CREATED) << c.what;
      ASSERT_EQ(shown().size(), 1u) << c.what;
      EXPECT_EQ(shown()[0], std::string("linked list error : ") + c.error) << c.what;
    } else {
      EXPECT_EQ(result, -1) << c.what;
      EXPECT_TRUE(shown().empty()) << c.what << ": " << last_error();
      EXPECT_EQ(list_free(&list), -1);
    }
  }
}

TEST_F(ListTest, CreateRefusesALiveListAndFreeForgetsIt) {
  create('U', 1);
  write("A", "", "a");
  // Creating over a live list must leave its record in place; the count below is still 1.
  EXPECT_EQ(list_create(&list_), 0);
  EXPECT_EQ(last_error(), "linked list error : create : list exists (data size 40)");
  EXPECT_EQ(list_.record_count, 1);
  EXPECT_EQ(list_free(&list_), -1);
  EXPECT_EQ(list_current(&list_), nullptr);
  // The settings survive list_free, so the same structure can be created again without being
  // filled in anew, and it starts empty.
  EXPECT_EQ(list_create(&list_), -1);
  EXPECT_EQ(list_.record_count, 0);
}

TEST_F(ListTest, UniqueListRefusesAnEqualKeyZero) {
  create('U', 2);
  write("A", "X", "first");
  shown().clear();
  Record again = make("A", "Y", "second");
  // Key 0 decides uniqueness. The second record differs in key 1, yet it is refused because "A" is
  // already there.
  EXPECT_EQ(list_write(&list_, &again), 0);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0], "linked list error : write : duplicate record (data size 40)");

  shown().clear();
  // list_try_write gives the same refusal without an error text, for callers that expect
  // duplicates.
  EXPECT_EQ(list_try_write(&list_, &again), 0);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(list_.record_count, 1);
  EXPECT_EQ(walk("F", "N"), "first ");
  // The refused record must be absent from key order 1 as well, where its "Y" would otherwise
  // follow "X".
  EXPECT_EQ(walk("F", "N", 1), "first ");

  // Key 1 may repeat freely; try_write of a new key 0 writes.
  Record other = make("B", "X", "third");
  EXPECT_EQ(list_try_write(&list_, &other), -1);
  EXPECT_EQ(walk("F", "N", 1), "first third ");
}

TEST_F(ListTest, EqualKeysStayInTheOrderWritten) {
  create('D', 1);
  write("B", "", "b1");
  write("A", "", "a");
  write("B", "", "b2");
  write("C", "", "c");
  write("B", "", "b3");
  EXPECT_EQ(walk("F", "N"), "a b1 b2 b3 c ");
  EXPECT_EQ(walk("L", "P"), "c b3 b2 b1 a ");
  // An exact read lands on the first written of the equal records, so stepping on with "N" reaches
  // the other two in turn.
  EXPECT_EQ(read_tag("D", 0, "B"), "b1");
  EXPECT_EQ(read_tag("N"), "b2");
}

TEST_F(ListTest, ExactReadThatMissesLeavesThePositionBetweenKeys) {
  create('U', 1);
  write("B", "", "b");
  write("D", "", "d");
  // "C" lies between B and D. The miss leaves the position in that gap, so "N" gives d and "P"
  // gives b. Each step moves the position, which is why the exact read is repeated before the
  // other direction is tried.
  EXPECT_EQ(read_tag("D", 0, "C"), "(none)");
  EXPECT_EQ(read_tag("N"), "d");
  EXPECT_EQ(read_tag("D", 0, "C"), "(none)");
  EXPECT_EQ(read_tag("P"), "b");
  EXPECT_EQ(read_tag("D", 0, "A"), "(none)");
  EXPECT_EQ(read_tag("N"), "b");
  // "E" sorts after the last key, so the position is past the end: "P" returns to d and "N" finds
  // nothing.
  EXPECT_EQ(read_tag("D", 0, "E"), "(none)");
  EXPECT_EQ(read_tag("P"), "d");
  EXPECT_EQ(read_tag("D", 0, "E"), "(none)");
  EXPECT_EQ(read_tag("N"), "(none)");
}

TEST_F(ListTest, ReadingPastEitherEndStaysThere) {
  create('U', 1);
  write("A", "", "a");
  write("B", "", "b");
  EXPECT_EQ(read_tag("L"), "b");
  EXPECT_EQ(read_tag("N"), "(none)");
  // A second step past the end does not go further out; one "P" is enough to come back to b.
  EXPECT_EQ(read_tag("N"), "(none)");
  EXPECT_EQ(read_tag("P"), "b");
  EXPECT_EQ(read_tag("F"), "a");
  EXPECT_EQ(read_tag("P"), "(none)");
  EXPECT_EQ(read_tag("N"), "a");
}

TEST_F(ListTest, EachKeyOrderKeepsItsOwnPosition) {
  create('U', 2);
  write("A", "3", "a3");
  write("B", "1", "b1");
  write("C", "2", "c2");
  // Order 0 runs a3, b1, c2 and order 1 runs b1, c2, a3. The reads alternate, so a position shared
  // between the orders would give other tags.
  EXPECT_EQ(read_tag("F", 0), "a3");
  EXPECT_EQ(read_tag("F", 1), "b1");
  EXPECT_EQ(read_tag("N", 0), "b1");
  EXPECT_EQ(read_tag("N", 1), "c2");
  EXPECT_EQ(read_tag("N", 0), "c2");
  EXPECT_EQ(read_tag("N", 1), "a3");
}

TEST_F(ListTest, KeysComeOutWithATerminator) {
  LinkedList list{};
  list.data_size = 8;
  list.mode = 'U';
  list.key_count = 1;
  list.key_length[0] = 4;
  ASSERT_EQ(list_create(&list), -1);
  list_write(&list, "WXYZtail");
  // The key is the four bytes "AB" and two zeros. It sorts before "WXYZ" and comes out as "AB".
  list_write(&list, "AB\0\0rest");
  char key[5];
  // The filler makes a missing terminator visible: "WXYZ" uses all four key bytes and needs the
  // fifth for its zero.
  std::memset(key, '#', sizeof key);
  char record[8];
  ASSERT_EQ(list_read(&list, "F", 0, key, record), -1);
  EXPECT_STREQ(key, "AB");
  std::memset(key, '#', sizeof key);
  ASSERT_EQ(list_read(&list, "N", 0, key, record), -1);
  EXPECT_STREQ(key, "WXYZ");
  // The record fills its eight bytes and has no terminator, so it is compared by length.
  EXPECT_EQ(std::memcmp(record, "WXYZtail", 8), 0);
  list_free(&list);
}

TEST_F(ListTest, ReadNthCountsFromOneInTheKeyOrder) {
  create('U', 2);
  write("A", "2", "a2");
  write("B", "1", "b1");
  Record out{};
  char key[11];
  // Number 1 in key order 1 is the record with key "1", which was written second.
  EXPECT_EQ(list_read_nth(&list_, 1, 1, key, &out), -1);
  EXPECT_STREQ(out.tag, "b1");
  EXPECT_STREQ(key, "1");
  // Reading by number also sets the position of that order, so "N" goes on to the second record.
  EXPECT_EQ(read_tag("N", 1), "a2");
  // Numbers below 1 or above the count find nothing and, as the last check shows, report no error.
  EXPECT_EQ(list_read_nth(&list_, 0, 0, key, &out), 0);
  EXPECT_EQ(list_read_nth(&list_, 3, 0, key, &out), 0);
  EXPECT_EQ(list_read_nth_seq(&list_, 2, &out), -1);
  EXPECT_STREQ(out.tag, "b1");
  EXPECT_TRUE(shown().empty());
}

TEST_F(ListTest, EraseClosesTheGapInEveryOrder) {
  create('U', 2);
  write("A", "3", "a");
  write("B", "2", "b");
  write("C", "1", "c");
  EXPECT_EQ(read_tag("D", 0, "B"), "b");
  EXPECT_EQ(list_erase(&list_), -1);
  EXPECT_EQ(list_.record_count, 2);
  // Erasing leaves no current record but keeps the place where it stood, so the next "N" gives c,
  // the record after the gap.
  EXPECT_EQ(list_current(&list_), nullptr);
  EXPECT_EQ(read_tag("N"), "c");
  EXPECT_EQ(walk("F", "N", 1), "c a ");
  EXPECT_EQ(read_tag("F"), "a");
  EXPECT_EQ(list_erase(&list_), -1);
  EXPECT_EQ(read_tag("N"), "c");
  EXPECT_EQ(list_erase(&list_), -1);
  // Once the last record is gone, the first and last pointers of both orders must be null, or a
  // later read would follow a freed record.
  EXPECT_EQ(walk("F", "N"), "");
  EXPECT_EQ(list_.first[0], nullptr);
  EXPECT_EQ(list_.last[1], nullptr);
  EXPECT_EQ(list_erase(&list_), 0);
  EXPECT_EQ(last_error(), "linked list error : erase : no current link (data size 40)");
}

TEST_F(ListTest, RewriteReplacesTheCurrentRecord) {
  create('U', 1);
  Record record = make("A", "", "old");
  EXPECT_EQ(list_rewrite(&list_, &record), 0);
  EXPECT_EQ(last_error(), "linked list error : rewrite : no current link (data size 40)");
  write("A", "", "old");
  record = make("A", "", "new");
  // The write just before made its record the current one, so no read is needed ahead of the
  // rewrite.
  EXPECT_EQ(list_rewrite(&list_, &record), -1);
  EXPECT_STREQ(static_cast<Record*>(list_current(&list_))->tag, "new");
  EXPECT_EQ(read_tag("F"), "new");
}

TEST_F(ListTest, PositionedWritesPlaceRecordsInASequence) {
  create(' ', 0);
  Record a = make("", "", "a"), b = make("", "", "b"), c = make("", "", "c"),
         d = make("", "", "d"), e = make("", "", "e");
  // Numbers run from 1 to one past the count, and a record already at that number moves up: b,
  // then a b, then a b d with d at the new end, then c in front of d.
  list_write_at(&list_, 1, &b);
  list_write_at(&list_, 1, &a);
  list_write_at(&list_, 3, &d);
  list_write_at(&list_, 3, &c);
  EXPECT_TRUE(shown().empty()) << last_error();
  EXPECT_EQ(walk("F", "N"), "a b c d ");

  // With four records, 5 would be the highest valid number; 9 and 0 are both refused and nothing
  // is added.
  list_write_at(&list_, 4 + 5, &e);
  EXPECT_EQ(last_error(), "linked list error : write : invalid number (data size 40)");
  list_write_at(&list_, 0, &e);
  EXPECT_EQ(list_.record_count, 4);
  EXPECT_EQ(walk("F", "N"), "a b c d ");

  shown().clear();
  // This call writes even when the number is out of range, and the 0 it returns tells that the
  // number was not met. 9 goes to the end and 0 to the front, giving e a b c d e; 2 then puts
  // another e in second place.
  EXPECT_EQ(list_write_at_or_end(&list_, 4 + 5, &e), 0);
  EXPECT_EQ(list_write_at_or_end(&list_, 0, &e), 0);
  EXPECT_EQ(list_write_at_or_end(&list_, 2, &e), -1);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(walk("F", "N"), "e e a b c d e ");
}

TEST_F(ListTest, MoveTakesTheCurrentRecordToEitherEnd) {
  create(' ', 0);
  for (const char* tag : {"a", "b", "c"}) {
    Record record = make("", "", tag);
    list_write(&list_, &record);
  }
  // A move works on the current record, so each one follows a read that sets it.
  EXPECT_EQ(read_tag("F"), "a");
  EXPECT_EQ(list_move(&list_, "L"), -1);
  EXPECT_EQ(walk("F", "N"), "b c a ");
  EXPECT_EQ(read_tag("L"), "a");
  // "P" from the last record makes c current, and the move to the front turns b c a into c b a.
  EXPECT_EQ(read_tag("P"), "c");
  EXPECT_EQ(list_move(&list_, "F"), -1);
  EXPECT_EQ(walk("F", "N"), "c b a ");
  EXPECT_EQ(read_tag("F"), "c");
  EXPECT_EQ(list_move(&list_, "X"), 0);
  EXPECT_EQ(last_error(), "linked list error : move : invalid mode (data size 40)");
  EXPECT_EQ(walk("F", "N"), "c b a ");
}

TEST_F(ListTest, SequentialOperationsRefuseIndexedLists) {
  create('U', 1);
  write("A", "", "a");
  Record record = make("B");
  list_write_at(&list_, 1, &record);
  EXPECT_EQ(last_error(), "linked list error : write : list is indexed (data size 40)");
  // The 0 here means nothing was written, while on a plain sequence it can follow a write at
  // either end. The record count at the end tells the two apart.
  EXPECT_EQ(list_write_at_or_end(&list_, 1, &record), 0);
  EXPECT_EQ(list_move(&list_, "F"), 0);
  EXPECT_EQ(last_error(), "linked list error : move : list is indexed (data size 40)");
  EXPECT_EQ(list_.record_count, 1);
}

TEST_F(ListTest, RefusesBadReadsAndMovesWithoutAPosition) {
  create(' ', 0);
  Record out{};
  struct Case { int result; const char* error; };
  // The calls run while this array is built, in the order listed, so the n-th text shown belongs
  // to the n-th case. Mode "D" is refused because the list has no key to search by.
  const Case cases[] = {
      {list_read(&list_, "n", 0, nullptr, &out), "read : invalid mode"},
      {list_read(&list_, "", 0, nullptr, &out), "read : invalid mode"},
      {list_read(&list_, "D", 0, nullptr, &out), "read : invalid mode"},
      {list_read(&list_, "F", 1, nullptr, &out), "read : invalid key no."},
      {list_read_nth(&list_, 1, -1, nullptr, &out), "read : invalid key no."},
      {list_move(&list_, "F"), "move : no current link"},
  };
  ASSERT_EQ(shown().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].result, 0) << i;
    EXPECT_EQ(shown()[i], std::string("linked list error : ") + cases[i].error + " (data size 40)");
  }
  // Reading the first record of an empty sequence is a valid request that finds nothing.
  EXPECT_EQ(list_read_seq(&list_, "F", &out), 0);
}

TEST_F(ListTest, EveryOperationNeedsACreatedList) {
  LinkedList list{};
  list.data_size = 12;
  Record record{};
  // Freeing and asking for the current record are quiet on a list not created; the calls further
  // down each report an error.
  EXPECT_EQ(list_free(&list), 0);
  EXPECT_EQ(list_current(&list), nullptr);
  EXPECT_TRUE(shown().empty());
  list_clear(&list);
  list_write(&list, &record);
  list_try_write(&list, &record);
  list_write_at(&list, 1, &record);
  list_read(&list, "F", 0, nullptr, &record);
  list_read_nth(&list, 1, 0, nullptr, &record);
  list_rewrite(&list, &record);
  list_erase(&list);
  list_move(&list, "F");
  // The texts follow the order of the calls. list_try_write stays silent for duplicates but
  // reports a missing list, under the name "write", hence three such entries.
  const std::vector<std::string> expected = {
      "clear : list not created", "write : list not created", "write : list not created",
      "write : list not created", "read : list not created",  "read : list not created",
      "rewrite : list not created", "erase : list not created", "move : list not created"};
  ASSERT_EQ(shown().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(shown()[i], "linked list error : " + expected[i] + " (data size 12)");
}

TEST_F(ListTest, ClearEmptiesTheListAndKeepsItsSettings) {
  create('U', 2);
  write("A", "1", "a");
  write("B", "2", "b");
  EXPECT_EQ(list_clear(&list_), -1);
  EXPECT_EQ(list_.record_count, 0);
  EXPECT_EQ(list_.created, LIST_CREATED);
  // No key order is current after a clear. The settings stay, so the list takes records again
  // without another create.
  EXPECT_EQ(list_.current_key, -1);
  EXPECT_EQ(walk("F", "N"), "");
  write("A", "1", "again");
  EXPECT_EQ(walk("F", "N", 1), "again ");
}

TEST_F(ListTest, ErrorTextsLeaveTheCallersApplicationAlone) {
  // The application identity is global to the process. Reporting a list error must not replace
  // these three values, which callers may still use.
  setapp("op", "generate_orders", 10);
  LinkedList list{};
  list.data_size = 5;
  list_erase(&list);
  EXPECT_EQ(last_error(), "linked list error : erase : list not created (data size 5)");
  EXPECT_STREQ(Get_module(), "op");
  EXPECT_STREQ(Getc_appid(), "generate_orders");
  EXPECT_EQ(*Get_setapp_n(), 10);
}

TEST(ListErrorDeathTest, WithoutTheTestSwitchAnErrorEndsTheRun) {
  // This test does not use the fixture, so no reporter is installed and the switch has to be off
  // for the error to end the process.
  unsetenv("TEST_LINKEDLIST");
  LinkedList list{};
  list.data_size = 40;
  list.mode = 'U';
  list.key_count = 1;
  list.key_length[0] = 10;
  ASSERT_EQ(list_create(&list), -1);
  Record record = make("A");
  ASSERT_EQ(list_write(&list, &record), -1);
  // The failing write runs in a child process, so the list here still holds its one record and is
  // freed below. The pattern is anchored at both ends: no other output may stand beside the error
  // text.
  EXPECT_EXIT(list_write(&list, &record), ::testing::ExitedWithCode(1),
              "^linked list error : write : duplicate record \\(data size 40\\)\n$");
  list_free(&list);
}
