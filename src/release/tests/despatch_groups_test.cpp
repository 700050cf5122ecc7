// Despatch groups: numbering, entry and group statuses, the checks of new
// entries and the group run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/release/despatch_groups/despatch_entry_check.h"
#include "src/release/despatch_groups/despatch_group_run.h"
#include "src/release/despatch_groups/despatch_group_status.h"
#include "src/release/despatch_groups/despatch_group_tables.h"
#include "src/release/despatch_groups/despatch_numbers.h"
#include "src/release/transport/language_code_column.h"
#include "src/release/tests/despatch_group_fixture.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

using namespace despatch_fixture;

// Each case sets the last number given out and the groups on file, then checks both the number
// returned and the one stored for the next call.
TEST(DespatchNumbers, NextFreeNumberFromTheLastOne) {
  // 999999 wraps round to 1, and with 1 and 2 taken the search goes on to 3. From 41 the next
  // number, 42, is free although 43 exists; from 42 the number 43 is taken, so 44 is given.
  const struct {
    const char* last;
    const char* groups;
    const char* expected;
  } cases[] = {
      {"999999", "", "000001    "},                                             // check 3
      {"999999", "row\ndespatch_no \"000001\"\nrow\ndespatch_no \"000002\"\n", "000003    "},
      {"000041", "row\ndespatch_no \"000043\"\n", "000042    "},
      {"000042", "row\ndespatch_no \"000043\"\n", "000044    "},
  };
  for (const auto& c : cases) {
    fixture::RunCompany company(std::string("system OPLASTDESP \"") + c.last + "\"\ntable opdesp.m\n" + c.groups,
                                "despatch_numbers");
    char number[11] = {};
    EXPECT_EQ(next_despatch_number(FileHandle(opdesp_file, 1), number), 0) << c.last;
    EXPECT_STREQ(number, c.expected) << c.last;
    // The record is moved on to the number given, as six digits without the padding of the
    // returned field. If it stayed behind, the next search would start from the old number again.
    EXPECT_EQ(std::string(getsyskey("OPLASTDESP", syskey_quiet)), std::string(c.expected, 6)) << c.last;
  }
}

TEST(DespatchNumbers, MissingRecordAndFullCycleAnswerMinusOne) {
  fixture::RunCompany company("table opdesp.m\n", "despatch_number_missing");
  setapp("op", "despatch_group_maint", 0);
  company.script("<ENTER>\n");
  // The buffer starts with a text of its own, so the check below shows that a failed call leaves
  // the caller's number as it was.
  char number[11] = "unchanged";
  EXPECT_EQ(next_despatch_number(FileHandle(opdesp_file, 1), number), -1);
  EXPECT_STREQ(number, "unchanged");
  EXPECT_TRUE(holds(company.capture(), "OPLASTDESP is missing"));

  // Every number taken: one full cycle, then no number.
  long asked = 0;
  // The callback answers 1 for a number that is taken. Starting after 500, the search runs to
  // 999999, wraps to 1 and ends at 500 itself: 999999 questions, then 0 for no free number.
  EXPECT_EQ(next_free_despatch_value(500, [&](long) { return ++asked, 1; }), 0);
  EXPECT_EQ(asked, 999999);
  // The search wraps from 999999 to 1, finds 1 to 6 taken and stops at 7.
  EXPECT_EQ(next_free_despatch_value(999999, [](long value) { return value < 7 ? 1 : 0; }), 7);
  // A negative answer from the callback ends the search at once and is passed on, so a failed
  // look-up is not confused with a taken number or with a full cycle.
  EXPECT_EQ(next_free_despatch_value(3, [](long) { return -1; }), -1);
}

