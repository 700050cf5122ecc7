// Print outputs run by the real `qel' tool: rows written from the program
// section go through their events into a file in the output directory.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <string>
#include <vector>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/core/output/spool_queue.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/unaligned.h"
#include "src/qel/output/streams.h"
#include "src/qel/tests/qel_company.h"
#include "src/qel/tests/qel_runner.h"
#include "tools/test_rows.h"

namespace {

using qel_test::QelRun;
using qel_test::run_qel;

class QelOutput : public testing::Test {
 public:
  void SetUp() override { ASSERT_EQ(dictionary::install(), 0); }
  qel_test::QelCompany company_{"", "qelout"};
  std::string dir() const { return company_.company().path(); }

  // Runs the report and gives the file it printed.
  std::string printed(const std::string& report, const char* file = "out.lst") {
    const QelRun run = run_qel(dir(), {"-l", "-e", report});
    EXPECT_EQ(run.err, "") << report;
    EXPECT_EQ(run.status, 0) << report;
    return qel_test::qel_program_read(dir() + "/" + file);
  }
};

// The stock rows, written from the program section in the given order.
std::string output_rows(const std::vector<std::string>& rows) {
  std::string program = " program ";
  for (const std::string& r : rows) program += r + " write o ";
  return program + "end program";
}

TEST_F(QelOutput, RowsPrintAtTheirColumnsWithFirstAndLastRowEvents) {
  const std::string report =
      "define t := 0 float "
      "output o record code char(10), qty integer, value float end record to file \"out.lst\" "
      "before first row print column 1 \"Code\" print column 12 \"Value\" "
      "on every row print column 1 code print column 12 value using \"##&.&&\" "
      "after last row print column 1 \"Total\" print column 12 t using \"##&.&&\" "
      "end output" +
      output_rows({"o.code := \"A1\" o.qty := 5 o.value := 12.5 t := t + o.value",
                   "o.code := \"B2\" o.qty := 0 o.value := 0 t := t + o.value",
                   "o.code := \"C3\" o.qty := 12 o.value := 9 t := t + o.value"});
  EXPECT_EQ(printed(report),
            "Code       Value\n"
            "A1          12.50\n"
            "B2           0.00\n"
            "C3           9.00\n"
            "Total       21.50\n");
}

TEST_F(QelOutput, GroupEventsRunOnKeyChangesSeeingTheEndedGroup) {
  // Outer key a, inner key b, rows already in order: a change of a runs
  // both before events and both after events (inner first), each after
  // event seeing the last row of the group it ends.
  const std::string report =
      "output o record a char(2), b char(2), n integer end record to file \"out.lst\" order is a, b "
      "before group of a print column 1 \"<a\" print column 4 a "
      "before group of b print column 1 \"<b\" print column 4 b "
      "on every row print n "
      "after group of b print column 1 \">b\" print column 4 b print column 6 n "
      "after group of a print column 1 \">a\" print column 4 a print column 6 n "
      "after last row print column 1 \"end\" print column 6 n "
      "end output" +
      output_rows({"o.a := \"x\" o.b := \"p\" o.n := 1", "o.a := \"x\" o.b := \"p\" o.n := 2",
                   "o.a := \"x\" o.b := \"q\" o.n := 3", "o.a := \"y\" o.b := \"q\" o.n := 4"});
  EXPECT_EQ(printed(report),
            "<a x\n<b p\n1\n2\n"
            ">b p 2\n<b q\n3\n"
            ">b q 3\n>a x 3\n<a y\n<b q\n4\n"
            ">b q 4\n>a y 4\nend  4\n");
}

TEST_F(QelOutput, SeveralGroupEventsOnOneKeyAllRun) {
  // Before-group events of one key run in the order they are declared,
  // after-group events in the reverse order; none replaces another.
  const std::string report =
      "output o record g char(2), n integer end record to file \"out.lst\" order by g "
      "before group of g print \"b1\", g "
      "before group of g print \"b2\", g "
      "before group of g print \"b3\", g "
      "on every row print n "
      "after group of g print \"a1\", g "
      "after group of g print \"a2\", g "
      "end output" +
      output_rows({"o.g := \"x\" o.n := 1", "o.g := \"y\" o.n := 2"});
  EXPECT_EQ(printed(report), "b1x\nb2x\nb3x\n1\na2x\na1x\nb1y\nb2y\nb3y\n2\na2y\na1y\n");
}

TEST_F(QelOutput, SortedOutputPrintsItsRowsInOrderAtTheEnd) {
  const std::string report =
      "output o record g char(2), n integer end record to file \"out.lst\" order by g, n decreasing "
      "before group of g print \"[\", g "
      "on every row print n "
      "after group of g print \"]\", g "
      "end output program "
      "o.g := \"b\" o.n := 1 write o o.g := \"a\" o.n := 2 write o "
      "o.g := \"b\" o.n := 3 write o o.g := \"a\" o.n := 4 write o "
      "print \"written\" end program";
  const QelRun run = run_qel(dir(), {"-l", "-e", report});
  EXPECT_EQ(run.out, "\"written\"\n") << run.err;
  EXPECT_EQ(qel_test::qel_program_read(dir() + "/out.lst"), "[a\n4\n2\n]a\n[b\n3\n1\n]b\n");
}

TEST_F(QelOutput, SortedOutputOrdersAsItsRowFileSorts) {
  // The rows are sorted in their record-value file: quantities in units
  // with no unit in common (BOX and PACK) order by their amounts as they
  // stand, and a null quantity comes first.
  const std::string report =
      "output o record q unit, n integer end record to file \"out.lst\" order by q "
      "on every row print n end output" +
      output_rows({"o.q := unitvalue(5, \"BOX\") o.n := 1", "o.q := unitvalue(2, \"PACK\") o.n := 2",
                   "o.q := null o.n := 3"});
  EXPECT_EQ(printed(report), "3\n2\n1\n");
  // More rows than one run of the sort holds take a merge pass, which
  // leaves them in the file's second region.
  const std::string many =
      "define i := 2000 integer output o record n integer, s char(20) end record to file \"out.lst\" "
      "order by n on every row print n end output "
      "program while i > 0 o.n := i o.s := \"x\" write o i := i - 1 end while end program";
  std::string expected;
  for (int n = 1; n <= 2000; ++n) expected += std::to_string(n) + "\n";
  EXPECT_EQ(printed(many), expected);
  for (const auto& entry : std::filesystem::directory_iterator(dir())) {
    EXPECT_NE(entry.path().filename().string().rfind("zez", 0), 0u) << entry.path();
  }
}

TEST_F(QelOutput, OverflowNullAndFollowingItems) {
  // An item that would run into the next item's column prints **OVFL**
  // and the next item still prints at its column; a null prints **NULL**;
  // an item without a column follows the one placed before it; a row
  // places on a later line, blank lines between.
  const std::string report =
      "output o record s char(20), n integer end record to file \"out.lst\" "
      "on every row print column 1 s print column 10 n print \"|\" print row 3 column 2 \"r3\" "
      "end output" +
      output_rows({"o.s := \"abcdefghijkl\" o.n := null", "o.s := \"short\" o.n := 7"});
  EXPECT_EQ(printed(report),
            "**OVFL** **NULL**|\n\n r3\n"
            "short    7|\n\n r3\n");
}

TEST_F(QelOutput, RetainKeepsTheLastLinesForTheNextEvent) {
  // With `retain 1' the second line stays for the next event, whose
  // first line it becomes: each row's second value shares the next row's
  // first line, and the last row's the closing line.
  const std::string report =
      "output o record n integer end record to file \"out.lst\" "
      "on every row print row 1 column 1 n print row 2 column 5 n retain 1 rows "
      "after last row print row 1 column 10 \"end\" "
      "end output" +
      output_rows({"o.n := 1", "o.n := 2"});
  EXPECT_EQ(printed(report), "1\n2   1\n    2    end\n");
}

TEST_F(QelOutput, HeaderAndTrailerOfRowsSkipLinesAroundTheEvent) {
  const std::string report =
      "output o record n integer end record to file \"out.lst\" "
      "on every row header of 1 rows trailer of 2 rows print n "
      "end output" +
      output_rows({"o.n := 1"});
  EXPECT_EQ(printed(report), "\n1\n\n\n");
}

TEST_F(QelOutput, AWriteCanNameItsOwnFile) {
  // Each destination is a stream of its own, with its own events.
  const std::string report =
      "output o record n integer end record to file \"out.lst\" "
      "before first row print \"first\" on every row print n after last row print \"last\" end output "
      "program o.n := 1 write o o.n := 2 write o to file \"other.lst\" o.n := 3 write o end program";
  EXPECT_EQ(printed(report), "first\n1\n3\nlast\n");
  EXPECT_EQ(qel_test::qel_program_read(dir() + "/other.lst"), "first\n2\nlast\n");
}

TEST_F(QelOutput, FileDestinationsAndTheirErrors) {
  // The null device under either name; names that are directories are
  // refused when the report is compiled; a file that cannot be made ends
  // the run at the write.
  EXPECT_EQ(printed("output o record n integer end record to file \"nul\" on every row print n end output" +
                        output_rows({"o.n := 1"}),
                    "nul"),
            "");
  for (const char* name : {".", ".."}) {
    const QelRun run = run_qel(dir(), {"-c", "-l", "-e",
                                       std::string("output o record n integer end record to file \"") + name +
                                           "\" end output program end program"});
    EXPECT_NE(run.status, 0) << name;
    EXPECT_NE(run.err.find(std::string("bad filename `") + name + "'"), std::string::npos) << run.err;
  }
  std::filesystem::create_directory(dir() + "/taken.lst");
  const QelRun failed = run_qel(dir(), {"-l", "-e",
                                        "output o record n integer end record to file \"taken.lst\" "
                                        "on every row print n end output program\no.n := 1\nwrite o end program"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("Line 3: output file : open failure for `taken.lst' (./taken.lst)"), std::string::npos)
      << failed.err;
}

TEST_F(QelOutput, AFileThatCannotBeWrittenEndsTheRun) {
  // A full device takes the open but not the lines: the run fails whether
  // the lines are refused while an event prints (the line of its `print')
  // or only as the file closes at the end (the program's last line run).
  const int sysdir = dbi_open((dir() + "/sysdir.m").c_str(), 1, 0, 0);
  ASSERT_GE(sysdir, 0);
  char key[32] = "RWOUTPUTDD";
  sysdir_rec row{};
  ASSERT_EQ(dbi_read(sysdir, 1, key, 1, 1, &row, sizeof row), 0);
  std::snprintf(row.value, sizeof row.value, "/dev");
  ASSERT_EQ(dbi_rewrt(sysdir, &row, sizeof row, 0), 0);
  dbi_close(sysdir, 0);
  struct Case {
    int rows;
    const char* where;
  };
  for (const Case c : {Case{1, "Line 2: "}, Case{400, "Line 1: "}}) {
    const QelRun run = run_qel(dir(), {"-l", "-e",
                                       "define i := 0 integer output o record n integer end record to file \"full\" "
                                       "on every row print column 1 n print column 20 \"row\" end output program\n"
                                       "while i < " + std::to_string(c.rows) +
                                           " i := i + 1 o.n := i\nwrite o end while end program"});
    EXPECT_EQ(run.status, 1) << c.rows;
    EXPECT_NE(run.err.find(std::string(c.where) + "output file : write failure for `full' (/dev/full)"),
              std::string::npos)
        << c.rows << run.err;
  }
}

}  // namespace

namespace {

// Paper types: P5 of five printable lines, P10 of ten, and a longer name
// an 8-character name stands for.
constexpr const char* paper_rows = R"(
table lprintr
row
  paper_type "P5"
  form_length 66
  printable_lines 5
row
  paper_type "P10"
  form_length 10
  printable_lines 0
row
  paper_type "WIDEFORMXY"
  form_length 4
  printable_lines 0
)";

class QelPaperOutput : public testing::Test {
 public:
  void SetUp() override { ASSERT_EQ(dictionary::install(), 0); }
  qel_test::QelCompany company_{paper_rows, "qelpaper"};
  std::string dir() const { return company_.company().path(); }

