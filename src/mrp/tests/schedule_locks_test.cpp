// Holding the purchase-schedule rows of a call-off: read again under lock,
// rewritten with their totals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/mrp/purchasing/schedule_limits.h"
#include "src/mrp/purchasing/schedule_locks.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Schedule S1 has one header, one break and one line, and the tests take them through lock and
// rewrite. The caller fills in only the keys; schedule_lock reads the flagged rows into the same
// records, the totals are changed there, and schedule_rewrite stores them. A rewrite therefore
// follows a lock that returned 0, and schedule_unlock ends a lock that is not followed by one. The
// other tests cover a lock that fails: a missing row gives a negative code, an unreadable one ends
// the process, and one held elsewhere gives schedule_locked_code.
constexpr const char* schedule_locks_company = R"(
system POFILESDD "po/"
table posched.m
row
  contract "S1"
  type "B"
  value_called_off 10.0
table poschedb.m
row
  schedule "S1"
  day "000100"
  value_called_off 20.0
table poschedd.m
row
  contract "S1"
  day "000100"
  line_no "   1"
  qty_called_off 3.0
table poschddc.m
)";

// Everything starts at zero, so a total that is not zero after a lock or a read must have come
// from the table.
struct ScheduleRows {
  posched_rec header{};
  poschedb_rec brk{};
  poschedd_rec line{};
};

// Only the break's day varies. The line stays on day 000100, so another day makes the break miss
// while the line is still found.
ScheduleRows schedule_locks_keys(const char* break_day) {
  ScheduleRows rows;
  std::memcpy(rows.header.contract, "S1        ", 10);
  std::memcpy(rows.brk.schedule, "S1        ", 10);
  std::memcpy(rows.brk.day, break_day, 6);
  std::memcpy(rows.line.contract, "S1        ", 10);
  std::memcpy(rows.line.day, "000100", 6);
  std::memcpy(rows.line.line_no, "   1", 4);
  return rows;
}

TEST(ScheduleLocks, HeldRowsTakeTheirNewTotals) {
  fixture::RunCompany company(schedule_locks_company, "schedule_locks", {"DA0534"});
  const int all = schedule_flag::line | schedule_flag::brk | schedule_flag::header;
  ScheduleRows rows = schedule_locks_keys("000100");
  ASSERT_EQ(schedule_lock(&rows.header, &rows.brk, &rows.line, all), 0);
  EXPECT_DOUBLE_EQ(rows.header.value_called_off, 10.0) << "the rows are read again";
  EXPECT_DOUBLE_EQ(rows.brk.value_called_off, 20.0);
  EXPECT_DOUBLE_EQ(rows.line.qty_called_off, 3.0);
  rows.header.value_called_off = 11;
  rows.brk.value_called_off = 21;
  rows.line.qty_called_off = 4;
  ASSERT_TRUE(schedule_rewrite(all, rows.header, rows.brk, rows.line));
  ScheduleRows stored = schedule_locks_keys("000100");
  char key[121] = "S1        ";
  ASSERT_TRUE(FileRead(posched_file, 1, "D", 1, key, 0, &stored.header, 0));
  // Copies 17 bytes, the 10 of the schedule, the 6 of the day and the terminator; the line's key
  // below adds 4 for its number, making 21.
  std::memcpy(key, "S1        000100", 17);
  ASSERT_TRUE(FileRead(poschedb_file, 1, "D", 1, key, 0, &stored.brk, 0));
  std::memcpy(key, "S1        000100   1", 21);
  ASSERT_TRUE(FileRead(poschedd_file, 1, "D", 1, key, 0, &stored.line, 0));
  EXPECT_DOUBLE_EQ(stored.header.value_called_off, 11.0);
  EXPECT_DOUBLE_EQ(stored.brk.value_called_off, 21.0);
  EXPECT_DOUBLE_EQ(stored.line.qty_called_off, 4.0);
}

TEST(ScheduleLocks, AGoneRowGivesItsCode) {
  fixture::RunCompany company(schedule_locks_company, "schedule_locks_gone", {"DA0534"});
  ScheduleRows rows = schedule_locks_keys("000099");
  // The line of day 000100 exists, so -11 stands for the missing break of day 000099. A missing
  // header has its own code, -12, just below.
  EXPECT_EQ(schedule_lock(&rows.header, &rows.brk, &rows.line, schedule_flag::line | schedule_flag::brk), -11);
  rows = schedule_locks_keys("000100");
  std::memcpy(rows.header.contract, "S9        ", 10);
  EXPECT_EQ(schedule_lock(&rows.header, &rows.brk, &rows.line, schedule_flag::header), -12);
  // The header key is still the unknown S9, but a record that is not flagged is not looked up, so
  // the line alone locks.
  EXPECT_EQ(schedule_lock(&rows.header, &rows.brk, &rows.line, schedule_flag::line), 0);
  schedule_unlock();
}

// A schedule row that cannot be read is no row gone: the run ends naming
// its table.
TEST(ScheduleLocks, AnUnreadableRowEndsTheRun) {
  fixture::RunCompany company(schedule_locks_company, "schedule_locks_unreadable", {"DA0534"});
  // The tables are closed before the file is damaged on disk, so that the lock has to open it
  // again and meets the damaged row.
  FileCloseAll();
  EXPECT_EQ(fixture::damage_rows(company.file("po/poschedb.m")), 1);
  ScheduleRows rows = schedule_locks_keys("000100");
  // The lock runs in a child process, because it ends the process with code 1. With only the break
  // flagged, the message can name no other table.
  EXPECT_EXIT(schedule_lock(&rows.header, &rows.brk, &rows.line, schedule_flag::brk), testing::ExitedWithCode(1),
              "Table poschedb.m cannot be read");
}

// A row another user holds is given up after the bounded wait with the
// schedule's locked code, nothing asked and nothing left locked.
TEST(ScheduleLocks, AHeldRowIsGivenUpUnasked) {
  fixture::RunCompany company(schedule_locks_company, "schedule_locks_held", {"DA0534"}, "<F1>\n<F1>\n");
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  const int all = schedule_flag::line | schedule_flag::brk | schedule_flag::header;
  // Each pass holds one row and leaves the other two free, so the refusal is tried both at the
  // break and at the header. The key has the width of its table: 10 characters for the header, 16
  // with the day for the break.
  for (const char* table : {"po/poschedb.m", "po/posched.m"}) {
    const std::string key = std::string(table) == "po/posched.m" ? "S1        " : "S1        000100";
    fixture::while_row_held_elsewhere(company.file(table), key, [&] {
      ScheduleRows rows = schedule_locks_keys("000100");
      EXPECT_EQ(schedule_lock(&rows.header, &rows.brk, &rows.line, all), schedule_locked_code) << table;
    });
  }
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(company.capture().find("in use by another user"), std::string::npos) << company.capture();
  ScheduleRows rows = schedule_locks_keys("000100");
  // With both holders gone, all three rows can be locked again after the two refusals.
  EXPECT_EQ(schedule_lock(&rows.header, &rows.brk, &rows.line, all), 0) << "the line was let go";
  schedule_unlock();
}

}  // namespace
