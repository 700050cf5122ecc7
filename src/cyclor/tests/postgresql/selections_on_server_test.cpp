// The reads that hand the server a condition - the order windows' modes, the
// picking list's range walk - pass over the rows the server leaves out and
// deliver what they deliver on table files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/tests/postgresql/statement_company.h"
#include "src/datafile/access/file_open.h"
#include "src/despatch/picking/create/pick_one_order.h"
#include "src/despatch/picking/create/pick_selection.h"
#include "src/despatch/tests/picking_orders.h"
#include "src/orderentry/frame/order_entry_run.h"
#include "src/orderlines/browses/order_browse_filter.h"

namespace {

// The order windows on the server narrow their reads by the mode's
// condition: with the record filter after it they offer the orders they
// offer on table files. ORD6H is held, ORD6P has a picked line, INV8X was
// consolidated.
TEST(SelectionsOnServer, OrderWindowsOfferTheSameOrdersAsOnFiles) {
  std::string fixture = "table ophead.m\n";
  const char* const orders[] = {"FWD1:1",  "ORD6:6", "ORD6H:6", "ORD6P:6", "INV7:7", "INV8:8", "INV8X:8",
                                "INVC:C",  "CN8:8",  "CN7:7",   "CNC:C",   "QUO:Q",  "STD:S",  "CNQ:Q"};
  for (const char* order : orders) {
    const std::string o = order;
    const std::string number = o.substr(0, o.find(':'));
    fixture += "row\n order_no \"" + number + "\"\n status \"" + o.substr(o.find(':') + 1) + "\"\n";
    if (number == "ORD6H") fixture += " hold_indicator \"H\"\n";
    if (number == "INV8X") fixture += " 476 \"O\"\n";
  }
  fixture += "table opdet.m\nrow\n order_no \"ORD6P\"\n lineno \"   1\"\n 78 \"P\"\n";
  const std::string saved = order_program_mode;
  for (const bool on_server : {false, true}) {
    StatementCompany company(fixture, "order_windows", on_server);
    if (on_server && !company.copied()) {
      if (!fixture::PgCluster::shared()) GTEST_SKIP() << fixture::PgCluster::unavailable();
      FAIL() << "copied to the server: " << company.failure();
    }
    const char* store = on_server ? "server" : "files";
    ASSERT_GE(FileOpen(ophead_file, 1, 0), 0);
    const int headers = FileHandle(ophead_file, 1);
    EXPECT_EQ(DBIsTablefd(headers), on_server ? 1 : 0);
    const struct {
      const char* mode;
      const char* offered;
    } cases[] = {
        {"A", "INV8"},         {"C", "CN8 CN7 CNC"}, {"D", "ORD6 ORD6H ORD6P"}, {"I", "INV7 INV8 INV8X INVC"},
        {"O", "FWD1 ORD6 ORD6H ORD6P"}, {"P", "QUO STD CNQ"}, {"Q", "QUO CNQ"}, {"S", "STD"}, {"Z", "ORD6"},
        {"", "FWD1 ORD6 ORD6H ORD6P INV7 INV8 INV8X INVC CN8 CN7 CNC QUO STD CNQ"},
    };
    for (const auto& c : cases) {
      std::snprintf(order_program_mode, sizeof order_program_mode, "%s", c.mode);
      if (on_server) {
        ASSERT_EQ(DBFilter(headers, order_browse_sql_filter()), 0) << c.mode << ": " << dbi_error_text();
      }
      std::vector<std::string> shown;
      ophead_rec header{};
      char key[121] = "";
      for (int mode = readmode::first; dbi_read(headers, mode, key, 1, 0, &header, sizeof header) == 0;
           mode = readmode::next)
        if (order_browse_filter(reinterpret_cast<char*>(&header))) shown.push_back(field_text(header.order_no, 10));
      std::string offered;
      for (const char* order : orders) {
        const std::string number = std::string(order).substr(0, std::string(order).find(':'));
        if (std::find(shown.begin(), shown.end(), number) != shown.end()) offered += (offered.empty() ? "" : " ") + number;
      }
      EXPECT_EQ(offered, c.offered) << "mode \"" << c.mode << "\" on " << store;
    }
    (void)DBFilter(headers, "");
    FileCloseAll();
  }
  std::snprintf(order_program_mode, sizeof order_program_mode, "%s", saved.c_str());
}

// The create run's range loop: the orders it picks.
std::vector<std::string> selections_range_run(pick_run& run) {
  std::vector<std::string> picked;
  run.gosub.call("range_first", [&] { range_first(run); });
  while (run.selection_result == 0) {
    picked.push_back(field_text(run.header_row.order_no, 10));
    dbi_unlock(run.ophead_handle, 0);
    run.gosub.call("do_order", [&] { do_order(run); });
    run.gosub.call("range_next", [&] { range_next(run); });
  }
  range_walk_end(run);
  return picked;
}

// Under transport planning the walk is filtered by status and order number:
// on the server by one condition, its bounds quoted, on table files by the
// native filters; both pick the same orders and leave the same lists.
TEST(SelectionsOnServer, ThePickingRangeWalkPicksAsOnFiles) {
  const struct {
    const char* start;
    const char* end;
    bool backs;
    std::vector<std::string> picked;
  } cases[] = {
      {"", "", false, {"0000100"}},           {"", "", true, {"0000100", "0000120"}},
      {"0000101", "", true, {"0000120"}},     {"0000050", "0000100", false, {"0000100"}},
      {"", "0000099", true, {}},              {"0'", "0000120'", true, {"0000100", "0000120"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lists;
    for (const bool on_server : {false, true}) {
      StatementCompany company(picking_fixture::picking_company_text(picking_fixture::orders_f() + "table ophdtp.m\n"),
                               "pick_walk", on_server, {"DA0746", "DA0820"});
      if (on_server && !company.copied()) {
        if (!fixture::PgCluster::shared()) GTEST_SKIP() << fixture::PgCluster::unavailable();
        FAIL() << "copied to the server: " << company.failure();
      }
      const std::string what = std::string(on_server ? "server" : "files") + " " + c.start + "-" + c.end;
      pick_run run;
      picking_fixture::start_list(run);
      picking_statics().include_backs_flag = c.backs ? 1 : 0;
      run.start_order = c.start;
      run.end_order = c.end;
      EXPECT_EQ(selections_range_run(run), c.picked) << what;
      picking_statics() = {};
      EXPECT_EQ(DBIsTablefd(run.ophead_handle), on_server ? 1 : 0);
      // The filter is gone with the walk.
      std::string listed;
      ophead_rec header{};
      char key[121] = "";
      for (int mode = readmode::first; dbi_read(run.ophead_handle, mode, key, 1, 0, &header, sizeof header) == 0;
           mode = readmode::next)
        listed += field_text(header.order_no, 10) + ":" + field_text(header.picking_status, sizeof header.picking_status) + " ";
      lists.push_back(listed);
      FileCloseAll();
    }
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0], lists[1]) << c.start << "-" << c.end;
  }
}

}  // namespace
