// Browse windows over rows in memory, driven by keystroke scripts.
#include "platform/globals/status.h"
#include "platform/screen/browse.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/globals/globals.h"
#include "screen_fixture.h"

namespace {

// Rows "A001" ... whose 8 bytes are the key and a group letter.
MemoryRows make_rows(int count) {
  MemoryRows rows(4, 8);
  for (int n = 1; n <= count; ++n) {
    char key[16];
    // The letter moves on after ten rows: n=10 gives A010, n=11 gives B011 and n=21 gives C021. A
    // page also holds ten rows, so a browse from the start shows one letter to a page.
    std::snprintf(key, sizeof key, "%c%03d", 'A' + (n - 1) / 10, n);
    rows.add(key, std::string(key) + (n % 2 ? "odd" : "evn"));
  }
  return rows;
}

struct Result {
  int key;
  std::string row;
};

// The two columns point into the caller's row buffer, at the key and at offset 4, so that buffer
// must outlive the browse. Title and formats are set again on each call.
Result run(MemoryRows& rows, const char* start, char* row) {
  BrTitle("Rows");
  BrFormat(1, "Key", 'S', 4, 0, row, 0);
  BrFormat(2, "Kind", 'S', 3, 0, row + 4, 0);
  char key[8] = {};
  // At most 4 characters go into 8 zeroed bytes, so the start key stays terminated.
  std::strncpy(key, start, 4);
  int got = browse_rows(2, rows, key, 4, row, 8);
  return {got, std::string(row, strnlen(row, 7))};
}

// Row filter for BrSelrec: nonzero keeps the row. It looks at offset 4, just behind the key, where
// make_rows puts "odd" or "evn".
int odd_only(char* row) { return std::strncmp(row + 4, "odd", 3) == 0; }

char routine_seen[8];
char shared_key_seen[8];
// Key routine that records its argument and the key Getbrsptr() gives, so a test can compare the
// two. Copying 7 characters into zeroed 8-byte arrays keeps the terminator. After its return of 0
// the browse goes on reading keys.
int remember_key(char* key) {
  std::strncpy(routine_seen, key, 7);
  std::strncpy(shared_key_seen, Getbrsptr(), 7);
  return 0;
}

}  // namespace

// A failed read still moves the position: exact on the missing "C" fails, yet next then gives "D".
// Running off either end leaves the position just outside the rows, so a step back finds "B" or
// "F" again.
TEST(MemoryRowsSource, PositionsLikeATable) {
  MemoryRows rows(4, 8);
  for (const char* k : {"B", "D", "F"}) rows.add(k, k);
  char key[8] = {}, row[8] = {};
  std::strcpy(key, "C");
  EXPECT_LT(rows.read(readmode::exact, key, row), 0);  // missing, but positioned
  ASSERT_GE(rows.read(readmode::next, key, row), 0);
  EXPECT_STREQ(key, "D");
  std::strcpy(key, "D");
  ASSERT_GE(rows.read(readmode::exact, key, row), 0);
  ASSERT_GE(rows.read(readmode::previous, key, row), 0);
  EXPECT_STREQ(key, "B");
  EXPECT_LT(rows.read(readmode::previous, key, row), 0);
  ASSERT_GE(rows.read(readmode::next, key, row), 0);  // back from the start
  EXPECT_STREQ(key, "B");
  ASSERT_GE(rows.read(readmode::last, key, row), 0);
  EXPECT_LT(rows.read(readmode::next, key, row), 0);
  ASSERT_GE(rows.read(readmode::previous, key, row), 0);  // back from the end
  EXPECT_STREQ(key, "F");
}

