// Picking-list numbers: the number series, the list-number form with its new
// number, browse and the tests of a number for a new and an existing list,
// and an order's list taken up again.
#include "src/despatch/picking/pick_list_number.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "src/datafile/access/file_open.h"
#include "src/despatch/picking/pick_list_key.h"
#include "src/despatch/tests/picking_orders.h"
#include "src/despatch/tests/picking_print.h"
#include "tools/other_process.h"

namespace {

using namespace picking_fixture;

// Opens the system table through a handle of its own, so a test compares the stored series and not
// a value the run may still hold in memory. A negative read status becomes "(missing)", which
// equals no number a test expects.
std::string series_value() {
  int handle = -1;
  AOpen(sysdir_path(), nullptr, 0, &handle, 0, 0);
  char value[32] = "";
  const int status = t_rdsys(handle, "OPLASTPNO", value, 0, 1);
  dbi_close(handle, 0);
  return status < 0 ? "(missing)" : value;
}

std::string series_row(const char* value) { return std::string("system OPLASTPNO \"") + value + "\"\n"; }

// A row of the list with the sequence (letter form above 9999).
oppick_rec list_row(const char* list, const char* product, int sequence) {
  oppick_rec row = print_row("  ", "B1", product, sequence, "0000100", 1, 1);
  // The six characters go over the list number that print_row set. memcpy adds no terminator, so
  // the key field that follows directly after list_no keeps its first character; the list argument
  // must therefore have at least six characters.
  std::memcpy(row.list_no, list, 6);
  return row;
}

void issue(pick_run& run) { run.gosub.call("gen_list_key", [&] { gen_list_key(run); }); }

// get_list takes the action letter from the run, so it has to be set before the call. The outcome
// comes back in the function key and in run.list_no.
void ask_list(pick_run& run, char action) {
  run.action = action;
  run.gosub.call("get_list", [&] { get_list(run); });
}

// The next number is the stored one plus one, passing over numbers that already have rows. 999999
// wraps to 000001 and not to 000000, and goes on to 000002 when 000001 is taken. A stored text
// that is no number counts as zero, so ABC gives 000001. With 000124 and 000125 in use, 000123
// leads to 000126.
TEST(PickListNumber, TheSeriesGivesTheNextFreeNumber) {
  const struct {
    const char* stored;
    std::vector<const char*> lists;
    const char* issued;
  } cases[] = {{"000123", {}, "000124"},
               {"999999", {}, "000001"},
               {"999999", {"000001"}, "000002"},
               {"ABC", {}, "000001"},
               {"000123", {"000124", "000125"}, "000126"}};
  for (const auto& c : cases) {
    const PickingRunCompany company(series_row(c.stored), "pick_series");
    pick_run run;
    start_list(run);
    // The rows must be there before the number is issued, because a list counts as in use through
    // its rows. One row with sequence 0 is enough.
    for (const char* list : c.lists) write_rows(run, {list_row(list, "P1", 0)});
    issue(run);
    EXPECT_GE(run.status, 0) << c.stored;
    EXPECT_EQ(run.list_no, c.issued) << c.stored;
    // The number issued is what gets stored, not the stored one plus one: after 000124 and 000125
    // are skipped the series holds 000126, so the next issue starts beyond them.
    EXPECT_EQ(series_value(), c.issued) << c.stored;
  }
}

TEST(PickListNumber, AMissingSeriesIssuesNothing) {
  PickingRunCompany company("", "pick_series_missing");
  company.script("<ENTER>\n");
  pick_run run;
  start_list(run);
  issue(run);
  EXPECT_LT(run.status, 0);
  // 000042 is the number start_list put in the run. A failed issue leaves it alone, so a caller
  // has to look at run.status and cannot tell the failure from the list number.
  EXPECT_EQ(run.list_no, "000042");
  EXPECT_NE(company.capture().find("The picking-list number series OPLASTPNO is missing"), std::string::npos)
      << company.capture();
}

// Another user holds the series past the run's bound: no number is issued,
// and the operator is not told that the series is missing.
TEST(PickListNumber, ASeriesHeldTooLongIssuesNothing) {
  PickingRunCompany company(series_row("000123"), "pick_series_held");
  company.script("<ENTER>\n");
  pick_run run;
  start_list(run);
  // The short bound makes the wait end while the row is still held. It is an environment setting
  // of the whole test process, so it is taken away again straight after the call.
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(sysdir_path(), "OPLASTPNO", [&] { issue(run); });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_LT(run.status, 0);
  EXPECT_EQ(run.list_no, "000042");
  // Read after the other holder has let go: the run that gave up has not advanced the series.
  EXPECT_EQ(series_value(), "000123");
  EXPECT_NE(company.capture().find("held the picking-list number series OPLASTPNO too long"), std::string::npos)
      << company.capture();
  EXPECT_EQ(company.capture().find("is missing"), std::string::npos) << company.capture();
}

TEST(PickListNumber, AnUnreadableListTableIssuesNothing) {
  PickingRunCompany company(series_row("000123"), "pick_series_unreadable");
  company.script("<ENTER>\n");
  pick_run run;
  start_list(run);
  // The series itself is readable here, so the failure can come only from checking whether 000124
  // is free. The number must not be stored before that check has succeeded.
  run.oppick_handle = 999;  // no such handle
  issue(run);
  EXPECT_LT(run.status, 0);
  EXPECT_EQ(run.list_no, "000042");
  EXPECT_EQ(series_value(), "000123") << "the series is not advanced";
  EXPECT_NE(company.capture().find("The picking-list table could not be read"), std::string::npos)
      << company.capture();
}

// Four characters hold numbers up to 9999 as digits; above that a letter stands for each further
// thousand. The values lie on both sides of the change to letters at 10000 and of the step past
// the twenty-sixth letter at 36000, and end with 61999, the last sequence.
TEST(PickListNumber, LetterFormSequencesReadAsTheirNumbers) {
  // Exactly the four characters of the sequence, with no room for a terminator, which is why the
  // message below builds its string with a length.
  char text[4];
  for (int sequence : {0, 41, 9999, 10000, 10041, 35999, 36000, 61999}) {
    ASSERT_TRUE(pick_sequence_text(sequence, text));
    EXPECT_EQ(pick_sequence_value(text), sequence) << std::string(text, 4);
  }
}

TEST(PickListKey, F6IssuesANumberOnlyWhenCreating) {
  PickingRunCompany company(series_row("000123"), "pick_list_new");
  company.script("<F6>\n<F9>\n");
  pick_run run;
  start_list(run);
  // start_list leaves 000042 in the run; the form has to start empty, so that the number accepted
  // is the one F6 issued.
  run.list_no.clear();
  ask_list(run, 'C');
  EXPECT_EQ(*Getfnkey(), fkey::accept);
  EXPECT_EQ(run.list_no, "000124");
  EXPECT_NE(company.capture().find("000124"), std::string::npos);

  // The series still holds 000124 from the first half. Had F6 issued a number on the delete, it
  // would now read 000125.
  company.script("<F6>\n<F1>\n");
  ask_list(run, 'd');
  EXPECT_EQ(*Getfnkey(), fkey::abandon);
  EXPECT_EQ(series_value(), "000124") << "F6 on a delete issues nothing";
}

TEST(PickListKey, ANumberThatHasNoListIsAskedAgain) {
  PickingRunCompany company("", "pick_list_old");
  // 999999 has no list and its message is answered with ENTER; an emptied field is refused in the
  // same way; 000042 has a row and is accepted. Each refusal uses up one ENTER, so the script must
  // keep this order.
  company.script("999999<F9>\n<ENTER>\n<CLEAR><F9>\n<ENTER>\n000042<F9>\n");
  pick_run run;
  start_list(run);
  write_rows(run, {list_row("000042", "P1", 0)});
  run.list_no.clear();
  ask_list(run, 'r');
  EXPECT_EQ(*Getfnkey(), fkey::accept);
  EXPECT_EQ(run.list_no, "000042");
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("There is no picking list 999999"), std::string::npos) << capture;
}

