// The definition calls and the column transfers of the extension information.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "src/datafile/extensions/fxi.h"
#include "src/datafile/extensions/rowkey_keys.h"

namespace {

// A table with one extension table keyed by a 6-character base key at 2.
struct OneExtension {
  // The base row's key stands in bytes 2-7, so offsets counted from the base row differ from those
  // in the extension row, whose key starts at 0.
  FxInfo fxi;
  FxColumnList columns;
  char x[16] = {};
  char row[20] = {};
  FxEntry* entry = nullptr;

  OneExtension() {
    fxi.entry_count = 1;
    entry = FXInit(&fxi, sizeof x, 30, columns);
    fxi.base_key_offset = 2;
    fxi.base_key_length = 6;
    // Twenty zero bytes, the size of the row member, so that a column may be addressed through
    // either buffer with the same offsets.
    entry->row.assign(sizeof row, '\0');
    entry->key_offset = 0;
    // Two bytes wider than the 6-byte base key, so a transfer has to fill the rest: "KEY123" must
    // come out as "KEY123  ".
    entry->key_length = 8;
    entry->active = 1;
  }
};

}  // namespace

TEST(FxiColumns, TransferMovesColumnsByNameAndEmptiesTheList) {
  OneExtension t;
  // FXCol gets a column's address with the start of its buffer on both sides, and the difference
  // becomes the offset: x + 8 less x gives 8, row + 12 less row gives 12. The list is ordered by
  // name, so "alpha" comes out first although "zeta" was added first.
  FXCol(t.columns, "zeta", t.x + 8, t.x, t.row + 12, t.row, 4, 500);
  FXCol(t.columns, "alpha", t.x + 0, t.x, t.row + 8, t.row, 4, 500);
  TransferFXCols(t.entry, t.columns);
  EXPECT_TRUE(t.columns.empty());
  ASSERT_EQ(t.entry->columns.size(), 2u);
  EXPECT_STREQ(t.entry->columns[0].name, "alpha");
  EXPECT_EQ(int{t.entry->columns[0].x_offset}, 0);
  EXPECT_EQ(int{t.entry->columns[0].row_offset}, 8);
  EXPECT_EQ(int{t.entry->columns[1].x_offset}, 8);
  EXPECT_EQ(int{t.entry->columns[1].length}, 4);
}

TEST(FxiColumns, NamesAreCutTo20AndADuplicateEndsTheRun) {
  FxColumnList columns;
  char x[8] = {}, row[8] = {};
  // The name has 22 characters and loses its last two. The second name below differs after the
  // cut, so both end as the same 20 characters and collide.
  FXCol(columns, "def_transport_priority", x, x, row, row, 4, 1029);
  EXPECT_EQ(columns.begin()->first, "def_transport_priori");
  EXPECT_EXIT(FXCol(columns, "def_transport_priority_2", x, x, row, row, 4, 1029), testing::ExitedWithCode(1),
              "Extension file 1029 : duplicate column name def_transport_priori");
}

TEST(FxiTransfer, ColumnsMoveBothWaysAndTheBaseKeyGoesIntoTheRow) {
  OneExtension t;
  // The offsets are taken against the entry's own row here; t.row would give the same 8, as the
  // distance is what counts.
  FXCol(t.columns, "code", t.x + 4, t.x, t.entry->row.data() + 8, t.entry->row.data(), 3, 500);
  TransferFXCols(t.entry, t.columns);
  char base[30] = {};
  std::memcpy(base + 2, "KEY123", 6);
  // Three bytes take the terminator along, which lets the string comparisons below stop after
  // "AB".
  std::memcpy(t.x + 4, "AB", 3);
  // 'O' goes from the structure to the extension row and 'I' comes back. The key is written on the
  // way out from the base row.
  FXTransfer(&t.fxi, t.entry, t.x, base, 'O');
  EXPECT_EQ(std::string(t.entry->row.data(), 8), "KEY123  ");
  EXPECT_STREQ(t.entry->row.data() + 8, "AB");

  char back[16] = {};
  FXTransfer(&t.fxi, t.entry, back, base, 'I');
  EXPECT_STREQ(back + 4, "AB");
}

