// The stock questions a list's creation meets while it allocates wait with
// its transaction rolled back: another user can take the rows meanwhile,
// and the creation run again with the answer writes the list of one pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "src/despatch/picking/create/pick_create_run.h"
#include "src/despatch/picking/pick_queue.h"
#include "src/despatch/picking/pick_transaction.h"
#include "src/despatch/tests/picking_orders.h"
#include "src/stock/queues/project_reservations.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_key.h"
#include "tools/child_at_terminal.h"
#include "tools/read_when_free.h"
#include "tools/test_rows.h"

namespace {

using namespace picking_fixture;

const std::string pick_f1 = "\033OP", pick_f9 = "\033[20~";

std::string pick_queue_key(const char* product) { return stock_allocation_key("W1", product, "000001", "").substr(0, 28); }

std::string pick_queue_row(const char* product) {
  return "row\n  0 \"" + pick_queue_key(product) + "\"\n  180 10.0\n  188 10.0\n";
}

// Order 0000100: line 1 of 4 P2 for no project, then line 2 of 6 P1 for
// project PRJ1, which holds 2 of P1's only batch reserved; each product has
// one batch of 10, all free. Nothing is allocated yet.
std::string pick_project_orders() {
  return "system PR_INSTAL \"YES\"\n"
         "table ophead.m\n" +
         header_text("0000100", "5") + "table opdet.m\n" + line_text("0000100", 1, "P", "W1", "P2", "B2", 4) +
         line_text("0000100", 2, "P", "W1", "P1", "B1", 6) +
         "table opdetpr.m\nrow\n  line_key \"0000100      2\"\n  project_code \"PRJ1\"\n"
         "table stock.m\nrow\n  0 \"W1P1\"\n  332 \"EA\"\n  602 \"B\"\nrow\n  0 \"W1P2\"\n  332 \"EA\"\n  602 \"B\"\n"
         "table stque.m\n" +
         pick_queue_row("P1") + pick_queue_row("P2") + "table stresrv.m\nrow\n  queue_key \"" + pick_queue_key("P1") +
         "\"\n  project_code \"PRJ1\"\n  reserved_qty 2.0\n"
         "table stockrv.m\nrow\n  0 \"W1P1\"\n  24 2.0\n"
         "table strsvaud.m\n";
}

// In the child: list 000042 created for the order with its batches in the
// mode (one chosen order, the order range, a batch of the one order), as the
// action menu runs a create; 20 when committed with the order's two rows,
// 10 when not.
int pick_list_created(char mode) {
  pick_run run;
  start_list(run, mode);
  run.show_batches = 'y';
  open_queue(run);
  run.action = 'c';
  run.print_list = run.print_despatch = 'n';
  choose_order(run, "0000100");
  run.start_order = run.end_order = "0000100";
  run.batch_rows = 1;
  std::snprintf(run.batch_orders[1], sizeof run.batch_orders[1], "%s", "0000100");
  if (!pick_begin(run)) return 10;
  run.gosub.call("do_create", [&] { do_create(run); });
  return pick_end(run) && run.row_count == 2 ? 20 : 10;
}

double pick_allocated_on(const PickingRunCompany& company, const char* product) {
  double total = 0;
  for (const stalloc_rec& row : fixture::rows_of<stalloc_rec>(company.file("st/stalloc.m")))
    if (std::string(row.queue_key, 28) == pick_queue_key(product)) total += row.qty_allocated;
  return total;
}

}  // namespace

// "use_res_first" for P1 waits after P2 was allocated and its row written,
// with all of it rolled back: another user takes P2's batch meanwhile and
// finds it whole. F9 takes P1's 2 reserved first, F1 takes all 6 free. The
// list then holds one row for each line, numbered from the list's start, and
// each batch is allocated once; alike for a chosen order, an order range
// (an order's transaction of its own) and a batch of orders.
TEST(PickStockQuestions, TheReservationQuestionWaitsWithTheListRolledBack) {
  struct Case {
    const char* name;
    char mode;
    std::string key;
    double p1_free, reserved_left;
  };
  const Case cases[] = {{"one_F9", 'i', pick_f9, 6, 0},
                        {"one_F1", 'i', pick_f1, 4, 2},
                        {"range_F9", 'r', pick_f9, 6, 0},
                        {"batch_F1", 'b', pick_f1, 4, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PickingRunCompany company(pick_project_orders(), std::string("pick_res_first_") + c.name, {"DA0558"});
    fixture::ChildAtTerminal child([&] { return pick_list_created(c.mode); });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.shows("reserved stock first"));
    stque_rec meanwhile{};
    EXPECT_GE(fixture::read_locked_when_free(company.file("st/stque.m"), pick_queue_key("P2").c_str(), meanwhile), 0)
        << "P2's batch is free while the question waits";
    EXPECT_DOUBLE_EQ(meanwhile.qty_free, 10) << "nothing allocated stands while the question waits";
    EXPECT_TRUE(pick_rows(company).empty()) << "no row stands while the question waits";
    child.type(c.key);
    EXPECT_FALSE(child.shows("reserved stock first")) << "asked again";
    EXPECT_EQ(child.exit_code(), 20);

    const std::vector<oppick_rec> rows = pick_rows(company);
    std::vector<std::string> sequences;
    for (const oppick_rec& row : rows) sequences.emplace_back(row.seqno, 4);
    std::sort(sequences.begin(), sequences.end());
    EXPECT_EQ(sequences, (std::vector<std::string>{"0000", "0001"}));
    EXPECT_DOUBLE_EQ(pick_allocated_on(company, "P2"), 4);
    EXPECT_DOUBLE_EQ(pick_allocated_on(company, "P1"), 6);
    const std::vector<stque_rec> queue = fixture::rows_of<stque_rec>(company.file("st/stque.m"));
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_DOUBLE_EQ(queue[0].qty_free, c.p1_free);
    EXPECT_DOUBLE_EQ(queue[1].qty_free, 6);
    double reserved = 0;
    for (const stresrv_rec& row : fixture::rows_of<stresrv_rec>(company.file("st/stresrv.m")))
      reserved += row.reserved_qty;
    EXPECT_DOUBLE_EQ(reserved, c.reserved_left);
    EXPECT_EQ(list_of(headers(company)[0]), "000042");
  }
}