  QelRun run(const std::string& report) { return run_qel(dir(), {"-l", "-e", report}); }
  // The one spool file the run made.
  std::string spooled() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir() + "/spool")) {
      if (entry.path().extension() == ".spl") found.push_back(entry.path());
    }
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? "" : qel_test::qel_program_read(found.front());
  }
};

std::string paper_report(const char* paper, const char* events, int rows) {
  std::string program = " end output program ";
  for (int i = 1; i <= rows; ++i) program += "o.n := " + std::to_string(i) + " write o ";
  return std::string("output o record n integer end record to printer \"") + paper + "\" title \"Stock\" " + events +
         program + "end program";
}

TEST_F(QelPaperOutput, PagesCarryHeaderAndTrailerAtBothTrailerPositions) {
  // Five lines a page: a page the rows fill has its trailer on the last
  // line; the final page, not full, has it right below a blank line.
  const char* events = "page header print \"HEAD\" on every row print n page trailer print \"TAIL\"";
  const QelRun three = run(paper_report("P5", events, 3));
  ASSERT_EQ(three.status, 0) << three.err;
  EXPECT_EQ(spooled(), "HEAD\n1\n2\n3\nTAIL\n\f");
  std::filesystem::remove_all(dir() + "/spool");
  const QelRun four = run(paper_report("P5", events, 4));
  ASSERT_EQ(four.status, 0) << four.err;
  EXPECT_EQ(spooled(), "HEAD\n1\n2\n3\nTAIL\n\fHEAD\n4\n\nTAIL\n\f");
}