// With 21 rows the pages start at A001, B011 and C021. Page down and one down therefore reach
// B012, and a third F6 has nowhere to go and stays on C021.
TEST(Browse, ChoosesTheHighlightedRowAfterPaging) {
  struct Case {
    const char* script;
    const char* start;
    int key;
    const char* row;
  } cases[] = {
      {"<F9>\n", "", 9, "A001odd"},
      {"<F9>\n", "A005", 9, "A005odd"},
      {"<F9>\n", "A00Z", 9, "A010evn"},            // no such key: the next one
      {"<PGDN>\n<DOWN>\n<F9>\n", "", 9, "B012evn"},
      {"<F6>\n<F7>\n<F9>\n", "", 9, "A001odd"},
      {"<UP>\n<F9>\n", "B011", 9, "A010evn"},       // up from the top shows the page before
      {"<F6>\n<F6>\n<F6>\n<F9>\n", "", 9, "C021odd"},  // the last page stays
      {"<F7>\n<F9>\n", "", 9, "A001odd"},          // no page before the first
      {"<F3>\n<F9>\n", "B015", 9, "A001odd"},
      {"<F1>\n", "", 1, "A001odd"},
  };
  int n = 0;
  for (const Case& c : cases) {
    ScriptedScreen screen("choose" + std::to_string(n++), c.script);
    MemoryRows rows = make_rows(21);
    char row[8] = "A001odd";
    Result r = run(rows, c.start, row);
    EXPECT_EQ(r.key, c.key) << c.script;
    EXPECT_EQ(*Getfnkey(), c.key) << c.script;
    EXPECT_EQ(*Getgotkey(), c.key) << c.script;
    // The row is compared for F9 alone; after F1 only the key number counts.
    if (c.key == 9) {
      EXPECT_EQ(r.row, c.row) << c.script;
    }
  }
}

TEST(Browse, ShowsEndAndStartOfTheList) {
  // Fifteen rows make two pages: the first F6 shows B011 to B015 and the second meets the end. The
  // first F7 goes back and the next one meets the start.
  ScriptedScreen screen("ends", "<F6>\n<F6>\n<F7>\n<F7>\n<F7>\n<F1>\n");
  MemoryRows rows = make_rows(15);
  char row[8] = {};
  run(rows, "", row);
  std::string capture = screen.capture();
  EXPECT_NE(capture.find("End of list"), std::string::npos);
  EXPECT_NE(capture.find("Start of list"), std::string::npos);
  EXPECT_NE(capture.find("|>B011 odd"), std::string::npos) << capture;
}

TEST(Browse, FilterRangeAndDuplicatesHideRows) {
  {
    ScriptedScreen screen("filter", "<DOWN>\n<F9>\n");
    MemoryRows rows = make_rows(21);
    char row[8] = {};
    BrSelrec(odd_only, 0);
    // Starting at A002 the filter skips to A003, and one down passes over A004 to A005.
    EXPECT_EQ(run(rows, "A002", row).row, "A005odd");
  }
  {
    ScriptedScreen screen("range", "<F6>\n<F9>\n");
    MemoryRows rows = make_rows(30);
    char row[8] = {};
    // The bounds are shorter than the keys and act on their first letter, so B011 to B020 are in
    // range.
    brrange("B", "B");
    Result r = run(rows, "", row);
    EXPECT_EQ(r.row, "B011odd");  // a page of ten holds the whole range
    EXPECT_NE(screen.capture().find("End of list"), std::string::npos);
  }
  {
    ScriptedScreen screen("nodupl", "<DOWN>\n<DOWN>\n<UP>\n<F9>\n");
    MemoryRows rows = make_rows(30);
    char row[8] = {};
    BrNodupl(1);
    // With 1 given, rows that share the first key character show once. The list is A001, B011,
    // C021; two downs and one up end on B011.
    EXPECT_EQ(run(rows, "", row).row, "B011odd");
    EXPECT_EQ(screen.capture().find("A002"), std::string::npos);
  }
}

// One script feeds both browses. The first uses up the filter, so the same keys choose A003 and
// then A002.
TEST(Browse, SettingsLastForOneBrowse) {
  ScriptedScreen screen("once", "<DOWN>\n<F9>\n<DOWN>\n<F9>\n");
  MemoryRows rows = make_rows(5);
  char row[8] = {};
  BrSelrec(odd_only, 0);
  EXPECT_EQ(run(rows, "", row).row, "A003odd");
  EXPECT_EQ(run(rows, "", row).row, "A002evn");
}

TEST(Browse, TagsRowsUpToTheLimit) {
  // A001 and A002 are tagged, and the third tag, on A003, is refused by the limit of 2. Two ups
  // return to A001, where F5 takes the tag off again, which leaves A002 as the one tagged key at
  // index 0.
  ScriptedScreen screen("tags", "<F5>\n<DOWN>\n<F5>\n<DOWN>\n<F5>\n<UP>\n<UP>\n<F5>\n<F9>\n");
  MemoryRows rows = make_rows(5);
  char row[8] = {};
  BrSelect(0, 2, 0, 0);
  run(rows, "", row);
  EXPECT_STREQ(brselkey(0), "A002");
  EXPECT_EQ(brselkey(1), nullptr);
  EXPECT_NE(screen.capture().find("No more than 2 rows can be tagged"), std::string::npos);
}