// List 000042 has sequences 7 and 41, so accepting the offer to add goes on at 42; the 50 belongs
// to list 000043 and does not count. With PKTEST at 100 the next sequence is 101, after one more
// message. F1 twice leaves the question and then the form. F5 replaces the list: its two rows go,
// the row of 000043 stays and the sequence starts at 0.
TEST(PickListKey, ANewNumberInUseIsAddedToReplacedOrAskedAgain) {
  const struct {
    const char* keys;
    const char* test_start;  // PKTEST, or null
    int key;
    int next_seq;
    size_t rows_left;
  } cases[] = {{"000042<F9>\n<F9>\n", nullptr, fkey::accept, 42, 3},
               {"000042<F9>\n<ENTER>\n<F9>\n", "100", fkey::accept, 101, 3},
               {"000042<F9>\n<F1>\n<F1>\n", nullptr, fkey::abandon, 0, 3},
               {"000042<F9>\n<F5>\n", nullptr, fkey::accept, 0, 1}};
  for (const auto& c : cases) {
    PickingRunCompany company("", "pick_list_clash");
    company.script(c.keys);
    pick_run run;
    start_list(run);
    write_rows(run, {list_row("000042", "P1", 7), list_row("000042", "P2", 41), list_row("000043", "P1", 50)});
    run.list_no.clear();
    if (c.test_start) setenv("PKTEST", c.test_start, 1);
    ask_list(run, 'c');
    // Taken away after each case, or the cases after the second would also start from 100.
    unsetenv("PKTEST");
    EXPECT_EQ(*Getfnkey(), c.key) << c.keys;
    // The next sequence is compared only for an accepted number; the 0 in the abandoned case is
    // not an expectation.
    if (c.key == fkey::accept) {
      EXPECT_EQ(run.next_seq, c.next_seq) << c.keys;
    }
    EXPECT_EQ(pick_rows(company).size(), c.rows_left) << c.keys;
  }
}

