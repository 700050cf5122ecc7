// The serial and batch checks of traced lines despatched from an ASCII
// despatch file: the named serials and batches against the quantity, and the
// line's allocations moved onto exactly the named queue rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/despatch/ascii_file/ascii_components.h"
#include "src/despatch/ascii_file/ascii_lists.h"
#include "src/despatch/ascii_file/ascii_run_log.h"
#include "src/despatch/ascii_file/ascii_traced_check.h"
#include "src/despatch/confirmation/ascii_import_context.h"
#include "src/despatch/tests/despatch_confirmation_company.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_table.h"
#include "tools/test_rows.h"

namespace {

using despatch_fixture::DespatchCompany;

std::string queue_key(const char* product, int sequence) {
  char key[29];
  std::snprintf(key, sizeof key, "01%-20.20s%06d", product, sequence);
  return key;
}

// A queue row of warehouse 01 with its serial or batch and free quantity.
std::string queue_row(const char* product, int sequence, const char* serial, const char* batch, double free) {
  char product_key[21];
  std::snprintf(product_key, sizeof product_key, "%-20.20s", product);
  return "row\n  0 \"" + queue_key(product, sequence) + "\"\n  30 \"" + product_key + "\"\n  50 \"" + serial +
         "\"\n  72 \"" + batch + "\"\n  180 " + std::to_string(free + 5) + "\n  188 " + std::to_string(free) + "\n";
}

// An allocation row of line 1 of order 100 on the queue row.
std::string allocation_row(const char* product, int sequence, double quantity) {
  return "row\n  0 \"" + queue_key(product, sequence) + "S0000000100   1\"\n  44 " + std::to_string(quantity) + "\n";
}

struct traced_run {
  int result = 0;
  std::string log;
  std::vector<stque_rec> queue;
  std::vector<stalloc_rec> allocations;
  std::vector<stock_rec> stock;
};

// Runs the check of line 1 (serial-numbered when serial is set) despatching
// the quantity, with the serials or batches ("batch=quantity") the file named.
traced_run check_line(const std::string& rows, bool serial, double quantity, const std::vector<std::string>& named,
                      const std::string& tag, const std::vector<std::string>& features = {}) {
  DespatchCompany company("system WORKDD \"work\"\n" + rows, tag, features);
  std::filesystem::create_directories(company.file("work"));
  setapp("op", "despatch_confirm_A", 0);
  ascii_log_start("despatch.txt");
  ascii_import_ctx ctx{};
  ascii_lists_create(ctx);
  for (const std::string& name : named) {
    if (serial) {
      ascii_serial_entry entry{};
      std::snprintf(reinterpret_cast<char*>(&entry), sizeof entry, "   1%-20.20s", name.c_str());
      list_write(&ctx.serials, &entry);
    } else {
      ascii_batch_entry entry{};
      const std::string batch = name.substr(0, name.find('='));
      std::memcpy(entry.line_no, "   1", 4);
      char padded[11];
      std::snprintf(padded, sizeof padded, "%-10.10s", batch.c_str());
      std::memcpy(entry.batch, padded, sizeof entry.batch);
      entry.despatched_qty = std::stod(name.substr(name.find('=') + 1));
      list_write(&ctx.batches, &entry);
    }
  }
  opdet_rec line{};
  std::memcpy(line.order_no, "0000000100   1", 14);
  line.line_type[0] = 'P';
  std::memcpy(line.warehouse, "01", 2);
  std::snprintf(line.product, sizeof line.product, "%-20.20s", serial ? "PS" : "PB");
  line.serial_ind[0] = serial ? 'S' : ' ';
  line.qty_ordered = line.qty_allocated = 5;
  line.qty_despatched = quantity;
  stock_rec stock{};
  std::memcpy(stock.warehouse, "01", 2);
  std::snprintf(stock.product, sizeof stock.product, "%-20.20s", serial ? "PS" : "PB");
  stock.serial_flag[0] = serial ? 'S' : ' ';
  stock.batch_flag[0] = 'B';
  traced_run run;
  run.result = traced_line_check(ctx, stock, line, ophead_xstruct{});
  ascii_lists_free(ctx);
  std::stringstream log;
  log << std::ifstream(ascii_log_path()).rdbuf();
  run.log = log.str();
  run.queue = fixture::rows_of<stque_rec>(company.file("st/stque.m"));
  run.allocations = fixture::rows_of<stalloc_rec>(company.file("st/stalloc.m"));
  run.stock = fixture::rows_of<stock_rec>(company.file("st/stock.m"));
  return run;
}

std::string serial_of(const stque_rec& row) { return std::string(row.serial_no, 3); }

// Serials A1 and A2 allocated to the line, A3 free.
const std::string serial_rows = "table stque.m\n" + queue_row("PS", 1, "A1", "", 0) + queue_row("PS", 2, "A2", "", 0) +
                                queue_row("PS", 3, "A3", "", 1) + "table stalloc.m\n" +
                                allocation_row("PS", 1, 1) + allocation_row("PS", 2, 1);

TEST(AsciiTracedCheck, SerialsMustMatchTheQuantity) {
  const traced_run run = check_line("system OPALLOCSER \"IN\"\n" + serial_rows, true, 3, {"A1", "A2"}, "traced_count");
  EXPECT_EQ(run.result, 0);
  EXPECT_NE(run.log.find("The serial numbers do not match the despatched quantity"), std::string::npos) << run.log;
  ASSERT_EQ(run.allocations.size(), 2u);
}

// A1 is named and keeps its allocation; A2 is not named and is released;
// the free A3 is taken.
TEST(AsciiTracedCheck, NamedSerialsTakeTheAllocations) {
  const traced_run run = check_line("system OPALLOCSER \"IN\"\n" + serial_rows, true, 2, {"A1", "A3"}, "traced_move");
  EXPECT_EQ(run.result, -1) << run.log;
  ASSERT_EQ(run.queue.size(), 3u);
  EXPECT_DOUBLE_EQ(run.queue[0].qty_free, 0);
  EXPECT_DOUBLE_EQ(run.queue[1].qty_free, 1);
  EXPECT_DOUBLE_EQ(run.queue[2].qty_free, 0);
  ASSERT_EQ(run.allocations.size(), 2u);
  EXPECT_EQ(std::string(run.allocations[0].queue_key, 28), queue_key("PS", 1));
  EXPECT_EQ(std::string(run.allocations[1].queue_key, 28), queue_key("PS", 3));
  EXPECT_DOUBLE_EQ(run.allocations[1].qty_allocated, 1);
}

TEST(AsciiTracedCheck, SerialNotInStock) {
  const traced_run run = check_line("system OPALLOCSER \"IN\"\n" + serial_rows, true, 2, {"A1", "ZZ"}, "traced_none");
  EXPECT_EQ(run.result, 0);
  EXPECT_NE(run.log.find("Serial number ZZ is not available"), std::string::npos) << run.log;
  // Nothing moved.
  ASSERT_EQ(run.allocations.size(), 2u);
  EXPECT_DOUBLE_EQ(run.queue[2].qty_free, 1);
}

// Serials recorded at despatch: B9, which no queue row carries, takes over
// the queue row of A2, allocated but not named, and the row now carries B9.
TEST(AsciiTracedCheck, SerialsRecordedAtDespatchTakeUnnamedRows) {
  const traced_run run = check_line("system OPALLOCSER \"OUT\"\n" + serial_rows, true, 2, {"A1", "B9"}, "traced_out");
  EXPECT_EQ(run.result, -1) << run.log;
  ASSERT_EQ(run.queue.size(), 3u);
  std::vector<std::string> serials;
  for (const stque_rec& row : run.queue) serials.push_back(serial_of(row));
  EXPECT_EQ(serials, (std::vector<std::string>{"A1 ", "B9 ", "A3 "}));
  EXPECT_DOUBLE_EQ(run.queue[1].qty_free, 0);
  ASSERT_EQ(run.allocations.size(), 2u);
  EXPECT_EQ(std::string(run.allocations[1].queue_key, 28), queue_key("PS", 2));
}

// Batch L1 (row 1) has 3 allocated and 10 free; L2 (row 2) 4 free.
const std::string batch_rows = "table stque.m\n" + queue_row("PB", 1, "", "L1", 10) + queue_row("PB", 2, "", "L2", 4) +
                               "table stalloc.m\n" + allocation_row("PB", 1, 3);

TEST(AsciiTracedCheck, BatchesCoverTheQuantity) {
  const struct {
    const char* what;
    double quantity;
    std::vector<std::string> batches;
    int result;
    double row1_free, row2_free;
    double allocated1, allocated2;  // the line's allocations on rows 1 and 2 (0: none)
    const char* logged;
  } cases[] = {
      {"kept 3 and 2 more", 5, {"L1=5"}, -1, 8, 4, 5, 0, nullptr},
      {"two batches add up", 5, {"L1=3", "L2=2"}, -1, 10, 2, 3, 2, nullptr},
      {"off by less than the decimals", 5, {"L1=4.9999999"}, -1, 8, 4, 5, 0, nullptr},
      {"sum differs", 5, {"L1=3"}, 0, 10, 4, 3, 0, "The batch quantities do not add up"},
      {"batch short", 5, {"L2=5"}, 0, 10, 4, 3, 0, "Not enough stock of batch L2"},
  };
  for (const auto& c : cases) {
    const traced_run run = check_line(batch_rows, false, c.quantity, c.batches, "traced_batch");
    EXPECT_EQ(run.result, c.result) << c.what << run.log;
    if (c.logged) {
      EXPECT_NE(run.log.find(c.logged), std::string::npos) << c.what << run.log;
    }
    ASSERT_EQ(run.queue.size(), 2u);
    EXPECT_DOUBLE_EQ(run.queue[0].qty_free, c.row1_free) << c.what;
    EXPECT_DOUBLE_EQ(run.queue[1].qty_free, c.row2_free) << c.what;
    double allocated[2] = {0, 0};
    for (const stalloc_rec& row : run.allocations)
      allocated[std::string(row.queue_key, 28) == queue_key("PB", 1) ? 0 : 1] += row.qty_allocated;
    EXPECT_DOUBLE_EQ(allocated[0], c.allocated1) << c.what;
    EXPECT_DOUBLE_EQ(allocated[1], c.allocated2) << c.what;
  }
}

double line_allocated(const traced_run& run) {
  double total = 0;
  for (const stalloc_rec& row : run.allocations) total += row.qty_allocated;
  return total;
}

// With "DA0812" 7 may go on a line allocated 5: named batches that add up
// move the allocations; a shortfall is allocated from the queues, and only
// the shortfall, while the stock's allocated quantity follows the line.
TEST(AsciiTracedCheck, OverDespatchAllocatesTheShortfall) {
  const std::string rows = batch_rows + "table stock.m\nrow\n  0 \"01\"\n  2 \"PB\"\n  602 \"B\"\n  618 14.0\n"
                                        "  626 5.0\n";
  const struct {
    const char* what;
    std::vector<std::string> batches;
    double stock_allocated;
  } cases[] = {{"batches add up", {"L1=7"}, 5}, {"batches short", {"L1=3"}, 7}};
  for (const auto& c : cases) {
    const traced_run run = check_line(rows, false, 7, c.batches, "traced_over", {"DA0812"});
    EXPECT_EQ(run.result, -1) << c.what << run.log;
    EXPECT_NE(run.log.find("despatched    2.00000 more than allocated"), std::string::npos) << c.what << run.log;
    EXPECT_DOUBLE_EQ(line_allocated(run), 7) << c.what;
    ASSERT_EQ(run.stock.size(), 1u);
    EXPECT_DOUBLE_EQ(run.stock[0].allocated_qty, c.stock_allocated) << c.what;
  }
}

// Component numbers come one per call in the file's order; one the system
// already holds is logged and used up.
TEST(AsciiTracedCheck, ComponentNumbersTakenInTurn) {
  DespatchCompany company(
      "system WORKDD \"work\"\nsystem RBFILESDD \"rb/\"\ntable rbincom.m\nrow\n  0 \"SYS1      C2\"\n",
      "traced_components");
  std::filesystem::create_directories(company.file("work"));
  setapp("op", "despatch_confirm_A", 0);
  ascii_log_start("despatch.txt");
  ascii_import_ctx ctx{};
  std::memcpy(ctx.order_number, "0000000100", 10);
  ascii_lists_create(ctx);
  for (const char* number : {"C1", "C2", "C3"}) {
    ascii_component_entry entry{};
    std::snprintf(entry.line_no, sizeof entry.line_no, "   1");
    std::snprintf(entry.component_no, sizeof entry.component_no, "%-10.10s", number);
    list_write(&ctx.components, &entry);
  }
  char component[11] = {};
  std::vector<std::string> taken;
  for (int call = 0; call < 4; ++call)
    taken.push_back(component_take(ctx, "   1", "SYS1      ", component) == -1 ? std::string(component, 2) : "-");
  ascii_lists_free(ctx);
  EXPECT_EQ(taken, (std::vector<std::string>{"C1", "-", "C3", "-"}));
  std::stringstream log;
  log << std::ifstream(ascii_log_path()).rdbuf();
  EXPECT_NE(log.str().find("Component SYS1 C2 is already installed"), std::string::npos) << log.str();
  EXPECT_EQ(ctx.error_flag, -2);
}

}  // namespace
