// The value table of a column, and the stored rows the audit key functions
// and value copiers make and read back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "src/datafile/audit/audit_key_functions.h"
#include "src/datafile/audit/audit_rows.h"
#include "src/datafile/tests/company_fixture.h"

// Each value table takes column types only up to a byte length, so the cases pair the last
// accepted length with the first refused one. Text of 33 bytes, 32 characters and a terminator,
// still goes to file 173, 34 bytes moves to 174, and 82 bytes fits neither.
TEST(AuditValueTable, ByColumnTypeAndLength) {
  struct Case {
    int type;
    int length;  // bytes, a text's terminator included
    int file;
    int size;
  };
  const Case cases[] = {
      {1, 31, 173, 143}, {1, 33, 173, 143}, {1, 34, 174, 239}, {1, 81, 174, 239}, {1, 82, -1, 0},
      {3, 4, 175, 144},  {5, 8, 175, 144},  {53, 11, 175, 144}, {53, 12, -1, 0},  {2, 1, 176, 164},
      {4, 9, 176, 164},  {4, 10, -1, 0},    {8, 7, 176, 164},   {10, 6, 176, 164}, {10, 7, -1, 0},
      {51, 2, 176, 164}, {58, 4, 176, 164}, {99, 4, -1, 0},
  };
  for (const Case& c : cases) {
    DbColumn column;
    column.type = c.type;
    column.length = c.length;
    // Starting from -1 proves that a refused column has its size set to 0 rather than left
    // untouched.
    int size = -1;
    EXPECT_EQ(AuditValueTable(column, &size), c.file) << c.type << "/" << c.length;
    EXPECT_EQ(size, c.size) << c.type << "/" << c.length;
  }
}

// The row is fixed-width with a terminator after each field checked here: the reference fills 108
// to 119, part 7 starts at 121 and part 8 at 144. With its 22 characters and terminator, part 8
// ends exactly at the buffer's 167 bytes.
TEST(AuditKeyFunctions, EightPartKeyRowRoundTrip) {
  AuditKeyRecord record{};
  std::strcpy(record.table_name, "some_table");
  for (int part = 0; part < 8; ++part) record.key_part[part][0] = static_cast<char>('A' + part);
  // A part longer than one character shows that the seventh slot holds whole text and leaves the
  // eighth at its own offset.
  std::strcpy(record.key_part[6], "SEVENTH-PART");
  std::strcpy(record.audit_reference, "000000000042");
  char row[167] = {};
  char* built = KeysCEAUK8(row, reinterpret_cast<char*>(&record), 'O', 0);
  EXPECT_EQ(built, row);
  EXPECT_EQ(std::string(row, 20), "some_table          ");
  EXPECT_EQ(std::string(row + 108, 12), "000000000042");
  // The last argument picks the key whose start is returned: 0 gives the row itself, 2 the audit
  // reference inside it.
  EXPECT_EQ(KeysCEAUK8(row, reinterpret_cast<char*>(&record), 'O', 2), row + 108);
  EXPECT_EQ(std::string(row + 121, 12), "SEVENTH-PART");
  EXPECT_EQ(std::string(row + 144, 1), "H");

  // A zeroed record makes sure that everything compared below was read from the row, with the
  // blank padding removed.
  AuditKeyRecord back{};
  KeysCEAUK8(row, reinterpret_cast<char*>(&back), 'I', 0);
  EXPECT_STREQ(back.table_name, "some_table");
  EXPECT_STREQ(back.key_part[0], "A");
  EXPECT_STREQ(back.key_part[6], "SEVENTH-PART");
  EXPECT_STREQ(back.key_part[7], "H");
  EXPECT_STREQ(back.audit_reference, "000000000042");
  // A wrong index ends the process, so the call runs in a death test's child. KeysCEAUK3 accepts
  // index 2 but not 3, while KeysCEAUV already refuses 2.
  EXPECT_EXIT(KeysCEAUK3(row, reinterpret_cast<char*>(&record), 'O', 3),
              testing::ExitedWithCode(1), "Invalid index for KeysCEAUK3");
  EXPECT_EXIT(KeysCEAUV(row, reinterpret_cast<char*>(&record), 'O', 2),
              testing::ExitedWithCode(1), "Invalid index in AudRefColNameKey");
}

