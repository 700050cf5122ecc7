// Record defaults: a new row's columns from the initial values of a form.
#include <gtest/gtest.h>

#include "datafile_fixture.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "src/datafile/dictionary/record_defaults.h"
#include "src/datafile/tests/company_fixture.h"

using fixture::Company;
using fixture::Shown;

namespace {

// Checks how DdInitRecord fills a row of a small sample table from the init values of a form, and
// how wide a work buffer DdInitColumnWidth asks for. The row starts with earlier values in some
// columns, so that a column left alone can be told from one that was cleared. The sample table has
// to be registered, and its company built, before a test describes or fills it.
constexpr int kLength = 100;

// More than one test calls this in the same process, so a table that is already registered is left
// as it is.
void register_sample() {
  if (dictionary::registered("dd_sample")) return;
  dictionary::TableDefinition d;
  d.name = "dd_sample";
  d.file = "ddsample.m";
  d.description = "Record defaults";
  d.record_length = kLength;
  // Each column gives its name, type, offset and width. They follow one another without gaps, up
  // to rest at 77 + 23 = 100, the record length; the tests read the row at these offsets.
  d.columns = {{"code", 1, 0, 11},     {"created", 1, 11, 11}, {"made_at", 1, 22, 11},
               {"note", 1, 33, 21},    {"qty", 3, 54, 4},      {"price", 5, 58, 8},
               {"due", 7, 66, 4},      {"no_due", 7, 70, 4},   {"flag", 2, 74, 1},
               {"small", 51, 75, 2},   {"rest", 1, 77, 23}};
  d.keys = {{"dd_sample_key", {"code"}, true}};
  dictionary::register_table(d);
}

// The fields no_due and rest are left out and note has no init, which gives the cases without an
// initial value. By the checks below, "?" gives the system date and "=" the system time.
const char* const kForm =
    "form defaults\n"
    "  field code 1 1 10 init \"FIRST\"\n"
    "  field created 2 1 8 init \"?\"\n"
    "  field made_at 3 1 8 init \"=\"\n"
    "  field note 4 1 20\n"
    "  field qty 5 1 5 init \"12\"\n"
    "  field price 6 1 9 init \"2.5\"\n"
    "  field due 7 1 8 init \"31/01/25\"\n"
    "  field flag 8 1 1 init \"Y\"\n"
    "  field small 9 1 3 init \"-7\"\n"
    "end\n";

// Copies the bytes instead of casting the pointer, because columns are not aligned: price, a
// double, starts at offset 58. T must be a plain type that can be copied bytewise.
template <class T>
T at(const std::vector<char>& row, int offset) {
  T value;
  std::memcpy(&value, row.data() + offset, sizeof value);
  return value;
}

// A row whose note, no_due and code columns hold earlier values.
std::vector<char> earlier_row() {
  std::vector<char> row(kLength, '\0');
  std::strcpy(row.data(), "KEEP");
  std::strcpy(row.data() + 33, "earlier");
  const std::int32_t day = 45000;
  std::memcpy(row.data() + 70, &day, sizeof day);
  return row;
}

}  // namespace

// Every kind of column from the first index on; the all flag decides only
// whether empty values are written, and dates never take an empty value.
TEST(RecordDefaults, ColumnsTakeTheFormsInitialValues) {
  Company company("DdInit");
  company.build();
  register_sample();
  DatafileFixture forms("dd_init", {"", kForm, ""});
  for (int all : {0, 1}) {
    SCOPED_TRACE(all);
    std::vector<char> row = earlier_row();
    // The first index 1 skips code, so its init "FIRST" must not replace "KEEP".
    ASSERT_EQ(DdInitRecord("dd_sample", "defaults", row.data(), 1, all), 1);
    EXPECT_STREQ(row.data(), "KEEP");  // before the first column index
    EXPECT_STREQ(row.data() + 11, Getsysdate());
    EXPECT_STREQ(row.data() + 22, Getsystime());
    // With the all flag set, note is cleared for want of an initial value; without it, the earlier
    // text stays.
    EXPECT_STREQ(row.data() + 33, all ? "" : "earlier");
    EXPECT_EQ(at<std::int32_t>(row, 54), 12);
    EXPECT_DOUBLE_EQ(at<double>(row, 58), 2.5);
    EXPECT_EQ(at<std::int32_t>(row, 66), datchk("31/01/25"));
    // This column has no field in the form and keeps its day number in both rounds.
    EXPECT_EQ(at<std::int32_t>(row, 70), 45000);
    EXPECT_EQ(row[74], 'Y');
    EXPECT_EQ(at<std::int16_t>(row, 75), -7);
  }
}

TEST(RecordDefaults, UnknownTableIsShownAndNothingWritten) {
  Company company("DdInitUnknown");
  company.build();
  Shown::capture();
  std::vector<char> row = earlier_row();
  // Index 0 and the all flag ask for the widest possible write, so an unchanged row shows that the
  // unknown name stopped the call first.
  EXPECT_EQ(DdInitRecord("no_such_table", "defaults", row.data(), 0, 1), 0);
  ASSERT_EQ(Shown::popups().size(), 1u);
  EXPECT_EQ(Shown::popups()[0][0], fmsg("bad_dbtable_name", "no_such_table", 0));
  EXPECT_EQ(row, earlier_row());
}

TEST(RecordDefaults, WorkBufferFitsTheLongestColumnFromTheFirst) {
  Company company("DdInitWidth");
  company.build();
  register_sample();
  DbTable* table = db_describe("dd_sample", nullptr);
  ASSERT_NE(table, nullptr);
  // The widest column is rest with 23, ahead of note with 21. A start index past the last column
  // leaves nothing to measure and gives 10.
  EXPECT_EQ(DdInitColumnWidth(table, 0), 23);
  EXPECT_EQ(DdInitColumnWidth(table, static_cast<int>(table->columns.size())), 10);
  db_undescribe(table);
}
