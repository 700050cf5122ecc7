// The route detail and pattern rows through their per-kind routines, in the
// combined tables and in the separate ones (master and alternative routes,
// tables opened by their own path).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/mrp/scheduling_files/ws_file_set.h"
#include "src/mrp/scheduling_files/ws_patterns.h"
#include "src/mrp/scheduling_files/ws_route_details.h"
#include "tools/run_company.h"

namespace {

constexpr const char* ws_route_fixture = R"(
system WSFILESDD "ws/"
table wsroutx.m
table wsroute.m
table wsroutm.m
table wsroutt.m
table wsaltre.m
table wsaltrm.m
table wsaltrt.m
table wspatt.m
table wspatth.m
table wspattd.m
)";

template <class Record>
Record ws_route_record(char kind, int line) {
  Record record{};
  ws_route_detail_key(record.key, "01ASSY", 3, kind, line);
  return record;
}

// The keys of a table's rows as stored, in key order.
std::vector<std::string> ws_route_stored_keys(const std::string& path, int bytes, int key_bytes) {
  FileCloseAll();
  std::vector<std::string> keys;
  const int raw = dbi_open(path.c_str(), 0, 0, 0);
  std::vector<char> row(static_cast<std::size_t>(bytes));
  char key[121] = {};
  for (int mode = readmode::first; raw >= 0 && dbi_read(raw, mode, key, 1, 0, row.data(), bytes) >= 0;
       mode = readmode::next)
    keys.emplace_back(row.data(), static_cast<std::size_t>(key_bytes));
  if (raw >= 0) dbi_close(raw, 0);
  return keys;
}

}  // namespace

TEST(WsRouteDetails, CombinedTableHoldsEveryKindApart) {
  const fixture::RunCompany company(ws_route_fixture, "ws_route_combined");
  ASSERT_TRUE(ws_combined_files());
  wsroute_rec text = ws_route_record<wsroute_rec>('D', 0);
  std::snprintf(text.text, sizeof text.text, "CLEAN THE JIG");
  wsroutm_rec material = ws_route_record<wsroutm_rec>('M', 0);
  std::snprintf(material.item, sizeof material.item, "01COMP1");
  material.first_quantity = 2.5;
  material.second_quantity = 4;
  std::snprintf(material.text, sizeof material.text, "BOLTS");
  wsroutt_rec tool = ws_route_record<wsroutt_rec>('T', 0);
  std::snprintf(tool.tool, sizeof tool.tool, "DRILL");
  // The alternative switch is of no account in the combined layout.
  wsrout_use_alternative();
  EXPECT_EQ(wsroute_write(&text), 1);
  EXPECT_EQ(wsroutm_write(&material), 1);
  EXPECT_EQ(wsroutt_write(&tool), 1);
  wsrout_use_standard();
  EXPECT_EQ(std::string(material.key, 30), "01ASSY                0003M000");

  // The 'M' row as stored: 110 bytes, zeros at 32-37, its fields from 38.
  FileCloseAll();
  const int raw = dbi_open(company.file("ws/wsroutx.m").c_str(), 0, 0, 0);
  wsroutx_rec row{};
  char key[121] = {};
  std::memcpy(key, material.key, sizeof material.key);
  ASSERT_GE(dbi_read(raw, readmode::exact, key, 1, lockflag::none, &row, sizeof row), 0);
  dbi_close(raw, 0);
  const char* bytes = reinterpret_cast<const char*>(&row);
  EXPECT_EQ(std::string(row.zero, 6), std::string(6, '\0'));
  EXPECT_STREQ(bytes + 38, "01COMP1");
  double quantities[2];
  std::memcpy(quantities, bytes + 62, sizeof quantities);
  EXPECT_EQ(quantities[0], 2.5);
  EXPECT_EQ(quantities[1], 4);
  EXPECT_STREQ(bytes + 78, "BOLTS");

  wsroutm_rec read{};
  std::memcpy(key, material.key, sizeof material.key);
  ASSERT_EQ(wsroutm_read(key, 0, &read), 1);
  EXPECT_EQ(std::memcmp(&read, &material, sizeof read), 0);
  // Reading on from the operation's last 'M' row onto its 'T' row ends the
  // 'M' rows, the record untouched; a 'T' key asked of the 'M' routine is
  // refused before the table is read.
  std::memset(&read, 'x', sizeof read);
  EXPECT_EQ(wsroutm_readnext(key, 0, &read), 0);
  EXPECT_EQ(*Geterrcode(), dbstatus::end_of_file);
  EXPECT_EQ(std::string(key, 30), std::string(tool.key, 30));
  EXPECT_EQ(read.item[0], 'x');
  EXPECT_EQ(wsroutm_read(key, 0, &read), 0);
  EXPECT_EQ(*Geterrcode(), dbstatus::missing);
  wsroute_rec text_read{};
  std::memcpy(key, text.key, sizeof text.key);
  ASSERT_EQ(wsroute_read(key, 0, &text_read), 1);
  EXPECT_STREQ(text_read.text, "CLEAN THE JIG");
  // A kind outside the group touches nothing.
  EXPECT_EQ(wsrout_read(5, key, 0, &text_read), 0);
  EXPECT_EQ(*Geterrcode(), dbstatus::error);
}

