// The operator's batch allocation of an order line: the line's allocation
// enquiry, where F9 allocates the rest and F8 gives everything back.
#include <gtest/gtest.h>

#include <string>

#include "src/cyclor/oi_stock_effects.h"
#include "src/cyclor/tests/order_stock_fixture.h"
#include "src/stock/queue_allocation.h"

namespace {

using order_stock::Company;
using order_stock::Order;

constexpr const char* kReference = "S000101       1";

// A new line of 10 whose batches are chosen by hand, from two queue records.
void allocate_by_hand(Company& company) {
  company.add_queue_row("000001", 6, 5.0);
  company.add_queue_row("000002", 10, 6.0);
  Order o(company.stock_handle, order_mode::load_orders, "FIFO");
  o.quantities(10, 10);
  o.lock_stock();
  o.stock.row.batch_flag[0] = 'B';
  oi_batch_allocate(&o.line.line, &o.stock, "000101", company.stock_handle, 0, 0, 10, 0, o.stock.key,
                    o.stock.key, "20/12/26");
}

double free_of(Company& company, const char* seq) {
  stque_rec row{};
  const int handle = dbi_open(company.file("st/stque.m").c_str(), 0, 0, 0);
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s%-6.6s", "01WIDGET", seq);
  EXPECT_GE(dbi_read(handle, 1, key, 1, 0, &row, sizeof row), 0);
  dbi_close(handle, 0);
  return row.qty_free;
}

TEST(BatchAllocation, F9AllocatesTheRestAndTheScreenShowsTheBatches) {
  // F9 to choose now, F9 allocates the rest, F1 leaves.
  Company company(order_stock::company_text("FIFO"), "batch-allocate", "<F9>\n<F9>\n<F1>\n");
  allocate_by_hand(company);
  EXPECT_DOUBLE_EQ(OrderLineAllocatedQty(kReference), 10);
  EXPECT_DOUBLE_EQ(free_of(company, "000001"), 0);
  EXPECT_DOUBLE_EQ(free_of(company, "000002"), 6);
  // The enquiry shown again after the allocation lists both queue records.
  const std::string capture = company.capture();
  const std::string last = capture.substr(capture.rfind("--- wait"));
  EXPECT_NE(last.find("6.00"), std::string::npos) << last;
  EXPECT_NE(last.find("4.00"), std::string::npos) << last;
}

TEST(BatchAllocation, FullyAllocatedAndNothingToGiveBackChangeNothing) {
  // Allocate, F9 again ("fully_allocated"), F8 gives back, F8 again
  // ("non_allocated"), F1 leaves.
  Company company(order_stock::company_text("FIFO"), "batch-release",
                  "<F9>\n<F9>\n<F9>\n<ENTER>\n<F8>\n<F8>\n<ENTER>\n<F1>\n");
  allocate_by_hand(company);
  EXPECT_DOUBLE_EQ(OrderLineAllocatedQty(kReference), 0);
  EXPECT_DOUBLE_EQ(free_of(company, "000001"), 6);
  EXPECT_DOUBLE_EQ(free_of(company, "000002"), 10);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("allocated in full"), std::string::npos);
  EXPECT_NE(capture.find("holds no allocation"), std::string::npos);
}

TEST(BatchAllocation, LeavingTheKeyPromptAllocatesNothing) {
  Company company(order_stock::company_text("FIFO"), "batch-later", "<F1>\n");
  allocate_by_hand(company);
  EXPECT_DOUBLE_EQ(OrderLineAllocatedQty(kReference), 0);
}

}  // namespace