TEST_F(QelPaperOutput, ASpoolThatCannotBeWrittenEndsTheRun) {
  // The run's files may not grow past 64 KB: the spool's lines stop there,
  // and the spool is refused before it is queued, never queued short.
  std::string program = "define i := 0 integer output o record n integer end record to printer \"P10\" "
                        "title \"Stock\" on every row print n print column 10 \"" + std::string(60, 'x') +
                        "\" end output program while i < 2000 i := i + 1 o.n := i write o end while end program";
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  rlimit limited = before;
  limited.rlim_cur = 65536;
  setrlimit(RLIMIT_FSIZE, &limited);
  const pid_t child = qel_test::start_qel(dir(), {"-l", "-e", program});
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previous);
  const QelRun run = qel_test::wait_qel(dir(), child);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("print spooler: write failure for (P10, Stock)"), std::string::npos) << run.err;
  EXPECT_FALSE(fixture::table_exists(dir() + "/spool/spoolq.m"));
}

TEST_F(QelPaperOutput, NeedBreaksThePageOnlyWhenTheLinesDoNotFit) {
  // Ten lines a page (form length 10, printable 0): row 5 finds four lines
  // left and prints on; row 6 finds three and starts a new page first.
  const QelRun r = run(paper_report("P10", "page header print \"H\" on every row need 5 rows print n", 6));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(spooled(), "H\n1\n2\n3\n4\n5\n\fH\n6\n\f");
}

