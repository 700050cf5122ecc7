// For the stock tests of the order-input library: a small company with one
// stock row, the cost-queue and memo tables, the stock settings loaded, a
// scripted screen whose pop-ups are captured, and order, line and stock
// contexts over one order line.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/run/features.h"
#include "platform/globals/globals.h"
#include "platform/screen/screen_session.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/syskeys.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/stock_settings.h"
#include "tools/other_process.h"
#include "tools/test_company.h"
#include "tools/test_rows.h"

namespace order_stock {

// Stock keys of the fixture; extra lines (system keys, rows) follow them.
inline std::string company_text(const std::string& queue_method, const std::string& extra = "") {
  return R"(system OPFILESDD "op/"
system STFILESDD "st/"
system BMFILESDD "bm/"
system OP_INSTAL "YES"
system ST_INSTAL "YES"
system NL_INSTAL "NO"
system PR_INSTAL "NO"
system RB_INSTAL "NO"
system WP_INSTAL "NO"
system LEGALPAPER "NONE"
system BM_INSTAL "NO"
system STQTYDEC "2"
system STVALDEC "2"
system STSNCHAR ""
system STBINCTRL "NONE"
system STBINFMT ""
system STBINCHAR ""
system STCOSTTYPE "STANDARD"
system STWTAVCOST "NO"
system STPERIOD "3"
system STLIFOFIFO ")" + queue_method + R"("
system STBATINFO "NO"
system STINSPECT "NONE"
system BMWOBOMODE ""
system BMREJCOST "NO"
system OPBACKORD "YES"
system STWTCOST "NO"
system STSTOCOST "NO"
system POBATCHSEL "NO"
system STBATMAN ""
)" + extra + R"(
table stock.m
row
  warehouse "01"
  product "WIDGET"
  description "Widget"
  unit "EACH"
  qty_decimals ""
  qty_in_stock 100.0
  allocated_qty 0.0
  average_cost 6.0
table stque.m
table stalloc.m
table stmem.m
table stkhst.m
table sthsts.m
table opmem.m
)";
}

// The fixture with bins in full control (and the bin table): a receipt
// without a bin is refused.
inline std::string bins_required_text() {
  std::string text = company_text("FIFO", "table stkbin.m\n");
  const std::string none = "STBINCTRL \"NONE\"";
  text.replace(text.find(none), none.size(), "STBINCTRL \"FULL\"");
  return text;
}

inline std::string read_text(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

// A company entered for the test: working directory, settings, screen.
class Company {
 public:
  // The features (one item a line) are installed before anything asks for them.
  Company(const std::string& text, const std::string& tag, const std::string& keys = "",
          const std::string& features = "")
      : company_(text, tag), old_cwd_(std::filesystem::current_path().string()) {
    std::filesystem::current_path(company_.path());
    std::snprintf(Get_mdpath(), PATH_TEXT_SIZE, "%s", company_.path().c_str());
    if (!features.empty()) {
      std::ofstream(company_.file("features")) << features;
      features_reload();
    }
    std::ofstream(company_.file("keys.txt")) << keys << std::string(20, '\n');
    std::string error;
    EXPECT_TRUE(screen_start({company_.file("keys.txt"), company_.file("capture.txt")}, error)) << error;
    setapp("op", "order_entry", 0);
    char b[15][32] = {};
    LoadStockSettings(-1, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12],
                      b[13], b[14]);
    stock_handle = dbi_open(company_.file("st/stock.m").c_str(), 2, 0, 0);
    EXPECT_GE(stock_handle, 0);
  }
  ~Company() {
    // The tables opened by file number go first, so that no handle of this
    // company outlives it.
    FileCloseAll();
    SysDirHandle(2, 0);
    dbi_close(-1, 0);
    std::filesystem::current_path(old_cwd_);
  }
  std::string capture() const { return read_text(company_.file("capture.txt")); }
  std::string file(const std::string& name) const { return company_.file(name); }

  // The stock row as stored.
  stock_rec stored(const char* key = "01WIDGET") const {
    stock_rec row{};
    char buffer[121];
    std::snprintf(buffer, sizeof buffer, "%-22.22s", key);
    EXPECT_TRUE(fixture::read_row(company_.file("st/stock.m"), buffer, &row, sizeof row)) << key;
    return row;
  }
  // Writes a row into a table of the company ("st/stque.m").
  void write_row(const std::string& table, const void* row, int length) const {
    const int handle = dbi_open(company_.file(table).c_str(), 1, 0, 0);
    ASSERT_GE(handle, 0) << table;
    ASSERT_GE(dbi_write(handle, row, length, 0), 0) << table;
    dbi_close(handle, 0);
  }
  // Whether another process finds the stock row locked: a forked child opens
  // the table afresh and tries to take the row's lock.
  bool locked_elsewhere(const char* key = "01WIDGET") const {
    const std::string path = company_.file("st/stock.m");
    return fixture::in_child([&] {
             const int handle = dbi_open(path.c_str(), 2, 0, 0);
             char buffer[121];
             std::snprintf(buffer, sizeof buffer, "%-22.22s", key);
             stock_rec row{};
             return dbi_read(handle, 1, buffer, 1, 1, &row, sizeof row) == -8 ? 1 : 0;
           }) == 1;
  }
  // The free quantity of the stock row's queue record of the sequence.
  double free_of(const char* seq) const {
    stque_rec row{};
    char key[121];
    std::snprintf(key, sizeof key, "%-22.22s%-6.6s", "01WIDGET", seq);
    EXPECT_TRUE(fixture::read_row(company_.file("st/stque.m"), key, &row, sizeof row)) << seq;
    return row.qty_free;
  }
  void add_queue_row(const char* seq, double quantity, double unit_cost) {
    stque_rec row{};
    std::snprintf(row.queue_key, sizeof row.queue_key, "%-22.22s%-6.6s", "01WIDGET", seq);
    row.qty_remaining = row.qty_free = quantity;
    row.unit_cost = unit_cost;
    std::memcpy(row.inspected, "Y", 2);
    write_row("st/stque.m", &row, sizeof row);
  }

  int stock_handle = -1;

 private:
  fixture::TestCompany company_;
  std::string old_cwd_;
};

