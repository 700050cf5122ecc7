// Reprinting a picking list: what is printed by the options, the layout the
// list's own rows call for, the run log, and a list that has gone.
#include "src/despatch/picking/pick_reprint.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "src/despatch/tests/picking_orders.h"
#include "src/despatch/tests/picking_print.h"

namespace {

using namespace picking_fixture;

// A reprint of list 000042 as the pass runs it, the notes handed to a
// printer that only counts them.
int reprint(pick_run& run, char print_list, char print_despatch) {
  int notes = 0;
  run.despatch_notes = [&](despatch_note_request&) { return ++notes; };
  run.action = 'r';
  run.print_list = print_list;
  run.print_despatch = print_despatch;
  run.show_batches = 'x';
  run.gosub.call("do_reprint", [&] { do_reprint(run); });
  return notes;
}

size_t spool_files(const PickingRunCompany& company) {
  const std::string dir = company.path() + "/spool";
  if (!std::filesystem::exists(dir)) return 0;
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) count += entry.is_regular_file() ? 1 : 0;
  return count;
}

size_t count_of(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(PickReprint, TheOptionsSayWhatIsPrintedAndBothEndsAreLogged) {
  const struct {
    char print_list, print_despatch;
    bool list;
    int notes;
  } cases[] = {{'n', 'n', false, 0}, {'N', 'Y', false, 1}, {'d', 'y', true, 1}, {'s', 'n', true, 0}};
  for (const auto& c : cases) {
    const PickingRunCompany company(orders_f(), "pick_reprint");
    pick_run run;
    start_list(run);
    write_rows(run, {print_row("  ", "B1", "P1", 0, "0000100", 1, 6)});
    EXPECT_EQ(reprint(run, c.print_list, c.print_despatch), c.notes) << c.print_list << c.print_despatch;
    EXPECT_EQ(spool_files(company), c.list ? 1u : 0u) << c.print_list << c.print_despatch;
    if (c.list) {
      EXPECT_NE(spool_text(run.print.spool_no).find(fmsg("op_plreprint", nullptr)), std::string::npos);
    }
    EXPECT_EQ(count_of(system_log(), fmsg("so_list_reprint", nullptr)), 2u) << system_log();
  }
}

TEST(PickReprint, AListWithBatchesIsReprintedInTheBatchLayout) {
  const PickingRunCompany company(orders_f(), "pick_reprint_batches");
  pick_run run;
  start_list(run);
  oppick_rec row = print_row("  ", "B1", "P1", 0, "0000100", 1, 6);
  std::snprintf(row.queue_seq, sizeof row.queue_seq, "000001");
  write_rows(run, {row});
  reprint(run, 'd', 'n');
  EXPECT_EQ(run.show_batches, 'y');
  EXPECT_GE(run.stque_handle, 0);
  EXPECT_NE(spool_text(run.print.spool_no).find("Picking list batches"), std::string::npos);
}

// A list deleted by another user after it was chosen: nothing is printed,
// and the reprint's start in the system log still has its end.
TEST(PickReprint, AListThatHasGonePrintsNothingAndLogsBothEnds) {
  PickingRunCompany company(orders_f(), "pick_reprint_gone");
  company.script("<ENTER>\n");
  pick_run run;
  start_list(run);
  EXPECT_EQ(reprint(run, 'd', 'y'), 0);
  EXPECT_EQ(spool_files(company), 0u);
  EXPECT_NE(company.capture().find("Picking list 000042 has no rows"), std::string::npos);
  EXPECT_EQ(count_of(system_log(), fmsg("so_list_reprint", nullptr)), 2u) << system_log();
}

// A list table that fails is not taken for a list that has gone: the
// reprint stops unprinted, its end not logged.
TEST(PickReprint, AnUnreadableListIsNotReprinted) {
  PickingRunCompany company(orders_f(), "pick_reprint_unreadable");
  company.script("<ENTER>\n");
  pick_run run;
  start_list(run);
  write_rows(run, {print_row("  ", "B1", "P1", 0, "0000100", 1, 6)});
  ASSERT_GE(dbi_close(run.oppick_handle, 0), 0);
  EXPECT_EQ(reprint(run, 'd', 'y'), 0);
  EXPECT_EQ(spool_files(company), 0u);
  EXPECT_EQ(count_of(system_log(), fmsg("so_list_reprint", nullptr)), 1u) << system_log();
}

TEST(PickReprint, TheOptionsAreNotAskedWhenTheNumberIsAbandoned) {
  PickingRunCompany company("", "pick_reprint_ask");
  company.script("<F1>\n");
  pick_run run;
  start_list(run);
  run.action = 'r';
  run.gosub.call("get_reprint", [&] { get_reprint(run); });
  EXPECT_EQ(*Getfnkey(), fkey::abandon);
  EXPECT_EQ(company.capture().find("Print the list"), std::string::npos);

  write_rows(run, {print_row("  ", "B1", "P1", 0, "0000100", 1, 6)});
  company.script("000042<F9>\nd\n<ENTER>\n<ENTER>\nn<F9>\n");
  run.gosub.call("get_reprint", [&] { get_reprint(run); });
  EXPECT_EQ(*Getfnkey(), fkey::accept);
  EXPECT_EQ(run.print_list, 'd');
}

}  // namespace
