// Row building through a table definition: typed values at columns and
// offsets, blank-padded keys, and fields that do not fit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/core/dictionary/dictionary.h"
#include "tools/fixture.h"
#include "tools/fixture_rows.h"

namespace {

// Key 1: code (0,3) and item (3,5); key 2: alpha (20,4).
const dictionary::Registration sample_table({
    -1, "fixture_sample", "fxsample.m", "", "Fixture sample", 'S', 60,
    {{"code", 1, 0, 3},
     {"item", 1, 3, 5},
     {"note", 1, 8, 6},
     {"flag", 1, 14, 1},
     {"alpha", 1, 20, 4},
     {"count", 3, 24, 4},
     {"small", 51, 28, 2},
     {"amount", 5, 30, 8}},
    {{"sample_key", {"code", "item"}, true}, {"sample_alpha", {"alpha"}, false}},
    {}});

std::string row_building_row_of(const std::string& fields) {
  const auto f = fixture::parse("table fixture_sample\nrow\n" + fields);
  const auto* d = fixture::find_definition("fixture_sample");
  return fixture::build_row(*d, f.tables.at(0).rows.at(0));
}

// Copies the bytes out because an offset such as 30 need not be aligned for a double. The caller
// keeps offset plus the size of T within the row, as nothing here checks it.
template <class T>
T at(const std::string& row, int offset) {
  T v;
  std::memcpy(&v, row.data() + offset, sizeof v);
  return v;
}

}  // namespace

// A table name, a file name or a number written as text leads to the same definition, and an
// unknown name gives null.
TEST(RowBuilding, FindsDefinitionsByNameFileAndNumber) {
  EXPECT_NE(fixture::find_definition("fixture_sample"), nullptr);
  EXPECT_EQ(fixture::find_definition("fxsample.m"), fixture::find_definition("fixture_sample"));
  EXPECT_EQ(fixture::find_definition("18"), fixture::find_definition("slcust.m"));
  EXPECT_EQ(fixture::find_definition("nosuch.m"), nullptr);
}

// Offset 4 is the second byte of item, which starts at 3, so byte 3 stays blank and XY lands in
// bytes 4 and 5.
TEST(RowBuilding, PlacesTypedValuesAndPadsKeys) {
  const std::string row = row_building_row_of(
      "code \"A1\"\n"
      "4 \"XY\"\n"          // inside key 1, in the item column
      "note \"hello\"\n"
      "flag \"Y\"\n"
      "count -7\n"
      "small 300\n"
      "amount 2\n"          // an integer into a double column
      "40 1.5\n"            // no column: the literal decides
      "48 9\n"
      "52 \"free\"\n");
  ASSERT_EQ(row.size(), 60u);
  EXPECT_EQ(row.substr(0, 8), "A1  XY  ");                     // key bytes not written are blanks
  EXPECT_EQ(row.substr(8, 6), std::string("hello\0", 6));
  EXPECT_EQ(row[14], 'Y');
  EXPECT_EQ(row.substr(20, 4), "    ");                        // an unwritten key column is blank
  EXPECT_EQ(at<std::int32_t>(row, 24), -7);
  EXPECT_EQ(at<std::int16_t>(row, 28), 300);
  EXPECT_DOUBLE_EQ(at<double>(row, 30), 2.0);
  // With no column at these offsets, 1.5 is stored as an eight-byte double and 9 as a four-byte
  // integer, filling bytes 40 to 51.
  EXPECT_DOUBLE_EQ(at<double>(row, 40), 1.5);
  EXPECT_EQ(at<std::int32_t>(row, 48), 9);
  EXPECT_EQ(row.substr(52, 5), std::string("free\0", 5));
  // Outside the keys, bytes not written are zero, not blank.
  EXPECT_EQ(row.substr(57), std::string(3, '\0'));
}

// In the first text W falls on byte 3, the first of item. An empty text still blanks its whole
// column.
TEST(RowBuilding, AKeyTextMayRunAcrossItsColumns) {
  EXPECT_EQ(row_building_row_of("0 \"A1 W\"\n").substr(0, 8), "A1 W    ");
  EXPECT_EQ(row_building_row_of("0 \"A\"\n").substr(0, 8), "A       ");
  EXPECT_EQ(row_building_row_of("code \"\"\n").substr(0, 3), "   ");
}

TEST(RowBuilding, FieldsThatDoNotFitNameTheirLine) {
  struct Case {
    const char* fields;
    const char* says;
  };
  // 56 plus eight bytes ends at 64, past 60. The five letters at 55 would just fit, but their
  // closing zero would not.
  const Case cases[] = {
      {"nosuch \"x\"\n", "has no column nosuch"},
      {"note \"toolong\"\n", "does not fit column note"},
      {"flag \"YN\"\n", "does not fit column flag"},
      {"0 \"ABCDEFGHI\"\n", "runs past the end of its key"},
      {"count \"x\"\n", "holds a number, not a text"},
      {"note 3\n", "holds a text"},
      {"count 1.5\n", "holds an integer"},
      {"small 40000\n", "16-bit"},
      {"60 1\n", "outside the 60-byte row"},
      {"56 1.0\n", "runs past"},
      {"55 \"abcde\"\n", "runs past"},
  };
  for (const auto& c : cases) {
    try {
      row_building_row_of(std::string("code \"A\"\n") + c.fields);
      ADD_FAILURE() << "accepted: " << c.fields;
    } catch (const fixture::Error& e) {
      EXPECT_EQ(e.line(), 4) << c.fields;
      EXPECT_NE(e.message().find(c.says), std::string::npos) << c.fields << " -> " << e.message();
    }
  }
}
