// The automatic creation for order entry: the program called with the
// caller's name, order and tables; a new list and a list brought up to
// date, the result codes, the F10 reprint and the combined option form.
#include "src/despatch/picking/create/pick_auto_create.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/orderentry/completion/order_end_key.h"
#include "src/despatch/tests/picking_orders.h"
#include "src/despatch/tests/picking_print.h"
#include "tools/other_process.h"
#include "tools/stored_tables.h"

namespace {

using namespace picking_fixture;

const std::string series = "system OPLASTPNO \"000041\"\n";

// The five tables order entry hands over.
struct caller_tables {
  explicit caller_tables(const PickingRunCompany& company) {
    handles.ophead = dbi_open(company.file("op/ophead.m").c_str(), 1, 0, 0);
    handles.opdet = dbi_open(company.file("op/opdet.m").c_str(), 1, 0, 0);
    handles.stock = dbi_open(company.file("st/stock.m").c_str(), 1, 0, 0);
    handles.oppick = dbi_open(company.file("op/oppick.m").c_str(), 1, 0, 0);
    handles.opserv = dbi_open(company.file("op/opserv.m").c_str(), 0, 0, 0);
  }
  pick_caller_handles handles;
};

// A message of the picking-list program (the caller's application is
// current after a call).
std::string message_text(const char* key, const char* text = nullptr) {
  ScopedApp app("op", "op_pick_list");
  return fmsg(key, text, nullptr);
}

std::string series_value() {
  int handle = -1;
  AOpen(sysdir_path(), nullptr, 0, &handle, 0, 0);
  char value[32] = "";
  const int status = t_rdsys(handle, "OPLASTPNO", value, 0, 1);
  dbi_close(handle, 0);
  return status < 0 ? "(missing)" : value;
}

size_t spool_files(const PickingRunCompany& company) {
  const std::string dir = company.path() + "/spool";
  if (!std::filesystem::exists(dir)) return 0;
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) count += entry.is_regular_file() ? 1 : 0;
  return count;
}

std::string first_spool(const PickingRunCompany& company) {
  for (const auto& entry : std::filesystem::directory_iterator(company.path() + "/spool")) {
    std::ifstream file(entry.path());
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  return "";
}

// Order entry's call for the order, the operator answering with the keys.
int call(PickingRunCompany& company, const char* caller, const char* order, const std::string& keys) {
  company.script(keys);
  caller_tables tables(company);
  const int result = op_pick_list(caller, order, tables.handles);
  for (int handle : {tables.handles.ophead, tables.handles.opdet, tables.handles.oppick, tables.handles.opserv})
    dbi_close(handle, 0);
  return result;
}

std::string list_of_order(const PickingRunCompany& company, const char* order) {
  for (const ophead_rec& header : headers(company))
    if (std::strncmp(header.order_no, order, std::strlen(order)) == 0) return list_of(header);
  return "(no order)";
}

void allocate(const PickingRunCompany& company, int line, double quantity) {
  const int handle = dbi_open(company.file("op/opdet.m").c_str(), 1, 0, 0);
  char key[16];
  std::snprintf(key, sizeof key, "%-10.10s%4d", "0000100", line);
  opdet_rec row{};
  ASSERT_GE(dbi_read(handle, readmode::exact, key, 1, lockflag::lock, &row, sizeof row), 0);
  row.qty_allocated = row.qty_ordered = row.unit_qty_allocated = quantity;
  ASSERT_GE(dbi_rewrt(handle, &row, sizeof row, 0), 0);
  dbi_close(handle, 0);
}

// The create form (separate by warehouse, show batches) and the print
// options (list, despatch notes, services).
const std::string detail_list = "n\nn<F9>\nd\nn\nn<F9>\n";
const std::string no_print = "n\nn<F9>\nn\nn\nn<F9>\n";

TEST(PickAutoCreate, AnOrderGetsANewListAndAnUpdateKeepsIt) {
  PickingRunCompany company(series + orders_f(), "pick_auto_new");
  EXPECT_EQ(call(company, "order_entry", "0000100   ", detail_list), 0) << company.capture();
  EXPECT_EQ(series_value(), "000042");
  EXPECT_EQ(list_of_order(company, "0000100"), "000042");
  std::vector<oppick_rec> rows = pick_rows(company);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(std::string(rows[0].list_no, 6), "000042");
  EXPECT_EQ(spool_files(company), 1u);
  EXPECT_STREQ(getprog(), "order_entry");

  allocate(company, 1, 8);
  EXPECT_EQ(call(company, "order_entry", "0000100   ", no_print), 0) << company.capture();
  EXPECT_EQ(series_value(), "000042") << "no new number for an order on a list";
  rows = pick_rows(company);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].pick_status[0], pick_status::changed);
  EXPECT_EQ(double{rows[0].change_qty}, 2.0);
}

TEST(PickAutoCreate, TheStockTableIsClosedForTheCaller) {
  PickingRunCompany company(series + orders_f(), "pick_auto_stock");
  company.script(no_print);
  caller_tables tables(company);
  EXPECT_EQ(op_pick_list("order_entry", "0000100", tables.handles), 0);
  EXPECT_LT(dbi_close(tables.handles.stock, 0), 0) << "already closed";
}

