// The works-scheduling path table in both layouts and the blank works-order
// rows with their extensions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "src/datafile/settings/syskeys.h"
#include "src/mrp/scheduling_files/ws_file_set.h"
#include "src/mrp/works_orders/ws_file_count.h"
#include "tools/run_company.h"

namespace {

// Only wsmc and wswop exist here, so the path table has to be filled for tables that are absent
// too.
constexpr const char* ws_set_fixture = "system WSFILESDD \"ws/\"\ntable wsmc.m\ntable wswop.m\n";

struct ws_set_slot {
  int slot;
  const char* path;  // empty: left as it was
};

// These eight handles are reset in both layouts; the three combined ones depend on the layout, so
// the caller checks them itself.
void ws_set_expect_handles_closed(const ws_path_table& t) {
  for (int handle : {t.wsroutd, t.wsrouth, t.wsxref, t.wswc, t.wssk, t.wsem, t.wsmc, t.wswop})
    EXPECT_EQ(handle, -1);
}

// The layout is held for the run: each test case is a process of its own.
void ws_set_paths_check(bool combined, const std::vector<std::string>& features, const std::string& tag) {
  const fixture::RunCompany company(ws_set_fixture, tag, features);
  // Stops the test at once if the feature did not give the expected layout, since each expected
  // value below is chosen by it.
  ASSERT_EQ(ws_combined_files(), combined);
  EXPECT_EQ(ws_files_dir(), "ws/");
  // A reference to the shared table, so the values planted here are the ones ws_file_set_paths
  // meets.
  ws_path_table& table = ws_paths();
  // What another program left in the combined slots and handles.
  for (int slot : {ws_slot_wswox, ws_slot_wspatt, ws_slot_wsroutx, ws_slot_route_m})
    std::snprintf(table.slots[slot], ws_path_slot_bytes, "left%d", slot);
  // 77 is neither -1 nor a handle opened here, so it shows whether the call reset these three or
  // left them alone.
  table.wswox = table.wspatt = table.wsroutx = 77;
  const int open_before = ws_files_open();
  // The second call starts from what the first one set and must end in the same state, with
  // planted values still standing in the separate layout.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "first call" : "second call");
    ws_file_set_paths(ws_files_dir().c_str(), 0);
    // A slot that must not change is expected to hold its planted text. In the separate layout
    // ws_slot_wsroutx, slot 6, still reads "left6"; in the combined one it becomes "ws/wsroutx.m".
    const ws_set_slot expected[] = {
        {ws_slot_wsmc, "ws/wsmc.m"},         {ws_slot_wswc, "ws/wswc.m"},
        {ws_slot_wsem, "ws/wsem.m"},         {ws_slot_wssk, "ws/wssk.m"},
        {ws_slot_wsxref, "ws/wsxref.m"},     {ws_slot_wsrouth, "ws/wsrouth.m"},
        {ws_slot_wsroutd, "ws/wsroutd.m"},   {ws_slot_wswop, "ws/wswop.m"},
        {ws_slot_route_m, "left3"},          {ws_slot_wswox, combined ? "ws/wswox.m" : "left0"},
        {ws_slot_wspatt, combined ? "ws/wspatt.m" : "left2"}, {ws_slot_wsroutx, combined ? "ws/wsroutx.m" : "left6"},
    };
    for (const ws_set_slot& e : expected) EXPECT_STREQ(table.slots[e.slot], e.path) << "slot " << e.slot;
    ws_set_expect_handles_closed(table);
    for (int handle : {table.wswox, table.wspatt, table.wsroutx}) EXPECT_EQ(handle, combined ? -1 : 77);
    EXPECT_EQ(ws_files_open(), open_before) << "every table it opened is closed and uncounted";
  }
}

TEST(WsFileSet, CombinedLayoutSetsEveryPath) { ws_set_paths_check(true, {}, "ws_file_set_combined"); }