TEST_F(QelPaperOutput, PaperTypeNamesAndTheirErrors) {
  // An 8-character name stands for the longer paper type beginning with it.
  const QelRun wide = run(paper_report("WIDEFORM", "on every row print n", 5));
  ASSERT_EQ(wide.status, 0) << wide.err;
  EXPECT_EQ(spooled(), "1\n2\n3\n4\n\f5\n\f");
  const QelRun unknown =
      run("output o record n integer end record to printer \"XX\" on every row print n end output "
          "program\no.n := 1\nwrite o\nend program");
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.err.find("runtime error: Line 3: print spooler: unknown paper type `XX'"), std::string::npos)
      << unknown.err;
  const QelRun in_header = run(paper_report("P5", "page header newpage on every row print n", 1));
  EXPECT_EQ(in_header.status, 1);
  EXPECT_NE(in_header.err.find("cannot use `newpage' in header or trailer events"), std::string::npos)
      << in_header.err;
}

TEST(QelPaperLength, PrintableLinesOrFormLengthLessThem) {
  struct Case {
    int form_length, printable_lines, page_length;
  } cases[] = {{66, 60, 60}, {66, 1, 1}, {66, 0, 66}, {70, -4, 66}, {72, -4, 68}, {3, -3, 66}, {0, -5, 66}};
  for (const Case& c : cases) {
    EXPECT_EQ(qel::paper_page_length(c.form_length, c.printable_lines), c.page_length)
        << c.form_length << " " << c.printable_lines;
  }
}

}  // namespace

namespace {

// The rows of a described table, each as "column=value" texts of the
// columns asked for (texts, 16- and 32-bit numbers and doubles as written).
std::vector<std::string> output_table_rows(const std::string& dir, const char* table,
                                         const std::vector<std::string>& columns, const char* file = nullptr) {
  std::vector<std::string> found;
  DbTable* described = db_describe(table, nullptr);
  if (!described) {
    ADD_FAILURE() << "no description of " << table;
    return found;
  }
  const int handle = dbi_open((dir + "/" + (file ? file : table)).c_str(), 0, 0, 0);
  EXPECT_GE(handle, 0);
  std::vector<char> row(static_cast<std::size_t>(described->record_length));
  char key[121] = {};
  for (int mode = 4; dbi_read(handle, mode, key, 1, 0, row.data(), described->record_length) >= 0; mode = 2) {
    std::string line;
    for (const std::string& name : columns) {
      const DbColumn* c = db_findcol(described, name.c_str());
      if (!c) {
        ADD_FAILURE() << "no column " << name;
        continue;
      }
      const char* at = row.data() + c->offset;
      std::string value;
      if (c->type == 3) value = std::to_string(load_unaligned(reinterpret_cast<const std::int32_t*>(at)));
      else if (c->type == 51) value = std::to_string(load_unaligned(reinterpret_cast<const std::int16_t*>(at)));
      else if (c->type == 6 || c->type == 5) {
        char number[32];
        std::snprintf(number, sizeof number, "%.2f", load_unaligned(reinterpret_cast<const double*>(at)));
        value = number;
      } else value = std::string(at, strnlen(at, static_cast<std::size_t>(c->length)));
      while (!value.empty() && value.back() == ' ') value.pop_back();
      line += (line.empty() ? "" : " ") + name + "=" + value;
    }
    found.push_back(line);
  }
  dbi_close(handle, 1);
  db_undescribe(described);
  return found;
}

class QelTransfer : public QelOutput {
 public:
  std::vector<std::string> rows(const char* table, const std::vector<std::string>& columns) {
    return output_table_rows(dir(), table, columns);
  }
};

const char* const transfer_report =
    "output x record code char(10), qty integer, amt money end record transfer file stkcopy end output "
    "program "
    "x.code := \"A1\" x.qty := 5 x.amt := 12.5 write x "
    "x.code := null x.qty := 0 x.amt := null write x "
    "x.code := \"C3\" x.qty := 12 x.amt := 9 write x "
    "end program";

TEST_F(QelTransfer, RowsGoToATableMadeFromTheRecordType) {
  QelRun run = run_qel(dir(), {"-l", "-e", transfer_report});
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  DbTable* described = db_describe("stkcopy", nullptr);
  ASSERT_NE(described, nullptr);
  std::vector<std::string> names;
  for (const DbColumn& c : described->columns) names.push_back(c.name + ":" + std::to_string(c.type));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"amt:6", "amt_c:1", "amt_t:1", "code:1", "qty:3"}));
  ASSERT_FALSE(described->keys.empty());
  EXPECT_EQ(described->keys.front().name, "i_code");
  db_undescribe(described);
  // A null text is written empty, a null amount as zero money.
  const std::vector<std::string> expected{"code= qty=0 amt=0.00 amt_c=GBP amt_t=SPOT",
                                          "code=A1 qty=5 amt=12.50 amt_c=GBP amt_t=SPOT",
                                          "code=C3 qty=12 amt=9.00 amt_c=GBP amt_t=SPOT"};
  const std::vector<std::string> columns{"code", "qty", "amt", "amt_c", "amt_t"};
  EXPECT_EQ(rows("stkcopy", columns), expected);
  // A second run adds its rows; with "RWNEWTRN" the table starts afresh.
  run = run_qel(dir(), {"-l", "-e", transfer_report});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(rows("stkcopy", columns).size(), 6u);
  setenv("RWNEWTRN", "1", 1);
  run = run_qel(dir(), {"-l", "-e", transfer_report});
  unsetenv("RWNEWTRN");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(rows("stkcopy", columns), expected);
}