TEST(DespatchGroupStatus, EntriesAndGroups) {
  fixture::RunCompany company(with_groups("table opdesp.m\ntable opdespd.m\ntable opdespo.m\n"), "despatch_status",
                              {"DA0282", "DA0277"});
  setapp("op", "despatch_group_maint", 0);
  company.script("<ENTER>\n<ENTER>\n");
  const struct {
    opdespd_rec row;
    char expected;
  } cases[] = {
      {entry("000001", "ORD5", "", 'O'), 'A'},      // awaiting despatch
      {entry("000001", "ORD6", "", 'O'), 'P'},      // despatch note sent
      {entry("000001", "ORD4", "", 'O'), 'B'},      // has a back-ordered line
      {entry("000001", "ORD4", "   1", 'D'), 'B'},  // the back-ordered line
      {entry("000001", "ORD4", "   2", 'D'), 'A'},
      {entry("000001", "ORD4", "   9", 'D'), 'B'},  // a line that cannot be read
      {entry("000001", "ORD7", "SEC1", 'S'), 'A'},  // status 5 before the section's own
      {entry("000001", "ORDX", "", 'O'), 'X'},      // gone
  };
  for (const auto& c : cases) {
    char status[2] = {};
    despatch_line_status(c.row, status);
    EXPECT_EQ(status[0], c.expected) << std::string(c.row.order_no, 10) << std::string(c.row.section_or_line, 4);
  }
  EXPECT_TRUE(holds(company.capture(), "Order ORDX of the despatch group is no longer on file"));

  // The group's order table makes an entry "P" whatever the order's status.
  opdespo_rec done{};
  // The row is for group 000002 only. The same order gave "B" above as an entry of group 000001,
  // so the change to "P" comes from this row.
  put_field(done.despatch_no, 10, "000002");
  put_field(done.order_no, 10, "ORD4");
  ASSERT_TRUE(FileWrite(opdespo_file, update, &done, 0));
  char status[2] = {};
  despatch_line_status(entry("000002", "ORD4", "", 'O'), status);
  EXPECT_EQ(status[0], 'P');

  add_entry(entry("000002", "ORD4", "", 'O'));  // P
  add_entry(entry("000002", "ORD6", "", 'O'));  // P
  add_entry(entry("000003", "ORD6", "", 'O'));  // P
  add_entry(entry("000003", "ORD5", "", 'O'));  // A
  add_entry(entry("000004", "ORD5", "", 'O'));  // A
  add_entry(entry("000004", "ORD4", "   1", 'D'));  // B
  // The least advanced entry decides: "B" outweighs "A", and "A" outweighs "P". Group 000002 is
  // "P" because both its entries are, 000003 is "A" from P and A, and 000004 is "B" from A and B.
  // A group already at "D" or "R" keeps that status whatever its entries say, and 000009, which
  // has no entries, goes from "B" to blank.
  const struct {
    const char* group;
    char before, after;
  } groups[] = {{"000002", ' ', 'P'}, {"000003", ' ', 'A'}, {"000004", 'A', 'B'},
                {"000004", 'D', 'D'}, {"000004", 'R', 'R'}, {"000009", 'B', ' '}};
  for (const auto& g : groups) {
    // The status is read as well as written: the call needs the group's current status to know
    // whether it may be worked out anew.
    char group_status[2] = {g.before, '\0'};
    despatch_group_status(group_status, g.group);
    EXPECT_EQ(group_status[0], g.after) << g.group << " " << g.before;
  }
}

TEST(DespatchGroupStatus, GroupOfALineByOrderSectionOrLine) {
  fixture::RunCompany company(with_groups("table opdesp.m\ntable opdespd.m\ntable opdespo.m\n"), "despatch_of_line",
                              {"DA0282", "DA0277"});
  add_group("000001", 'A');
  add_group("000002", 'B');
  add_entry(entry("000001", "ORD7", "SEC1", 'S'));
  add_entry(entry("000002", "ORD4", "   2", 'D'));
  const struct {
    const char* line_key;
    const char* section;
    const char* group;
    char status;
  } cases[] = {{"ORD7         1", "SEC1", "000001    ", 'A'},
               {"ORD4         2", "", "000002    ", 'B'},
               {"ORD4         1", "", "          ", ' '}};
  for (const auto& c : cases) {
    // The status starts as a zero byte, so the blank expected for a line without a group shows
    // that the call sets it.
    char group[11] = "          ", status[2] = {}, pick[8] = {};
    despatch_group_of_line(c.line_key, "  0", c.section, group, status, pick);
    EXPECT_STREQ(group, c.group) << c.line_key;
    EXPECT_EQ(status[0], c.status) << c.line_key;
  }
}

