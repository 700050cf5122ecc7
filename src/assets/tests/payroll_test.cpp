// The shared payroll routines: the user counters of payrolls, the payroll
// lists, the employee and period locks, the change log, and the numbers,
// dates and texts.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "src/assets/payroll/payroll_access.h"
#include "src/assets/payroll/payroll_log.h"
#include "src/assets/payroll/payroll_lookups.h"
#include "src/assets/payroll/payroll_numbers.h"
#include "src/assets/payroll/payroll_texts.h"
#include "src/datafile/access/file_open.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// The starting state the tests count from. Payroll 01 has two users, 02 is held alone (a counter
// of 999 stands for that), 03 has one user, and 04 and 05 are free. Only 01 and 04 have employees,
// which decides what every-payroll use touches. 04 stands in period 02 and 05 in period 01, so of
// the two only 05 can start its year end. Changing a row here moves the expected counters of
// several tests.
constexpr const char* payroll_company = R"(
system PYFILESDD "py/"
table pyglobal.m
row
key "PAYROLL"
amount_decimals "2"
rate_decimals "3"
unit_decimals "1"
hours_decimals "2"
474 "Basic pay"
496 "Overtime"
table pypayrol.m
row
code "01"
user_counter "2"
row
code "02"
user_counter "999"
row
code "03"
user_counter "1"
row
code "04"
user_counter "0"
current_period "02"
year_end_flag "Y"
row
code "05"
user_counter "0"
current_period "01"
year_end_flag "Y"
table pyperson.m
row
payroll "01"
employee "E1"
status "0"
row
payroll "01"
employee "E2"
status "S"
row
payroll "04"
employee "E9"
status "C"
table pyperiod.m
table pystand.m
row
payroll "01"
employee "E1"
item "BONUS"
table pylog.m
)";

// The company under the payroll module's messages; each pop-up takes one
// line of the script.
struct PayrollCompany {
  // The extra text is appended straight after the last table line, so rows given there without a
  // table line of their own become rows of pylog.m.
  explicit PayrollCompany(const std::string& tag, const std::string& keys = "", const std::string& extra = "")
      : company(std::string(payroll_company) + extra, tag, {}, keys) {
    setapp("py", "payroll", 10);
  }
  // Reads the user counter from the table file itself, not from the current payroll in memory, so
  // a test sees what was really stored. A payroll without a row answers "missing", which no
  // counter can be mistaken for.
  std::string counter(const char* code) const {
    pypayrol_rec row{};
    char key[4];
    // The key is the code cut to two characters and padded to three: "04" becomes "04 ", which
    // with its terminator fills the four bytes.
    std::snprintf(key, sizeof key, "%-3.2s", code);
    if (!fixture::read_row(company.file("py/pypayrol.m"), key, &row, sizeof row)) return "missing";
    return row.user_counter;
  }
  fixture::RunCompany company;
};

}  // namespace

