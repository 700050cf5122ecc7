// The operator's batch allocation of an order line: the line's allocation
// enquiry, where F9 allocates the rest and F8 gives everything back.
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "src/cyclor/oi/stock/oi_line_questions.h"
#include "src/cyclor/oi/stock/oi_stock_effects.h"
#include "src/stock/queues/allocation_enquiry.h"
#include "src/stock/queues/queue_allocation.h"
#include "src/stock/rows/stock_key.h"
#include "tools/order_stock_fixture.h"
#include "tools/test_rows.h"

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

TEST(BatchAllocation, F9AllocatesTheRestAndTheScreenShowsTheBatches) {
  // F9 to choose now, F9 allocates the rest, F1 leaves.
  Company company(order_stock::company_text("FIFO"), "batch-allocate", "<F9>\n<F9>\n<F1>\n");
  allocate_by_hand(company);
  EXPECT_DOUBLE_EQ(OrderLineAllocatedQty(kReference), 10);
  EXPECT_DOUBLE_EQ(company.free_of("000001"), 0);
  EXPECT_DOUBLE_EQ(company.free_of("000002"), 6);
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
  EXPECT_DOUBLE_EQ(company.free_of("000001"), 6);
  EXPECT_DOUBLE_EQ(company.free_of("000002"), 10);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("allocated in full"), std::string::npos);
  EXPECT_NE(capture.find("holds no allocation"), std::string::npos);
}

// A line cut below its allocation gives back what its allocation rows hold
// beyond it: rows that cannot be read would give back a part, so the order's
// document fails instead.
TEST(BatchAllocation, UnreadAllocationRowsFailTheDocument) {
  Company company(order_stock::company_text("FIFO"), "batch-rows-unread");
  Order o(company.stock_handle, order_mode::load_orders, "FIFO");
  o.quantities(2, 2);
  o.lock_stock();
  o.stock.row.batch_flag[0] = 'B';
  ASSERT_TRUE(fixture::remove_table(company.file("st/stalloc.m")));
  ASSERT_EQ(dbi_beginx(), 0);
  oi_batch_allocate(&o.line.line, &o.stock, "000101", company.stock_handle, 0, 0, 0, 5, o.stock.key, o.stock.key,
                    "20/12/26");
  EXPECT_NE(dbi_failedx(), nullptr);
  dbi_abortx();
}

TEST(BatchAllocation, LeavingTheKeyPromptAllocatesNothing) {
  Company company(order_stock::company_text("FIFO"), "batch-later", "<F1>\n");
  allocate_by_hand(company);
  EXPECT_DOUBLE_EQ(OrderLineAllocatedQty(kReference), 0);
}

}  // namespace

namespace {

// Allocation rows of two lines of the order, each of another product.
void two_product_order(Company& company) {
  stock_rec gadget{};
  set_stock_key(gadget, "01", "GADGET");
  gadget.qty_decimals[0] = '0';
  std::snprintf(gadget.unit, sizeof gadget.unit, "BOX");
  company.write_row("st/stock.m", &gadget, sizeof gadget);
  const struct {
    const char* stock_key;
    const char* line_key;
    double quantity, unit_cost;
  } rows[] = {{"01WIDGET", "000101       1", 3.5, 5.25}, {"01GADGET", "000101       2", 2, 7.5}};
  for (const auto& r : rows) {
    stque_rec queue{};
    std::snprintf(queue.queue_key, sizeof queue.queue_key, "%-22.22s%-6.6s", r.stock_key, "000001");
    std::snprintf(queue.batch, sizeof queue.batch, "B-%.6s", r.stock_key + 2);
    queue.qty_remaining = 10;
    queue.qty_free = 10 - r.quantity;
    queue.unit_cost = r.unit_cost;
    company.write_row("st/stque.m", &queue, sizeof queue);
    stalloc_rec allocation{};
    std::snprintf(allocation.queue_key, 44, "%-28.28sS%-14.14s", queue.queue_key, r.line_key);
    allocation.qty_allocated = r.quantity;
    company.write_row("st/stalloc.m", &allocation, sizeof allocation);
  }
}

TEST(AllocationEnquiryScreen, WholeOrderPagesAndBanks) {
  // F7 on the first page, then the cost details, then leave.
  Company company(order_stock::company_text("FIFO"), "enquiry-order", "<F7>\n<ENTER>\n<RIGHT>\n<F1>\n");
  two_product_order(company);
  AllocationEnquiry("000101", allocation_enquiry_mode::allocated, nullptr, nullptr);
  EXPECT_EQ(*Getgotkey(), fkey::abandon);
  const std::string capture = company.capture();
  const std::string first = capture.substr(0, capture.find("--- wait 2"));
  // Each row with its own product and quantity decimals, and its batch.
  EXPECT_NE(first.find("WIDGET"), std::string::npos) << first;
  EXPECT_NE(first.find("3.50"), std::string::npos) << first;
  EXPECT_NE(first.find("B-WIDGET"), std::string::npos) << first;
  EXPECT_NE(first.find("GADGET               2 "), std::string::npos) << first;
  EXPECT_NE(capture.find("This is the first page"), std::string::npos);
  // The other bank shows the same rows with their unit costs.
  const std::string costs = capture.substr(capture.rfind("--- wait"));
  EXPECT_NE(costs.find("5.25"), std::string::npos) << costs;
  EXPECT_NE(costs.find("7.50"), std::string::npos) << costs;
  EXPECT_NE(costs.find("BOX"), std::string::npos) << costs;
}

TEST(AllocationEnquiryScreen, LineScopeShowsOnlyTheLineAndEndsWithItsKeys) {
  Company company(order_stock::company_text("FIFO"), "enquiry-line", "<F8>\n");
  two_product_order(company);
  const stock_rec widget = company.stored();
  AllocationEnquiry("000101", allocation_enquiry_mode::allocated, "   1", &widget);
  EXPECT_EQ(*Getgotkey(), fkey::f8);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("3.50"), std::string::npos) << capture;
  EXPECT_EQ(capture.find("B-GADGET"), std::string::npos) << capture;
}

}  // namespace

