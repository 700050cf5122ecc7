// Report programs run by the real `qel' tool: arithmetic, logic, strings,
// pictures, loops, assignment, built-ins, run-time errors and the system
// log, each case printing its value in the debug form.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "src/qel/tests/qel_company.h"
#include "src/qel/tests/qel_runner.h"

namespace {

using qel_test::QelRun;
using qel_test::run_qel;

// gtest builds a new fixture object for each test, so company_ exists before SetUp runs and no
// report variable, file or log entry is handed from one test to the next through it. The members
// are public because the free function expect_prints calls run_clean from outside the class.
class QelRunReports : public testing::Test {
 public:
  // A fatal failure here makes gtest skip the test body, so no report runs without an installed
  // dictionary.
  void SetUp() override { ASSERT_EQ(dictionary::install(), 0); }
  qel_test::QelCompany company_{"", "qelrun"};
  std::string dir() const { return company_.company().path(); }

  // The program's standard output, checking it ran cleanly.
  std::string run_clean(const std::string& program) {
    // The program text goes on the command line with -e, so no report file is needed. The checks
    // below are EXPECTs: after a failure the output is still returned, and the caller's own
    // comparison adds to the picture.
    const QelRun run = run_qel(dir(), {"-l", "-e", program});
    EXPECT_EQ(run.err, "") << program;
    EXPECT_EQ(run.status, 0) << program;
    return run.out;
  }
};

// One line of a batch run by expect_prints. All cases of a batch share a single program, so each
// must declare names that no other case uses, even where its expression never reads them.
struct PrintCase {
  // Pasted after `define', so it may hold several declarations separated by commas, with starting
  // values.
  const char* declarations;
  const char* expression;
  // The expected line without its newline. In the debug form a string is shown in double quotes
  // and a null as `null'; several items in one print come out joined as one quoted string.
  const char* printed;
};

// Builds the program in two passes, because all the definitions must stand before `program' and
// the prints after it. The case {"a6 integer", "7 / 2", "3.500000"} alone gives "define a6 integer
// program print 7 / 2 end program" and expects "3.500000\n".
void expect_prints(QelRunReports& test, const std::vector<PrintCase>& cases) {
  // One report prints every case: a line each, in order.
  std::string program, expected;
  for (const PrintCase& c : cases) {
    program += std::string("define ") + c.declarations + " ";
  }
  program += "program ";
  for (const PrintCase& c : cases) {
    program += std::string("print ") + c.expression + " ";
    expected += std::string(c.printed) + "\n";
  }
  program += "end program";
  const std::string out = test.run_clean(program);
  // Walks the output one line per case, so that a mismatch is reported with the expression that
  // caused it rather than as a difference between two long texts.
  std::size_t start = 0;
  for (const PrintCase& c : cases) {
    const std::size_t end = out.find('\n', start);
    const std::string line = end == std::string::npos ? out.substr(start) : out.substr(start, end - start);
    EXPECT_EQ(line, c.printed) << c.expression;
    // When the output ends early, start stays at out.size(): find then gives npos and substr gives
    // an empty string without throwing, so each remaining case fails against an empty line.
    start = end == std::string::npos ? out.size() : end + 1;
  }
  // Catches what the loop can't see: extra lines after the last case, or a last line without its
  // newline.
  EXPECT_EQ(out, expected);
}

TEST_F(QelRunReports, AReportFileRunsEndToEnd) {
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before qel is started on it.
  std::ofstream(dir() + "/t1.q") << "define n integer, s char(5), d := \"15/03/2007\" date\n"
                                    "define r record a integer, b char(5), c date end record\n"
                                    "program\n"
                                    "  n := 7\n"
                                    "  print div(n, 2)\n"
                                    "  print n / 2\n"
                                    "  print div(-n, 2), \"|\", mod(-n, 2), \"|\", mod(n, -2)\n"
                                    "  print n / 0\n"
                                    "  print d using \"ddd d mmm yy\"\n"
                                    "  print 1234.5 using \"###,##&.&&\"\n"
                                    "  s := \"abcdefgh\"\n"
                                    "  print s, \"|\", strlen(s)\n"
                                    "  r.a := 5\n"
                                    "  r.b := \"ab\"\n"
                                    "  print r\n"
                                    "end program\n";
  const QelRun run = run_qel(dir(), {"-l", "t1.q"});
  // div cuts toward zero while mod takes the sign of its divisor: div(-7, 2) is -3, mod(-7, 2) is
  // 1 and mod(7, -2) is -1. The `/' operator gives a fraction, and null for a zero divisor, where
  // div and mod end the run. In the date picture a lone d is no picture item and prints as itself.
  // The text is cut to char(5), so its length is 5, and r.c, never assigned, prints as null.
  EXPECT_EQ(run.out,
            "3\n3.500000\n\"-3|1|-1\"\n`null'\n\"Thu d Mar 07\"\n\"  1,234.50\"\n\"abcde|5\"\n{ 5 \"ab\" `null' }\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

// Null spreads through arithmetic, and a text that is no number counts as null, while "1.5" + "2"
// adds as numbers. The wrapping cases work modulo 2 to the power 32: 65536 * 65536 leaves 0, and
// -2147483650 comes back as 2147483646. The smallest integer is reached as -2147483646 - 2;
// dividing it by -1 must yield a value, as its true quotient doesn't fit in 32 bits.
TEST_F(QelRunReports, ArithmeticOverTheTypes) {
  // A number added to a date counts days, but a duration moves it by whole days only, so 86399
  // seconds leave the date unchanged. Times wrap at midnight: 23:30 plus 3600 seconds is 00:30. A
  // text operand is read to suit the other side: "3" is three days beside a date, "90" is ninety
  // seconds beside a time. For the remainder, 3600 is 514 * 7 + 2, hence 2 seconds, and the sign
  // follows the left operand.
  expect_prints(*this, {
      {"a1 integer", "a1 + 1", "`null'"},
      {"a2 integer", "2 * a2", "`null'"},
      {"a3 integer", "1 + \"x\"", "`null'"},
      {"a4 integer", "7 % 0", "`null'"},
      {"a5 integer", "-7 % 2", "-1.000000"},
      {"a6 integer", "7 / 2", "3.500000"},
      {"a7 integer", "\"1.5\" + \"2\"", "3.500000"},
      // 32-bit integers wrap, and the largest reads as null.
      {"w1 integer", "2147483646 + 1", "`null'"},
      {"w2 integer", "65536 * 65536", "0"},
      {"w3 integer", "-2147483646 - 4", "2147483646"},
      {"w4 integer", "div(-2147483646 - 2, -1)", "-2147483648"},
      {"w5 integer", "mod(-2147483646 - 2, -1)", "0"},
      {"w6 integer", "-(-2147483646 - 2)", "-2147483648"},
      // Dates count days, times and durations seconds.
      {"d1 := \"16/03/2007\" date, d2 := \"15/03/2007\" date", "(d1 - d2) / 1", "[01d 00h 00m 00s]"},
      {"d3 := \"15/03/2007\" date, u1 := 86399 integer", "d3 + (d3 - d3 + u1)", "[15/03/2007]"},
      {"d4 := \"15/03/2007\" date", "d4 + 2", "[17/03/2007]"},
      {"d5 := \"15/03/2007\" date", "\"3\" + d5", "[18/03/2007]"},
      {"t1 := \"23:30:00\" time", "t1 + 3600", "[00:30:00]"},
      {"t2 := \"00:10:00\" time", "t2 - 3600", "[23:10:00]"},
      {"t3 := \"10:00:00\" time, t4 := \"09:00:00\" time", "t3 - t4", "[00d 01h 00m 00s]"},
      {"t5 := \"10:00:00\" time", "\"90\" + t5", "[10:01:30]"},
      {"t6 := \"10:00:00\" time", "\"1h\" + t6", "[11:00:00]"},
      {"e1 := \"1h\" duration", "e1 * 2", "[00d 02h 00m 00s]"},
      {"e3 := \"1h\" duration", "e3 % 7", "[00d 00h 00m 02s]"},
      {"e4 := \"1h\" duration", "(e4 * -1) % 7", "[-00d 00h 00m 02s]"},
      {"e2 := \"1h\" duration", "e2 / e2", "1.000000"},
  });
}

// "12" < 9 is 0 because the text is compared as a number; compared as text it would be 1. Trailing
// spaces don't count in a string comparison, leading ones and letter case do. Logic has three
// values: null gives way to a deciding operand (`and 0', `or 1') and otherwise stays null.
TEST_F(QelRunReports, ComparisonsLogicAndStrings) {
  // A slice is [first:last], counted from 0 with both ends included, and places outside the string
  // are filled with spaces: [4:9] of "abcdef" is "ef" and four spaces. It is null when last lies
  // before first, or when the result would be enormous. The second argument of round is the step:
  // 7 to a step of 5 is 5, and a step of 0 gives null. Without further arguments a half goes away
  // from zero, so -2.5 becomes -3; the third argument can change the direction, as round(7, 5, 0)
  // is 10.
  expect_prints(*this, {
      {"c1 integer", "\"12\" < 9", "0"},
      {"c2 integer", "\"x\" < 9", "`null'"},
      {"c3 integer", "(\"ab\", (1 spaces)) = \"ab\"", "1"},
      {"c4 integer", "((1 spaces), \"ab\") = \"ab\"", "0"},
      {"c5 integer", "\"AB\" = \"ab\"", "0"},
      {"c6 integer", "5 = c6", "`null'"},
      {"l1 integer", "l1 and 0", "0"},
      {"l2 integer", "l2 or 1", "1"},
      {"l3 integer", "l3 and 1", "`null'"},
      {"l4 integer", "not l4", "`null'"},
      {"l5 integer", "l5 is null", "1"},
      {"s1 integer", "\"abcdef\"[1:3]", "\"bcd\""},
      {"s2 integer", "\"abcdef\"[4:9]", "\"ef    \""},
      {"s3 integer", "\"abcdef\"[-2:1]", "\"  ab\""},
      {"s4 integer", "\"abcdef\"[3:2]", "`null'"},
      {"s5 integer", "\"abcdef\"[0:2000000000]", "`null'"},
      {"s6 integer", "\"a\"[0:2], \"b\"", "\"a  b\""},
      {"s7 integer", "12, \"x\"", "\"12x\""},
      {"s8 integer", "(3 spaces), \"|\", (0 spaces), \"|\", (-3 spaces), \"|\"", "\"   |||\""},
      {"s9 integer", "((2 spaces), \"x\", (2 spaces)) clipped, \"|\", ((3 spaces) clipped), \"|\", 1.5 clipped", "\"  x||1.500000\""},
      {"r1 integer", "round(7, 5)", "5.000000"},
      {"r2 integer", "round(7, 5, 0)", "10.000000"},
      {"r3 integer", "round(7, 0)", "`null'"},
      {"r4 integer", "round(2.5, 1, 7)", "3.000000"},
      {"r5 integer", "round(-2.5)", "-3.000000"},
      {"r6 integer", "round(2.5, 1, 3)", "2.000000"},
      {"r7 integer", "trunc(-2.7)", "-2.000000"},
      {"r8 integer", "tolower(\"AbC\")", "\"abc\""},
  });
}

// A number keeps the width of its picture, except that `<' drops the padding. `&' forces a digit
// where `#' leaves a blank, so 7 in "&&&&" is 0007. Repeated `$', `-', `+' or `(' float to sit
// beside the first digit. A value that doesn't fit, or a picture with two decimal points, fills
// the field with stars; 55 overflows "-&" because one of its two places is kept for the sign.
TEST_F(QelRunReports, UsingPictures) {
  // Durations are padded with blanks (" 1: 5") but times with zeros ("09:05:03"). In a date, "yyy"
  // is read as yy followed by a plain y, giving "07y".
  expect_prints(*this, {
      {"p1 integer", "1234.5 using \"###,##&.&&\"", "\"  1,234.50\""},
      {"p2 integer", "0 using \"###,##&.&&\"", "\"      0.00\""},
      {"p3 integer", "0 using \"###,###.##\"", "\"       .00\""},
      {"p4 integer", "12.5 using \"$$$,$$&.&&\"", "\"    $12.50\""},
      {"p5 integer", "-12.5 using \"---,--&.&&\"", "\"    -12.50\""},
      {"p6 integer", "(5 using \"+++&\"), \"|\", (-5 using \"+++&\")", "\"  +5|  -5\""},
      {"p7 integer", "(-3.25 using \"(((&.&&)\"), \"|\", (3.25 using \"(((&.&&)\")", "\"  (3.25)|   3.25 \""},
      {"p8 integer", "12.34 using \"***,**&.&&\"", "\"*****12.34\""},
      {"p9 integer", "12.5 using \"<<<<&.&&\"", "\"12.50\""},
      {"pa integer", "7 using \"&&&&\"", "\"0007\""},
      {"pb integer", "(12345 using \"##&\"), \"|\", (55 using \"-&\")", "\"***|**\""},
      {"pc integer", "1 using \"#.#.#\"", "\"*****\""},
      {"pd integer", "1e300 using \"###\"", "\"***\""},
      {"pe := \"1h 5m\" duration", "pe using \"HH:MM\"", "\" 1: 5\""},
      {"pf := \"1d 1h 1m 1s\" duration", "pf using \"DDD HH:MM:SS\"", "\"  1  1: 1: 1\""},
      {"pg := \"1h\" duration", "(pg * -1) using \"HHH\"", "\" -1\""},
      {"ph := \"10m\" duration", "ph using \"M\"", "\"*\""},
      {"pi := \"15/03/2007\" date", "(pi using \"dd/mm/yyyy\"), \"|\", (pi using \"yyy\")", "\"15/03/2007|07y\""},
      {"pj := \"09:05:03\" time", "pj using \"HH:MM:SS\"", "\"09:05:03\""},
  });
}

TEST_F(QelRunReports, LoopsExitAndContinue) {
  // exit 0 leaves the inner loop only; the labelled exit leaves both and
  // skips the rest of the outer body; continue re-tests a condition.
  const std::string out = run_clean(
      "define i integer, j integer, s char(80) "
      "program "
      "  s := \"\" i := 0 "
      "  lpa: while i < 3 i := i + 1 j := 0 "
      "    while 1 j := j + 1 if j = 2 exit loop end if s := s clipped, \"j\", j end while "
      "    s := s clipped, \"i\", i "
      "  end while "
      "  print s "
      "  s := \"\" i := 0 "
      "  lpb: while i < 3 i := i + 1 "
      "    repeat if i = 2 exit lpb end if s := s clipped, \"a\", i exit loop end repeat "
      "    s := s clipped, \"b\", i "
      "  end while "
      "  print s "
      "  s := \"\" i := 0 "
      "  lpc: while i < 3 i := i + 1 j := 0 "
      "    while j < 3 j := j + 1 if j = 2 continue lpc end if if i = 2 continue loop end if "
      "      s := s clipped, i, j end while "
      "    s := s clipped, \"-\" "
      "  end while "
      "  print s "
      "  i := 0 while i i := 5 end while print i "
      "end program");
  // In the first loop j = 2 ends the inner loop before it appends, so each pass adds j1 and then
  // its i. In the second, i = 2 leaves through lpb before anything is added, so only a1b1 remains.
  // In the third, `continue lpc' at j = 2 skips the "-" on every pass, and i = 2 adds nothing,
  // leaving 11 and 31. The last loop is never entered because its condition starts at 0.
  EXPECT_EQ(out, "\"j1i1j1i2j1i3\"\n\"a1b1\"\n\"1131\"\n0\n");
}

// `old' gives the value a variable had before its latest assignment. For a record it is taken
// field by field: r.a went from 1 to 3 and shows 1, while r.b was assigned once and shows null.
TEST_F(QelRunReports, AssignmentKeepsOldValuesCutsAndRounds) {
  const std::string out = run_clean(
      "define n integer, c char(10), m money, e money, f float, "
      "r record a integer, b integer end record "
      "program "
      "  n := 1 n := n + 1 print old n, \"|\", n "
      "  r.a := 1 r.b := 2 r.a := 3 print old r "
      "  c := \"abcdefghijklmnopqrst\" print c "
      "  n := 7 / 0 print n "
      "  m := 12.337 f := 12.337 print m, \"|\", f "
      "  e := moneyvalue(12.33, \"EUR\") print e, \"|\", moneyname(e), \"|\", moneyname(e, 5) "
      // Both sides of and/or are evaluated even when the left decides.
      "  n := 0 print 1 or (n := 2) print n n := 0 print 0 and (n := 3) print n "
      "  c := \"ab\", (2 spaces) print strlen(c) "
      "end program");
  // Money is rounded when stored, 12.337 to 12.34, while the float keeps its digits. The EUR
  // amount goes to the nearest 0.05, so 12.33 becomes 12.35. The 2 and the 3 on their own lines
  // prove that the assignment on the right of `or' and `and' took place. The final 4 shows that
  // trailing spaces stored in a char count in strlen.
  EXPECT_EQ(out, "\"1|2\"\n{ 1 `null' }\n\"abcdefghij\"\n`null'\n\"12.34|12.337000\"\n\"12.35|EUR|EUR\"\n"
                 "1\n2\n0\n3\n4\n");
}

TEST_F(QelRunReports, RecordFieldsStartWithTheirDeclaredValues) {
  // Nested records are filled field by field; nameof names a field that
  // was declared with a value and nothing else.
  const std::string out = run_clean(
      "define r record a := 5 integer, b record c := \"x\" char(3), d integer end record end record "
      "program print r print nameof(r.a) print (nameof(r.b.d) is null) print (nameof(r) is null) "
      "r.a := 6 print old r end program");
  // A declared starting value is a current value, not an old one: after r.a := 6 the old a is 5,
  // but c was never assigned, so its old value is null although it still holds "x".
  EXPECT_EQ(out, "{ 5 { \"x\" `null' } }\n\"a\"\n1\n1\n{ 5 { `null' `null' } }\n");
}

TEST_F(QelRunReports, RunTimeErrorsEndTheRun) {
  struct Case {
    const char* program;
    const char* message;
  };
  // A run-time error ends the run, so each case needs a program of its own. A divisor that isn't a
  // number, as in div(7, "x"), is reported like a zero one. A date is refused as a truth value
  // both as a condition and as an operand of `and', whereas `not' reports an invalid operation
  // instead.
  const std::vector<Case> cases = {
      {"program print div(7, 0) end program", "attempt to divide by zero"},
      {"program print mod(7, 0) end program", "attempt to divide by zero"},
      {"program print div(7, \"x\") end program", "attempt to divide by zero"},
      {"define c := 1 constant integer program c := 2 end program", "assignment to a constant"},
      {"define d := \"15/03/2007\" date program if d print 1 end if end program",
       "a `date' value cannot be used where a truth value is required"},
      {"define d := \"15/03/2007\" date program print 1 and d end program",
       "a `date' value cannot be used where a truth value is required"},
      {"define d := \"15/03/2007\" date program print not d end program", "operation `not' is invalid on type `date'"},
      {"define d := \"15/03/2007\" date program print d + d end program",
       "operation `+' is invalid on types `date' and `date'"},
      {"define d := \"15/03/2007\" date program print \"x\" * d end program",
       "operation `*' is invalid on types `string' and `date'"},
      {"define d := \"15/03/2007\" date, i integer program i := d end program",
       "assignment from type `date' to type `integer'"},
      {"define r record a integer end record, s record a integer end record program r := s end program",
       "assignment between different record types"},
      {"define i integer program write i end program", "can only `write' to an output stream"},
      {"program call background() end program", "background mode not supported within this product"},
  };
  for (const Case& c : cases) {
    const QelRun run = run_qel(dir(), {"-l", "-e", c.program});
    // Each program is written on one line, so the reported line is 1 throughout. None of them
    // prints before it fails, which is why the output must be empty.
    EXPECT_EQ(run.err, std::string("runtime error: Line 1: ") + c.message + "\n") << c.program;
    EXPECT_EQ(run.out, "") << c.program;
    EXPECT_EQ(run.status, 1) << c.program;
  }
  // A null assigned to an integer is allowed; the line of the failing
  // statement is the one reported.
  const QelRun later = run_qel(dir(), {"-l", "-e", "define i integer program i := null\nprint i\nprint div(1, 0) end program"});
  // What was printed before the failing statement still reaches the standard output.
  EXPECT_EQ(later.out, "`null'\n");
  EXPECT_EQ(later.err, "runtime error: Line 3: attempt to divide by zero\n");
}

TEST_F(QelRunReports, APrintThatCannotBeWrittenEndsTheRun) {
  // The standard output on a full device: the printed line is lost, and
  // the run says so instead of ending as done.
  std::filesystem::create_symlink("/dev/full", dir() + "/qel_out.txt");
  // Should waitpid fail, raw stays 0, which reads as a normal exit with status 0 and so fails the
  // check for 1 below.
  int raw = 0;
  // The run is started and awaited by hand so that the test never reads qel_out.txt: reading
  // /dev/full yields zero bytes without end.
  waitpid(qel_test::start_qel(dir(), {"-l", "-e", "program print 1\nprint 2 end program"}), &raw, 0);
  // Removes the link itself, not the device it points to.
  std::filesystem::remove(dir() + "/qel_out.txt");
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  EXPECT_EQ(qel_test::qel_program_read(dir() + "/qel_err.txt"),
            "runtime error: Line 1: cannot write to the standard output\n");
}

// A statement is complete only once the token after it has been read: the
// error still names the line the failing statement (or its `elsif' or
// `read') starts on, however far below the next token lies.
TEST_F(QelRunReports, RunTimeErrorsNameTheLineTheStatementStartsOn) {
  struct Case {
    const char* body;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"  n := 1\n  print div(n,\n    0)\n\n  n := 2\n", "runtime error: Line 4: attempt to divide by zero"},
      {"  n := div(1, 0)\n\n  n := 2\n", "runtime error: Line 3: attempt to divide by zero"},
      {"  if d\n    n := 1\n  end if\n", "runtime error: Line 3: a `date' value cannot be used where a truth "
                                          "value is required"},
      {"  n := 1\n  while d\n\n    n := 2\n  end while\n", "runtime error: Line 4: a `date' value cannot be "
                                                         "used where a truth value is required"},
      {"  call putenv(\"QELRUN_LINE\", d +\n    d)\n\n  n := 2\n",
       "runtime error: Line 3: operation `+' is invalid on types `date' and `date'"},
      {"  n := 1 +\n    read n\n\n  n := 2\n", "runtime error: Line 4: Can only `read' from an input stream"},
      {"  n := 0\n  while div(1, 1 - n) > 0\n    n := 1\n\n  end while\n",
       "runtime error: Line 4: attempt to divide by zero"},
      {"  if n = 1\n    n := 2\n  elsif d\n    n := 3\n  end if\n", "runtime error: Line 5: a `date' value cannot "
                                                                 "be used where a truth value is required"},
  };
  for (const Case& c : cases) {
    // Opening the stream truncates the file, so each case replaces the one before. The blank lines
    // after the body push the next token further down, away from the statement under test.
    std::ofstream(dir() + "/lines.q") << "define n integer, d := \"15/03/2007\" date\nprogram\n" << c.body
                                      << "\n\nend program\n";
    const QelRun run = run_qel(dir(), {"-l", "lines.q"});
    EXPECT_EQ(run.err, std::string(c.error) + "\n") << c.body;
    EXPECT_EQ(run.status, 1) << c.body;
  }
}

TEST_F(QelRunReports, BuiltInsReachTheEnvironmentAndPrograms) {
  const std::string out = run_clean(
      "program "
      "  print strlen(1234), \"|\", strpos(\"abc\", \"abc\"), \"|\", (strpos(\"abc\", \"\") is null) "
      "  print (highchar(0) is null), (highchar(-3) is null), strlen(highchar(500)) "
      "  call putenv(\"QELRUN_A\", \"v 1  \") print getenv(\"QELRUN_A\"), \"|\", (getenv(\"QELRUN_UNSET\") is null) "
      "  call putenv(\"QELRUN_B\", highchar(193)) print getenv(\"QELRUN_B\") is null "
      "  print getsyskey(\"BASECURR\"), \"|\", (getsyskey(\"NO_SUCH_KEY\") is null) "
      "  print system(\"true\"), \"|\", system(\"false\") "
      "  print system(\"true; touch injected\") "
      "  print nameof(strlen(\"x\")) is null "
      "  call progress(null) call writelog(null) "
      "end program");
  // strpos counts from 0 and gives null for an empty search text. "11500" is three items joined:
  // two 1s for the null results and the length 500. getenv returns the value without its trailing
  // spaces. system gives the exit status of the command, and -1 for "true; touch injected", whose
  // first word is "true;" and not the name of a program.
  EXPECT_EQ(out, "\"4|0|1\"\n\"11500\"\n\"v 1|1\"\n1\n\"GBP|1\"\n\"0|1\"\n-1\n1\n");
  // The command line is split into words, never given to a shell.
  EXPECT_FALSE(std::filesystem::exists(dir() + "/injected"));
  // Messages come from the run's module and application.
  const QelRun messages = run_qel(dir(), {"-l", "-m", "rw", "-a", "rw_parameters", "-e",
                                          "program print getmsg(\"day_char\"), \"|\", "
                                          "(getmsg(\"no_such_key\") is null) end program"});
  EXPECT_EQ(messages.out, "\"d|1\"\n");
  // A field parameter stands for the field it was bound to, and nameof
  // names that field.
  const QelRun field = run_qel(dir(), {"-l", "-e",
                                       "define r record a integer, b integer end record "
                                       "parameter f := prompt(\"Field\", \"b\") field of r "
                                       "program r.b := 3 print r.f, \"|\", nameof(r.f) r.f := 4 print r end program"},
                               "\n");
  // The empty answer takes the default, field b. Reading r.f then gives b's 3, and assigning 4 to
  // r.f changes b and leaves a null. The first value follows the prompt on the same line because
  // the answer comes from piped input and isn't echoed.
  EXPECT_EQ(field.out, "Field (b) \"3|b\"\n{ `null' 4 }\n");
  EXPECT_EQ(field.err, "");
}

TEST_F(QelRunReports, TheSystemLogTakesStartEndAndLogLines) {
  std::ofstream(dir() + "/logged.q") << "program call writelog(\"half way\") call writelog(null) end program\n";
  // Run without -l, unlike the other runs in these tests, so that the start and end entries are
  // written.
  const QelRun run = run_qel(dir(), {"logged.q"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  const std::string log = qel_test::qel_program_read(dir() + "/system.log");
  const std::size_t started = log.find("Report started");
  const std::size_t logged = log.find("Report log  ");
  const std::size_t ended = log.find("Report ended");
  // These must be fatal: npos is the largest std::size_t, so a missing end entry would otherwise
  // satisfy logged < ended.
  ASSERT_NE(started, std::string::npos) << log;
  ASSERT_NE(logged, std::string::npos) << log;
  ASSERT_NE(ended, std::string::npos) << log;
  EXPECT_LT(started, logged);
  EXPECT_LT(logged, ended);
  EXPECT_EQ(log.find("Report log  ", logged + 1), std::string::npos) << "a null text writes no entry";
  EXPECT_NE(log.find("logged.q"), std::string::npos);
  EXPECT_NE(log.find("half way"), std::string::npos);
  // With -l the run's start and end are not logged; the report's own lines are.
  std::filesystem::remove(dir() + "/system.log");
  // The log was removed first, so whatever is found below was written by this run alone.
  EXPECT_EQ(run_qel(dir(), {"-l", "logged.q"}).status, 0);
  const std::string quiet = qel_test::qel_program_read(dir() + "/system.log");
  EXPECT_EQ(quiet.find("Report started"), std::string::npos) << quiet;
  EXPECT_EQ(quiet.find("Report ended"), std::string::npos) << quiet;
  EXPECT_NE(quiet.find("half way"), std::string::npos) << quiet;
}

// Money in two currencies meets in the base currency (10 USD at 1.25 is 8
// GBP); units meet in their common unit with the larger of their decimals
// (2 BOX of 12 and 6 EACH are 30 EACH, shown with the 3 decimals of BOX).
class QelRunMoney : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(dictionary::install(), 0); }
  // The row gives the rate for USD only. EUR has none, which is what makes the comparison with a
  // EUR amount null in the operator test.
  qel_test::QelCompany company_{R"(
table currency_rate
row
  year "26"
  currency_code "USD"
  currency_type "SPOT"
  base_currency "GBP"
  from_date "20260301"
  rate 1.25
)",
                                "qelrunmoney"};
};

TEST_F(QelRunMoney, MoneyAndUnitOperators) {
  const QelRun run = run_qel(company_.company().path(), {"-l", "-e",
      "define u money, g money program "
      "  u := moneyvalue(10, \"USD\") g := moneyvalue(5, \"GBP\") "
      "  print u + g, \"|\", moneyname(u + g) "
      "  print (u > moneyvalue(7.99, \"GBP\")), \"|\", ((u = moneyvalue(1, \"EUR\")) is null) "
      "  print u * g "
      "  print -u, \"|\", moneyname(-u), \"|\", trunc(moneyvalue(2.7, \"USD\")), \"|\", moneyname(trunc(u)) "
      "  print moneybase(), \"|\", moneybase(2), \"|\", moneytype(u), \"|\", moneytype(u, 2) "
      "  print moneyunit(moneyvalue(1, \"EUR\")), \"|\", moneyvalue(u, \"GBP\") "
      "  print unitname(unitvalue(1, \"BOX\")), \"|\", unitvalue(2, \"BOX\") + unitvalue(6, \"EACH\") "
      "  print unitvalue(1, \"BOX\") * unitvalue(2, \"BOX\"), \"|\", (unitvalue(1, \"NOPE\") is null) "
      "  print unitvalue(1, \"BOX\") + unitvalue(1, \"PACK\") "
      "end program"});
  EXPECT_EQ(run.err, "");
  // u is 10 USD, or 8 GBP. The sum is 13.00 GBP, 8 is greater than 7.99, and the product 8 * 5 is
  // a plain number without a currency. Negation and trunc keep the currency of their operand.
  // Multiplying two BOX amounts counts in boxes, 1 * 2 = 2, not in EACH, and BOX plus PACK is
  // null.
  EXPECT_EQ(run.out,
            "\"13.00|GBP\"\n\"1|1\"\n40.000000\n\"-10.00|USD|2.00|USD\"\n"
            "\"GBP|Pound Sterling|SPOT|Spot rates\"\n\"0.050000|8.00\"\n\"BOX|30.000\"\n\"2.000000|1\"\n`null'\n");
}

// A unit variable declared with a unit keeps it: units assigned to it are
// converted into that unit (6 EACH are 0.5 BOX of 12). One declared without
// a unit takes the unit it is given.
TEST_F(QelRunMoney, AUnitVariableDeclaredWithAUnitKeepsIt) {
  const QelRun run = run_qel(company_.company().path(), {"-l", "-e",
      "define b := unitvalue(0, \"BOX\") unit, f unit, "
      "  r record q := unitvalue(0, \"BOX\") unit, p unit end record program "
      "  b := unitvalue(6, \"EACH\") f := unitvalue(6, \"EACH\") "
      "  print b, \"|\", unitname(b), \"|\", f, \"|\", unitname(f) "
      "  r.q := unitvalue(24, \"EACH\") r.p := unitvalue(24, \"EACH\") "
      "  print r.q, \"|\", unitname(r.q), \"|\", r.p, \"|\", unitname(r.p) "
      "end program"});
  EXPECT_EQ(run.err, "");
  // 24 EACH are 24 / 12 = 2 BOX. The converted values show three decimals, as BOX does, while f
  // and r.p stay in EACH with none. Record fields follow the same rule as plain variables.
  EXPECT_EQ(run.out, "\"0.500|BOX|6|EACH\"\n\"2.000|BOX|24|EACH\"\n");
}

TEST_F(QelRunReports, ParametersFromPromptsDefaultsAndArguments) {
  // p is doubled so that each source of the value shows in the result: 14 for the answer 7, 6 for
  // the default 3 and 10 for the argument 5.
  const std::string program = "parameter p := prompt(\"Count\", 3) integer program print p * 2 end program";
  const QelRun asked = run_qel(dir(), {"-l", "-e", program}, "7\n");
  // The prompt goes to the standard output with the default in brackets, so it stands before the
  // printed value.
  EXPECT_EQ(asked.out, "Count (3) 14\n");
  const QelRun defaults = run_qel(dir(), {"-n", "-l", "-e", program});
  EXPECT_EQ(defaults.out, "6\n");
  const QelRun given = run_qel(dir(), {"-l", "-e", program, "p=5"});
  // A value given as name=value on the command line also suppresses the prompt: only the result is
  // printed.
  EXPECT_EQ(given.out, "10\n");
  // With the screen and -n no form is shown: the default is taken.
  const QelRun screen = run_qel(dir(), {"-s", "-n", "-l", "-e", program});
  EXPECT_EQ(screen.out, "6\n");
  EXPECT_EQ(screen.err, "");
}

}  // namespace