// An order with one stock line, its contexts pointing at each other.
struct Order {
  ophead_rec header{};
  currency_ctx currency{};
  order_files files{};
  module_switches modules{-1, 0, 0};
  rate_rec rate{};
  order_totals totals{};
  char cost_method[8] = "";
  char demand_mode[12] = "NOUPDATE";
  char cost_types[8] = "";
  std::int32_t period_dates[2] = {0, 2147483647};
  order_ctx order{};
  line_ctx line{};
  stock_context stock{};

  Order(int stock_handle, std::uint32_t mode, const char* method = "") {
    std::snprintf(cost_method, sizeof cost_method, "%s", method);
    std::snprintf(header.order_no, sizeof header.order_no, "%-10.10s", "000101");
    std::snprintf(header.customer, sizeof header.customer, "%-8.8s", "CUST01");
    std::snprintf(header.status, sizeof header.status, "5");
    std::snprintf(header.date_despatched, sizeof header.date_despatched, "16/12/26");
    currency.qty_decimals = currency.qty2_decimals = currency.stock_qty_decimals = 2;
    currency.stock_value_decimals = currency.local_decimals = currency.value_decimals = 2;
    std::snprintf(currency.stock_qty_format, sizeof currency.stock_qty_format, "%%20.2f");
    files.stock = stock_handle;
    order.header = &header;
    order.currency = &currency;
    order.files = &files;
    order.modules = &modules;
    order.rate = &rate;
    order.totals = &totals;
    order.mode = mode;
    order.cost_method = cost_method;
    order.demand_mode = demand_mode;
    order.cost_types = cost_types;
    order.period_dates = period_dates;
    opdet_rec& row = line.line;
    opdet_set_key(row, "000101", 1);
    row.line_type[0] = 'P';
    std::snprintf(row.warehouse, sizeof row.warehouse, "01");
    std::snprintf(row.product, sizeof row.product, "%-20.20s", "WIDGET");
    std::memcpy(row.bundle_link, "     ", 6);
    row.order_line_status[0] = ' ';
    std::snprintf(stock.key, sizeof stock.key, "%-22.22s", "01WIDGET");
  }
  // Reads the stock row into the context with lock, as line entry does.
  void lock_stock() {
    char key[121];
    std::snprintf(key, sizeof key, "%-22.22s", stock.key);
    ASSERT_GE(dbi_read(files.stock, 1, key, 1, 1, &stock.row, sizeof stock.row), 0);
  }
  // The caller's rewrite after modes 5 and 6.
  void rewrite_stock() {
    lock_stock_keep();
    ASSERT_GE(dbi_rewrt(files.stock, &stock.row, sizeof stock.row, 1), 0);
  }
  void quantities(double ordered, double allocated, char status = ' ', double despatched = 0) {
    line.line.qty_ordered = ordered;
    line.line.qty_allocated = allocated;
    line.line.qty_despatched = despatched;
    line.line.order_line_status[0] = status;
  }
  // The line as it stands becomes its summary (an existing line).
  void keep_summary(bool order_mode = true) {
    line.reading = -1;
    line_summary& s = line.summary;
    s.qty_ordered = line.line.qty_ordered;
    s.qty_moved = order_mode ? line.line.qty_allocated : line.line.qty_despatched;
    s.cost = line.line.cost;
    s.line_type[0] = line.line.line_type[0];
    s.line_status[0] = line.line.order_line_status[0];
    set_stock_key(s.stock_key, line.line.warehouse, line.line.product);
    std::snprintf(s.unit, sizeof s.unit, "%.6s", line.line.unit);
  }

 private:
  void lock_stock_keep() {
    stock_rec held{};
    char key[121];
    std::snprintf(key, sizeof key, "%-22.22s", stock.key);
    ASSERT_GE(dbi_read(files.stock, 1, key, 1, 1, &held, sizeof held), 0);
  }
};

// A credit-note line raised from 0 to 2 of a widget: its allocation step
// receives 2 back.
inline void raise_credit_line(Order& o) {
  o.order.stock_movement = -1;
  o.line.line.cost = 6;
  o.line.line.qty_despatched = 0;
  o.keep_summary(false);
  o.line.line.qty_despatched = 2;
  o.stock.line_kind = line_kind::stock_line;
}

}  // namespace order_stock