// A report whose record type changed meets the table an earlier layout
// made: the run is refused before the dictionary is touched, and the table
// keeps its rows and its description.
TEST_F(QelTransfer, ATableOfAnotherLayoutIsRefusedAndKept) {
  QelRun run = run_qel(dir(), {"-l", "-e",
                               "output x record code char(10), qty integer end record transfer file tcopy end output "
                               "program x.code := \"A1\" x.qty := 5 write x end program"});
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  run = run_qel(dir(), {"-l", "-e",
                        "output x record name char(30), amount float, code char(10) end record "
                        "transfer file tcopy end output program x.code := \"B2\" write x end program"});
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.err.find("transfer file `tcopy' - creation failed"), std::string::npos) << run.err;
  EXPECT_EQ(rows("tcopy", {"code", "qty"}), std::vector<std::string>{"code=A1 qty=5"});
}

TEST_F(QelTransfer, CompanionColumnsAndTheirNames) {
  // Units take _n and _d; a name of 20 characters (the longest a column
  // can have) has companions of its first 18; a companion that repeats a
  // field's name ends the run.
  const QelRun run = run_qel(dir(), {"-l", "-e",
                                     "output x record quantity unit, a_long_money_field_n money end record "
                                     "transfer file longs end output program x.quantity := 2 write x end program"});
  ASSERT_EQ(run.status, 0) << run.err;
  DbTable* described = db_describe("longs", nullptr);
  ASSERT_NE(described, nullptr);
  std::vector<std::string> names;
  for (const DbColumn& c : described->columns) names.push_back(c.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a_long_money_field_c", "a_long_money_field_n", "a_long_money_field_t",
                                             "quantity", "quantity_d", "quantity_n"}));
  EXPECT_EQ(described->keys.front().name, "i_quantity");
  db_undescribe(described);
  const QelRun twice = run_qel(dir(), {"-l", "-e",
                                       "output x record amt money, amt_c char(3) end record "
                                       "transfer file twice end output program write x end program"});
  EXPECT_EQ(twice.status, 1);
  EXPECT_NE(twice.err.find("Duplicate column name `amt_c' in transfer file `twice'"), std::string::npos) << twice.err;
}

}  // namespace

namespace {

// Paper types P5 and P10 under the user printer map: the user "clerk" has
// P10 in place of P5 and P5 in place of P10.
constexpr const char* printer_map_rows = R"(
system RWMAP "Y"
table lprintr
row
  paper_type "P5"
  form_length 66
  printable_lines 5
row
  paper_type "P10"
  form_length 10
  printable_lines 0
table usermast
row
  user_name "system"
  paper_slots "P5        P10"
row
  user_name "clerk"
  paper_slots "P10       P5"
)";

class QelPrinterMap : public testing::Test {
 public:
  void SetUp() override { ASSERT_EQ(dictionary::install(), 0); }
  void TearDown() override { unsetenv("CYCLOR_USER"); }
  qel_test::QelCompany company_{printer_map_rows, "qelprmap"};
  std::string dir() const { return company_.company().path(); }
  // The spool files the run made, in order of their texts.
  std::vector<std::string> spools() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir() + "/spool")) {
      if (entry.path().extension() == ".spl") found.push_back(qel_test::qel_program_read(entry.path()));
    }
    std::sort(found.begin(), found.end());
    return found;
  }
};

