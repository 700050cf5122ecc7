// Reports that read tables, run by the real `qel' tool on the stock and
// group tables of the report-language fixture: joins, outer groups, sorted
// orders, parameters in where clauses, and the checks made before a run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "src/qel/tests/qel_company.h"
#include "src/qel/tests/qel_runner.h"

namespace {

using qel_test::QelRun;
using qel_test::run_qel;

constexpr const char* kStockWithGroups =
    "input r\n"
    "  select code, qty, descr from stk, outer grp\n"
    "  where stk.grp = grp.grp\n"
    "  order by %s\n"
    "end input\n"
    "program\n"
    "  while read r\n"
    "    print r.code clipped, \" \", r.qty\n"
    "    print r.descr clipped\n"
    "  end while\n"
    "end program\n";

constexpr const char* kStockByParameter =
    "parameter p char(20)\n"
    "input r select code, qty from stk where code = p end input\n"
    "program while read r print r.code clipped, \" \", r.qty end while end program\n";

// An environment variable set for one scope.
class InputEnv {
 public:
  InputEnv(const char* name, const char* value) : name_(name) { setenv(name, value, 1); }
  ~InputEnv() { unsetenv(name_); }
  InputEnv(const InputEnv&) = delete;
  InputEnv& operator=(const InputEnv&) = delete;

 private:
  const char* name_;
};

class InputReports : public testing::Test {
 public:
  explicit InputReports(const char* more = "") : company_(more, "qelin") {}
  void SetUp() override { ASSERT_EQ(dictionary::install(), 0); }
  std::string dir() const { return company_.company().path(); }

  std::string write_report(const std::string& name, const std::string& text) const {
    std::ofstream(dir() + "/" + name) << text;
    return name;
  }
  std::string stock_report(const char* order, const std::string& name = "t4.q") const {
    char text[1024];
    std::snprintf(text, sizeof text, kStockWithGroups, order);
    return write_report(name, text);
  }
  // No temporary row file is left in the run's directory.
  void expect_no_row_files() const {
    for (const auto& entry : std::filesystem::directory_iterator(dir())) {
      EXPECT_NE(entry.path().filename().string().rfind("zez", 0), 0u) << entry.path();
    }
  }