// A value row is made in two steps: KeysCEAUV lays down the reference and column name, CopyCEAUVO
// the type and the values. The slot used depends on column_type; for type 51 it is a pair of
// two-byte numbers at 84 and 86.
TEST(AuditKeyFunctions, ValueSlotsByType) {
  AuditValueRow value{};
  std::strcpy(value.audit_reference, "000000000007");
  std::strcpy(value.column_name, "quantity");
  value.column_type = 51;
  const short now = 12, before = -3;
  // The value fields are plain bytes, so a number goes in as its raw two bytes and not as text.
  std::memcpy(value.column_value, &now, 2);
  std::memcpy(value.prev_column_value, &before, 2);
  char row[120] = {};
  KeysCEAUV(row, reinterpret_cast<char*>(&value), 'O', 0);
  CopyCEAUVO(row, reinterpret_cast<char*>(&value), 'O');
  EXPECT_EQ(std::string(row, 32), "000000000007quantity            ");
  // The type is stored as text, right-aligned in four characters, so 51 becomes two blanks and the
  // digits.
  EXPECT_STREQ(row + 33, "  51");
  short stored = 0;
  // The numbers sit at arbitrary offsets in a char buffer, so they are copied out instead of read
  // through a short pointer.
  std::memcpy(&stored, row + 84, 2);
  EXPECT_EQ(stored, 12);
  std::memcpy(&stored, row + 86, 2);
  EXPECT_EQ(stored, -3);

  // Reading back needs the same pair of calls, now with 'I'.
  AuditValueRow back{};
  KeysCEAUV(row, reinterpret_cast<char*>(&back), 'I', 0);
  CopyCEAUVO(row, reinterpret_cast<char*>(&back), 'I');
  EXPECT_STREQ(back.column_name, "quantity");
  EXPECT_EQ(int{back.column_type}, 51);
  EXPECT_EQ(std::memcmp(back.prev_column_value, &before, 2), 0);
}