TEST_F(QelPrinterMap, TheFirstPaperTypesAnswerStandsForTheRun) {
  // Six rows on each of two outputs, P5 then P10. The clerk's map puts
  // P10 in place of P5, and the second paper type gets that first answer:
  // both print on P10, one page each. A user without a row keeps them.
  const std::string report =
      "output o record n integer end record to printer \"P5\" title \"A\" on every row print n end output "
      "output p record n integer end record to printer \"P10\" title \"B\" on every row print n end output "
      "program o.n := 1 while o.n <= 6 p.n := o.n write o write p o.n := o.n + 1 end while end program";
  const std::string one_page = "1\n2\n3\n4\n5\n6\n\f";
  setenv("CYCLOR_USER", "clerk", 1);
  QelRun mapped = run_qel(dir(), {"-l", "-e", report});
  ASSERT_EQ(mapped.status, 0) << mapped.err;
  EXPECT_EQ(spools(), (std::vector<std::string>{one_page, one_page}));
  std::filesystem::remove_all(dir() + "/spool");
  setenv("CYCLOR_USER", "nobody", 1);
  QelRun unmapped = run_qel(dir(), {"-l", "-e", report});
  ASSERT_EQ(unmapped.status, 0) << unmapped.err;
  EXPECT_EQ(spools(), (std::vector<std::string>{"1\n2\n3\n4\n5\n\f6\n\f", one_page}));
  // Without a user master table no user has a map: the paper types stay.
  std::filesystem::remove_all(dir() + "/spool");
  setenv("CYCLOR_USER", "clerk", 1);
  ASSERT_TRUE(fixture::remove_table(dir() + "/usermast.m"));
  QelRun no_table = run_qel(dir(), {"-l", "-e", report});
  ASSERT_EQ(no_table.status, 0) << no_table.err;
  EXPECT_EQ(spools(), (std::vector<std::string>{"1\n2\n3\n4\n5\n\f6\n\f", one_page}));
}

}  // namespace

namespace {

// Two paper outputs of one report printed to the database.
constexpr const char* db_printing_paper = R"(
table lprintr
row
  paper_type "P5"
  form_length 66
  printable_lines 5
)";

class QelDbPrinting : public testing::Test {
 public:
  void SetUp() override {
    ASSERT_EQ(dictionary::install(), 0);
    setenv("CYCLOR_DB_PRINTING", "1", 1);
  }
  void TearDown() override { unsetenv("CYCLOR_DB_PRINTING"); }
  qel_test::QelCompany company_{db_printing_paper, "qeldbprint"};
  std::string dir() const { return company_.company().path(); }
  std::vector<std::string> spool_files() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir() + "/spool")) {
      if (entry.path().extension() == ".spl") found.push_back(entry.path().filename());
    }
    return found;
  }
  std::vector<std::string> sections() const {
    return output_table_rows(dir(), "rptsect", {"form", "subform", "record", "title"}, "rptsect.m");
  }
  std::vector<std::string> values() const {
    return output_table_rows(dir(), "rptval", {"field", "row", "column", "group", "text"}, "rptval.m");
  }
  std::vector<std::string> subform_map() const {
    return output_table_rows(dir(), "rptsfmap", {"job", "form", "subform", "record_name", "field", "row", "column",
                                                 "kind", "group", "format"}, "rptsfmap.m");
  }
  std::vector<std::string> view_list() const {
    return output_table_rows(dir(), "rptview", {"kind", "form", "subform", "field", "type", "alignment", "event_type"},
                             "rptview.m");
  }
};

const char* const db_printing_report =
    "output o record g char(2), n integer end record to printer \"P5\" title \"Stock\" order is g "
    "before group of g print column 1 g "
    "on every row print row 1 column 3 n print column 6 null "
    "after last row print \"end\" "
    "end output "
    "output q record n integer end record to printer \"P5\" title \"Other\" on every row print n end output "
    "program o.g := \"a\" o.n := 1 write o o.n := 2 write o o.g := \"b\" o.n := 3 write o "
    "q.n := 7 write q end program";

