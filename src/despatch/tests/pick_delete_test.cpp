// Deleting a picking list: the delete options, the rows erased, the order
// headers that name the list freed, and a list without rows.
#include "src/despatch/picking/pick_delete.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "src/despatch/picking/pick_reads.h"
#include "src/despatch/tests/picking_orders.h"
#include "src/despatch/tests/picking_print.h"
#include "tools/other_process.h"
#include "src/despatch/picking/pick_list_key.h"
#include "src/despatch/picking/pick_transaction.h"

namespace {

using namespace picking_fixture;

std::string orders_on_lists() {
  return "table ophead.m\n" + header_text("0000100", "5", "", "000042") + header_text("0000130", "5", "", "000007");
}

// The deletion as a pass runs it; true when its transaction committed.
bool delete_now(pick_run& run) {
  EXPECT_TRUE(pick_begin(run));
  run.gosub.call("delete_list", [&] { delete_list(run); });
  return pick_end(run);
}

TEST(PickDelete, TheListsRowsGoAndTheHeadersNamingItAreFreed) {
  const PickingRunCompany company(orders_on_lists(), "pick_delete_list");
  pick_run run;
  start_list(run);
  run.action = 'd';
  run.unallocate = 'n';
  oppick_rec other_list = print_row("  ", "B1", "P1", 0, "0000100", 1, 1);
  other_list.list_no[5] = '3';
  write_rows(run, {print_row("  ", "B1", "P1", 0, "0000100", 1, 6), print_row("  ", "B2", "P2", 1, "0000100", 2, 4),
                   print_row("  ", "B3", "P3", 2, "0000100", 3, 2), print_row("  ", "B4", "P4", 3, "0000130", 1, 1),
                   other_list});
  EXPECT_TRUE(delete_now(run));
  EXPECT_EQ(run.row_count, 4);
  EXPECT_EQ(*Getfnkey(), fkey::accept);
  const auto rows = pick_rows(company);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(std::string(rows[0].list_no, 6), "000043");
  const auto after = headers(company);
  EXPECT_EQ(list_of(after[0]), "");
  EXPECT_EQ(list_of(after[1]), "000007") << "a header naming another list keeps it";
}

// A header the list names, held by another user past the run's bound: the
// deletion is rolled back whole (every row and every header as it was) and
// the pass is counted failed; it was once asked for again and again.
TEST(PickDelete, AHeaderHeldTooLongLeavesTheWholeListAsItWas) {
  PickingRunCompany company(orders_on_lists(), "pick_delete_held_header");
  company.script("<ENTER>\n");  // "header_locked", told once the pass has ended
  const int result = fixture::with_row_held(
      [&] {
        static int handle = -1;
        handle = dbi_open(company.file("op/ophead.m").c_str(), 1, 0, 0);
        char key[11] = "0000130   ";
        ophead_rec held{};
        EXPECT_GE(dbi_read(handle, readmode::exact, key, 1, lockflag::lock, &held, sizeof held), 0);
      },
      [](char) {},
      [&] {
        setenv("CYCLOR_LOCKWAIT", "0.2", 1);
        pick_run run;
        start_list(run);
        run.action = 'd';
        run.unallocate = 'n';
        write_rows(run, {print_row("  ", "B1", "P1", 0, "0000100", 1, 6), print_row("  ", "B4", "P4", 1, "0000130", 1, 1)});
        const bool committed = delete_now(run);
        return !committed && run.passes_failed == 1 && pick_rows(company).size() == 2 &&
                       list_of(headers(company)[0]) == "000042"
                   ? 0
                   : 1;
      });
  EXPECT_EQ(result, 0);
}

// A header the list names, held by another user a moment: the deletion
// waits for it and goes on; the operator is told the order was in use once
// the pass has ended, never while its transaction holds the list's rows.
TEST(PickDelete, AHeaderHeldAMomentIsToldOnceThePassHasEnded) {
  PickingRunCompany company(orders_on_lists(), "pick_delete_header_moment");
  company.script("<ENTER>\n");
  pick_run run;
  start_list(run);
  run.action = 'd';
  run.unallocate = 'n';
  write_rows(run, {print_row("  ", "B4", "P4", 0, "0000130", 1, 1)});
  const std::string told = fmsg("header_locked", "0000130   ", nullptr);
  fixture::while_row_held_for(company.file("op/ophead.m"), "0000130   ", 200, [&] {
    ASSERT_TRUE(pick_begin(run));
    run.gosub.call("delete_list", [&] { delete_list(run); });
    EXPECT_EQ(company.capture().find(told), std::string::npos) << "not told inside the transaction";
    EXPECT_TRUE(pick_end(run));
  });
  EXPECT_EQ(run.row_count, 1);
  EXPECT_TRUE(pick_rows(company).empty());
  const std::string screen = company.capture();
  ASSERT_NE(screen.find(told), std::string::npos) << screen;
  EXPECT_EQ(screen.find(told, screen.find(told) + 1), std::string::npos) << "told once for the wait";
}

// A creation that reuses the number of a list (F5 on the duplicate pop-up)
// deletes the old list whole or not at all: with a header it names held
// past the run's bound, every row stays and the number is asked again.
TEST(PickDelete, AListReplacedByACreationGoesWholeOrNotAtAll) {
  PickingRunCompany company(orders_on_lists(), "pick_replace_held_header");
  company.script("<F5>\n<ENTER>\n");
  const int result = fixture::with_row_held(
      [&] {
        static int handle = -1;
        handle = dbi_open(company.file("op/ophead.m").c_str(), 1, 0, 0);
        char key[11] = "0000130   ";
        ophead_rec held{};
        EXPECT_GE(dbi_read(handle, readmode::exact, key, 1, lockflag::lock, &held, sizeof held), 0);
      },
      [](char) {},
      [&] {
        setenv("CYCLOR_LOCKWAIT", "0.2", 1);
        pick_run run;
        start_list(run);
        run.action = 'c';
        write_rows(run, {print_row("  ", "B1", "P1", 0, "0000100", 1, 6), print_row("  ", "B4", "P4", 1, "0000130", 1, 1)});
        run.gosub.call("val_new_list", [&] { val_new_list(run); });
        const std::size_t rows = pick_rows(company).size();
        const std::string list = list_of(headers(company)[0]);
        if (rows != 2) std::fprintf(stderr, "rows left: %zu\n", rows);
        if (list != "000042") std::fprintf(stderr, "first header's list: '%s'\n", list.c_str());
        return rows == 2 && list == "000042" && *Getfnkey() == fkey::f6 ? 0 : 1;
      });
  EXPECT_EQ(result, 0);
}

TEST(PickDelete, AListWithoutRowsErasesNothing) {
  const PickingRunCompany company(orders_on_lists(), "pick_delete_empty");
  pick_run run;
  start_list(run);
  run.action = 'd';
  EXPECT_TRUE(delete_now(run));
  EXPECT_EQ(run.row_count, 0);
  EXPECT_EQ(list_of(headers(company)[0]), "000042");
}

TEST(PickDelete, AnIndividualCreateTakesItsHeldOrderBackAfterTheDelete) {
  const PickingRunCompany company(orders_on_lists(), "pick_delete_held");
  pick_run run;
  start_list(run, 'i');
  run.action = 'c';
  run.unallocate = 'n';
  write_rows(run, {print_row("  ", "B1", "P1", 0, "0000100", 1, 6)});
  ASSERT_TRUE(pick_begin(run));
  ASSERT_GE(pick_read_header(run, readmode::exact, "0000130   ", 1), 0);
  run.gosub.call("delete_list", [&] { delete_list(run); });
  EXPECT_EQ(*Getfnkey(), fkey::accept);
  EXPECT_STREQ(run.held_order_no, "0000130   ");
  EXPECT_EQ(std::string(run.header_row.order_no, 7), "0000130") << "the held order is read again";
  EXPECT_EQ(list_of(run.header_row), "000007");
  EXPECT_TRUE(pick_end(run));
  EXPECT_EQ(list_of(headers(company)[0]), "");
}

TEST(PickDelete, TheOptionIsAskedOnlyOfListsWithBatches) {
  const struct {
    char show_batches;
    const char* keys;
    char unallocate;
    int key;
  } cases[] = {{'n', "", 'n', fkey::accept},
               {'y', "x<F9>\n<ENTER>\nn<F9>\n", 'n', fkey::accept},
               {'Y', "y<F9>\n", 'y', fkey::accept},
               {'y', "<F1>\n", 'q', fkey::abandon}};
  for (const auto& c : cases) {
    PickingRunCompany company("", "pick_delete_options");
    company.script(c.keys);
    pick_run run;
    start_list(run);
    run.show_batches = c.show_batches;
    run.unallocate = 'q';
    run.gosub.call("del_set", [&] { del_set(run); });
    EXPECT_EQ(run.unallocate, c.unallocate) << c.keys;
    EXPECT_EQ(*Getfnkey(), c.key) << c.keys;
  }
}

// The delete option starts empty in a run: F9 on it at once is refused with
// "bad_unall" and the answer asked again, rather than taken as "n".
TEST(PickDelete, TheOptionStartsEmpty) {
  PickingRunCompany company("", "pick_delete_option_empty");
  company.script("<F9>\n<ENTER>\ny<F9>\n");
  pick_run run;
  start_list(run);
  run.show_batches = 'y';
  run.gosub.call("del_set", [&] { del_set(run); });
  EXPECT_EQ(run.unallocate, 'y');
  EXPECT_EQ(*Getfnkey(), fkey::accept);
  EXPECT_NE(company.capture().find(fmsg("bad_unall", nullptr)), std::string::npos) << company.capture();
}

}  // namespace