// Mode 0 asks for shared use and -1 for exclusive use; the answer is -1 when granted and 0 when
// refused. Each of the three refusals shows a message that takes one <ENTER> of the script.
TEST(PayrollUse, CountersGrantOrRefuseSharedAndExclusiveUse) {
  PayrollCompany payrolls("py_counters", "<ENTER>\n<ENTER>\n<ENTER>\n");
  struct Case {
    const char* code;
    int mode;
    int result;
    const char* counter_after;
  };
  // The cases share one company and run in order: the second expects 3 because the first raised 01
  // from 2 to 3. A refusal leaves the counter as it was, and a granted exclusive use writes 999.
  const Case cases[] = {
      {"01", 0, -1, "3"},     // two users and one more
      {"01", -1, 0, "3"},     // in use: not alone
      {"02", 0, 0, "999"},    // one program has it alone
      {"04", -1, -1, "999"},  // free: alone
      {"09", 0, 0, "missing"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(py_payroll_open(c.code, c.mode), c.result) << c.code << " mode " << c.mode;
    EXPECT_EQ(payrolls.counter(c.code), c.counter_after) << c.code;
  }
  const std::string screens = payrolls.company.capture();
  EXPECT_NE(screens.find("Payroll 01 is in use: it cannot be had alone now"), std::string::npos) << screens;
  EXPECT_NE(screens.find("Payroll 02 is in use alone by another program"), std::string::npos);
  EXPECT_NE(screens.find("Payroll 09 is not on file"), std::string::npos);
}

// Closing takes one user off, 2 to 1 for payroll 01, but turns the 999 of exclusive use straight
// into 0. A counter already at 0 stays there and does not go negative.
TEST(PayrollUse, CloseCountsDownAndFreesExclusiveUse) {
  PayrollCompany payrolls("py_close");
  ASSERT_EQ(py_settings_load(), -1);
  for (const auto& [code, after] : std::vector<std::pair<const char*, const char*>>{
           {"02", "0"}, {"03", "0"}, {"04", "0"}, {"01", "1"}}) {
    // py_payroll_close takes no code: it works on the current payroll of the context. The code is
    // put there by hand because opening the payroll first would itself change the counter.
    // Clearing the record leaves a zero after the two copied characters.
    std::memset(&py_current_context().current, 0, sizeof(pypayrol_rec));
    std::memcpy(py_current_context().current.code, code, 2);
    EXPECT_EQ(py_payroll_close(), -1) << code;
    EXPECT_EQ(payrolls.counter(code), after) << code;
  }
}

TEST(PayrollUse, HeldRowRefusesBothModesAndLockAllStopsThere) {
  PayrollCompany payrolls("py_held", "<ENTER>\n<ENTER>\n<ENTER>\n");
  char key[4] = "04 ";
  // Another process holds the row of 04 while both modes are tried. The payroll is free by its
  // counter, so the refusals come from the held row alone, and the counter is still 0 afterwards.
  fixture::while_row_held_elsewhere(payrolls.company.file("py/pypayrol.m"), key, [&] {
    EXPECT_EQ(py_payroll_open("04", 0), 0);
    EXPECT_EQ(py_payroll_open("04", -1), 0);
  });
  EXPECT_EQ(payrolls.counter("04"), "0");
  // Exclusive use of them all stops at the first in use; those before stay.
  EXPECT_EQ(py_payroll_lock_all(-1), 0);
  EXPECT_EQ(payrolls.counter("01"), "2");
  EXPECT_NE(payrolls.company.capture().find("Payroll 01 is in use: the payrolls cannot all"), std::string::npos);
  // Mode 0 frees every payroll whatever its counter says: 01 with two users and 02 held alone both
  // go to 0. Only after this can the exclusive call below succeed, since it is refused as long as
  // one payroll is in use.
  EXPECT_EQ(py_payroll_lock_all(0), -1);
  for (const char* code : {"01", "02", "03", "04", "05"}) EXPECT_EQ(payrolls.counter(code), "0") << code;
  EXPECT_EQ(py_payroll_lock_all(-1), -1);
  for (const char* code : {"01", "02", "03", "04", "05"}) EXPECT_EQ(payrolls.counter(code), "999") << code;
}

TEST(PayrollUse, ListOpenUndoesWhatItOpenedWhenOneIsRefused) {
  PayrollCompany payrolls("py_lists", "<ENTER>\n<ENTER>\n<ENTER>\n");
  // 04 opens, 02 is refused: 04 is given back, 05 never reached.
  char list[40] = {};
  // A list holds its codes four bytes apart. Two characters are copied into each slot, and the
  // zeroed array supplies the terminators and the empty slot that follows the last code.
  std::memcpy(list, "04", 2);
  std::memcpy(list + 4, "02", 2);
  std::memcpy(list + 8, "05", 2);
  EXPECT_EQ(py_payrolls_open(list, 0, nullptr), 0);
  EXPECT_EQ(payrolls.counter("04"), "0");
  EXPECT_EQ(payrolls.counter("05"), "0");
  // Every payroll with employees (01 and 04), shared.
  EXPECT_EQ(py_payrolls_open(nullptr, -1, nullptr), -1);
  // Payroll 01 goes from 2 to 3 and 04 from 0 to 1, while 03 keeps its 1 because it has no
  // employees. Closing with the same arguments gives back exactly those two.
  EXPECT_EQ(payrolls.counter("01"), "3");
  EXPECT_EQ(payrolls.counter("04"), "1");
  EXPECT_EQ(payrolls.counter("03"), "1");
  py_payrolls_close(nullptr, -1);
  EXPECT_EQ(payrolls.counter("01"), "2");
  EXPECT_EQ(payrolls.counter("04"), "0");
  // Year end: 04 is in period 02, 05 is ready.
  pypayrol_rec row{};
  std::memcpy(row.code, "04", 2);
  std::memcpy(row.current_period, "02", 2);
  row.year_end_flag[0] = 'Y';
  // The period and the flag are read from the record handed over, so it is filled to match the
  // stored row. 04 has the flag but is in period 02 and is refused; 05 in period 01 is granted and
  // held alone. Success is 1 here, not the -1 of the other open routines.
  EXPECT_EQ(py_payroll_open_year_end(row), 0);
  std::memcpy(row.code, "05", 2);
  std::memcpy(row.current_period, "01", 2);
  EXPECT_EQ(py_payroll_open_year_end(row), 1);
  EXPECT_EQ(payrolls.counter("05"), "999");
  // An empty list opens nothing.
  char none[40] = {};
  // An empty list counts as a refusal, with a message asking for a payroll, and not as a success
  // with nothing to do.
  EXPECT_EQ(py_payrolls_open(none, 0, nullptr), 0);
  const std::string screens = payrolls.company.capture();
  EXPECT_NE(screens.find("Payroll 04 is not ready for the year end"), std::string::npos) << screens;
  EXPECT_NE(screens.find("Choose at least one payroll"), std::string::npos);
}

// Employee rows that cannot be read are told for what they are: not taken
// for a payroll without employees (which every-payroll use would pass over,
// leaving it open to a program that wants it alone), nor for an employee
// not on file.
TEST(PayrollUse, UnreadableEmployeesAreNotTakenForNone) {
  PayrollCompany payrolls("py_unreadable", "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  // Only the row of E1 in payroll 01 is damaged, and the count of 1 proves the condition matched
  // it. Without that check the test could run on undamaged rows.
  ASSERT_EQ(fixture::damage_rows(payrolls.company.file("py/pyperson.m"),
                                 "WHERE substr(CAST(k1 AS TEXT), 1, 4) = '01E1'"),
            1);
  EXPECT_EQ(py_payrolls_open(nullptr, -1, nullptr), 0);
  // Payroll 04 has readable employees, yet it too must be left at 0: one payroll whose employees
  // are unknown stops the whole every-payroll use.
  EXPECT_EQ(payrolls.counter("01"), "2") << "nothing opened";
  EXPECT_EQ(payrolls.counter("04"), "0");
  ASSERT_EQ(py_settings_load(), -1);
  int people = -1;
  ASSERT_GE(AOpen(py_table_path("pyperson.m").c_str(), nullptr, 1, &people, 1, 0), 0);
  ASSERT_EQ(dbi_beginx(), 0);
  // The key is the two-character payroll followed by the employee padded to ten. A row that cannot
  // be read gives the same 0 as one not on file, so only the message tells the two apart. The
  // commit that follows still succeeds.
  EXPECT_EQ(py_employee_lock(people, "01E1        ", 0), 0);
  EXPECT_EQ(dbi_commitx(), 0);
  dbi_close(people, 0);
  ASSERT_EQ(fixture::damage_rows(payrolls.company.file("py/pypayrol.m"), "WHERE substr(CAST(k1 AS TEXT), 1, 2) = '05'"),
            1);
  EXPECT_EQ(py_payroll_read("05"), 0);
  const std::string screens = payrolls.company.capture();
  EXPECT_NE(screens.find("Payroll 05 cannot be read"), std::string::npos) << screens;
  EXPECT_NE(screens.find("The employees of payroll 01 cannot be read"), std::string::npos) << screens;
  EXPECT_NE(screens.find("The employee cannot be read"), std::string::npos) << screens;
  // The message for a missing employee must not appear at all, since it would send the operator
  // looking for an employee who is on file.
  EXPECT_EQ(screens.find("The employee is not on file"), std::string::npos) << screens;
}

// An employee table that cannot be opened is no more a payroll without
// employees than one that cannot be read: every-payroll use opens nothing.
TEST(PayrollUse, UnopenedEmployeesTableIsNotTakenForNone) {
  PayrollCompany payrolls("py_unopened", "<ENTER>\n<ENTER>\n");
  // Here the table itself is gone, so the failure comes at the open and not at a read. 03 is
  // checked as well because it has no employee rows even when the table is whole.
  ASSERT_TRUE(fixture::remove_table(payrolls.company.file("py/pyperson.m")));
  EXPECT_EQ(py_payrolls_open(nullptr, -1, nullptr), 0);
  EXPECT_EQ(payrolls.counter("01"), "2") << "nothing opened";
  EXPECT_EQ(payrolls.counter("03"), "1");
  const std::string screens = payrolls.company.capture();
  EXPECT_NE(screens.find("The employees of payroll 01 cannot be read"), std::string::npos) << screens;
}

TEST(PayrollUse, EmployeesStatusesStandardsAndReads) {
  PayrollCompany payrolls("py_employees", "<ENTER>\n");
  EXPECT_EQ(py_payroll_has_employees("01"), 1);
  EXPECT_EQ(py_payroll_has_employees("02"), 0);
  // Up to four statuses can be asked for, with blanks in the places not used. The answer is -1
  // when an employee of the payroll has one of them, so E1 with "0" satisfies the first call; in
  // 01 there is no "C", which only E9 of payroll 04 has.
  EXPECT_EQ(py_employees_in_status("01", '0', ' ', ' ', ' '), -1);
  EXPECT_EQ(py_employees_in_status("01", 'C', ' ', ' ', ' '), 0);  // E1 is "0"
  EXPECT_EQ(py_employees_in_status("04", 'C', ' ', ' ', ' '), -1);
  EXPECT_EQ(py_standard_exists("BONUS", "01", "E1"), 1);
  EXPECT_EQ(py_standard_exists("SALARY", "01", "E1"), 0);
  EXPECT_EQ(py_standard_exists("", "01", "E1"), 0);
  // A standard row that cannot be read answers its failure, not "none".
  ASSERT_EQ(fixture::damage_rows(payrolls.company.file("py/pystand.m")), 1);
  // A failed read answers below zero, so a caller that tests only for non-zero would take it for a
  // standard that exists.
  EXPECT_LT(py_standard_exists("BONUS", "01", "E1"), 0);
  EXPECT_EQ(py_payroll_read("04"), -1);
  EXPECT_EQ(std::string(py_current_context().current.current_period), "02");
  EXPECT_EQ(py_payroll_read("07"), 0);
  // A field of the current payroll rewritten under its lock.
  EXPECT_EQ(py_payroll_read("05"), -1);
  // The field to rewrite is named by its place inside the current record, so the payroll has to be
  // read just before. The row is then read back from the file to show that the change was stored
  // and not only made in memory.
  EXPECT_EQ(py_payroll_update(py_current_context().current.current_period, "07"), -1);
  pypayrol_rec row{};
  ASSERT_TRUE(fixture::read_row(payrolls.company.file("py/pypayrol.m"), "05 ", &row, sizeof row));
  EXPECT_STREQ(row.current_period, "07");
}

TEST(PayrollUse, PeriodRowsAreMadeLockedAndEachEmployeeCommitsAlone) {
  PayrollCompany payrolls("py_periods", "<ENTER>\n");
  ASSERT_EQ(py_settings_load(), -1);
  int periods = -1;
  int people = -1;
  ASSERT_GE(AOpen(py_table_path("pyperiod.m").c_str(), nullptr, 1, &periods, 1, 0), 0);
  ASSERT_GE(AOpen(py_table_path("pyperson.m").c_str(), nullptr, 1, &people, 1, 0), 0);
  ASSERT_EQ(dbi_beginx(), 0);
  // The fifth argument says whether a missing row is to be made. With 0 a period that has no row
  // is not a refusal and still answers -1; with -1, in the next call, the row is made.
  EXPECT_EQ(py_period_row_lock(periods, "01E1        ", "03", 'P', 0, -1), -1);  // not made
  EXPECT_EQ(py_period_row_lock(periods, "01E1        ", "03", 'P', -1, people), -1);
  // E9 is an employee of payroll 04, so under payroll 01 the key finds no row.
  EXPECT_EQ(py_employee_lock(people, "01E9        ", 0), 0);  // not on file
  // With 1 as the last argument the call needs neither an open table nor an employee: handle -1
  // and an empty key are accepted, and a transaction is still there to be committed afterwards.
  EXPECT_EQ(py_employee_lock(-1, "", 1), -1);
  EXPECT_EQ(dbi_commitx(), 0);
  dbi_close(periods, 0);
  dbi_close(people, 0);
  py_period_rec row{};
  EXPECT_TRUE(fixture::read_row(payrolls.company.file("py/pyperiod.m"), "01E1        03", &row, sizeof row));
}

// A period row another user holds refuses the lock; inside the employee's
// transaction the operator is told once it has ended, not while the
// employee's row is held.
TEST(PayrollUse, AHeldPeriodRowIsToldAfterTheEmployeesTransaction) {
  PayrollCompany payrolls("py_period_held", "<ENTER>\n");
  ASSERT_EQ(py_settings_load(), -1);
  int periods = -1;
  int people = -1;
  ASSERT_GE(AOpen(py_table_path("pyperiod.m").c_str(), nullptr, 1, &periods, 1, 0), 0);
  ASSERT_GE(AOpen(py_table_path("pyperson.m").c_str(), nullptr, 1, &people, 1, 0), 0);
  ASSERT_EQ(dbi_beginx(), 0);
  // The period row is made and committed first, because another process can hold only a row that
  // is already stored.
  ASSERT_EQ(py_period_row_lock(periods, "01E1        ", "02", 'P', -1, people), -1);
  ASSERT_EQ(dbi_commitx(), 0);
  // A failed ASSERT inside the lambda leaves the lambda alone, not the test. Starting at 1 makes
  // the check for 0 below fail if the lock was never tried.
  int locked = 1;
  std::string inside;
  fixture::while_row_held_elsewhere(payrolls.company.file("py/pyperiod.m"), "01E1        02", [&] {
    ASSERT_EQ(dbi_beginx(), 0);
    ASSERT_EQ(py_employee_lock(people, "01E1        ", 0), -1);
    locked = py_period_row_lock(periods, "01E1        ", "02", 'P', 0, people);
    // The screens are captured before the commit, which is the only moment that can show the
    // message being kept back. The commit itself returns 0: a refused period row does not make the
    // transaction fail.
    inside = payrolls.company.capture();
    EXPECT_EQ(dbi_commitx(), 0);
  });
  dbi_close(periods, 0);
  dbi_close(people, 0);
  EXPECT_EQ(locked, 0);
  EXPECT_EQ(inside.find("period is in use by another user"), std::string::npos) << inside;
  EXPECT_NE(payrolls.company.capture().find("period is in use by another user"), std::string::npos)
      << payrolls.company.capture();
}

TEST(PayrollLog, EntriesAreNumberedWithinTheDayAndLinesFollowTheirFormats) {
  PayrollCompany payrolls("py_log");
  ASSERT_EQ(py_settings_load(), -1);
  ASSERT_EQ(py_log_open(), -1);
  ASSERT_EQ(py_log_new_entry("01", "EM", "Employee change", "first"), -1);
  ASSERT_EQ(py_log_new_entry("01", "EM", "Employee change", "second"), -1);
  const double five_zero_seven[] = {5, 0, 7};
  py_log_new_number_array("Rates", five_zero_seven, 2, 3);
  // A difference as small as 0.000000001 is no change and writes no line, so only the second call
  // appears among the expected texts.
  py_log_change_number("Rate", 1.000000001, 1.0, 2);
  py_log_change_number("Rate", 1.5, 2.25, 2);
  // From empty to all tildes is the whole range and is logged as "all" rather than with its
  // limits. The name gets a capital first letter at the start of the line.
  py_log_range("frequency", "", "~~~~~~");
  py_log_range("frequency", "A", "B");
  // Three slots of four bytes, each a code of three characters and its terminator. The third old
  // slot is empty, which gives the blank old column in the last expected line.
  const char old_codes[] = "AAA\0BBB\0\0\0\0\0";
  const char new_codes[] = "AAA\0CCC\0DDD\0";
  // Equal arrays write nothing. As soon as one slot differs, every slot is written, the unchanged
  // AAA included, and only the first line carries the name.
  py_log_change_text_array("Codes", old_codes, old_codes, 3, 4);
  py_log_change_text_array("Codes", old_codes, new_codes, 3, 4);
  py_log_close();
  const auto rows = fixture::rows_of<pylog_rec>(payrolls.company.file("py/pylog.m"));
  std::vector<std::string> texts;
  for (const pylog_rec& row : rows) texts.push_back(row.text);
  const std::vector<std::string> expected = {
      "first",
      "second",
      "Rates         5.00",  // stops at the 0: the 7 is not logged
      "Rate changed from         1.50 to         2.25",
      "Frequency: all",
      "Frequency from A to B",
      "Codes from AAA  to AAA ",
      "           BBB     CCC ",
      "                   DDD ",
  };
  EXPECT_EQ(texts, expected);
  ASSERT_EQ(rows.size(), expected.size());
  char today[8];
  std::snprintf(today, sizeof today, "%06ld", datchk(Getsysdate()));
  // The header holds the day in six digits at position 28 and then a six-digit sequence that
  // starts at 000000 and rises with each entry of the day.
  EXPECT_EQ(std::string(rows[0].header + 28, 12), std::string(today) + "000000");
  EXPECT_EQ(std::string(rows[1].header + 28, 12), std::string(today) + "000001");
  EXPECT_EQ(std::string(rows[1].header, 28), "01EMEmployee change         ");
  // The lines logged after an entry repeat its header, so the last one still carries the sequence
  // 000001 of the second entry.
  EXPECT_EQ(std::string(rows[8].header, 40), std::string(rows[1].header, 40));
}

// The row already in the log has its date as 991231, and a new entry follows that form instead of
// the day number used in an empty log. Its sequence starts at 000000, since the 000004 belongs to
// another day.
TEST(PayrollLog, LogsKeptInYymmddStayThatWay) {
  PayrollCompany payrolls("py_log_yymmdd", "", R"(
row
codes_and_name "01EMOld entry"
date_and_sequence "991231000004"
)");
  ASSERT_EQ(py_settings_load(), -1);
  ASSERT_EQ(py_log_open(), -1);
  ASSERT_EQ(py_log_new_entry("01", "EM", "New entry", "text"), -1);
  py_log_close();
  const auto rows = fixture::rows_of<pylog_rec>(payrolls.company.file("py/pylog.m"));
  ASSERT_EQ(rows.size(), 2u);
  const char* date = Getsysdate();
  // The system date is cut up as dd/mm/yy: 31/12/99 gives 991231.
  const std::string yymmdd = std::string(date + 6, 2) + std::string(date + 3, 2) + std::string(date, 2);
  EXPECT_EQ(std::string(rows[0].header + 28, 12), yymmdd + "000000");
}

TEST(PayrollNumbers, RoundingDivisionAndSignedAmounts) {
  struct Rounding {
    int mode;
    double value;
    double expected;
  };
  // With 2.345 on the half, mode 0 goes away from zero for both signs, mode 1 gives the smaller
  // 2.34, and mode 2 goes to the lower number, so 2.345 becomes 2.34 but -2.345 becomes -2.35.
  for (const Rounding& r : {Rounding{0, 2.345, 2.35}, {1, 2.345, 2.34}, {0, -2.345, -2.35}, {2, 2.345, 2.34}, {2, -2.345, -2.35}})
    EXPECT_DOUBLE_EQ(py_round(r.mode, r.value, 2), r.expected) << r.mode << " " << r.value;
  // Here any remainder counts, not just a half: mode 0 lifts 2.341 to 2.35, and mode 1 cuts
  // towards zero for both signs. The exact 2.34 must stay, although multiplying it by 100 in
  // binary need not give exactly 234.
  for (const Rounding& r : {Rounding{1, 2.349, 2.34}, {0, 2.341, 2.35}, {0, 2.34, 2.34}, {1, -2.349, -2.34}})
    EXPECT_DOUBLE_EQ(py_round_step(r.mode, r.value, 2), r.expected) << r.mode << " " << r.value;
  PayrollCompany payrolls("py_numbers", "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  // A divisor this close to zero is treated as zero: the result is 0 and the operator is told.
  EXPECT_DOUBLE_EQ(py_divide(5, 1e-9), 0);
  EXPECT_DOUBLE_EQ(py_divide(5, 2), 2.5);
  char text[32];
  // Under "D" a positive amount gets a plus and loses its padding, while a negative one keeps the
  // full width of eight and shows no sign. Under "X" the negative amount keeps its minus.
  py_format_signed("D", text, sizeof text, 12.5, "%8.2f");
  EXPECT_STREQ(text, "+12.50");
  py_format_signed("D", text, sizeof text, -12.5, "%8.2f");
  EXPECT_STREQ(text, "   12.50");
  py_format_signed("X", text, sizeof text, -12.5, "%.2f");
  EXPECT_STREQ(text, "-12.50");
  // The answer is corrected in place to a capital. The result is 0 for a valid answer and 1 for a
  // wrong one, the reverse of the routines that answer -1 for yes.
  char answer[2] = "y";
  EXPECT_EQ(py_yes_no_check(answer), 0);
  EXPECT_STREQ(answer, "Y");
  char wrong[2] = "x";
  EXPECT_EQ(py_yes_no_check(wrong), 1);
  EXPECT_EQ(py_range_invalid("B", "A"), 1);
  // An empty start leaves the range open at that end, so it is valid with any upper limit.
  EXPECT_EQ(py_range_invalid("", "A"), 0);
  EXPECT_NE(payrolls.company.capture().find("Division by zero"), std::string::npos);
}

TEST(PayrollNumbers, CenturiesAndTaxYears) {
  // The two-digit year of the base decides: 14 lies below 15 and falls in 2014, while 15 itself
  // already goes back to 1915.
  EXPECT_STREQ(py_century_date(2015, "01/01/15"), "01/01/1915");
  EXPECT_STREQ(py_century_date(2015, "01/01/14"), "01/01/2014");
  EXPECT_STREQ(py_century_window(2015, "01/01/95"), "01/01/2095");  // 80 years on
  EXPECT_STREQ(py_century_window(2015, "01/01/96"), "01/01/1996");
  EXPECT_STREQ(py_century_window(2015, "01/01/94"), "01/01/2094");
  // 2100 would be 85 years after 2015, beyond the 80 allowed, so 00 falls in 2000.
  EXPECT_STREQ(py_century_window(2015, "01/01/00"), "01/01/2000");
  // The tax year 2015/16 runs from 6 April 2015 to 5 April 2016 with both days included; the next
  // day belongs to the following year.
  EXPECT_EQ(py_date_in_tax_year("2015/16", "05/04/16"), 1);
  EXPECT_EQ(py_date_in_tax_year("2015/16", "06/04/15"), 1);
  EXPECT_EQ(py_date_in_tax_year("2015/16", "06/04/16"), 0);
  EXPECT_EQ(py_date_in_tax_year("2015/16", ""), 0);
  PayrollCompany payrolls("py_tax_years", "<ENTER>\n<ENTER>\n");
  // A year given alone is completed in the caller's buffer, which needs eight bytes: "2015/16" and
  // its terminator fill them.
  char year[8] = "2015";
  EXPECT_EQ(py_tax_year_valid(year), -1);
  EXPECT_STREQ(year, "2015/16");
  // The second part is the next year in two digits, so 99 is followed by 00.
  char turn[8] = "1999/00";
  EXPECT_EQ(py_tax_year_valid(turn), -1);
  char gap[8] = "2015/17";
  EXPECT_EQ(py_tax_year_valid(gap), 0);
  char letters[8] = "20x5";
  EXPECT_EQ(py_tax_year_valid(letters), 0);
}

TEST(PayrollTexts, CodesAndCalculationDescriptions) {
  PayrollCompany payrolls("py_texts");
  ASSERT_EQ(py_settings_load(), -1);
  EXPECT_EQ(py_calc_method_name('O'), "Overtime hours x rate");
  EXPECT_EQ(py_calc_method_text(10), "Attachment");
  EXPECT_EQ(py_calc_method_text(11), "");
  EXPECT_EQ(py_element_type_name('E'), "Employer's cost");
  EXPECT_EQ(py_status_text('P'), "Payslip printed");
  EXPECT_EQ(py_status_text('Z'), "");
  std::string frequency = "unchanged";
  // An unknown frequency leaves the caller's text as it was, whereas an unknown status gives an
  // empty text.
  py_frequency_text('Z', &frequency);
  EXPECT_EQ(frequency, "unchanged");
  py_frequency_text('M', &frequency);
  EXPECT_EQ(frequency, "Monthly");
  char element[140] = {};
  // The element is a raw record filled by position: the code at 26, the hours at 28, the rate at
  // 108 and the factor at 116. The numbers are copied in bytewise because these positions need not
  // be aligned for a double.
  std::memcpy(element + 26, "OT", 2);
  const double hours = 7.5, rate = 12.125, factor = 1.5;
  std::memcpy(element + 28, &hours, sizeof hours);
  std::memcpy(element + 108, &rate, sizeof rate);
  std::memcpy(element + 116, &factor, sizeof factor);
  // Hours come out with two decimals and the rate with three, matching hours_decimals and
  // rate_decimals in the settings row, which is why the settings are loaded first.
  EXPECT_EQ(py_calc_description('H', element, "", ""), "OT 7.50 hrs x 12.125");
  EXPECT_EQ(py_calc_description('O', element, "BASIC", ""), "OT 7.50 hrs x 1.500 x BASIC");
  // The "2" picks the second category name of the settings, "Overtime".
  EXPECT_EQ(py_calc_description('T', element, "", "2"), "OT total of Overtime");
  EXPECT_EQ(py_calc_description('X', element, "", ""), "");
}

TEST(PayrollLookups, EmployeeWindowSearchesWithinThePayrollAndChooses) {
  // One script serves both windows. F4 asks for a code, E2 with F9 finds it and the next F9
  // chooses it; the second window gets F2 and F1. The window lists the employees of the current
  // payroll, so 01 is read first.
  PayrollCompany payrolls("py_employee_window", "<F4>\nE2<F9>\n<F9>\n<F2>\n<F1>\n");
  ASSERT_EQ(py_payroll_read("01"), -1);
  char code[11] = "";
  EXPECT_EQ(py_employee_browse(code, 0), -1);
  EXPECT_STREQ(code, "E2        ");
  // F2 rings the bell; F1 leaves with nothing chosen.
  char other[11] = "";
  EXPECT_EQ(py_employee_browse(other, 0), 0);
  const std::string screens = payrolls.company.capture();
  EXPECT_NE(screens.find("Employee code:"), std::string::npos) << screens;
  EXPECT_EQ(screens.find("E9"), std::string::npos);  // another payroll's employee
}

TEST(PayrollLookups, CategoryChoiceMovesBetweenPagesAndTakesTheLine) {
  // The first call takes DOWN and F9, the second F6 and F9, and the third F1, which leaves without
  // a choice and answers 0.
  PayrollCompany payrolls("py_categories", "<DOWN>\n<F9>\n<F6>\n<F9>\n<F1>\n", "");
  ASSERT_EQ(py_settings_load(), -1);
  // Set in memory after the settings are loaded, so that the second page has a name to choose.
  // Index 10 is the eleventh category, the first line after a page of ten, and the 12 bytes
  // include the terminator.
  std::memcpy(py_current_context().settings.categories[10], "Category 11", 12);
  char name[py_category_width] = {};
  EXPECT_EQ(py_category_select(name), -1);
  EXPECT_STREQ(name, "Overtime");  // the second line of the first page
  EXPECT_EQ(py_category_select(name), -1);
  EXPECT_STREQ(name, "Category 11");  // F6: the second page's first line
  EXPECT_EQ(py_category_select(name), 0);
}