TEST(WsRouteDetails, SeparateTablesMasterAndAlternative) {
  const fixture::RunCompany company(ws_route_fixture, "ws_route_separate", {"DA0459"});
  ASSERT_FALSE(ws_combined_files());
  wsroutm_rec material = ws_route_record<wsroutm_rec>('M', 1);
  std::snprintf(material.item, sizeof material.item, "MASTER");
  EXPECT_EQ(wsroutm_write(&material), 1);
  wsrout_use_alternative();
  std::snprintf(material.item, sizeof material.item, "ALTERNATIVE");
  EXPECT_EQ(wsroutm_write(&material), 1);
  char key[121] = {};
  std::memcpy(key, material.key, sizeof material.key);
  wsroutm_rec read{};
  ASSERT_EQ(wsroutm_read(key, 0, &read), 1);
  EXPECT_STREQ(read.item, "ALTERNATIVE");
  wsrout_use_standard();
  ASSERT_EQ(wsroutm_read(key, 0, &read), 1);
  EXPECT_STREQ(read.item, "MASTER");
  const std::string stored = std::string(material.key, 30);
  EXPECT_EQ(ws_route_stored_keys(company.file("ws/wsroutm.m"), sizeof(wsroutm_rec), 30),
            std::vector<std::string>{stored});
  EXPECT_EQ(ws_route_stored_keys(company.file("ws/wsaltrm.m"), sizeof(wsroutm_rec), 30),
            std::vector<std::string>{stored});
}

// Under DA1046 a kind whose slot holds a path goes to the table opened by
// that path; the other kinds keep their own tables.
TEST(WsRouteDetails, TableOpenedByItsOwnPath) {
  const fixture::RunCompany company(ws_route_fixture, "ws_route_path", {"DA0459", "DA1046"});
  std::snprintf(ws_paths().slots[ws_slot_route_m], ws_path_bytes, "%s", "ws/wsaltrm.m");
  EXPECT_EQ(wsrout_path_file(1, 0, 0), -1) << "closed until opened";
  const int handle = wsrout_path_file(1, 1, 2);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(wsrout_handle(1), handle);
  wsroutm_rec material = ws_route_record<wsroutm_rec>('M', 0);
  wsroute_rec text = ws_route_record<wsroute_rec>('D', 0);
  EXPECT_EQ(wsroutm_write(&material), 1);
  EXPECT_EQ(wsroute_write(&text), 1);
  EXPECT_EQ(wsrout_path_file(1, 2, 0), -1);
  ws_paths().slots[ws_slot_route_m][0] = '\0';
  EXPECT_EQ(ws_route_stored_keys(company.file("ws/wsaltrm.m"), sizeof(wsroutm_rec), 30).size(), 1u);
  EXPECT_TRUE(ws_route_stored_keys(company.file("ws/wsroutm.m"), sizeof(wsroutm_rec), 30).empty());
  EXPECT_EQ(ws_route_stored_keys(company.file("ws/wsroute.m"), sizeof(wsroute_rec), 30).size(), 1u);
}

namespace {

wspatth_rec ws_pattern_header(char kind_letter, const char* code, int start_day, int cycle) {
  wspatth_rec header{};
  std::snprintf(header.key, sizeof header.key, "H%c%-10.10s%06d%03d", kind_letter, code, start_day, 0);
  header.cycle = cycle;
  std::snprintf(header.description, sizeof header.description, "%c %s from %d", kind_letter, code, start_day);
  return header;
}

void ws_pattern_write_set() {
  for (const wspatth_rec& header : {ws_pattern_header('S', "SHIFTS", 90500, 7), ws_pattern_header('S', "SHIFTS", 90100, 14),
                                    ws_pattern_header('S', "WEEKEND", 90000, 7), ws_pattern_header('M', "SHIFTS", 90200, 5)})
    ASSERT_EQ(wspatt_write(ws_pattern_header_kind, &header), 1);
}

}  // namespace