TEST(DespatchEntryCheck, RowsThatMayNotJoin) {
  fixture::RunCompany company(with_groups("table opdesp.m\ntable opdespd.m\ntable opdespo.m\n"), "despatch_check",
                              {"DA0282", "DA0277"});
  setapp("op", "despatch_group_maint", 0);
  company.script(enters(20));
  // One entry is on the group being checked and one on another group, because both must keep a row
  // from joining.
  add_entry(entry("000001", "ORD7", "SEC1", 'S'));
  add_entry(entry("000009", "ORD6", "", 'O'));
  // Mode 1 takes whole orders, mode 2 sections and mode 3 lines. A row that may join answers -1
  // and leaves the field at 0. A refusal answers 0 and gives the screen field to correct: mode 1
  // has one field a row, so row 2 is field 2; modes 2 and 3 have two, so the second field of row 2
  // is field 4.
  const struct {
    int mode;
    despatch_entry_field row;
    int passes, field;
    const char* shown;
  } cases[] = {
      {1, {"ORD7", ""}, 0, 2, "Sections of order ORD7 are already on this despatch group"},
      {1, {"ORD5", ""}, 0, 2, "print its despatch note first"},
      {1, {"ORD6", ""}, 0, 2, "Order ORD6 is already on a despatch group"},
      {1, {"ORDX", ""}, 0, 2, "Order ORDX is not on file"},
      {1, {"ORD4", ""}, -1, 0, nullptr},
      {3, {"ORD4", "4"}, 0, 4, "Line 4 is a bundle component"},
      {3, {"ORD4", "8"}, 0, 4, "Order ORD4 has no line 8"},
      {3, {"ORD7", "1"}, 0, 4, "Line 1 belongs to a section"},
      {3, {"ORD4", "2"}, -1, 0, nullptr},
      {2, {"ORD7", "SEC1"}, 0, 4, "Section SEC1 is already on a despatch group"},
      {2, {"ORD4", "SEC9"}, 0, 4, "Order ORD4 has no lines in section SEC9"},
      // An order not on file is corrected on the row's second field.
      {2, {"ORDX", "SEC1"}, 0, 4, "Order ORDX is not on file"},
      {3, {"ORDX", "1"}, 0, 4, "Order ORDX is not on file"},
  };
  const int entries = FileHandle(opdespd_file, 1);
  for (const auto& c : cases) {
    // Only text shown after this point is searched. Several cases expect the same message, such as
    // ORDX not being on file, and an earlier one would otherwise satisfy a later case.
    const std::size_t seen = company.capture().size();
    // Row 1 is empty and skipped; row 2 holds the case.
    despatch_entry_field rows[2] = {{"", ""}, c.row};
    int field = 0;
    EXPECT_EQ(despatch_entry_check(&field, c.mode, entries, "000001", rows, 2), c.passes) << c.row.order_no;
    EXPECT_EQ(field, c.field) << c.row.order_no << " " << c.row.part;
    if (c.shown) {
      EXPECT_TRUE(holds(company.capture().substr(seen), c.shown)) << c.shown;
    }
  }
}