 private:
  qel_test::QelCompany company_;
};

const char* const kByCode = "\"A1 5\"\n\"Bolts\"\n\"B2 0\"\n\"Nuts\"\n\"C3 12\"\n`null'\n";
const char* const kByQtyDown = "\"C3 12\"\n`null'\n\"A1 5\"\n\"Bolts\"\n\"B2 0\"\n\"Nuts\"\n";

TEST_F(InputReports, OuterJoinInKeyOrderAndSorted) {
  struct {
    const char* order;
    const char* printed;
  } cases[] = {{"code", kByCode}, {"qty decreasing", kByQtyDown}, {"descr", nullptr}};
  for (const auto& c : cases) {
    const QelRun run = run_qel(dir(), {"-l", stock_report(c.order)});
    EXPECT_EQ(run.status, 0) << c.order << run.err;
    EXPECT_EQ(run.err, "") << c.order;
    // Ascending: the null description first, then Bolts and Nuts.
    if (c.printed) EXPECT_EQ(run.out, c.printed) << c.order;
    else EXPECT_EQ(run.out, "\"C3 12\"\n`null'\n\"A1 5\"\n\"Bolts\"\n\"B2 0\"\n\"Nuts\"\n") << c.order;
    expect_no_row_files();
  }
}

TEST_F(InputReports, AnEndedRunLeavesNoRowFile) {
  const QelRun run = run_qel(dir(), {"-l", "-e",
                                     "input r select code, qty from stk order by qty decreasing end input "
                                     "program while read r print div(1, r.qty) end while end program"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("attempt to divide by zero"), std::string::npos) << run.err;
  expect_no_row_files();
}

TEST_F(InputReports, ParameterInWhereIsAValueNeverText) {
  const std::string report = write_report("t5.q", kStockByParameter);
  QelRun run = run_qel(dir(), {"-l", report, "p=A1"});
  EXPECT_EQ(run.out, "\"A1 5\"\n");
  EXPECT_EQ(run.status, 0) << run.err;
  run = run_qel(dir(), {"-l", report, "p=A1' or 'a'='a"});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.status, 0) << run.err;
  run = run_qel(dir(), {"-l", report, "p=Z9"});
  EXPECT_EQ(run.out, "");
}

// The same company read with the SQL path asked for: each report once with
// "NORWSQL" (the native engine) and once by SQL, with the storage layer's
// statement trace.
class InputReportsSql : public InputReports {
 public:
  InputReportsSql()
      : InputReports("system RWSQL \"ENABLED\"\ntable mline\nrow\n  name \"Bolts\"\n"
                     "table dlv\nrow\n  code \"D1\"\n  due 45000\nrow\n  code \"D2\"\n  due 46500\nrow\n"
                     "  code \"D3\"\n  due 0\nrow\n  code \"D0\"\n  due 45000\n") {}
  std::string trace_path() const { return dir() + "/statements.trace"; }
  std::string trace() const {
    std::stringstream text;
    text << std::ifstream(trace_path()).rdbuf();
    return text.str();
  }
  QelRun native(const std::vector<std::string>& arguments) const {
    InputEnv off("NORWSQL", "1");
    return run_qel(dir(), arguments);
  }
  QelRun by_sql(const std::vector<std::string>& arguments) const {
    std::filesystem::remove(trace_path());
    InputEnv traced("CYCLOR_SQL_TRACE", trace_path().c_str());
    return run_qel(dir(), arguments);
  }
};

TEST_F(InputReportsSql, ReadsBySqlTheRowsOfTheNativeEngine) {
  InputEnv testing("TESTING", "1");
  const std::string t5 = write_report("t5.q", kStockByParameter);
  struct {
    std::vector<std::string> arguments;
    const char* printed;  // null: whatever the native engine prints
  } cases[] = {
      {{"-l", stock_report("code")}, kByCode},
      {{"-l", stock_report("qty decreasing", "t4d.q")}, kByQtyDown},
      {{"-l", t5, "p=A1"}, "\"A1 5\"\n"},
      {{"-l", t5, "p=A1' or 'a'='a"}, ""},
      // Key order without an order list; an inner join; terms of values.
      {{"-l", "-e", "input r select code, qty from stk end input program while read r print r.code end while "
                    "end program"}, nullptr},
      {{"-l", "-e", "input r select code, descr from stk, grp where stk.grp = grp.grp order by descr decreasing "
                    "end input program while read r print r.code, r.descr end while end program"}, nullptr},
      {{"-l", "-e", "input r select code from stk where qty > 1 and code != \"C3\" or qty / 4 = 3 end input "
                    "program while read r print r.code end while end program"}, nullptr},
      // A term on the outer table keeps the outer rows it does not match.
      {{"-l", "-e", "input r select code, descr from stk, outer grp where stk.grp = grp.grp and grp.descr = \"Nuts\" "
                    "order by code end input program while read r print r.code clipped print r.descr clipped "
                    "end while end program"},
       "\"A1\"\n`null'\n\"B2\"\n\"Nuts\"\n\"C3\"\n`null'\n"},
      {{"-l", "-e", "input r select code, price from stk where price >= 1.5 order by price decreasing end input "
                    "program while read r print r.code, r.price end while end program"}, nullptr},
      // A text beside a date column is a date; no day compares as day 0.
      {{"-l", "-e", "input r select code, due from dlv where due >= \"01/01/2024\" or due < \"01/01/1990\" "
                    "end input program while read r print r.code clipped end while end program"},
       "\"D2\"\n\"D3\"\n"},
      // Rows of equal order in key order: sorted natively, ordered by SQL.
      {{"-l", "-e", "input r select code, due from dlv order by due end input program while read r "
                    "print r.code clipped end while end program"},
       "\"D3\"\n\"D0\"\n\"D1\"\n\"D2\"\n"},
      {{"-l", "-e", "parameter p date input r select code from dlv where due < p end input "
                    "program while read r print r.code clipped end while end program", "p=01/01/2024"},
       nullptr},
      // Nothing read; the end read again holds the last row.
      {{"-l", "-e", "input r select code from stk where 1 = 2 end input program print read r end program"},
       "0\n"},
      {{"-l", "-e", "input r select code from stk order by code end input program while read r end while "
                    "print r.code clipped print read r print (old r.code) clipped end program"},
       "\"C3\"\n0\n\"B2\"\n"},
  };
  for (const auto& c : cases) {
    const QelRun off = native(c.arguments);
    EXPECT_NE(off.err.find("NORWSQL is SET in environment: RWSQL functionality DISABLED\n"), std::string::npos)
        << off.err;
    const QelRun on = by_sql(c.arguments);
    EXPECT_EQ(on.status, 0) << c.arguments.back() << on.err;
    EXPECT_EQ(on.err, "") << c.arguments.back();  // no fallback warning
    EXPECT_EQ(on.out, off.out) << c.arguments.back();
    if (c.printed) {
      EXPECT_EQ(on.out, c.printed) << c.arguments.back();
    }
    EXPECT_NE(trace().find("prepare: select "), std::string::npos) << c.arguments.back();
    expect_no_row_files();
  }
}

TEST_F(InputReportsSql, ParameterIsBoundNeverPartOfTheStatement) {
  const std::string t5 = write_report("t5.q", kStockByParameter);
  const QelRun run = by_sql({"-l", t5, "p=A1' or 'a'='a"});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string statements = trace();
  EXPECT_NE(statements.find("where (a.\"code\" = ?)"), std::string::npos) << statements;
  EXPECT_NE(statements.find("bind 1: text\n"), std::string::npos) << statements;
  EXPECT_EQ(statements.find("A1"), std::string::npos) << statements;
  EXPECT_EQ(statements.find("'a'"), std::string::npos) << statements;
  // A date parameter, and a text beside a date column, are bound as dates.
  const QelRun dated = by_sql({"-l", "-e", "parameter p date input r select code from dlv where due < p "
                                           "and due > \"01/01/1900\" end input program while read r print r.code "
                                           "clipped end while end program", "p=01/01/2024"});
  EXPECT_EQ(dated.out, "\"D0\"\n\"D1\"\n");
  EXPECT_NE(trace().find("where (a.\"due\" < ?) and (a.\"due\" > ?)"), std::string::npos) << trace();
  EXPECT_NE(trace().find("bind 1: date\nbind 2: date\n"), std::string::npos) << trace();
}

TEST_F(InputReportsSql, WhatSqlCannotReadFallsBackWithTheSameRows) {
  InputEnv testing("TESTING", "1");
  const std::vector<std::string> money = {
      "-l", "-e", "input r select name, amt from mline end input program while read r print r.name end while "
                  "end program"};
  const QelRun run = by_sql(money);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, native(money).out);
  EXPECT_NE(run.err.find("unsupported column KIND 4"), std::string::npos) << run.err;
  EXPECT_EQ(trace(), "");
  // Once a read used the native engine, every later read does.
  const std::vector<std::string> two = {
      "-l", "-e", "input m select name, amt from mline end input input r select code from stk end input "
                  "program while read m print m.name end while while read r print r.code end while end program"};
  const QelRun both = by_sql(two);
  EXPECT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(both.out, native(two).out);
  EXPECT_EQ(trace(), "");
}