TEST_F(QelDbPrinting, PrintedValuesBecomeTheReportDefinition) {
  // The two outputs are jobs 0 and 1: a section is a record (rows written
  // plus the job) on a subform named by event, row and group; the closing
  // events' values are a record of their own; a null is an empty text, a
  // value without a column has column 0. The spool files are discarded.
  const std::vector<std::string> expected_sections{
      "form=qel_vdf_title_form subform= record=0 title=Stock", "form=qel_vdf_form_o subform=2_1_1 record=1 title=Stock",
      "form=qel_vdf_form_o subform=3_1 record=1 title=Stock",  "form=qel_vdf_form_o subform=3_1 record=2 title=Stock",
      "form=qel_vdf_form_o subform=2_1_1 record=3 title=Stock", "form=qel_vdf_form_o subform=3_1 record=3 title=Stock",
      "form=qel_vdf_form_o subform=5_1 record=4 title=Stock",  "form=qel_vdf_title_form subform= record=0 title=Other",
      "form=qel_vdf_form_q subform=3_1 record=2 title=Other"};
  const std::vector<std::string> expected_values{
      "field=title row=0 column=0 group=0 text=Stock", "field=g row=1 column=1 group=1 text=a",
      "field=n row=1 column=3 group=0 text=1",         "field= row=1 column=6 group=0 text=",
      "field=n row=1 column=3 group=0 text=2",         "field= row=1 column=6 group=0 text=",
      "field=g row=1 column=1 group=1 text=b",         "field=n row=1 column=3 group=0 text=3",
      "field= row=1 column=6 group=0 text=",           "field= row=1 column=0 group=0 text=end",
      "field=title row=0 column=0 group=0 text=Other", "field=n row=1 column=0 group=0 text=7"};
  // Each `print' is a subform map record of its output's job; the view
  // list has a section for each subform printed and the fields that got a
  // value (the null and the constant text name none).
  const std::vector<std::string> expected_map{
      "job=0 form=qel_vdf_form_o subform=1 record_name=o field=g row=1 column=1 kind=2 group=1 format=",
      "job=0 form=qel_vdf_form_o subform=1 record_name=o field=n row=1 column=3 kind=3 group=0 format=",
      "job=0 form=qel_vdf_form_o subform=1 record_name= field= row=1 column=6 kind=3 group=0 format=",
      "job=0 form=qel_vdf_form_o subform=1 record_name= field= row=1 column=0 kind=5 group=0 format=",
      "job=1 form=qel_vdf_form_q subform=1 record_name=q field=n row=1 column=0 kind=3 group=0 format="};
  const std::vector<std::string> expected_view{
      "kind=S form=qel_vdf_form_o subform=2_1_1 field= type=S alignment=L event_type=-1",
      "kind=F form=qel_vdf_form_o subform=2_1_1 field=g type=S alignment=L event_type=-1",
      "kind=S form=qel_vdf_form_o subform=3_1 field= type=S alignment=L event_type=-1",
      "kind=F form=qel_vdf_form_o subform=3_1 field=n type=S alignment=L event_type=-1",
      "kind=S form=qel_vdf_form_o subform=5_1 field= type=S alignment=L event_type=-1",
      "kind=S form=qel_vdf_form_q subform=3_1 field= type=S alignment=L event_type=-1",
      "kind=F form=qel_vdf_form_q subform=3_1 field=n type=S alignment=L event_type=-1"};
  for (int pass = 1; pass <= 2; ++pass) {  // a second run replaces the definition
    const QelRun run = run_qel(dir(), {"-l", "-e", db_printing_report});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(sections(), expected_sections) << pass;
    EXPECT_EQ(values(), expected_values) << pass;
    EXPECT_EQ(subform_map(), expected_map) << pass;
    EXPECT_EQ(view_list(), expected_view) << pass;
    EXPECT_TRUE(spool_files().empty()) << pass;
    EXPECT_TRUE(output_table_rows(dir() + "/spool", "spoolq", {"spool_name"}, "spoolq.m").empty()) << pass;
  }
}

TEST_F(QelDbPrinting, OutputsSharingOnePrinterDiscardItsSpoolOnce) {
  // Two outputs to the same printer and title print into one spool: the run
  // ends well, with one definition holding the values of both.
  const char* const shared =
      "output o record n integer end record to printer \"P5\" title \"Stock\" on every row print n end output "
      "output q record m integer end record to printer \"P5\" title \"Stock\" on every row print m end output "
      "program o.n := 1 write o q.m := 2 write q end program";
  const QelRun run = run_qel(dir(), {"-l", "-e", shared});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(spool_files().empty());
  EXPECT_TRUE(output_table_rows(dir() + "/spool", "spoolq", {"spool_name"}, "spoolq.m").empty());
  EXPECT_EQ(values(), (std::vector<std::string>{"field=title row=0 column=0 group=0 text=Stock",
                                                "field=n row=1 column=0 group=0 text=1",
                                                "field=m row=1 column=0 group=0 text=2"}));
}

TEST_F(QelDbPrinting, AReportWithControlLPrintsOnPaperOnly) {
  // The report's control row, made before the run.
  ASSERT_EQ(dictionary::create_table("rptctl"), 0);
  const int control = dbi_open((dir() + "/rptctl.m").c_str(), 2, 0, 0);
  ASSERT_GE(control, 0);
  char row[100] = {};
  std::snprintf(row, 37, "%-36s", "<argument>_report_writer");
  std::snprintf(row + 98, 2, "L");
  ASSERT_EQ(dbi_write(control, row, sizeof row, 0), 0);
  dbi_close(control, 0);
  const QelRun run = run_qel(dir(), {"-l", "-e", db_printing_report});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(spool_files().size(), 2u);
  // Each spool is in the queue, released for printing, with its pages.
  EXPECT_EQ(output_table_rows(dir() + "/spool", "spoolq", {"paper", "title", "state", "pages", "copies"}, "spoolq.m"),
            (std::vector<std::string>{"paper=P5 title=Stock state=R pages=2 copies=1",
                                      "paper=P5 title=Other state=R pages=1 copies=1"}));
  EXPECT_FALSE(fixture::table_exists(dir() + "/rptsect.m"));
}