// An entry of the groups that cannot be read refuses the row, and says so:
// it once let an order join a second group.
TEST(DespatchEntryCheck, EntriesThatCannotBeReadRefuseTheRow) {
  fixture::RunCompany company(with_groups("table opdesp.m\ntable opdespd.m\ntable opdespo.m\n"),
                              "despatch_check_unreadable", {"DA0282", "DA0277"});
  setapp("op", "despatch_group_maint", 0);
  company.script(enters(2));
  add_entry(entry("000009", "ORD6", "", 'O'));
  // The count of 1 confirms that the damage hit the entry just written. That entry belongs to
  // group 000009, so the check for group 000001 has to look beyond its own entries to meet it.
  ASSERT_EQ(fixture::damage_rows(company.file("op/opdespd.m")), 1);
  despatch_entry_field rows[1] = {{"ORD6", ""}};
  int field = 0;
  EXPECT_EQ(despatch_entry_check(&field, 1, FileHandle(opdespd_file, 1), "000001", rows, 1), 0);
  EXPECT_TRUE(holds(company.capture(), "The despatch group entries of order ORD6 cannot be read")) << company.capture();
}

// An order header that cannot be read is not taken for a missing order.
TEST(DespatchEntryCheck, AnUnreadableOrderIsNotCalledMissing) {
  fixture::RunCompany company(with_groups("table opdesp.m\ntable opdespd.m\ntable opdespo.m\n"),
                              "despatch_check_order_unreadable", {"DA0282", "DA0277"});
  setapp("op", "despatch_group_maint", 0);
  company.script(enters(2));
  ASSERT_GE(fixture::damage_rows(company.file("op/ophead.m")), 1);
  despatch_entry_field rows[1] = {{"ORD4", ""}};
  int field = 0;
  EXPECT_EQ(despatch_entry_check(&field, 1, FileHandle(opdespd_file, 1), "000001", rows, 1), 0);
  // Row 1 in mode 1 has a single field, so the cursor goes to field 1.
  EXPECT_EQ(field, 1);
  EXPECT_TRUE(holds(company.capture(), "Order ORD4 cannot be read (status")) << company.capture();
  // Both messages are checked, since showing the right one together with "is not on file" would
  // still mislead the user.
  EXPECT_FALSE(holds(company.capture(), "is not on file")) << company.capture();
}

// The group's order table that cannot be read is not taken for "the group
// has not dealt with the order": the entry is not counted allocated, the
// order may not join, and the line's group is not looked for elsewhere.
TEST(DespatchGroupStatus, AnUnreadableGroupOrderRowIsNotTakenForNone) {
  fixture::RunCompany company(with_groups("table opdesp.m\ntable opdespd.m\ntable opdespo.m\n"),
                              "despatch_done_unreadable", {"DA0282", "DA0277"});
  setapp("op", "despatch_group_maint", 0);
  company.script(enters(4));
  add_group("000001", 'A');
  // ORD5 is a whole-order entry of group 000001 and also has an order row in group 000002. Code
  // that took the unreadable row for a missing one would fall back on group 000001, and the checks
  // below would see it.
  add_entry(entry("000001", "ORD5", "", 'O'));
  opdespo_rec done{};
  put_field(done.despatch_no, 10, "000002");
  put_field(done.order_no, 10, "ORD5");
  put_field(done.group_order, 10, "ORD5");
  ASSERT_TRUE(FileWrite(opdespo_file, update, &done, 0));
  ASSERT_EQ(fixture::damage_rows(company.file("op/opdespo.m")), 1);

  // The three look-ups are expected to answer 1 for a row that is there but cannot be read, which
  // lets their callers stop instead of going on as if there were no row.
  EXPECT_EQ(despatch_order_done("000002", "ORD5"), 1);
  char group[11], pick[8], status[2];
  EXPECT_EQ(despatch_group_of_order("ORD5", group, pick, status), 1);
  char order[11];
  EXPECT_EQ(despatch_order_info("000002", "ORD5", order, pick, status), 1);

  char entry_status[2] = {};
  despatch_line_status(entry("000002", "ORD5", "", 'O'), entry_status);
  // ORD5 is awaiting despatch, so without its order row the entry would be "A", and with a
  // readable row it would be "P". "B" holds the group back while the truth is unknown.
  EXPECT_EQ(entry_status[0], 'B');  // neither "P" nor "A"

  despatch_entry_field rows[1] = {{"ORD5", ""}};
  int field = 0;
  EXPECT_EQ(despatch_entry_check(&field, 1, FileHandle(opdespd_file, 1), "000002", rows, 1), 0);
  EXPECT_EQ(field, 1);
  EXPECT_TRUE(holds(company.capture(), "Whether despatch group 000002 dealt with order ORD5 cannot be read"))
      << company.capture();

  // A part order's group row unread: its whole-order entry of group 000001
  // is not given instead.
  char line_group[11] = "          ", group_status[2] = {}, line_pick[8] = {};
  // The failure is told by the false answer, and the group field keeps its blanks.
  EXPECT_FALSE(despatch_group_of_line("ORD5         1", "  1", "", line_group, group_status, line_pick));
  EXPECT_STREQ(line_group, "          ");
}

