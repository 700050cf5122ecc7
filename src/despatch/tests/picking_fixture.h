// A company for the picking-list tests: the stock directory with its cost
// queue, allocations and stock records, the order tables and oppick.m, and
// a picking run whose handles are open on them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/status.h"
#include "platform/screen/screen_session.h"
#include "src/despatch/picking/pick_queue.h"
#include "src/despatch/picking/pick_run.h"
#include "src/stock/tests/stock_fixture.h"

namespace picking_fixture {

// Builds a small stock and order company on disk and hands tests a pick_run whose handles are open
// on its tables. The constructor creates the tables before opening them, and the row helpers then
// fill them, some through the run's handles and some by path through StockCompany. Tests pass
// run() to the picking code and read what it wrote back with pick_rows(). The queue and allocation
// tables get their handles only when open_queue_tables() is called.
class PickingCompany {
 public:
  explicit PickingCompany(const char* test, const char* features = "") : stock_(test) {
    setapp("op", "op_pick_list", 10);
    stock_.build({{"OPFILESDD", stock_.dir().c_str()}});
    stock_.create({"stalloc"});
    if (*features) stock_.install(features);
    create("sop_pick_list", "oppick.m");
    // The 14 agrees with the key line() writes: ten characters of order number and four of line
    // number. EXPECT is used because gtest's ASSERT macros return from the function and so cannot
    // stand in a constructor.
    EXPECT_GE(dbi_create(op_path("opdet.m").c_str(), 0, static_cast<int>(sizeof(opdet_rec)), 1, 0, 0, 14, 0, 0), 0);
    EXPECT_GE(dbi_create(op_path("opserv.m").c_str(), 0, static_cast<int>(sizeof(opserv_rec)), 1, 0, 0, 20, 0, 0), 0);
    run_.stock_dir = stock_.dir() + "/st";
    run_.qty_decimals = 2;
    run_.oppick_handle = dbi_open(op_path("oppick.m").c_str(), 1, 0, 0);
    run_.opdet_handle = dbi_open(op_path("opdet.m").c_str(), 1, 0, 0);
    run_.opserv_handle = dbi_open(op_path("opserv.m").c_str(), 0, 0, 0);
    run_.stock_handle = dbi_open(stock_.stock_path("stock.m").c_str(), 1, 0, 0);
  }
  // picking_statics() outlives the company, so it is put back to its defaults here; otherwise one
  // test's values would reach the next.
  ~PickingCompany() { picking_statics() = {}; }

  pick_run& run() { return run_; }

  // The operator answers every pop-up; the screens shown go to the capture.
  void answer_popups() {
    // The temporary stream closes at the end of this statement, so the keys are on disk before
    // screen_start is given the file.
    std::ofstream(stock_.dir() + "/keys.txt") << "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n";
    std::string error;
    ASSERT_TRUE(screen_start({stock_.dir() + "/keys.txt", capture_path()}, error)) << error;
  }
  std::string capture_path() const { return stock_.dir() + "/capture.txt"; }
  std::string capture() const { return stock_fixture::file_text(capture_path()); }
  stock_fixture::StockCompany& stock() { return stock_; }

  // The run's current line, also stored in opdet.m.
  void line(const char* order, int line_no, const char* type, const char* warehouse, const char* product,
            const char* bin, double allocated) {
    // A reference into the run, not a copy: the row the run holds and the one stored in opdet.m
    // are the same.
    opdet_rec& row = run_.line_row;
    row = {};
    char key[16];
    std::snprintf(key, sizeof key, "%-10.10s%4d", order, line_no);
    std::memcpy(&row, key, 14);
    std::snprintf(row.line_type, sizeof row.line_type, "%s", type);
    std::snprintf(row.warehouse, sizeof row.warehouse, "%s", warehouse);
    std::snprintf(row.product, sizeof row.product, "%-20.20s", product);
    std::snprintf(row.bin, sizeof row.bin, "%s", bin);
    std::snprintf(row.unit, sizeof row.unit, "EA");
    row.qty_allocated = row.qty_ordered = allocated;
    row.unit_qty_allocated = allocated;
    row.conv_factor = 1.0;
    row.conv_operator[0] = '*';
    EXPECT_GE(dbi_write(run_.opdet_handle, &row, sizeof row, 0), 0);
  }

  void queue(const char* queue_key, const char* bin, double remaining, double free_qty) {
    stque_rec row{};
    std::snprintf(row.queue_key, sizeof row.queue_key, "%-28.28s", queue_key);
    std::snprintf(row.bin, sizeof row.bin, "%s", bin);
    row.qty_remaining = remaining;
    row.qty_free = free_qty;
    stock_fixture::StockCompany::write(stock_.stock_path("stque.m"), &row, sizeof row);
  }

  // The queue key is padded to 28 characters just as queue() does, so the same text ties an
  // allocation to its queue row. With 15 for the reference the key is 43 characters, copied
  // without its terminator.
  void allocation(const char* queue_key, const char* reference, double quantity) {
    stalloc_rec row{};
    char key[44];
    std::snprintf(key, sizeof key, "%-28.28s%-15.15s", queue_key, reference);
    std::memcpy(&row, key, 43);
    row.qty_allocated = quantity;
    stock_fixture::StockCompany::write(stock_.stock_path("stalloc.m"), &row, sizeof row);
  }

  void open_queue_tables() {
    run_.show_batches = 'y';
    open_queue(run_);
    ASSERT_GE(run_.stque_handle, 0);
    ASSERT_GE(run_.stalloc_handle, 0);
  }

  // A pick row as a writer would leave it.
  void pick_row(const char* list, const char* product, int sequence, const char* queue_seq, double service_mark,
                const char* line_ref = "SO1          1", double back_qty = 0.0) {
    // The default line_ref equals the key that line("SO1", 1, ...) builds, so such a row refers to
    // that order line.
    oppick_rec row{};
    pick_row_key(row, list, "W1", "", product, sequence);
    std::snprintf(row.line_ref, sizeof row.line_ref, "%s", line_ref);
    std::snprintf(row.queue_seq, sizeof row.queue_seq, "%s", queue_seq);
    row.service_mark = service_mark;
    row.back_order_qty = back_qty;
    ASSERT_GE(dbi_write(run_.oppick_handle, &row, sizeof row, 0), 0);
  }

  std::vector<oppick_rec> pick_rows() const {
    std::vector<oppick_rec> rows;
    oppick_rec row{};
    char key[64] = "";
    // Reads first, then next, until a read returns a negative value; an empty table gives an empty
    // vector.
    for (int mode = readmode::first;
         dbi_read(run_.oppick_handle, mode, key, 1, lockflag::none, &row, sizeof row) >= 0; mode = readmode::next)
      rows.push_back(row);
    return rows;
  }

  std::string op_path(const char* table) const { return stock_.dir() + "/" + table; }

 private:
  // A failed ASSERT leaves only this helper, and the constructor carries on.
  void create(const char* name, const char* file) {
    ASSERT_GE(dictionary::create_table(name, op_path(file).c_str()), 0) << name;
  }

  stock_fixture::StockCompany stock_;
  pick_run run_;
};

}  // namespace picking_fixture