TEST(WsPatterns, CombinedTableKeepsHeadersAndDetailsApart) {
  // The pop-up of the kind outside the group is answered.
  const fixture::RunCompany company(ws_route_fixture, "ws_patterns_combined", {}, "<ENTER>\n");
  ASSERT_TRUE(ws_combined_files());
  ws_pattern_write_set();
  wspattd_rec detail{};
  std::snprintf(detail.key, sizeof detail.key, "DS%-10.10s%06d%03d", "SHIFTS", 90100, 1);
  detail.first = 3;
  for (int i = 0; i < 4; ++i) detail.group_a[i] = 10 + i, detail.group_b[i] = 20 + i;
  std::memset(detail.rest, 'r', sizeof detail.rest);
  EXPECT_EQ(wspatt_write(ws_pattern_detail_kind, &detail), 1);

  // A detail read back keeps its nine ints and loses what lies from 60 on.
  char key[121] = {};
  std::memcpy(key, detail.key, 22);
  wspattd_rec read{};
  ASSERT_EQ(wspatt_read(ws_pattern_detail_kind, key, 0, &read), 1);
  EXPECT_EQ(read.first, 3);
  EXPECT_EQ(read.group_a[3], 13);
  EXPECT_EQ(read.group_b[0], 20);
  EXPECT_EQ(std::string(read.rest, sizeof read.rest), std::string(sizeof read.rest, '\0'));
  // The details sort before the headers: reading on from the last detail
  // meets a header and ends the details.
  EXPECT_EQ(wspatt_readnext(ws_pattern_detail_kind, key, 0, &read), 0);
  EXPECT_EQ(*Geterrcode(), dbstatus::end_of_file);

  // The first header of a code in start-date order; another code or kind
  // letter is not taken for it.
  struct Case {
    char kind_letter;
    const char* code;
    int found;
    int cycle;
  };
  for (const Case& c : {Case{'S', "SHIFTS", -1, 14}, Case{'M', "SHIFTS", -1, 5}, Case{'S', "WEEKEND", -1, 7},
                        Case{'M', "WEEKEND", 0, 0}, Case{'S', "NIGHTS", 0, 0}}) {
    wspatth_rec header{};
    EXPECT_EQ(wspatt_header_find(c.kind_letter, c.code, &header), c.found) << c.kind_letter << c.code;
    if (c.found) {
      EXPECT_EQ(header.cycle, c.cycle) << c.kind_letter << c.code;
    }
  }
  EXPECT_EQ(wspatt_write(5, &detail), 0);
  EXPECT_EQ(*Geterrcode(), dbstatus::error);
  EXPECT_NE(company.capture().find("FileType Error"), std::string::npos);
}

TEST(WsPatterns, SeparateTablesOneKindEach) {
  const fixture::RunCompany company(ws_route_fixture, "ws_patterns_separate", {"DA0459"});
  ASSERT_FALSE(ws_combined_files());
  ws_pattern_write_set();
  wspattd_rec detail{};
  std::snprintf(detail.key, sizeof detail.key, "DS%-10.10s%06d%03d", "SHIFTS", 90100, 1);
  std::memset(detail.rest, 'r', sizeof detail.rest);
  EXPECT_EQ(wspatt_write_plain(ws_pattern_detail_kind, &detail), 1);
  char key[121] = {};
  std::memcpy(key, detail.key, 22);
  wspattd_rec read{};
  ASSERT_EQ(wspatt_read(ws_pattern_detail_kind, key, 0, &read), 1);
  EXPECT_EQ(read.rest[49], 'r') << "the detail's own table keeps the whole row";
  wspatth_rec header{};
  EXPECT_EQ(wspatt_header_find('S', "SHIFTS", &header), -1);
  EXPECT_EQ(header.cycle, 14);
  EXPECT_EQ(ws_route_stored_keys(company.file("ws/wspatth.m"), sizeof(wspatth_rec), 21).size(), 4u);
}

// With a blank kind letter the look-up lists the headers of every kind; F9
// takes the row under the cursor.
TEST(WsPatterns, PickListsEveryKindWithABlankLetter) {
  const fixture::RunCompany company(ws_route_fixture, "ws_patterns_pick", {}, "<DOWN>\n<F9>\n");
  ws_pattern_write_set();
  wspatth_rec header{};
  EXPECT_EQ(wspatt_pick(' ', "", &header), 1);
  EXPECT_EQ(std::string(header.key, 18), "HSSHIFTS    090100");
  EXPECT_EQ(header.cycle, 14);
  const std::string screens = company.capture();
  for (const char* row : {"M SHIFTS", "S SHIFTS", "S WEEKEND"})
    EXPECT_NE(screens.find(row), std::string::npos) << row << "\n" << screens;
}