// Text values are stored blank-padded to their widths, whatever the row
// buffer held before, and read back without the padding.
TEST(AuditKeyFunctions, TextValuesArePaddedToTheirWidths) {
  struct Case {
    void (*copy)(char*, char*, char);
    int width;
    // The previous value follows the new one and its terminator: 33 + 32 + 1 is 66, and 33 + 80 +
    // 1 is 114.
    int previous_at;
    char kind;
  } cases[] = {{CopyCEAUVF, 32, 66, 'F'}, {CopyCEAUVM, 80, 114, 'M'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    AuditValueRow value{};
    std::strcpy(value.audit_reference, "000000000009");
    std::strcpy(value.column_name, "name");
    std::strcpy(value.column_value, "NEW");
    std::strcpy(value.prev_column_value, "OLD NAME");
    // The '#' filler would show through wherever a copier left a byte of the value unwritten.
    std::vector<char> row(static_cast<std::size_t>(c.previous_at + c.width + 1), '#');
    KeysCEAUV(row.data(), reinterpret_cast<char*>(&value), 'O', 0);
    c.copy(row.data(), reinterpret_cast<char*>(&value), 'O');
    // One byte more than the width is compared, so the terminator after the padding is checked as
    // well: for width 32, NEW, 29 blanks and a zero byte.
    EXPECT_EQ(std::string(row.data() + 33, static_cast<std::size_t>(c.width) + 1),
              "NEW" + std::string(static_cast<std::size_t>(c.width) - 3, ' ') + std::string(1, '\0'));
    EXPECT_EQ(std::string(row.data() + c.previous_at, static_cast<std::size_t>(c.width)),
              "OLD NAME" + std::string(static_cast<std::size_t>(c.width) - 8, ' '));
    AuditValueRow back{};
    c.copy(row.data(), reinterpret_cast<char*>(&back), 'I');
    EXPECT_STREQ(back.column_value, "NEW");
    EXPECT_STREQ(back.prev_column_value, "OLD NAME");
    // The reading copier also records which table the text came from, as F or M.
    EXPECT_EQ(int{back.text_kind}, c.kind);
  }
}

TEST(AuditKeyFunctions, PartsAreCutToTheirWidths) {
  AuditKeyRecord record{};
  std::strcpy(record.table_name, "one_part_table");
  // At 35 characters the part is five too long for its 30-character slot.
  const std::string long_part(35, 'x');
  std::strcpy(record.key_part[0], long_part.c_str());
  std::strcpy(record.audit_reference, "000000000001");
  char row[63] = {};
  KeysCEAUK1(row, reinterpret_cast<char*>(&record), 'O', 0);
  AuditKeyRecord back{};
  KeysCEAUK1(row, reinterpret_cast<char*>(&back), 'I', 0);
  EXPECT_EQ(std::string(back.key_part[0]), long_part.substr(0, 30));
  EXPECT_STREQ(back.audit_reference, "000000000001");

  char three[99] = {};
  // The reference moves with the number of parts: index 2 gives offset 86 in the three-part row,
  // against 108 in the eight-part one.
  EXPECT_EQ(KeysCEAUK3(three, reinterpret_cast<char*>(&record), 'O', 2), three + 86);
  // Parts 7 and 8 keep 22 characters each; a longer part never runs into the next.
  AuditKeyRecord seven{};
  std::strcpy(seven.key_part[6], std::string(30, 'p').c_str());
  std::strcpy(seven.key_part[7], "EIGHT");
  char eight[167] = {};
  KeysCEAUK8(eight, reinterpret_cast<char*>(&seven), 'O', 0);
  // The string constructor reads up to a zero byte, so this also proves that the terminator at 143
  // survived the overlong part.
  EXPECT_EQ(std::string(eight + 121), std::string(22, 'p'));
  EXPECT_EQ(std::string(eight + 144, 5), "EIGHT");
}

// The primary-key text of a row split into key parts and built again.
TEST(AuditPrimaryKey, ExtractAndEncodeAreEachOthersReverse) {
  DbTable table;
  table.name = "two_part_table";
  // Each column gives name, type, offset and length. The key covers the first 14 bytes, 10 for
  // order_no and 4 for lineno, and leaves out the third column.
  table.columns = {{"order_no", 1, 0, 10}, {"lineno", 1, 10, 4}, {"rest", 1, 14, 10}};
  DbKey key;
  key.name = "by_line";
  key.number = 1;
  key.primary = true;
  // The parts point into table.columns, so the columns must be filled first and the vector must
  // not be changed afterwards.
  key.parts = {&table.columns[0], &table.columns[1]};
  table.keys = {key};
  const char stored[] = "ORD1         7";
  AuditKeyRecord record{};
  AudExtractPrimaryKey(&table, &record, stored);
  // Extraction keeps the blanks of each part, unlike the 'I' direction of the key functions.
  EXPECT_STREQ(record.key_part[0], "ORD1      ");
  EXPECT_STREQ(record.key_part[1], "   7");
  char built[15] = {};
  // An unpadded part shows that encoding pads to the column's width itself; otherwise lineno would
  // not begin at offset 10.
  std::strcpy(record.key_part[0], "ORD1");
  AudEncodePrimaryKey(&table, &record, built);
  EXPECT_STREQ(built, stored);
}

TEST(AuditControlNames, OnlyTheControlTableHoldsThem) {
  // Capturing has to start before the calls, since the refusal below is checked through the
  // recorded popups.
  fixture::Shown::capture();
  char row[73] = {};
  AuditControlKey(row, "sop_order_header", "status");
  EXPECT_STREQ(ExtractAuditTableName(row, 160), "sop_order_header    ");
  EXPECT_STREQ(ExtractAuditColumnName(row, 160), "status              ");
  // A file number other than 160 gives an empty name and one popup naming the function and the
  // number. The two successful calls above add none.
  EXPECT_STREQ(ExtractAuditColumnName(row, 161), "");
  ASSERT_EQ(fixture::Shown::popups().size(), 1u);
  EXPECT_EQ(fixture::Shown::popups()[0],
            (std::vector<std::string>{"ExtractAuditColumnName", "File not defined", "161"}));
}