// A line or section link that cannot be read is not called missing.
TEST(DespatchEntryCheck, AnUnreadableLineIsNotCalledMissing) {
  fixture::RunCompany company(with_groups("table opdesp.m\ntable opdespd.m\ntable opdespo.m\n"),
                              "despatch_check_line_unreadable", {"DA0282", "DA0277"});
  setapp("op", "despatch_group_maint", 0);
  company.script(enters(2));
  ASSERT_GE(fixture::damage_rows(company.file("op/opdet.m")), 1);
  despatch_entry_field rows[1] = {{"ORD4", "2"}};
  int field = 0;
  EXPECT_EQ(despatch_entry_check(&field, 3, FileHandle(opdespd_file, 1), "000001", rows, 1), 0);
  // In mode 3 a row has the order number as its first field and the line number as its second, so
  // the fault is placed on the line number.
  EXPECT_EQ(field, 2);
  EXPECT_TRUE(holds(company.capture(), "Order ORD4 2: its lines cannot be read")) << company.capture();
  EXPECT_FALSE(holds(company.capture(), "has no line")) << company.capture();
}

TEST(DespatchEntryCheck, TwentyRowsAtMost) {
  fixture::RunCompany company(with_groups("table opdesp.m\ntable opdespd.m\ntable opdespo.m\n"), "despatch_twenty",
                              {"DA0282", "DA0277"});
  setapp("op", "despatch_group_maint", 0);
  company.script(enters(2));
  // The rows start out empty, and empty rows are passed over, so the one order typed in is what
  // decides each call.
  despatch_entry_field rows[21] = {};
  std::snprintf(rows[20].order_no, sizeof rows[20].order_no, "ORDX");  // a 21st row is never read
  int field = 0;
  EXPECT_EQ(despatch_entry_check(&field, 1, FileHandle(opdespd_file, 1), "000001", rows, 21), -1);
  // The same bad order one row higher is the 20th row, the last one read, and is now refused. With
  // one field a row in mode 1, the field is 20.
  std::snprintf(rows[19].order_no, sizeof rows[19].order_no, "ORDX");
  EXPECT_EQ(despatch_entry_check(&field, 1, FileHandle(opdespd_file, 1), "000001", rows, 21), 0);
  EXPECT_EQ(field, 20);
}

