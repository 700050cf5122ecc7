// The works-order detail rows through the per-kind routines, in the combined
// table and in the separate ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/mrp/scheduling_files/ws_file_set.h"
#include "src/mrp/scheduling_files/ws_wo_details.h"
#include "tools/run_company.h"

namespace {

constexpr const char* ws_wo_fixture = R"(
system WSFILESDD "ws/"
table wswox.m
table wswoe.m
table wswom.m
table wswot.m
)";

// Works order "WO1", its operation 0010, the kind letter and a line number.
template <class Record>
Record ws_wo_record(char kind, int line, const char* text) {
  Record record{};
  std::snprintf(record.key, sizeof record.key, "%-10.10s0010%c%03d", "WO1", kind, line);
  std::snprintf(record.text, sizeof record.text, "%s", text);
  return record;
}

}  // namespace

TEST(WsWoDetails, CombinedTableHoldsEveryKindApart) {
  const fixture::RunCompany company(ws_wo_fixture, "ws_wo_combined");
  ASSERT_TRUE(ws_combined_files());
  const wswoe_rec text = ws_wo_record<wswoe_rec>('D', 1, "A LINE OF TEXT");
  wswom_rec material = ws_wo_record<wswom_rec>('M', 1, "MATERIAL");
  material.first_amount = 2.5;
  material.number = 7;
  const wswot_rec tool = ws_wo_record<wswot_rec>('T', 1, "TOOL");
  EXPECT_EQ(wswoe_write(&text), 1);
  EXPECT_EQ(wswom_write(&material), 1);
  EXPECT_EQ(wswot_write(&tool), 1);
  FileCloseAll();

  // The 'D' row as stored: 122 bytes, zeros at 20-25, its text at 26.
  const int raw = dbi_open(company.file("ws/wswox.m").c_str(), 0, 0, 0);
  wswox_rec row{};
  char key[121] = {};
  std::memcpy(key, text.key, sizeof text.key);
  ASSERT_GE(dbi_read(raw, readmode::exact, key, 1, lockflag::none, &row, sizeof row), 0);
  dbi_close(raw, 0);
  EXPECT_EQ(std::string(row.zero, 6), std::string(6, '\0'));
  EXPECT_STREQ(reinterpret_cast<const char*>(&row) + 26, "A LINE OF TEXT");

  wswom_rec read{};
  std::memcpy(key, material.key, sizeof material.key);
  EXPECT_EQ(wswom_read(key, 0, &read), 1);
  EXPECT_STREQ(read.text, "MATERIAL");
  EXPECT_EQ(double{read.first_amount}, 2.5);
  EXPECT_EQ(int{read.number}, 7);

  // A 'T' key asked of the 'M' routine: refused before the table is read.
  std::memcpy(key, tool.key, sizeof tool.key);
  wswom_rec untouched{};
  std::memset(&untouched, 'x', sizeof untouched);
  EXPECT_EQ(wswom_read(key, 0, &untouched), 0);
  EXPECT_EQ(*Geterrcode(), dbstatus::missing);
  EXPECT_EQ(untouched.text[0], 'x');

  // Reading on from the last 'M' row onto the 'T' row ends the 'M' rows.
  std::memcpy(key, material.key, sizeof material.key);
  ASSERT_EQ(wswom_read(key, 0, &read), 1);
  std::memset(&untouched, 'x', sizeof untouched);
  EXPECT_EQ(wswom_readnext(key, 0, &untouched), 0);
  EXPECT_EQ(*Geterrcode(), dbstatus::end_of_file);
  EXPECT_EQ(std::string(key, 18), std::string(tool.key, 18)) << "the key buffer holds the 'T' key";
  EXPECT_EQ(untouched.text[0], 'x');
  // The find forms work on the combined table as it is.
  std::memcpy(key, tool.key, sizeof tool.key);
  EXPECT_EQ(wswom_find(key), 1);
  wswot_rec tool_read{};
  EXPECT_EQ(wswot_read(key, 0, &tool_read), 1);
  EXPECT_STREQ(tool_read.text, "TOOL");
  EXPECT_EQ(wswot_delete(), 1);
  EXPECT_EQ(wswot_read(key, 0, &tool_read), 0);
}

TEST(WsWoDetails, SeparateTablesOneKindEach) {
  const fixture::RunCompany company(ws_wo_fixture, "ws_wo_separate", {"DA0459"});
  ASSERT_FALSE(ws_combined_files());
  wswom_rec material = ws_wo_record<wswom_rec>('M', 1, "MATERIAL");
  EXPECT_EQ(wswom_write(&material), 1);
  char key[121] = {};
  std::memcpy(key, material.key, sizeof material.key);
  material.number = 9;
  wswom_rec read{};
  ASSERT_EQ(wswom_read(key, 1, &read), 1);
  EXPECT_EQ(wswom_rewrite(&material), 1);
  EXPECT_EQ(wswom_unlock(), 1);
  FileCloseAll();
  const int raw = dbi_open(company.file("ws/wswom.m").c_str(), 0, 0, 0);
  wswom_rec stored{};
  ASSERT_GE(dbi_read(raw, readmode::exact, key, 1, lockflag::none, &stored, sizeof stored), 0);
  dbi_close(raw, 0);
  EXPECT_EQ(stored.number, 9);
}
