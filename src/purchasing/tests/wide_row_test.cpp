// Rows of the wide table: native rows stored whole, the SQL form keeping the
// first ten elements of each group, and a failed read-next clearing the row.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "src/purchasing/wide_row/wide_row.h"
#include "tools/run_company.h"

namespace {

// A native row keyed "KEY1", every element of the text group at 100 (18
// bytes, 31 elements) and of the double group at 658 named by its index,
// and the integer at 3441.
std::vector<char> native_row(const char* key) {
  // Bytes that are not set below stay zero, which lets whole rows be compared. The groups adjoin:
  // 100 + 31 * 18 = 658, where the doubles begin.
  std::vector<char> row(wide_row_native_size, 0);
  std::snprintf(row.data(), 100, "%s", key);
  for (int i = 0; i < 31; ++i) {
    std::snprintf(row.data() + 100 + 18 * i, 18, "TEXT%02d", i);
    const double value = i + 0.5;
    // Copied bytewise, since 658 is not a multiple of 8 and a double cannot safely be addressed
    // there. The same goes for the integer at 3441.
    std::memcpy(row.data() + 658 + 8 * i, &value, sizeof value);
  }
  const int number = 4242;
  std::memcpy(row.data() + 3441, &number, sizeof number);
  return row;
}

std::string text_element(const std::vector<char>& row, int i) { return std::string(row.data() + 100 + 18 * i); }
double double_element(const std::vector<char>& row, int i) {
  double value;
  std::memcpy(&value, row.data() + 658 + 8 * i, sizeof value);
  return value;
}

// A helper that returns a value cannot use ASSERT, so the caller must check the handle. The record
// size must suit the form to be stored, native or SQL.
int open_table(const fixture::RunCompany& company, int record_size) {
  const std::string path = company.file("wide.m");
  EXPECT_GE(dbi_create(path.c_str(), 1, record_size, 1, 1, 0, 10, 0, 0), 0);
  return dbi_open(path.c_str(), 2, 0, 0);
}

}  // namespace

TEST(WideRow, TheSqlFormKeepsTheFirstTenElementsOfEachGroup) {
  std::vector<char> native = native_row("KEY1");
  // Filled with 0x7f, as is the row mapped back, so that empty elements prove the mapping cleared
  // them and were not zero beforehand.
  std::vector<char> sql(wide_row_sql_size, 0x7f);
  // Mode 1 maps the native row to the SQL form, and mode 0 maps it back.
  wide_row_map(1, sql.data(), native.data());
  std::vector<char> back(wide_row_native_size, 0x7f);
  wide_row_map(0, sql.data(), back.data());
  EXPECT_STREQ(back.data(), "KEY1");
  for (int i = 0; i < 31; ++i) {
    EXPECT_EQ(text_element(back, i), i < 10 ? text_element(native, i) : "") << i;
    EXPECT_DOUBLE_EQ(double_element(back, i), i < 10 ? i + 0.5 : 0) << i;
  }
  int number = 0;
  std::memcpy(&number, back.data() + 3441, sizeof number);
  EXPECT_EQ(number, 4242);
}

TEST(WideRow, NativeRowsAreStoredWholeAndAFailedReadNextClearsTheRow) {
  fixture::RunCompany company("", "wide_row_native");
  const int handle = open_table(company, wide_row_native_size);
  ASSERT_GE(handle, 0);
  const std::vector<char> written = native_row("KEY1");
  EXPECT_GE(wide_row_write(handle, written.data()), 0);

  std::vector<char> read(wide_row_native_size, 0);
  char key[121] = "KEY1";
  EXPECT_GE(wide_row_read(handle, key, 0, read.data()), 0);
  EXPECT_EQ(read, written);  // elements 11 to 31 too

  // The table's only row has been read, so there is no next one. The buffer still holds KEY1's row
  // and must come back all zeros.
  EXPECT_LT(wide_row_read_next(handle, key, 0, read.data()), 0);
  EXPECT_EQ(read, std::vector<char>(wide_row_native_size, 0));
  dbi_close(handle, 0);
}

TEST(WideRow, InAnSqlDatabaseTheShortFormIsStored) {
  fixture::RunCompany company("", "wide_row_sql");
  // The setting outlives the company, so it is put back to 0 at the end, or later tests would
  // store the short form.
  set_ansisql(1);
  const int handle = open_table(company, wide_row_sql_size);
  ASSERT_GE(handle, 0);
  EXPECT_GE(wide_row_write(handle, native_row("KEY1").data()), 0);
  std::vector<char> read(wide_row_native_size, 0x7f);
  char key[121] = "KEY1";
  EXPECT_GE(wide_row_read(handle, key, 0, read.data()), 0);
  // Index 9 is the last element kept and index 10 the first one dropped.
  EXPECT_EQ(text_element(read, 9), "TEXT09");
  EXPECT_EQ(text_element(read, 10), "");
  dbi_close(handle, 0);
  set_ansisql(0);
}