TEST(DespatchGroupRun, CollectsCoveredLinesAndOrderRows) {
  fixture::RunCompany company(with_groups("table opdesp.m\ntable opdespd.m\ntable opdespo.m\n"), "despatch_collect",
                              {"DA0282", "DA0277"});
  add_entry(entry("000001", "ORD4", "   2", 'D'));  // partly allocated: nothing
  add_entry(entry("000001", "ORD4", "   3", 'D'));  // a bundle and its component
  add_entry(entry("000001", "ORD6", "", 'O'));      // despatch note sent: itself
  add_entry(entry("000001", "ORD7", "SEC1", 'S'));
  const std::string work = company.file("work/collect.t");
  // The directory has to be there before the work file can be created in it.
  std::filesystem::create_directories(company.file("work"));
  ASSERT_GE(dbi_create(work.c_str(), 1, covered_line_row, 1, 0, 0, covered_line_key, 0, 0), 0);
  const int handle = dbi_open(work.c_str(), 2, 0, 0);
  // Fills two places from the group's entries: the work file gets the covered lines, and opdespo
  // gets a row for each order the run has to deal with.
  despatch_group_collect(FileHandle(opdespd_file, update), "000001", handle, FileHandle(opdespo_file, update));
  std::string lines;
  char key[121] = "";
  char row[covered_line_row];
  while (ARead(handle, readmode::next, key, 1, 0, row, sizeof row) >= 0) lines += std::string(row, 14) + "|";
  dbi_close(handle, 0);
  EXPECT_EQ(lines, "ORD4         3|ORD4         4|ORD7         1|");
  // One row an order, not one an entry: ORD4 has two entries and counts once, beside ORD6 and
  // ORD7.
  EXPECT_EQ(despatch_orders_count("000001", FileHandle(opdespo_file, update)), 3);
  opdespo_rec order{};
  ASSERT_TRUE(read_order_row("000001", "ORD6", &order));
  // The despatch note of ORD6 has been sent, so there is nothing to split and the order stands for
  // itself. The row of ORD4 stays blank at this stage, since no part order has been made for it
  // yet.
  EXPECT_STREQ(order.group_order, "ORD6      ");
  ASSERT_TRUE(read_order_row("000001", "ORD4", &order));
  EXPECT_STREQ(order.group_order, "          ");
  EXPECT_FALSE(read_order_row("000001", "ORD5", &order));
}

// A section or order that cannot be read is the collection's failure, not
// an entry that covers nothing.
TEST(DespatchGroupRun, AnUnreadableSectionOrOrderFailsTheCollection) {
  // A section entry needs opsect and a whole-order entry needs ophead, so each case damages the
  // table its own entry depends on.
  const struct {
    const char* table;
    opdespd_rec entry;
  } cases[] = {{"op/opsect.m", entry("000001", "ORD7", "SEC1", 'S')}, {"op/ophead.m", entry("000001", "ORD4", "", 'O')}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    fixture::RunCompany company(with_groups("table opdesp.m\ntable opdespd.m\ntable opdespo.m\n"),
                                "despatch_collect_unreadable", {"DA0282", "DA0277"});
    add_entry(c.entry);
    const std::string work = company.file("work/collect.t");
    std::filesystem::create_directories(company.file("work"));
    ASSERT_GE(dbi_create(work.c_str(), 1, covered_line_row, 1, 0, 0, covered_line_key, 0, 0), 0);
    const int handle = dbi_open(work.c_str(), 2, 0, 0);
    // Both handles are opened before the damage, which leaves the damaged table as the one thing
    // that can go wrong in the collection.
    const int entries = FileHandle(opdespd_file, update);
    const int orders = FileHandle(opdespo_file, update);
    EXPECT_TRUE(fixture::damage_table(company.file(c.table)));
    // The collection answers with a text, and a non-empty one is how the failure reaches the
    // caller.
    EXPECT_NE(despatch_group_collect(entries, "000001", handle, orders), "");
    dbi_close(handle, 0);
  }
}

// An entry of the group that cannot be read ends the collection failed,
// not short: the entries after it would be left out of the run.
TEST(DespatchGroupRun, AnUnreadableEntryFailsTheCollection) {
  fixture::RunCompany company(with_groups("table opdesp.m\ntable opdespd.m\ntable opdespo.m\n"),
                              "despatch_collect_entry_unreadable", {"DA0282", "DA0277"});
  add_entry(entry("000001", "ORD4", "   2", 'D'));
  add_entry(entry("000001", "ORD7", "", 'O'));
  // The condition picks one entry by the first 14 characters of its key: the group number padded
  // to 10, then ORD7. The entry of ORD4 sorts before it and stays readable, so the failure comes
  // after the collection has already dealt with one entry.
  ASSERT_EQ(fixture::damage_rows(company.file("op/opdespd.m"), "WHERE substr(CAST(k1 AS TEXT), 1, 14) = '000001    ORD7'"), 1);
  const std::string work = company.file("work/collect.t");
  std::filesystem::create_directories(company.file("work"));
  ASSERT_GE(dbi_create(work.c_str(), 1, covered_line_row, 1, 0, 0, covered_line_key, 0, 0), 0);
  const int handle = dbi_open(work.c_str(), 2, 0, 0);
  EXPECT_NE(despatch_group_collect(FileHandle(opdespd_file, update), "000001", handle, FileHandle(opdespo_file, update)),
            "");
  dbi_close(handle, 0);
}