// A day compared with a number is an error of the report, by SQL as
// natively: the statement is not run for it.
TEST_F(InputReportsSql, ADayComparedWithANumberEndsTheRunAsNatively) {
  for (const char* term : {"due > 0", "due != 45000", "due + 1 > \"01/01/2024\""}) {
    const std::vector<std::string> arguments = {
        "-l", "-e", std::string("input r select code, due from dlv where ") + term +
                        " end input program while read r print r.code clipped end while end program"};
    const QelRun off = native(arguments);
    const QelRun on = by_sql(arguments);
    EXPECT_EQ(on.status, off.status) << term << on.err;
    EXPECT_EQ(on.out, off.out) << term;
    if (off.status != 0) {
      EXPECT_NE(on.err.find("runtime error: Line 1: operation"), std::string::npos) << on.err;
    }
    EXPECT_EQ(trace(), "") << term;
  }
}

// An outer group of more than one table (or holding a group of its own)
// joins inside parentheses, where the statement's texts no longer compare
// without their trailing blanks: such selects are read natively, with the
// rows they have there.
TEST_F(InputReportsSql, OuterGroupsOfSeveralTablesKeepTheirRows) {
  InputEnv testing("TESTING", "1");
  struct {
    const char* from;
    const char* printed;
  } cases[] = {
      {"stk, outer (grp, outer mline)", "\"A1\"\n\"Bolts\"\n\"Bolts\"\n\"B2\"\n\"Nuts\"\n`null'\n\"C3\"\n`null'\n`null'\n"},
      {"stk, outer (grp, mline)", "\"A1\"\n\"Bolts\"\n\"Bolts\"\n\"B2\"\n`null'\n`null'\n\"C3\"\n`null'\n`null'\n"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> arguments = {
        "-l", "-e", std::string("input r select code, descr, name from ") + c.from +
                        " where stk.grp = grp.grp and mline.name = grp.descr end input program while read r "
                        "print r.code clipped print r.descr clipped print r.name clipped end while end program"};
    const QelRun on = by_sql(arguments);
    EXPECT_EQ(on.status, 0) << c.from << on.err;
    EXPECT_EQ(on.out, c.printed) << c.from;
    EXPECT_EQ(on.out, native(arguments).out) << c.from;
    EXPECT_NE(on.err.find("Nested outer join required but not supported"), std::string::npos) << on.err;
    EXPECT_NE(on.err.find("warning: in_read: get_sort_info() failed: RWSQL functionality DISABLEDSQL QEL disabled\n"),
              std::string::npos)
        << on.err;
    expect_no_row_files();
  }
}

// A key of day numbers: the storage layer orders its keys by their bytes,
// which for a number is not the order of its values. Rows whose day lies
// above a lower bound are all read, and an order by the day is sorted.
class InputReportsByDay : public InputReports {
 public:
  InputReportsByDay()
      : InputReports("table dly\nrow\n  due 45000\n  code \"E1\"\nrow\n  due 45100\n  code \"E2\"\n"
                     "row\n  due 46000\n  code \"E3\"\n") {}
};

TEST_F(InputReportsByDay, ANumberKeyNeitherStartsAScanPastItsRowsNorOrdersThem) {
  int d = 0, m = 0, y = 0;
  ASSERT_EQ(datetodmy(45050, &d, &m, &y), 0);
  char day[16];
  std::snprintf(day, sizeof day, "p=%02d/%02d/%04d", d, m, y);
  const QelRun bounded = run_qel(dir(), {"-l", "-e", "parameter p date input r select code from dly where due >= p "
                                                     "end input program while read r print r.code clipped end while "
                                                     "end program", day});
  EXPECT_EQ(bounded.status, 0) << bounded.err;
  EXPECT_EQ(bounded.out, "\"E2\"\n\"E3\"\n");  // in the key's order, the row below the bound left out
  const QelRun ordered = run_qel(dir(), {"-l", "-e", "input r select code, due from dly where due > \"01/01/1900\" "
                                                     "order by due end input program while read r print r.code "
                                                     "clipped end while end program"});
  EXPECT_EQ(ordered.status, 0) << ordered.err;
  EXPECT_EQ(ordered.out, "\"E1\"\n\"E2\"\n\"E3\"\n");
}

// An order by a key's leading column and then by a column of another
// table: the first table's rows of one value come one after another, each
// with all the second table's rows, so the order needs a sort.
class InputReportsTwoKeys : public InputReports {
 public:
  InputReportsTwoKeys()
      : InputReports("table currency_rate\nrow\n  year \"26\"\n  currency_code \"EUR\"\n  rate 1.1\nrow\n"
                     "  year \"26\"\n  currency_code \"USD\"\n  rate 1.3\n") {}
};

TEST_F(InputReportsTwoKeys, AnOrderPastAKeysLeadingColumnsIsSorted) {
  const QelRun run = run_qel(dir(), {"-l", "-e", "input r select year, currency_code, grp from currency_rate, grp "
                                                 "order by year, grp end input program while read r print "
                                                 "r.year, \" \", r.grp clipped, \" \", r.currency_code end while "
                                                 "end program"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "\"26 G1 EUR\"\n\"26 G1 USD\"\n\"26 G2 EUR\"\n\"26 G2 USD\"\n");
}

// A bound on a key column that compares it with another column of its own
// row is no bound of the key's range: a row that fails it is passed, and
// the rows after it are still read.
class InputReportsOwnRow : public InputReports {
 public:
  InputReportsOwnRow()
      : InputReports("table currency_rate\nrow\n  year \"AA\"\n  currency_code \"ZZZ\"\n  rate 1\nrow\n"
                     "  year \"BB\"\n  currency_code \"AAA\"\n  rate 1\nrow\n  year \"CC\"\n"
                     "  currency_code \"ZZZ\"\n  rate 1\n") {}
};

TEST_F(InputReportsOwnRow, AnUpperBoundFromTheOwnRowDoesNotEndTheScan) {
  const QelRun run = run_qel(dir(), {"-l", "-e", "input r select year from currency_rate where year >= \"A\" and "
                                                 "year <= currency_code end input program while read r print r.year "
                                                 "end while end program"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "\"AA\"\n\"CC\"\n");
}

// Codes of digits compared with a number compare as numbers, not in the
// order of the key's texts: the number neither starts nor ends the scan.
class InputReportsNumberCodes : public InputReports {
 public:
  InputReportsNumberCodes()
      : InputReports("table dlv\nrow\n  code \"100\"\nrow\n  code \"20\"\nrow\n  code \"5\"\n") {}
};

TEST_F(InputReportsNumberCodes, ATextKeyComparedWithANumberIsReadWhole) {
  struct {
    const char* where;
    const char* printed;
  } cases[] = {
      {"code >= 50", "\"100\"\n"},
      {"code <= 50", "\"20\"\n\"5\"\n"},
      {"code >= 10 and code <= 50", "\"20\"\n"},
      {"code >= \"2\"", "\"20\"\n\"5\"\n"},  // texts keep the key's order
  };
  for (const auto& c : cases) {
    const QelRun run = run_qel(dir(), {"-l", "-e", std::string("input r select code from dlv where ") + c.where +
                                                       " end input program while read r print r.code clipped end "
                                                       "while end program"});
    EXPECT_EQ(run.status, 0) << c.where << run.err;
    EXPECT_EQ(run.out, c.printed) << c.where;
  }
}

class InputReportsLines : public InputReports {
 public:
  InputReportsLines() : InputReports("table mline\nrow\n  name \"Bolts\"\n") {}
};

TEST_F(InputReportsLines, RowsOfJoinsAndTheirEnds) {
  struct {
    const char* program;
    const char* printed;
  } cases[] = {
      // Constant-false terms read nothing.
      {"input r select code from stk where 1 = 2 end input program while read r print r.code end while "
       "print read r end program",
       "0\n"},
      // After the last row: 0, and the last row is held again.
      {"input r select code from stk end input program while read r end while print r.code clipped "
       "print read r print (old r.code) clipped end program",
       "\"C3\"\n0\n\"B2\"\n"},
      // The previous value is null after the first read.
      {"input r select code from stk end input program print read r print old r.code end program",
       "1\n`null'\n"},
      {"input r select code, descr from stk, grp where stk.grp = grp.grp end input program "
       "while read r print r.code clipped, r.descr clipped end while end program",
       "\"A1Bolts\"\n\"B2Nuts\"\n"},
      // Nested outer groups: each level null-extends on its own.
      {"input r select code, descr, name from stk, outer (grp, outer mline) where stk.grp = grp.grp "
       "and grp.descr = mline.name end input program "
       "while read r print r.code clipped print r.descr clipped print r.name clipped end while end program",
       "\"A1\"\n\"Bolts\"\n\"Bolts\"\n\"B2\"\n\"Nuts\"\n`null'\n\"C3\"\n`null'\n`null'\n"},
      {"input r select code from stk index stk_key where code > \"A1\" end input program "
       "while read r print r.code clipped end while end program",
       "\"B2\"\n\"C3\"\n"},
      {"input r select code, descr from grp, stk where stk.grp = grp.grp order by code end input program "
       "while read r print r.code clipped, r.descr clipped end while end program",
       "\"A1Bolts\"\n\"B2Nuts\"\n"},
      {"input r select code from stk where qty > 2 and qty < 100 order by code decreasing end input program "
       "while read r print r.code clipped end while end program",
       "\"C3\"\n\"A1\"\n"},
      // A group of two tables matches as a whole or not at all.
      {"input r select code, name from stk, outer (grp, mline) where stk.grp = grp.grp "
       "and grp.descr = mline.name end input program "
       "while read r print r.code clipped print r.name clipped end while end program",
       "\"A1\"\n\"Bolts\"\n\"B2\"\n`null'\n\"C3\"\n`null'\n"},
      {"input r transfer file grp end input program while read r print r.grp clipped, r.descr clipped "
       "end while end program",
       "\"G1Bolts\"\n\"G2Nuts\"\n"},
  };
  for (const auto& c : cases) {
    const QelRun run = run_qel(dir(), {"-l", "-e", c.program});
    EXPECT_EQ(run.out, c.printed) << c.program;
    EXPECT_EQ(run.err, "") << c.program;
    EXPECT_EQ(run.status, 0) << c.program;
  }
}

class InputReportsRates : public InputReports {
 public:
  InputReportsRates()
      : InputReports(
            "table currency_rate\n"
            "row\n  year \"26\"\n  currency_code \"EUR\"\n  currency_type \"SPOT\"\n  base_currency \"GBP\"\n"
            "  from_date \"20260101\"\n  rate 1.1\n"
            "row\n  year \"26\"\n  currency_code \"USD\"\n  currency_type \"SPOT\"\n  base_currency \"GBP\"\n"
            "  from_date \"20260301\"\n  rate 1.25\n") {}
};

// Two key columns bound: rows before the second column's value do not end
// the scan.
TEST_F(InputReportsRates, SecondKeyColumnFilters) {
  const QelRun run = run_qel(
      dir(), {"-l", "-e",
              "input r select currency_code, rate from currency_rate where year = \"26\" and currency_code = \"USD\" "
              "end input program while read r print r.rate end while end program"});
  EXPECT_EQ(run.out, "1.250000\n");
  EXPECT_EQ(run.status, 0) << run.err;
}

TEST_F(InputReports, ChecksBeforeTheRun) {
  struct {
    const char* program;
    const char* message;
  } cases[] = {
      {"input r select code, descr from stk, outer grp end input program end program",
       "\"<argument>\", line 1: cartesian product in outer join\n"},
      {"input r select code from stk index nokey end input program end program",
       "nokey is not an index of table stk"},
      {"input r select code from stk where stk.nosuch = 1 end input program end program",
       "`nosuch' is not a column of table stk"},
      {"input r select code, descr, name from stk, outer grp, outer mline where stk.grp = grp.grp "
       "and grp.descr = mline.name and stk.code = mline.name end input program end program",
       "illegal outer join relation"},
  };
  for (const auto& c : cases) {
    const QelRun run = run_qel(dir(), {"-c", "-l", "-e", c.program});
    EXPECT_EQ(run.status, 1) << c.program;
    EXPECT_NE(qel_test::without_columns(run.err).find(c.message), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("** 1 error(s) in all"), std::string::npos) << run.out;
  }
}

TEST_F(InputReports, DumpsOfTheCompiledReport) {
  const QelRun run = run_qel(
      dir(), {"-c", "-l", "-dPS", "-e",
              "define u unit input r select code from stk index stk_key, outer grp where stk.grp = grp.grp "
              "order by code decreasing end input program print 1 end program"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "----- Input:\n\n"
            "input var r select\nfrom:\n\tstk index stk_key, outer (grp)\n"
            "where:\n\t1,83: O_EQ\n\t\t1,79: O_DOT\n\t\t\t1,75: O_VAR stk 4\n\t\t\t1,79: O_STR grp\n"
            "\t\t1,89: O_DOT\n\t\t\t1,85: O_VAR grp 4\n\t\t\t1,89: O_STR grp\n"
            "orderby ...\n\t`code' decreasing\n\n"
            "----- Output:\n\n----- Program:\n\n"
            "1,136: O_PRINT\n\t1,136: O_ROWCOL\n\t\t-\n\t\t-\n\t1,142: O_INT 1\n-\n");
  EXPECT_NE(run.err.find("`u' ("), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("kind:1 T_UNIT `null'\n"), std::string::npos) << run.err;  // the value it starts with
  EXPECT_NE(run.err.find("kind:2 T_STR owner:"), std::string::npos) << run.err;  // a field
  EXPECT_NE(run.err.find("`stk' ("), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(") kind:4 type:"), std::string::npos) << run.err;  // a table
  EXPECT_NE(run.err.find("\t`qty' ("), std::string::npos) << run.err;  // fields one level deeper
}

}  // namespace

namespace {

// Rows read from a table drive a print output: first-row heading, a line a
// row with its picture, the total after the last row.
TEST_F(InputReports, RowsReadFromATablePrintThroughAnOutput) {
  const std::string report = write_report("t6.q",
                                          "define t := 0 float\n"
                                          "input r select code, qty, price from stk order by code end input\n"
                                          "output o record code char(10), qty integer, value float end record\n"
                                          "  to file \"stk.lst\"\n"
                                          "  before first row\n"
                                          "    print column 1 \"Code\"\n"
                                          "    print column 12 \"Value\"\n"
                                          "  on every row\n"
                                          "    print column 1 code\n"
                                          "    print column 12 value using \"##&.&&\"\n"
                                          "  after last row\n"
                                          "    print column 1 \"Total\"\n"
                                          "    print column 12 t using \"##&.&&\"\n"
                                          "end output\n"
                                          "program\n"
                                          "  while read r\n"
                                          "    o.code := r.code\n"
                                          "    o.qty := r.qty\n"
                                          "    o.value := r.qty * r.price\n"
                                          "    t := t + o.value\n"
                                          "    write o\n"
                                          "  end while\n"
                                          "end program\n");
  const QelRun run = run_qel(dir(), {"-l", report});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(qel_test::qel_program_read(dir() + "/stk.lst"),
            "Code       Value\nA1          12.50\nB2           0.00\nC3           9.00\nTotal       21.50\n");
  expect_no_row_files();
}

}  // namespace
