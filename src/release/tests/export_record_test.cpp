// The export file's record: the heading, a full record with replaced
// separators, a record with a column unset, and the withdrawal record.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/release/planning_export/export_record.h"
#include "tools/run_company.h"

namespace {

// What the routine writes to a memory stream.
template <class Write>
std::string written(Write write) {
  char* buffer = nullptr;
  std::size_t size = 0;
  FILE* stream = open_memstream(&buffer, &size);
  // The buffer pointer and size are only dependable once the stream is flushed or closed, so the
  // text is copied after fclose. The buffer belongs to the caller, hence the free.
  write(stream);
  std::fclose(stream);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

// Counts every comma, so a separator left inside a value shows up as one more than the 50 that
// part 51 columns.
std::size_t commas(const std::string& text) {
  std::size_t count = 0;
  for (char c : text) count += c == ',';
  return count;
}

}  // namespace

TEST(ExportRecord, HeadingAndRecordWithSeparatorsReplaced) {
  // Each comma, CR and LF is replaced one for one: CR LF gives ";;", or two spaces when the
  // setting is empty.
  const struct {
    const char* setting;
    const char* name_written;
    const char* address_written;
  } cases[] = {{";", "Smith; Jones & Co", "Mill Lane;;Upton"}, {"", "Smith  Jones & Co", "Mill Lane  Upton"}};
  for (const auto& c : cases) {
    fixture::RunCompany company(std::string("system OPTPLCOMMA \"") + c.setting + "\"\n", "csv_record");
    const std::string heading = written([](FILE* s) { csv_write_heading(s); });
    EXPECT_EQ(heading.rfind("TYPE,ACTION,CALLREF,ORDREF,NAME,", 0), 0u);
    EXPECT_NE(heading.find(",PROD25,PRIORITY,VEHICLE,CUSTINFO1,"), std::string::npos);
    EXPECT_EQ(heading.substr(heading.size() - 7), ",PHONE\n");
    EXPECT_EQ(commas(heading), 50u);
    csv_clear();
    // Every column has to be set, if only to an empty text, before a record can be written.
    for (int column = 0; column < csv_columns; ++column) ASSERT_EQ(csv_set(column, ""), 1);
    csv_set(4, "Smith, Jones & Co");
    csv_set(11, "Mill Lane\r\nUpton");
    // The last column keeps 40 of these 45 digits; the 42 characters compared below are the comma,
    // the 40 digits and the newline.
    csv_set(50, std::string(45, '9').c_str());
    EXPECT_EQ(csv_set(51, "x"), 0);
    EXPECT_EQ(csv_set(-1, "x"), 0);
    const std::string line = written([](FILE* s) { EXPECT_EQ(csv_write_record(s), 1); });
    EXPECT_EQ(commas(line), 50u) << line;
    EXPECT_NE(line.find(std::string(",") + c.name_written + ","), std::string::npos) << line;
    EXPECT_NE(line.find(std::string(",") + c.address_written + ","), std::string::npos) << line;
    EXPECT_EQ(line.substr(line.size() - 42), "," + std::string(40, '9') + "\n");
    // Written records are cleared: a second write has unset columns.
    EXPECT_EQ(written([](FILE* s) { EXPECT_EQ(csv_write_record(s), 0); }), "");
  }
}

TEST(ExportRecord, UnsetColumnWritesNothingAndWithdrawalFillsTheRest) {
  fixture::RunCompany company("system OPTPLCOMMA \";\"\n", "csv_withdrawal");
  written([](FILE* s) { csv_write_heading(s); });
  csv_clear();
  // Column 17 alone stays unset, and that one gap holds back the whole record.
  for (int column = 0; column < csv_columns; ++column)
    if (column != 17) csv_set(column, "v");
  EXPECT_EQ(written([](FILE* s) { EXPECT_EQ(csv_write_record(s), 0); }), "");
  // The "v" values set above must not show here. Three commas stand before the order number's end
  // and 47 after it, 50 in all as in the heading.
  const std::string withdrawal = written([](FILE* s) { csv_write_deletion(s, "SO12345612"); });
  EXPECT_EQ(withdrawal, "T,D,,SO12345612" + std::string(47, ',') + "\n");
}