TEST(DespatchGroupRun, BlankBackOrderAnswersEraseTheRowsAndTheWorkFileGoes) {
  fixture::RunCompany company(with_groups("table opdesp.m\ntable opdespd.m\ntable opdespo.m\n"), "despatch_run",
                              {"DA0282", "DA0277"});
  setapp("op", "despatch_group_maint", 0);
  company.script(enters(10));
  // The one line of ORD7 is fully allocated, 4 of 4, so the whole order can go out and no part
  // order is needed. The back-order step then answers with a blank number.
  add_entry(entry("000001", "ORD7", "", 'O'));
  add_entry(entry("000002", "ORD4", "   2", 'D'));  // covers nothing
  char status[2] = {};
  EXPECT_EQ(despatch_group_backorders("000001", FileHandle(opdespd_file, update), FileHandle(opdespo_file, update),
                                      FileHandle(opdet_file, update), status),
            -1);
  EXPECT_EQ(status[0], 'A');  // ORD7 stays awaiting despatch
  // The collection had written a row for ORD7; the blank answer removes it again, so no order is
  // recorded as dealt with by the group.
  EXPECT_EQ(despatch_orders_count("000001", FileHandle(opdespo_file, update)), 0);
  EXPECT_EQ(despatch_group_backorders("000002", FileHandle(opdespd_file, update), FileHandle(opdespo_file, update),
                                      FileHandle(opdet_file, update), status),
            0);
  // The run's work file has "g.t" in its name. None may be left, neither by the run that had lines
  // nor by the one that had none.
  for (const auto& file : std::filesystem::directory_iterator(company.file("work")))
    EXPECT_FALSE(holds(file.path().filename().string(), "g.t")) << file.path();
}