TEST(PickAutoCreate, AnOrderThatCannotBeListedGivesItsCode) {
  const struct {
    bool series;
    const char* order;
    int result;
    const char* message;
  } cases[] = {{true, "0000140", -3, "not_awaiting_des"},
               {true, "0000199", -2, "no_sales_order"},
               {false, "0000100", -4, "sys_key_missing"}};
  for (const auto& c : cases) {
    PickingRunCompany company((c.series ? series : "") + orders_f(), "pick_auto_refused");
    EXPECT_EQ(call(company, "order_entry", c.order, "n\nn<F9>\n<ENTER>\n"), c.result) << c.order;
    const std::string text = message_text(c.message, "OPLASTPNO");
    EXPECT_NE(company.capture().find(text), std::string::npos) << company.capture();
    EXPECT_TRUE(pick_rows(company).empty());
    EXPECT_STREQ(getprog(), "order_entry");
  }
}

// An order another user holds through all the tries is refused with -1:
// no number is issued and nothing is written.
TEST(PickAutoCreate, AnOrderHeldByAnotherUserGivesMinusOne) {
  PickingRunCompany company(series + orders_f(), "pick_auto_held");
  fixture::while_row_held_elsewhere(company.file("op/ophead.m"), "0000100   ", [&] {
    EXPECT_EQ(call(company, "order_entry", "0000100   ", "n\nn<F9>\n<ENTER>\n"), -1);
    EXPECT_NE(company.capture().find(message_text("record_locked")), std::string::npos) << company.capture();
    EXPECT_TRUE(pick_rows(company).empty());
    EXPECT_EQ(series_value(), "000041");
  });
  EXPECT_EQ(list_of_order(company, "0000100"), "");
}

// The number series held by another user past the run's bound is told
// apart from a series that is missing: -1, as for a held order.
TEST(PickAutoCreate, ANumberSeriesHeldByAnotherUserGivesMinusOne) {
  PickingRunCompany company(series + orders_f(), "pick_auto_series_held");
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(sysdir_path(), "OPLASTPNO", [&] {
    EXPECT_EQ(call(company, "order_entry", "0000100   ", "n\nn<F9>\n<ENTER>\n"), -1);
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_TRUE(pick_rows(company).empty());
  EXPECT_EQ(series_value(), "000041");
  EXPECT_EQ(list_of_order(company, "0000100"), "");
}

// The order's list unreadable (its rows damaged) is not taken for no list:
// the order is not picked onto a second list and no number is issued.
TEST(PickAutoCreate, AnUnreadableListOfTheOrderGivesMinusFour) {
  PickingRunCompany company(series + orders_f(), "pick_auto_list_unreadable");
  ASSERT_EQ(call(company, "order_entry", "0000100   ", no_print), 0) << company.capture();
  const std::string list_table = company.file("op/oppick.m");
  const auto count_rows = [&] {
    fixture::TableDatabase db(list_table);
    return static_cast<int>(db.count("SELECT count(*) FROM " + db.rows()));
  };
  const int rows = count_rows();
  ASSERT_TRUE(fixture::damage_rows(list_table) >= 1);

  EXPECT_EQ(call(company, "order_entry", "0000100   ", no_print), -4);
  EXPECT_NE(company.capture().find(message_text("list_unreadable", "000042")), std::string::npos) << company.capture();
  EXPECT_EQ(series_value(), "000042");
  EXPECT_EQ(count_rows(), rows);
  EXPECT_EQ(list_of_order(company, "0000100"), "000042");
}

TEST(PickAutoCreate, AnOrderClosedWithF10IsPrintedAsAReprint) {
  PickingRunCompany company(series + orders_f(), "pick_auto_f10");
  set_order_end_key(2);
  EXPECT_EQ(call(company, "pick_confirmation", "0000100", detail_list), 0);
  EXPECT_FALSE(order_ended_by_f10());
  EXPECT_EQ(pick_rows(company).size(), 2u);
  EXPECT_NE(first_spool(company).find(message_text("op_plreprint")), std::string::npos);
}

TEST(PickAutoCreate, ADespatchGroupCallerWithoutGroupsPicksOneOrder) {
  PickingRunCompany company(series + orders_f(), "pick_auto_group");
  EXPECT_EQ(call(company, "despatch_group_maint", "0000100", no_print), 0);
  EXPECT_EQ(list_of_order(company, "0000100"), "000042");
}

TEST(PickAutoCreate, TheCombinedFormTakesOnlyADetailOrSummaryList) {
  PickingRunCompany company(series + orders_f(), "pick_auto_combined", {"DA0764"});
  // warehouse, services, list "D" refused, notes, include services, batches;
  // input goes on at the notes, Up to the list.
  EXPECT_EQ(call(company, "order_entry", "0000100", "y\nn\nD\nn\ny\nn<F9>\n<ENTER>\n<UP>\nd<F9>\n"), 0);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find(message_text("bad_print_list_dn")), std::string::npos) << capture;
  EXPECT_NE(capture.find(message_text("service_prompt")), std::string::npos) << capture;
  EXPECT_EQ(pick_rows(company).size(), 2u);
  EXPECT_EQ(spool_files(company), 1u);

  // On its list now: neither services nor batches asked; F1 creates nothing.
  allocate(company, 1, 8);
  EXPECT_EQ(call(company, "order_entry", "0000100", "<ENTER>\n<ENTER>\ns\n<F1>\n"), 0);
  const std::string update = company.capture();
  EXPECT_EQ(update.find(message_text("service_prompt")), std::string::npos) << update;
  EXPECT_EQ(update.find(message_text("batch_prompt_nc")), std::string::npos) << update;
  EXPECT_EQ(pick_rows(company)[0].pick_status[0], pick_status::on_new_list);
}

}  // namespace