namespace {

// One line holding two queue records: both on the page, F7 there says it is
// the first page, F1 ends the enquiry with its key.
TEST(AllocationEnquiryScreen, ALinesRowsOnOnePageAndF7OnTheFirst) {
  Company company(order_stock::company_text("FIFO"), "enquiry-line-rows", "<F7>\n<ENTER>\n<F1>\n");
  const struct {
    const char* seq;
    const char* batch;
    double quantity;
  } rows[] = {{"000001", "LOT-A", 1.25}, {"000002", "LOT-B", 4.75}};
  for (const auto& r : rows) {
    stque_rec queue{};
    std::snprintf(queue.queue_key, sizeof queue.queue_key, "%-22.22s%-6.6s", "01WIDGET", r.seq);
    std::snprintf(queue.batch, sizeof queue.batch, "%s", r.batch);
    queue.qty_remaining = 10;
    company.write_row("st/stque.m", &queue, sizeof queue);
    stalloc_rec allocation{};
    std::snprintf(allocation.queue_key, 44, "%-28.28sS%-14.14s", queue.queue_key, "ORD0000001   1");
    allocation.qty_allocated = r.quantity;
    company.write_row("st/stalloc.m", &allocation, sizeof allocation);
  }
  const stock_rec widget = company.stored();
  AllocationEnquiry("ORD0000001", allocation_enquiry_mode::allocated, "   1", &widget);
  EXPECT_EQ(*Getgotkey(), fkey::abandon);
  const std::string capture = company.capture();
  const std::string page = capture.substr(0, capture.find("--- wait 2"));
  for (const char* shown : {"LOT-A", "1.25", "LOT-B", "4.75"}) EXPECT_NE(page.find(shown), std::string::npos) << page;
  EXPECT_NE(capture.find("This is the first page"), std::string::npos) << capture;
  const std::string again = capture.substr(capture.rfind("--- wait"));
  EXPECT_NE(again.find("LOT-B"), std::string::npos) << again;
}

}  // namespace

// What a row's answers keep beside them (the batch allocation screen's plan)
// lasts only as long as the answers: the row going back to the operator or
// ending drops it.
TEST(LineQuestions, WhatAnAnswerKeepsIsDroppedWithTheRowsAnswers) {
  const std::string name = "list_balloc SORD1         1";
  {
    const line_question_scope row;
    line_question_keep(name, std::string("plan"));
    const std::any* kept = line_question_kept(name);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(std::any_cast<std::string>(*kept), "plan");
    line_question_answers_forget();
    EXPECT_EQ(line_question_kept(name), nullptr) << "dropped when the row goes back to the operator";
    line_question_keep(name, std::string("again"));
  }
  const line_question_scope next_row;
  EXPECT_EQ(line_question_kept(name), nullptr) << "dropped when the row ended";
}