TEST_F(QelDbPrinting, ADiscardDeletesOnlyAFileOfTheSpoolDirectory) {
  // Queue rows naming a file elsewhere are taken off, their files kept.
  setenv("CYCLOR_SPOOLDIR", (dir() + "/spool").c_str(), 1);
  std::filesystem::create_directories(dir() + "/spool");
  const std::string queue = dir() + "/spool/spoolq.m";
  ASSERT_EQ(dictionary::create_table("spoolq", queue.c_str()), 0);
  const int handle = dbi_open(queue.c_str(), 2, 0, 0);
  ASSERT_GE(handle, 0);
  for (const char* name : {"good.spl", "../victim", "..", "sub/x.spl"}) {
    char row[102] = {};
    std::snprintf(row, 41, "%-40s", name);
    ASSERT_EQ(dbi_write(handle, row, sizeof row, 0), 0) << name;
  }
  dbi_close(handle, 0);
  std::ofstream(dir() + "/spool/good.spl") << "x";
  std::ofstream(dir() + "/victim") << "x";
  EXPECT_EQ(spool_discard("good.spl"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir() + "/spool/good.spl"));
  for (const char* refused : {"../victim", "..", "sub/x.spl"}) EXPECT_EQ(spool_discard(refused), -1) << refused;
  EXPECT_TRUE(std::filesystem::exists(dir() + "/victim"));
  EXPECT_TRUE(output_table_rows(dir() + "/spool", "spoolq", {"spool_name"}, "spoolq.m").empty());
  unsetenv("CYCLOR_SPOOLDIR");
}

}  // namespace

namespace {

TEST_F(QelDbPrinting, FieldsThatNeverGetAValueLeaveTheDefinition) {
  // The row of a `print' follows the constant its variable is set to; the
  // `using' format is kept. The field printed only when n > 5 is in the
  // subform map but, never given a value, not in the view list.
  const QelRun run = run_qel(dir(), {"-l", "-e",
                                     "define r := 0 integer "
                                     "output o record n integer, m integer end record to printer \"P5\" "
                                     "on every row r := 2 print row r column 1 n using \"##&\" "
                                     "if o.n > 5 print column 9 m end if end output "
                                     "program o.n := 1 o.m := 2 write o end program"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(subform_map(),
            (std::vector<std::string>{
                "job=0 form=qel_vdf_form_o subform=1 record_name=o field=n row=2 column=1 kind=3 group=0 format=##&",
                "job=0 form=qel_vdf_form_o subform=1 record_name=o field=m row=1 column=9 kind=3 group=0 format="}));
  EXPECT_EQ(view_list(), (std::vector<std::string>{
                             "kind=S form=qel_vdf_form_o subform=3_2 field= type=S alignment=L event_type=-1",
                             "kind=F form=qel_vdf_form_o subform=3_2 field=n type=S alignment=L event_type=-1"}));
}

// A print form whose "foot" subform holds text only.
constexpr const char* db_printing_prt = R"(form dbf
block line
|          |
field code 1 1 10
field qty 1 12 4 right
block foot
|--foot--
|page end
)";

TEST_F(QelDbPrinting, TextOnlySubformsAndSkippedLinesKeepABlank) {
  // The lines `trailer of 2 rows' skips keep one blank in the blank form's
  // subform for two lines; the text-only foot keeps one blank for its two
  // empty lines. An event on a form lists its form's subforms as view
  // tables, with the fields of those that have any; a number field that
  // gets a value also lists its decimal-places companion.
  const std::string prints = dir() + "/resources/prints/rw";
  std::filesystem::create_directories(prints);
  std::ofstream(prints + "/report_writer.prt") << db_printing_prt;
  setenv("CYCLOR_RESOURCES", (dir() + "/resources").c_str(), 1);
  const QelRun run = run_qel(dir(), {"-l", "-e",
                                     "output o record code char(10) end record to printer \"P5\" title \"T\" "
                                     "on every row form \"dbf\" subform \"line\" print field code code "
                                     "print field qty 5 "
                                     "trailer of 2 rows "
                                     "after last row form \"dbf\" subform \"foot\" end output "
                                     "program o.code := \"A1\" write o end program"});
  unsetenv("CYCLOR_RESOURCES");
  ASSERT_EQ(run.status, 0) << run.err;
  // (The reader shows a blank text or field name as empty.)
  EXPECT_EQ(sections(), (std::vector<std::string>{"form=qel_vdf_title_form subform= record=0 title=T",
                                                  "form=dbf subform=line record=1 title=T",
                                                  "form=rpt_blank_form subform=rpt_blank_subform2 record=1 title=T",
                                                  "form=dbf subform=foot record=2 title=T"}));
  EXPECT_EQ(values(), (std::vector<std::string>{"field=title row=0 column=0 group=0 text=T",
                                                "field=code row=0 column=0 group=0 text=A1",
                                                "field=qty row=0 column=0 group=0 text=   5",
                                                "field= row=0 column=0 group=0 text=",
                                                "field= row=0 column=0 group=0 text="}));
  EXPECT_EQ(view_list(), (std::vector<std::string>{
                             "kind=T form=dbf subform=line field= type=S alignment=L event_type=-1",
                             "kind=F form=dbf subform=line field=code type=S alignment=L event_type=-1",
                             "kind=F form=dbf subform=line field=qty type=N alignment=L event_type=-1",
                             "kind=T form=dbf subform=foot field= type=S alignment=L event_type=-1",
                             "kind=S form=dbf subform=line field= type=S alignment=L event_type=3",
                             "kind=S form=dbf subform=foot field= type=S alignment=L event_type=5",
                             "kind=F form=dbf subform=line field=qty_vdf_dp type=N alignment=R event_type=-1"}));
}

}  // namespace
