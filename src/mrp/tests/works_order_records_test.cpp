// The works-scheduling open-table counter, the new works-order rows and the
// line lead-time texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "src/mrp/works_orders/lead_time_offset.h"
#include "src/mrp/works_orders/wo_record_init.h"
#include "src/mrp/works_orders/ws_file_count.h"
#include "tools/run_company.h"

namespace {

// The explicit length makes the string take in zero bytes, so the checks below also see
// terminators and the gaps between fields, where a C-string compare would stop.
std::string wo_bytes(const void* row, int offset, int width) {
  return std::string(static_cast<const char*>(row) + offset, static_cast<std::size_t>(width));
}

TEST(WorksOrderRecords, HeaderStartsBlankWithZeroAmounts) {
  bmwoh_rec row;
  // Filling with 'x' first makes each byte that bmwoh_init leaves alone differ from both a blank
  // and a zero.
  std::memset(&row, 'x', sizeof row);
  EXPECT_EQ(bmwoh_init(&row), &row);
  EXPECT_EQ(wo_bytes(&row, 0, 11), std::string(10, ' ') + '\0');
  EXPECT_EQ(wo_bytes(&row, 102, 31), std::string(30, ' ') + '\0');
  // The length 2 is needed: without it the literal would end at its own zero and the expected text
  // would be one blank.
  EXPECT_EQ(wo_bytes(&row, 250, 2), std::string(" \0", 2));
  EXPECT_EQ(wo_bytes(&row, 494, 81), std::string(80, ' ') + '\0');
  EXPECT_EQ(wo_bytes(&row, 816, 2), std::string(" \0", 2));
  EXPECT_EQ(wo_bytes(&row, 11, 1), std::string(1, '\0')) << "the byte between fields is zero";
  // The 240 bytes from 576 to 816 are 27 doubles of 8 bytes (216) and 24 bytes of counters.
  EXPECT_EQ(wo_bytes(&row, 576, 816 - 576), std::string(816 - 576, '\0')) << "27 doubles and the counters";
  EXPECT_EQ(row.quantity_required, 0.0);
}

TEST(WorksOrderRecords, LineStartsBlankWithZeroAmounts) {
  bmwod_rec row;
  std::memset(&row, 'x', sizeof row);
  EXPECT_EQ(bmwod_init(&row), &row);
  EXPECT_EQ(wo_bytes(&row, 0, 15), std::string(14, ' ') + '\0');
  EXPECT_EQ(wo_bytes(&row, 144, 3), "   ") << "three single blanks without terminators";
  EXPECT_EQ(wo_bytes(&row, 147, 23), std::string(22, ' ') + '\0');
  EXPECT_EQ(wo_bytes(&row, 171, 4), std::string(3, ' ') + '\0');
  // 412 - 176 is 236 bytes: 29 doubles take 232 and the sequence the last 4.
  EXPECT_EQ(wo_bytes(&row, 176, 412 - 176), std::string(412 - 176, '\0')) << "29 doubles and the sequence";
}

TEST(WorksOrderRecords, LeadTimeTexts) {
  struct Case {
    const char* text;
    int expected;
  };
  // 99 is the fallback passed in, so it marks a text that was refused: no number, no unit, or a
  // character out of place. "2W  " gives 2 * 7 = 14, and "0D  " gives a real 0, not the fallback.
  const Case cases[] = {{"10D ", 10}, {"2W  ", 14}, {"D   ", 99}, {"12  ", 99}, {"1X2D", 99},
                        {"1234", 99}, {"0D  ", 0},  {"W   ", 99}, {"", 99}};
  for (const Case& c : cases) EXPECT_EQ(lead_time_offset_days(true, c.text, 99), c.expected) << c.text;
  EXPECT_EQ(lead_time_offset_days(false, "10D ", 99), 99) << "line lead times off";
}

std::string ws_count_company_path(const fixture::RunCompany& company, int table) {
  return company.file("bm/wscount" + std::to_string(table) + ".m");
}

TEST(WsFileCount, SevenTablesAtMostAndPairedCloses) {
  const fixture::RunCompany company("system BMFILESDD \"bm/\"\ntable bmmat.m\n", "ws_file_count");
  int handles[8];
  // -1 marks a closed table; a "+" on a handle already open neither opens nor counts it again.
  for (int& handle : handles) handle = -1;
  const std::string path = company.file("bm/bmmat.m");
  ASSERT_EQ(ws_files_open(), 0);
  for (int i = 0; i < 7; ++i) EXPECT_GE(ws_file_count("+", "bmmat", path.c_str(), 0, &handles[i]), 0) << i;
  EXPECT_EQ(ws_files_open(), 7);
  const int first = handles[0];
  EXPECT_EQ(ws_file_count("+", "bmmat", path.c_str(), 0, &handles[0]), first) << "an open table counts once";
  EXPECT_EQ(ws_files_open(), 7);
  // The eighth open ends the program. EXPECT_EXIT runs it in a child process, so here the count
  // stays at 7 and handles[7] stays -1.
  EXPECT_EXIT(ws_file_count("+", "bmmat", path.c_str(), 0, &handles[7]), testing::ExitedWithCode(1),
              "opening bmmat");
  for (int i = 0; i < 7; ++i) ws_file_count("-", "bmmat", path.c_str(), 0, &handles[i]);
  EXPECT_EQ(ws_files_open(), 0);
  EXPECT_EQ(handles[3], -1);
  ws_file_count("-", "bmmat", path.c_str(), 0, &handles[3]);  // already closed: left alone
  EXPECT_EQ(ws_files_open(), 0);
  int stray = 5;  // a handle the counter never opened
  // The count is already 0, so closing a handle that looks open has no open to pair with and ends
  // the program.
  EXPECT_EXIT(ws_file_count("-", "bmmat", path.c_str(), 0, &stray), testing::ExitedWithCode(1),
              "file bmmat closed more often");
  EXPECT_EXIT(ws_file_count("*", "bmmat", path.c_str(), 0, &stray), testing::ExitedWithCode(1), "Unknown works scheduling file operation");
  int missing = -1;
  // A failed open returns a negative status to the caller, unlike the eighth table, which exits.
  EXPECT_LT(ws_file_count("+", "none", ws_count_company_path(company, 1).c_str(), 0, &missing), 0);
  EXPECT_EQ(missing, -1);
  EXPECT_EQ(ws_files_open(), 0) << "a table that did not open is not counted";
}

}  // namespace
