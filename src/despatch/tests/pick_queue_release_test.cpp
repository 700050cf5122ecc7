// The picking lists and the cost queues: the release of a row's allocation,
// whether a list holds batches, and the queue tables opened on demand.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "src/despatch/picking/pick_queue.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/tests/picking_fixture.h"
#include "tools/other_process.h"

namespace {

using picking_fixture::PickingCompany;

constexpr const char* kQueueKey = "W1PROD1               000001";
constexpr const char* kReference = "SSO1          1";

// Queue row 000001 of W1/PROD1 with the free quantity, 5 of it allocated to
// line SO1/1, and the run at the list row of that line for the queue
// sequence given: what a release starts from.
pick_run& row_to_release(PickingCompany& company, double free_qty, const char* queue_seq) {
  company.queue(kQueueKey, "B-01", 10.0, free_qty);
  company.allocation(kQueueKey, kReference, 5.0);
  company.open_queue_tables();
  pick_run& run = company.run();
  pick_row_key(run.pick_row, "000001", "W1", "B-01", "PROD1", 0);
  std::snprintf(run.pick_row.stock_wh, sizeof run.pick_row.stock_wh, "W1");
  std::snprintf(run.pick_row.queue_seq, sizeof run.pick_row.queue_seq, "%s", queue_seq);
  run.alloc_ref = kReference;
  return run;
}

void release(PickingCompany& company, double free_qty, double expected_free) {
  pick_run& run = row_to_release(company, free_qty, "000001");
  clear_alloc(run);
  EXPECT_TRUE(company.stock().rows<stalloc_rec>("stalloc.m").empty());
  const auto queue = company.stock().rows<stque_rec>("stque.m");
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_DOUBLE_EQ(queue[0].qty_free, expected_free);
}

TEST(PickQueueRelease, FreeQuantityGrowsButNeverBeyondTheRemaining) {
  {
    PickingCompany company("pick_release_capped");
    release(company, 8.0, 10.0);
  }
  {
    PickingCompany company("pick_release_added");
    release(company, 3.0, 8.0);
  }
}

TEST(PickQueueRelease, RowWithoutBatchOrBackOrderRowReleasesNothing) {
  for (const char* queue_seq : {"", " "}) {
    PickingCompany company("pick_release_none");
    pick_run& run = row_to_release(company, 5.0, queue_seq);
    clear_alloc(run);
    EXPECT_EQ(company.stock().rows<stalloc_rec>("stalloc.m").size(), 1u) << '"' << queue_seq << '"';
  }
}

// An allocation another user holds past the run's bound, or an allocation
// table that fails, refuses the pass: the reservation is not left behind a
// row the deletion erases.
TEST(PickQueueRelease, AHeldOrUnreadableAllocationRefusesThePass) {
  for (const bool held : {true, false}) {
    PickingCompany company("pick_release_refused");
    pick_run& run = row_to_release(company, 5.0, "000001");
    const auto release_in_pass = [&] {
      ASSERT_GE(dbi_beginx(), 0);
      clear_alloc(run);
      EXPECT_NE(dbi_failedx(), nullptr) << (held ? "held" : "unreadable");
      EXPECT_LT(dbi_commitx(), 0);
    };
    if (held) {
      setenv("CYCLOR_LOCKWAIT", "0.2", 1);
      fixture::while_row_held_elsewhere(company.stock().stock_path("stalloc.m"),
                                        std::string(kQueueKey) + kReference, release_in_pass);
      unsetenv("CYCLOR_LOCKWAIT");
    } else {
      ASSERT_GE(dbi_close(run.stalloc_handle, 0), 0);
      release_in_pass();
    }
    EXPECT_EQ(company.stock().rows<stalloc_rec>("stalloc.m").size(), 1u);
    EXPECT_DOUBLE_EQ(company.stock().rows<stque_rec>("stque.m")[0].qty_free, 5.0);
  }
}

TEST(PickQueueRelease, ListHoldsBatchesWhenItsFirstStockRowNamesOne) {
  struct Case {
    const char* name;
    void (*rows)(PickingCompany&);
    char expected;
  };
  const Case cases[] = {
      {"services only",
       [](PickingCompany& c) {
         c.pick_row("000007", "SERV1", 0, "", -1.0);
         c.pick_row("000007", "SERV2", 1, "", -1.0);
       },
       'n'},
      {"first stock row with a batch",
       [](PickingCompany& c) {
         c.pick_row("000007", "SERV1", 0, "", -1.0);
         c.pick_row("000007", "X1", 1, "000001", 0.0);
       },
       'y'},
      {"ordinary line first, batch later",
       [](PickingCompany& c) {
         c.line("SO1", 1, "P", "W1", "X1", "", 1.0);
         c.pick_row("000007", "X1", 0, "", 0.0);
         c.pick_row("000007", "X2", 1, "000001", 0.0);
       },
       'n'},
      {"bundle line first, batch later",
       [](PickingCompany& c) {
         c.line("SO1", 1, "B", "W1", "X1", "", 1.0);
         c.pick_row("000007", "X1", 0, "", 0.0);
         c.pick_row("000007", "X2", 1, "000001", 0.0);
       },
       'y'},
      {"back-order rows only",
       [](PickingCompany& c) {
         c.pick_row("000007", "X1", 0, " ", 0.0, "SO1          1", 2.0);
         c.pick_row("000007", "X2", 1, " ", 0.0, "SO1          1", 2.0);
         c.pick_row("000008", "X3", 0, "000001", 0.0);
       },
       'n'},
  };
  for (const Case& c : cases) {
    PickingCompany company("pick_showbats");
    c.rows(company);
    pick_run& run = company.run();
    run.back_orders_on = true;
    run.list_no = "000007";
    set_showbats(run);
    EXPECT_EQ(run.show_batches, c.expected) << c.name;
    EXPECT_GE(run.status, 0) << c.name;
  }
}

TEST(PickQueueRelease, ListWithoutRowsHasGone) {
  PickingCompany company("pick_showbats_gone");
  company.pick_row("000008", "X1", 0, "000001", 0.0);
  company.answer_popups();
  pick_run& run = company.run();
  run.list_no = "000007";
  set_showbats(run);
  EXPECT_NE(company.capture().find("Picking list 000007 has no rows"), std::string::npos) << company.capture();
  EXPECT_TRUE(run.list_no.empty());
  EXPECT_EQ(*Getfnkey(), fkey::abandon);
  EXPECT_LT(run.status, 0);
}

// A list or line table that fails is not taken for a list that has gone or
// a line that is missing: the operator is told, the list number is kept and
// nothing is decided.
TEST(PickQueueRelease, AnUnreadableTableDecidesNothing) {
  const struct {
    bool list_table;  // else the order-line table fails
    const char* told;
  } cases[] = {{true, "Picking list 000007 cannot be read"}, {false, "The order's lines cannot be read"}};
  for (const auto& c : cases) {
    PickingCompany company("pick_showbats_unreadable");
    company.line("SO1", 1, "P", "W1", "X1", "", 1.0);
    company.pick_row("000007", "X1", 0, "", 0.0);
    company.answer_popups();
    pick_run& run = company.run();
    run.list_no = "000007";
    run.show_batches = 'x';
    ASSERT_GE(dbi_close(c.list_table ? run.oppick_handle : run.opdet_handle, 0), 0);
    set_showbats(run);
    const std::string capture = company.capture();
    EXPECT_NE(capture.find(c.told), std::string::npos) << capture;
    EXPECT_EQ(capture.find("has no rows"), std::string::npos) << capture;
    EXPECT_EQ(run.list_no, "000007") << c.told;
    EXPECT_EQ(run.show_batches, 'x') << c.told;
    EXPECT_EQ(*Getfnkey(), fkey::abandon) << c.told;
    EXPECT_LT(run.status, 0) << c.told;
  }
}

TEST(PickQueueRelease, QueueTablesCloseWhenBatchesAreNotShown) {
  PickingCompany company("pick_open_queue");
  company.open_queue_tables();
  pick_run& run = company.run();
  run.show_batches = 'n';
  jump_open_queue(run);
  EXPECT_EQ(run.stque_handle, -1);
  EXPECT_EQ(run.stalloc_handle, -1);
  EXPECT_GE(run.status, 0);
}

}  // namespace