TEST(PickListKey, AddingAfterLetterFormSequencesDuplicatesNoKey) {
  PickingRunCompany company("", "pick_list_letters");
  company.script("000042<F9>\n<F9>\n");
  pick_run run;
  start_list(run);
  // Both rows have the same bin and product, so only the sequence keeps their keys apart. Going on
  // from 9999 would arrive at 10041 a second time and repeat a key; the next sequence must follow
  // the higher one.
  write_rows(run, {list_row("000042", "P1", 9999), list_row("000042", "P1", 10041)});
  run.list_no.clear();
  ask_list(run, 'c');
  EXPECT_EQ(run.next_seq, 10042);
}

TEST(PickListKey, F1AtTheDeleteOptionsOfAReplaceDeletesNothing) {
  PickingRunCompany company("", "pick_list_replace_f1");
  // F9 enters the number, F5 asks for a replacement, the first F1 leaves the delete options and
  // the second leaves the list form.
  company.script("000042<F9>\n<F5>\n<F1>\n<F1>\n");
  pick_run run;
  start_list(run);
  oppick_rec batch_row = list_row("000042", "P1", 0);
  // The queue sequence ties the row to a batch, so the delete options have the question about
  // batch allocations to ask.
  std::snprintf(batch_row.queue_seq, sizeof batch_row.queue_seq, "000001");
  write_rows(run, {batch_row});
  run.show_batches = 'n';
  ask_list(run, 'c');
  EXPECT_EQ(*Getfnkey(), fkey::abandon);
  EXPECT_EQ(pick_rows(company).size(), 1u);
  EXPECT_EQ(run.show_batches, 'n') << "the pass's answer is put back";
  EXPECT_NE(company.capture().find("Give the batch allocations back"), std::string::npos) << company.capture();
}

TEST(PickListKey, TheBrowseShowsEachListOnceAndChoosesOne) {
  PickingRunCompany company("", "pick_list_browse");
  // DOWN moves one line. With a line for each row it would land on the second row of 000007; only
  // with a line for each list does it reach 000042.
  company.script("<F2>\n<DOWN>\n<F9>\n");
  pick_run run;
  start_list(run);
  write_rows(run, {list_row("000007", "P1", 0), list_row("000007", "P2", 1), list_row("000007", "P3", 2),
                   list_row("000042", "P1", 0)});
  run.pick_row = {};
  run.list_no.clear();
  ask_list(run, 'd');
  EXPECT_EQ(*Getfnkey(), fkey::accept);
  EXPECT_EQ(run.list_no, "000042") << "the second line is the second list";
}

