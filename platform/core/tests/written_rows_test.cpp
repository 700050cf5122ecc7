// Rows a run has just written, kept as stored while nothing else changes
// their table.
#include "platform/core/run/written_rows.h"

#include <cstring>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/tests/storage_fixture.h"

namespace {

// code(0, 8) value(10, 6), 24 bytes; the code is a unique key.
const dictionary::Registration written_rows_table({-1,
                                                   "zz_written",
                                                   "zzwritten.m",
                                                   "",
                                                   "Rows kept as written",
                                                   'S',
                                                   24,
                                                   {{"code", 1, 0, 8}, {"value", 1, 10, 6}},
                                                   {{"i_written_code", {"code"}, true}},
                                                   {},
                                                   true});

std::string written_row(const char* code, const char* value) {
  std::string r(16, '\0');  // shorter than the record: the rest is stored as zeros
  std::memcpy(r.data(), code, std::strlen(code));
  std::memcpy(r.data() + 10, value, std::strlen(value));
  return r;
}

TEST_F(StorageTest, WrittenRowsAreKeptAsStoredUntilTheTableChangesOtherwise) {
  ASSERT_EQ(dictionary::create_table("zz_written", path("zzwritten.m").c_str()), 0);
  ASSERT_EQ(dictionary::create_table("zz_written", path("zzelsewhere.m").c_str()), 0);
  const int h = dbi_open(path("zzwritten.m").c_str(), 2, 0, 0);
  const int other = dbi_open(path("zzwritten.m").c_str(), 2, 0, 0);
  const int elsewhere = dbi_open(path("zzelsewhere.m").c_str(), 2, 0, 0);  // a table of its own
  ASSERT_GE(h, 0);
  ASSERT_GE(other, 0);
  ASSERT_GE(elsewhere, 0);

  WrittenRows rows;
  rows.begin(h);
  for (const char* code : {"A1", "B2"}) {
    const std::string row = written_row(code, "v");
    ASSERT_EQ(dbi_write(h, row.data(), static_cast<int>(row.size()), 0), 0);
    rows.note(h, row.data(), static_cast<int>(row.size()));
  }
  const std::vector<std::string>* kept = rows.rows(other);  // any handle of the table
  ASSERT_NE(kept, nullptr);
  ASSERT_EQ(kept->size(), 2u);
  for (const std::string& image : *kept) {
    std::string stored(24, '\0');
    ASSERT_EQ(dbi_read(h, 1, image.substr(0, 8).c_str(), 1, 0, stored.data(), 24), 0);
    EXPECT_EQ(image, stored);  // the code blank-padded, zeros to the record length
  }
  EXPECT_EQ(rows.rows(elsewhere), nullptr);

  // A change the set did not note: a rewrite, a write not noted before a
  // noted one, a roll-back.
  std::string row(24, '\0');
  ASSERT_EQ(dbi_read(other, 1, "A1", 1, 1, row.data(), 24), 0);
  ASSERT_EQ(dbi_rewrt(other, row.data(), 24, 0), 0);
  EXPECT_EQ(rows.rows(h), nullptr);

  rows.begin(h);
  const std::string c3 = written_row("C3", "v"), d4 = written_row("D4", "v");
  ASSERT_EQ(dbi_write(other, c3.data(), 16, 0), 0);
  ASSERT_EQ(dbi_write(h, d4.data(), 16, 0), 0);
  rows.note(h, d4.data(), 16);
  EXPECT_EQ(rows.rows(h), nullptr);

  rows.begin(h);
  ASSERT_EQ(dbi_beginx(), 0);
  const std::string e5 = written_row("E5", "v");
  ASSERT_EQ(dbi_write(h, e5.data(), 16, 0), 0);
  rows.note(h, e5.data(), 16);
  ASSERT_NE(rows.rows(h), nullptr);
  ASSERT_EQ(dbi_abortx(), 0);
  EXPECT_EQ(rows.rows(h), nullptr);
}

}  // namespace