// With DA0459 on, the wswox, wspatt and wsroutx paths and handles must come through both calls
// unchanged.
TEST(WsFileSet, SeparateLayoutLeavesTheCombinedSlots) {
  ws_set_paths_check(false, {"DA0459"}, "ws_file_set_separate");
}

TEST(WsFileSet, PresentTablesOpenThroughThePaths) {
  const fixture::RunCompany company(ws_set_fixture, "ws_file_set_open", {"DA0459"});
  // This call must come first: it fills the slots used as paths below and sets the handles to -1,
  // so that "+" really opens.
  ws_file_set_paths("ws/", 0);
  ws_path_table& table = ws_paths();
  EXPECT_GE(ws_file_count("+", "wsmc", table.slots[ws_slot_wsmc], 0, &table.wsmc), 0);
  EXPECT_GE(table.wsmc, 0) << "the path names the table the company holds";
  EXPECT_LT(ws_file_count("+", "wssk", table.slots[ws_slot_wssk], 0, &table.wssk), 0) << "no wssk.m here";
  EXPECT_EQ(table.wssk, -1);
  // The close works from the handle, so an empty path will do; it also takes the table off the
  // open count again.
  ws_file_count("-", "wsmc", "", 0, &table.wsmc);
  EXPECT_EQ(table.wsmc, -1);
}

TEST(WsFileSet, BlankWorksOrderRowsZeroTheirExtensions) {
  bmwoh_rec header;
  bmwoh_xstruct header_extension;
  std::memset(&header, 'x', sizeof header);
  std::memset(&header_extension, 'x', sizeof header_extension);
  ws_wo_header_init(&header, &header_extension);
  EXPECT_EQ(std::string(header.warehouse, 2), "  ");
  EXPECT_EQ(header.quantity_required, 0.0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&header_extension), sizeof header_extension),
            std::string(sizeof header_extension, '\0'));

  bmwod_rec detail;
  // The one extra byte is a guard: it keeps its 'x' only if ws_wo_detail_init stops at the
  // extension's end.
  char detail_extension[ws_wo_detail_extension_bytes + 1];
  std::memset(&detail, 'x', sizeof detail);
  std::memset(detail_extension, 'x', sizeof detail_extension);
  ws_wo_detail_init(&detail, detail_extension);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&detail), 14), std::string(14, ' '));
  EXPECT_EQ(std::string(detail_extension, ws_wo_detail_extension_bytes),
            std::string(ws_wo_detail_extension_bytes, '\0'));
  EXPECT_EQ(detail_extension[ws_wo_detail_extension_bytes], 'x') << "nothing past the extension";
}

// A key is read on the first call only: a later change is not seen while
// the done flag stays set, and a missing key gives an empty text.
TEST(WsFileSet, SystemKeyReadOnce) {
  const fixture::RunCompany company(std::string(ws_set_fixture) + "system WSRATEFACT \"1.5\"\n", "ws_key_once");
  char value[32] = "untouched";
  // Zero means not read yet; the first call sets the flag to -1, and while it stays set the
  // buffer's text is returned as it stands.
  int done = 0;
  EXPECT_STREQ(sysdir_key_once("WSRATEFACT", value, &done), "1.5");
  EXPECT_EQ(done, -1);
  ASSERT_TRUE(SysKeySet("WSRATEFACT", "2"));
  EXPECT_STREQ(sysdir_key_once("WSRATEFACT", value, &done), "1.5");
  // Clearing the flag makes the next call read the key again, which brings in the "2" stored
  // above.
  done = 0;
  EXPECT_STREQ(sysdir_key_once("WSRATEFACT", value, &done), "2");
  // A flag of its own, still zero, forces a real read. The buffer holds "2" by now, so the empty
  // result shows that a missing key does not hand back the old text.
  int missing_done = 0;
  EXPECT_STREQ(sysdir_key_once("WSNOSUCHKEY", value, &missing_done), "");
}

}  // namespace