// F8 runs remember_key on A002 and the browse continues. F4 runs brhold, which ends it with key 4
// and the highlighted row in the buffer.
TEST(Browse, KeyRoutinesGetTheRowKeyAndBrholdEndsTheBrowse) {
  ScriptedScreen screen("routines", "<DOWN>\n<F8>\n<F4>\n");
  MemoryRows rows = make_rows(5);
  char row[8] = {};
  brfunc(8, remember_key);
  brfunc(4, brhold);
  Result r = run(rows, "", row);
  EXPECT_STREQ(routine_seen, "A002");
  EXPECT_STREQ(shared_key_seen, "A002");  // the running browse's key, for routines that take no argument
  EXPECT_EQ(r.key, 4);
  EXPECT_EQ(r.row, "A002evn");
}

// After a routine the page is read again from its own first row; with keys
// too long to sit inside a string that row's key must outlive the page.
TEST(Browse, ARoutineKeepsThePageOfLongKeys) {
  ScriptedScreen screen("long_keys", "<DOWN>\n<F8>\n<F4>\n");
  constexpr int key_length = 24;
  MemoryRows rows(key_length, key_length);
  const auto key_of = [](int n) {
    char key[key_length + 1];
    // The text is 17 characters and the number 7, so the key fills all 24 bytes; the extra byte of
    // the array is for the terminator.
    std::snprintf(key, sizeof key, "CUSTOMER ACCOUNT %07d", n);
    return std::string(key);
  };
  for (int n = 1; n <= 6; ++n) rows.add(key_of(n), key_of(n));
  // No room for a terminator here, so the row must be read with its length, as the last check
  // does.
  char row[key_length] = {};
  BrTitle("Accounts");
  BrFormat(1, "Account", 'S', key_length, 0, row, 0);
  brfunc(8, remember_key);
  brfunc(4, brhold);
  char start[key_length + 1] = {};
  std::memcpy(start, key_of(3).data(), key_length);
  // The browse opens on account 3 and the down key moves to 4. The row must still be account 4
  // after the F8 routine has run.
  EXPECT_EQ(browse_rows(1, rows, start, key_length, row, key_length), 4);
  EXPECT_EQ(std::string(row, key_length), key_of(4));
}

TEST(Browse, EmptyRange) {
  {
    ScriptedScreen screen("empty_shown", "<F9>\n<F1>\n");
    MemoryRows rows = make_rows(5);
    char row[8] = {};
    brrange("X", "Z");
    EXPECT_EQ(run(rows, "", row).key, 1);  // F9 on nothing is refused
    EXPECT_NE(screen.capture().find("Nothing to show"), std::string::npos);
  }
  {
    ScriptedScreen screen("empty_left", "");
    MemoryRows rows = make_rows(5);
    char row[8] = {};
    brrange("X", "Z");
    // With this set, an empty range returns key 1 without waiting for input; the script is empty,
    // so a wait would find no key.
    BrEmpres(1);
    EXPECT_EQ(run(rows, "", row).key, 1);
  }
}

TEST(Browse, DateAndNumberColumns) {
  ScriptedScreen screen("columns", "<F1>\n");
  MemoryRows rows(4, 16);
  struct Row {
    char key[4];
    int day;
    double amount;
  } data{{'K', '1', '0', '0'}, 45366, 12.5};
  // The whole struct is stored as bytes: key at 0, day at 4, amount at 8, which makes the 16 bytes
  // given as row length. The column pointers below go to the same members of a second Row.
  rows.add("K100", std::string(reinterpret_cast<char*>(&data), sizeof data));
  Row row{};
  BrFmtJdate(1, "Date", 8, &row.day, 0);
  BrFormat(2, "Amount", 'N', 8, 2, &row.amount, 0);
  char key[8] = {};
  browse_rows(2, rows, key, 4, reinterpret_cast<char*>(&row), sizeof row);
  // Day 45366 shows as 16/03/24, which counts 1 January 1900 as day 1. The amount is padded to 8
  // places with 2 decimals.
  EXPECT_NE(screen.capture().find("|>16/03/24    12.50 |"), std::string::npos) << screen.capture();
}