TEST(FxiTransfer, RowKeyEntryCopiesTheRowAndRunsTheKeyFunction) {
  FxInfo fxi;
  FxColumnList columns;
  fxi.entry_count = 1;
  FxEntry* own = FXInit(&fxi, 10, 9, columns);
  FXRowKey(&fxi, 0, KeysCUOP);
  EXPECT_EQ(fxi.row_key, -1);
  EXPECT_TRUE(own->selected && own->sticky && own->rolled);
  // The row gets its nine bytes before FXCol, because data() + 7 must point into an existing
  // buffer.
  own->row.assign(9, '\0');
  char x[10] = {};
  FXCol(columns, "currconv", x + 8, x, own->row.data() + 7, own->row.data(), 2, 1023);
  TransferFXCols(own, columns);
  // The structure holds "GBP" at 0, "EUR" at 4 and "Y" at 8, each with its terminator. The key
  // function packs the two codes side by side into row bytes 0-5; the column transfer puts "Y" at
  // 7. There is no base row, hence the null pointer.
  std::strcpy(x, "GBP");
  std::strcpy(x + 4, "EUR");
  std::strcpy(x + 8, "Y");
  FXTransfer(&fxi, own, x, nullptr, 'O');
  EXPECT_EQ(std::string(own->row.data(), 6), "GBPEUR");
  EXPECT_STREQ(own->row.data() + 7, "Y");
  char back[10] = {};
  FXTransfer(&fxi, own, back, nullptr, 'I');
  EXPECT_STREQ(back + 4, "EUR");
  EXPECT_STREQ(back + 8, "Y");
}

TEST(FxiTransfer, RolledColumnsMoveBetweenTheRowAndTheBaseRow) {
  FxEntry entry;
  entry.row.assign(12, '\0');
  // Each roll is length, row offset, base row offset: {3, 4, 20} joins three bytes at row 4 with
  // those at base 20. 'I' fills the row from the base row, 'O' the reverse.
  entry.rolls = {{3, 4, 20}, {2, 8, 30}};
  char base[40] = {};
  std::strcpy(base + 20, "ab");
  std::strcpy(base + 30, "c");
  FXRollCopy(&entry, base, 'I');
  EXPECT_STREQ(entry.row.data() + 4, "ab");
  EXPECT_STREQ(entry.row.data() + 8, "c");
  std::strcpy(entry.row.data() + 4, "xy");
  char out[40] = {};
  FXRollCopy(&entry, out, 'O');
  EXPECT_STREQ(out + 20, "xy");
  EXPECT_STREQ(out + 30, "c");
}

// The key column of an extension row: the base key's text blank-padded or
// cut to the column, a zero byte of the base row's key taken as a blank.
TEST(FxiTransfer, ExtensionKeysAreBlankPaddedToTheirColumn) {
  const struct {
    std::string base_key;
    int width;
    std::string key;
  } cases[] = {
      {"ORD001", 12, "ORD001      "},
      {std::string("ORD001\0\0\0\0", 10), 12, "ORD001      "},
      {"ORD001    ", 12, "ORD001      "},
      {"LONGERKEY", 4, "LONG"},
      {"", 3, "   "},
  };
  for (const auto& c : cases) EXPECT_EQ(FXExtensionKey(c.base_key, c.width), c.key) << c.base_key;

  FxInfo fxi;
  fxi.base_key_offset = 1;
  fxi.base_key_length = 6;
  // Bytes 1-6 are A, B, zero, C, D, zero. Both zeros turn into blanks, and the length comes from
  // base_key_length, not from the first zero.
  const char row[] = "xAB\0CD\0\0y";
  EXPECT_EQ(FXBaseKey(&fxi, row), "AB CD ");
}