// An order header another process holds for a moment is waited for, then
// split as usual: its blank answer erases its row and the group is "A".
TEST(DespatchGroupRun, AHeldOrderIsWaitedFor) {
  fixture::RunCompany company(with_groups("table opdesp.m\ntable opdespd.m\ntable opdespo.m\n"), "despatch_held",
                              {"DA0282", "DA0277"});
  setapp("op", "despatch_group_maint", 0);
  company.script(enters(10));
  add_entry(entry("000001", "ORD7", "", 'O'));
  // Set for this test alone and removed after the run, because the environment belongs to the
  // whole process and later tests would inherit it.
  setenv("CYCLOR_LOCKWAIT", "10", 1);
  char status[2] = {};
  // Another process holds the order for a second; the run waits it out.
  fixture::while_row_held_for(company.file("op/ophead.m"), "ORD7      ", 1000, [&] {
    // The run starts while the other process still holds the header of ORD7, so it meets the lock
    // and does not find the row already free.
    EXPECT_EQ(despatch_group_backorders("000001", FileHandle(opdespd_file, update),
                                        FileHandle(opdespo_file, update), FileHandle(opdet_file, update), status),
              -1);
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(status[0], 'A');
  // The same result as without the lock: the row is gone because the order was really worked on,
  // not passed over.
  EXPECT_EQ(despatch_orders_count("000001", FileHandle(opdespo_file, update)), 0);
}

// An order whose customer cannot be read (rather than is not on file) is no
// order to split at the local decimals: it is told once its transaction is
// over and stays on the group for the next run.
TEST(DespatchGroupRun, AnOrderWhoseCustomerCannotBeReadIsLeftOnTheGroup) {
  fixture::RunCompany company(with_groups("table opdesp.m\ntable opdespd.m\ntable opdespo.m\ntable slcust.m\n"),
                              "despatch_customer_unreadable", {"DA0282", "DA0277"});
  setapp("op", "despatch_group_maint", 0);
  company.script(enters(10));
  add_entry(entry("000001", "ORD7", "", 'O'));
  // Closing the files first makes the run open the customer table afresh and meet the damage.
  FileCloseAll();
  ASSERT_TRUE(fixture::damage_table(company.file("sl/slcust.m")));
  char status[2] = {};
  // One order that cannot be dealt with does not fail the run: the answer is still -1, and the
  // order's state is told by its row and the message.
  EXPECT_EQ(despatch_group_backorders("000001", FileHandle(opdespd_file, update), FileHandle(opdespo_file, update),
                                      FileHandle(opdet_file, update), status),
            -1);
  // The row of ORD7 is still there. In the run with a readable customer the blank answer erased
  // it, so a count of 1 shows that the order was not processed.
  EXPECT_EQ(despatch_orders_count("000001", FileHandle(opdespo_file, update)), 1);
  EXPECT_NE(company.capture().find("could not be had"), std::string::npos) << company.capture();
}

TEST(DespatchGroupRun, DeleteErasesEntriesAndTheirOrderRows) {
  fixture::RunCompany company(with_groups("table opdesp.m\ntable opdespd.m\ntable opdespo.m\n"), "despatch_delete",
                              {"DA0282", "DA0277"});
  add_entry(entry("000001", "ORD6", "", 'O'));
  add_entry(entry("000001", "ORD4", "   3", 'D'));
  add_entry(entry("000002", "ORD5", "", 'O'));
  const std::string work = company.file("work/delete.t");
  std::filesystem::create_directories(company.file("work"));
  ASSERT_GE(dbi_create(work.c_str(), 1, covered_line_row, 1, 0, 0, covered_line_key, 0, 0), 0);
  const int handle = dbi_open(work.c_str(), 2, 0, 0);
  // The collection is run here for its order rows alone, one for ORD4 and one for ORD6, so that
  // the delete has both kinds of rows to remove. The lines in the work file are not used.
  despatch_group_collect(FileHandle(opdespd_file, update), "000001", handle, FileHandle(opdespo_file, update));
  dbi_close(handle, 0);
  ASSERT_EQ(despatch_orders_count("000001", FileHandle(opdespo_file, update)), 2);
  despatch_group_delete(FileHandle(opdespd_file, update), FileHandle(opdespo_file, update), "000001");
  EXPECT_EQ(despatch_orders_count("000001", FileHandle(opdespo_file, update)), 0);
  char key[121] = "000001";
  opdespd_rec row{};
  // Reads the first entry at or after the key of group 000001. Landing on group 000002 proves two
  // things at once: no entry of the deleted group is left, and the neighbouring group was not
  // touched.
  EXPECT_EQ(read_from_key(opdespd_file, FileHandle(opdespd_file, update), 1, key, &row), -1);
  EXPECT_EQ(std::string(row.despatch_no, 10), "000002    ");
}

TEST(LanguageCodeColumn, TenCharactersFromPositionTwentyThree) {
  const struct {
    const char* language;
    const char* shown;
  } cases[] = {{"FR", "FR        "}, {"GERMAN1234", "GERMAN1234"}, {"", "          "}};
  for (const auto& c : cases) {
    char row[64];
    // Builds the row as 2 characters, then 20, then the language in 10, which puts the language at
    // positions 23 to 32. The * in the format takes its width from the argument 10.
    std::snprintf(row, sizeof row, "%-2s%-20s%-*s", "W1", "PRODUCT", 10, c.language);
    // The column starts with a text of its own, so a call that wrote nothing would be noticed. The
    // expected values also show that a short code such as FR keeps its trailing blanks.
    char column[402] = "x";
    language_code_column(column, row);
    EXPECT_STREQ(column, c.shown) << c.language;
  }
}