// The header's picking_status names the list to take up. List 000007 ends at 41, so the order's
// rows go on at 42; the 90 of list 000042 is not counted.
TEST(PickSetList, AnOrdersListIsTakenUpAfterItsHighestSequence) {
  PickingRunCompany company(orders_f(), "pick_set_list");
  pick_run run;
  start_list(run);
  write_rows(run, {list_row("000007", "P1", 3), list_row("000007", "P2", 41), list_row("000042", "P1", 90)});
  choose_order(run, "0000130");
  std::snprintf(run.header_row.picking_status, sizeof run.header_row.picking_status, "000007");
  // A letter that set_list has to overwrite, so that the n expected below cannot be left over from
  // before.
  run.show_batches = 'x';
  run.gosub.call("set_list", [&] { set_list(run); });
  EXPECT_EQ(*Getfnkey(), fkey::accept);
  EXPECT_EQ(run.list_no, "000007");
  EXPECT_EQ(run.next_seq, 42);
  EXPECT_EQ(run.show_batches, 'n');
  // Both ends of the range are the one order, its number padded with blanks to ten characters.
  EXPECT_EQ(run.start_order, "0000130   ");
  EXPECT_EQ(run.end_order, "0000130   ");

  company.script("<ENTER>\n");
  // No row has list 000008: the message is answered with ENTER, the dialogue is abandoned and the
  // number is emptied.
  std::snprintf(run.header_row.picking_status, sizeof run.header_row.picking_status, "000008");
  run.gosub.call("set_list", [&] { set_list(run); });
  EXPECT_EQ(*Getfnkey(), fkey::abandon);
  EXPECT_TRUE(run.list_no.empty());
}

// A list table that fails while the highest sequence is sought is not taken
// for the list's end: no sequence is given that could repeat a row's key.
TEST(PickListNumber, AnUnreadableListGivesNoHighestSequence) {
  for (const bool from_start : {true, false}) {
    PickingRunCompany company("", "pick_highest_unreadable");
    pick_run run;
    start_list(run);
    write_rows(run, {list_row("000042", "P1", 7), list_row("000042", "P2", 41)});
    run.list_no = "000042";
    // The list is found while the handle is still open, so the failure below comes from the closed
    // handle and not from missing rows.
    ASSERT_EQ(pick_list_exists(run), 1);
    ASSERT_GE(dbi_close(run.oppick_handle, 0), 0);
    run.next_seq = 0;
    EXPECT_FALSE(pick_highest_sequence(run, from_start)) << from_start;
    EXPECT_LT(run.status, 0) << from_start;
  }
}

// The list of an order taken up again on a table that fails: the operator
// is told it cannot be read (not that it has gone) and the dialogue goes back.
TEST(PickSetList, AnUnreadableListIsNotTakenUp) {
  PickingRunCompany company(orders_f(), "pick_set_list_unreadable");
  company.script("<ENTER>\n");
  pick_run run;
  start_list(run);
  write_rows(run, {list_row("000007", "P1", 3)});
  choose_order(run, "0000130");
  std::snprintf(run.header_row.picking_status, sizeof run.header_row.picking_status, "000007");
  ASSERT_GE(dbi_close(run.oppick_handle, 0), 0);
  run.gosub.call("set_list", [&] { set_list(run); });
  EXPECT_EQ(*Getfnkey(), fkey::abandon);
  EXPECT_LT(run.status, 0);
  // The number stays in the run when the table fails, whereas a list without rows has its number
  // emptied.
  EXPECT_EQ(run.list_no, "000007");
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Picking list 000007 cannot be read"), std::string::npos) << capture;
  EXPECT_EQ(capture.find("has no rows"), std::string::npos) << capture;
}

}  // namespace
