// The stock questions an order's allocation meets while despatch by pick
// list makes it ready wait with the order's transaction rolled back:
// another user can take its rows meanwhile, and the order made ready with
// the answers is allocated once; one the answers leave short stays as it was.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/run/appstate.h"

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/despatch/pick_by_list/pick_order_despatch.h"
#include "src/despatch/picking/pick_row.h"
#include "src/despatch/tests/pick_by_list_company.h"
#include "src/stock/queues/project_reservations.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"
#include "tools/child_at_terminal.h"
#include "tools/read_when_free.h"
#include "tools/test_rows.h"

namespace {

using pick_by_list_fixture::PickByListCompany;

const std::string pbl_f1 = "\033OP", pbl_f9 = "\033[20~", pbl_enter = "\r";

// Order 200 of the base company for project PRJ1, its line picked 7 (a
// further row of 3) against 6 allocated, with the project's reservation
// rows and the queue row's free quantity given.
std::string pbl_project_rows(const std::string& reservations, const char* free_qty) {
  const std::string queue_key = stock_allocation_key("01", "P1", "000001", "").substr(0, 28);
  std::string rows = "system PR_INSTAL \"YES\"\ntable opdetpr.m\nrow\n  line_key \"0000000200   1\"\n"
                     "  project_code \"PRJ1\"\ntable stresrv.m\n" +
                     reservations + "table stockrv.m\nrow\n  0 \"01P1\"\n  24 3.0\ntable strsvaud.m\n" + pick_by_list_fixture::base_rows() +
                     pick_by_list_fixture::pick_row("0000000200   1", "0002", 3, 0, "");
  const std::string base_free = "  188 4.0\n";
  rows.replace(rows.find(base_free), base_free.size(), std::string("  188 ") + free_qty + "\n");
  return rows;
}

std::string pbl_reservation(const char* project, double quantity) {
  return "row\n  queue_key \"" + stock_allocation_key("01", "P1", "000001", "").substr(0, 28) +
         "\"\n  project_code \"" + project + "\"\n  reserved_qty " + std::to_string(quantity) + "\n";
}

// In the child: the order made ready as the program does it; 20 and the
// result.
int pbl_order_made_ready() {
  setapp("op", "op_pick_by_list", 10);
  return 20 + pick_despatch_full("0000000200");
}

double pbl_reserved_total(const PickByListCompany& company) {
  double total = 0;
  for (const stresrv_rec& row : fixture::rows_of<stresrv_rec>(company.file("st/stresrv.m"))) total += row.reserved_qty;
  return total;
}

// While the child waits at the question: the stock row is free to another
// user and still allocates 6.
void pbl_stock_free_meanwhile(const PickByListCompany& company) {
  stock_rec meanwhile{};
  EXPECT_GE(fixture::read_locked_when_free(company.file("st/stock.m"), "01P1                  ", meanwhile), 0)
      << "the stock row is free while the question waits";
  EXPECT_DOUBLE_EQ(meanwhile.allocated_qty, 6) << "nothing allocated stands while the question waits";
}

// The order's line allocates the quantity, in one allocation row.
void pbl_expect_allocated(const PickByListCompany& company, double quantity) {
  opdet_rec line{};
  ASSERT_TRUE(fixture::read_row(company.file("op/opdet.m"), "0000000200   1", &line, sizeof line));
  EXPECT_DOUBLE_EQ(line.qty_allocated, quantity);
  const auto allocations = fixture::rows_of<stalloc_rec>(company.file("st/stalloc.m"));
  ASSERT_EQ(allocations.size(), 1u);
  EXPECT_DOUBLE_EQ(allocations[0].qty_allocated, quantity);
}

// The status of the order's header.
char pbl_header_status(const PickByListCompany& company) {
  ophead_rec header{};
  EXPECT_TRUE(fixture::read_row(company.file("op/ophead.m"), "0000000200", &header, sizeof header));
  return header.status[0];
}

}  // namespace

// "use_res_first" for the 1 the allocation lacks: F9 takes it from the
// project's reservation of 1 (the free 4 stay), F1 from the free quantity
// (the reservation stays). The order is ready, its line allocated 7 in one
// allocation row.
TEST(PickByListQuestions, TheReservationQuestionWaitsWithTheOrderRolledBack) {
  struct Case {
    const char* name;
    std::string key;
    double free_left, reserved_left;
  };
  for (const Case& c : {Case{"F9", pbl_f9, 4, 0}, Case{"F1", pbl_f1, 3, 1}}) {
    SCOPED_TRACE(c.name);
    const PickByListCompany company(pbl_project_rows(pbl_reservation("PRJ1", 1), "4.0"),
                                    std::string("pbl_res_first_") + c.name, {"DA0627", "DA0558"});
    fixture::ChildAtTerminal child(pbl_order_made_ready);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.shows("reserved stock first"));
    pbl_stock_free_meanwhile(company);
    child.type(c.key);
    EXPECT_FALSE(child.shows("reserved stock first")) << "asked again";
    EXPECT_EQ(child.exit_code(), 21);

    ASSERT_NO_FATAL_FAILURE(pbl_expect_allocated(company, 7));
    const auto queue = fixture::rows_of<stque_rec>(company.file("st/stque.m"));
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_DOUBLE_EQ(queue[0].qty_free, c.free_left);
    EXPECT_DOUBLE_EQ(pbl_reserved_total(company), c.reserved_left);
    EXPECT_EQ(pbl_header_status(company), '5');
  }
}

// Nothing is free and only PRJ2 holds reserved stock: F1 uses no
// reservation, and F1 at "ask_to_steal" declines PRJ2's. The allocation
// stays short, and the order is as it was: its line, allocation, queue,
// reservation, header and pick rows.
TEST(PickByListQuestions, ADeclinedTakeOverLeavesTheOrderAsItWas) {
  const PickByListCompany company(pbl_project_rows(pbl_reservation("PRJ2", 3), "0.0"), "pbl_steal_declined",
                                  {"DA0627", "DA0558"});
  fixture::ChildAtTerminal child(pbl_order_made_ready);
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.shows("reserved stock first"));
  child.type(pbl_f1);
  ASSERT_TRUE(child.shows("other projects have reserved"));
  pbl_stock_free_meanwhile(company);
  child.type(pbl_f1);
  // The refusals of the last run, told once its transaction is rolled back.
  ASSERT_TRUE(child.shows("Not enough stock could be allocated"));
  child.type(pbl_enter);
  ASSERT_TRUE(child.shows("could not be allocated"));
  child.type(pbl_enter);
  EXPECT_EQ(child.exit_code(), 20);

  ASSERT_NO_FATAL_FAILURE(pbl_expect_allocated(company, 6));
  EXPECT_DOUBLE_EQ(fixture::rows_of<stque_rec>(company.file("st/stque.m"))[0].qty_free, 0);
  EXPECT_DOUBLE_EQ(pbl_reserved_total(company), 3);
  EXPECT_EQ(pbl_header_status(company), '6');
  EXPECT_EQ(fixture::rows_of<oppick_rec>(company.file("op/oppick.m")).size(), 3u);
}
