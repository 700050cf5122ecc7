// The `qel' tool run as a program: its usage, options, compile errors and
// their total, program parameters and line-mode prompts, on a company made
// for the test.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "src/qel/compile/block_file.h"
#include "src/qel/tests/qel_company.h"
#include "src/qel/tests/qel_runner.h"

namespace {

using qel_test::QelRun;
using qel_test::run_qel;

const std::string qel_usage =
    "usage: qel [options] reportname [parameter=value...]\n"
    "Options are:\n"
    "-h\t\tprints this message\n"
    "-x\t\tencrypted source\n"
    "-p\t\tprogress reporting\n"
    "-n\t\tno parameters (use defaults)\n"
    "-w\t\twarn about string overflow\n"
    "-s\t\tscreen handling\n"
    "-b\t\tbackground\n"
    "-c\t\tsyntax check only\n"
    "-e 'program'\tprogram on argument line\n"
    "-l\t\tsuppress logging\n"
    "-m module\tmodule name\n"
    "-a application\tapplication name\n"
    "-i blockfile\tblock file holding source\n";

class QelProgram : public testing::Test {
 protected:
  // The tool is another process: the tables of the fixture reach it through
  // the company's dictionary rows.
  void SetUp() override { ASSERT_EQ(dictionary::install(), 0); }
  qel_test::QelCompany company_{"", "qelprog"};
  std::string dir() const { return company_.company().path(); }
};

TEST_F(QelProgram, CommandLineOptionsAndTheirErrors) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string err;
  };
  const std::vector<Case> cases = {
      // Without a report nothing runs: the usage and a failure.
      {{}, 1, qel_usage},
      {{"-dQz", "-h"}, 0, "SQL debugging on\nunknown debug option z\n" + qel_usage},
      {{"-b", "-p", "r.q"}, 1, "fatal error: cannot have progress reports in the background\n"},
      {{"-e", "program end program", "r.q"}, 1, "fatal error: cannot give reportname and -e option together\n"},
      {{"-e", "program end program", "-e", "x"}, 1, "fatal error: only one -e option allowed\n"},
      {{"-q"}, 1, "fatal error: unknown option -q\n"},
      // A first remaining argument with "=" is no report name.
      {{"p=5"}, 1, qel_usage},
      // An option that takes a value, given last, is the usage error.
      {{"-m"}, 1, qel_usage},
      {{"-c", "-e"}, 1, qel_usage},
      {{"-c", "nosuch.q"}, 1, "fatal error: cannot open report file \"nosuch.q\"\n"},
  };
  for (const Case& c : cases) {
    const QelRun run = run_qel(dir(), c.arguments);
    std::string shown;
    for (const std::string& a : c.arguments) shown += a + " ";
    EXPECT_EQ(run.status, c.status) << shown;
    EXPECT_EQ(run.err, c.err) << shown;
    EXPECT_EQ(run.out, "") << shown;
  }
  const QelRun homeless = run_qel(dir(), {"-c", "-e", "program end program"}, "", false);
  EXPECT_EQ(homeless.status, 1);
  EXPECT_EQ(homeless.err, "fatal error: environment variable VIVARUZIV - not set\n");
}

TEST_F(QelProgram, CompileErrorsAreReportedWithTheirTotal) {
  const QelRun redeclared =
      run_qel(dir(), {"-c", "-l", "-e", "define x integer define x date program z := x end program"});
  EXPECT_EQ(redeclared.err,
            "\"<argument>\", line 1, column 25: x redeclared; last declared on line 1\n"
            "\"<argument>\", line 1, column 40: `z' not previously declared\n");
  EXPECT_EQ(redeclared.out, "** 2 error(s) in all\n");
  EXPECT_EQ(redeclared.status, 1);

  // One record may not have two components of one name; two records may
  // each have one.
  const QelRun twice = run_qel(dir(), {"-c", "-l", "-e",
                                       "define r record a integer,\n b date, a char(3) end record, "
                                       "s record a integer end record program end program"});
  EXPECT_EQ(twice.err,
            "\"<argument>\", line 2, column 10: a declared twice in this record; last declared on line 1\n");
  EXPECT_EQ(twice.out, "** 1 error(s) in all\n");
  EXPECT_EQ(twice.status, 1);

  const QelRun good = run_qel(dir(), {"-c", "-l", "-e", "define x integer program x := 1 + 2 * 3 end program"});
  EXPECT_EQ(good.err, "");
  EXPECT_EQ(good.out, "");
  EXPECT_EQ(good.status, 0);

  // A syntax error is reported once; reading resumes at the next section.
  const QelRun syntax = run_qel(dir(), {"-c", "-l", "-e", "define x y integer program x := x < y < 3 end program"});
  EXPECT_EQ(syntax.err, "\"<argument>\", line 1, column 39: Syntax error\n");
  EXPECT_EQ(syntax.out, "** 1 error(s) in all\n");
  EXPECT_EQ(syntax.status, 1);
}

// Each error names the line and column of its own token, never of the
// token after it that the parser has read ahead, which may lie on the next
// line: a name that ends its line, a call at its name, an operator.
TEST_F(QelProgram, CompileErrorsNameTheLineAndColumnOfTheirToken) {
  const std::string report =
      "define x integer\n"
      "define d date\n"
      "program\n"
      "  x := q\n"
      "  if x = 1\n"
      "    x := 2 +\n"
      "  v\n"
      "  end if\n"
      "  x := nosuch(3,\n"
      "    4)\n"
      "  x := * 3\n"
      "end program\n";
  std::ofstream(dir() + "/errors.q") << report;
  const QelRun run = run_qel(dir(), {"-c", "-l", "errors.q"});
  EXPECT_EQ(run.err,
            "\"errors.q\", line 4, column 8: `q' not previously declared\n"
            "\"errors.q\", line 7, column 3: `v' not previously declared\n"
            "\"errors.q\", line 9, column 8: unknown function `nosuch'\n"
            "\"errors.q\", line 11, column 8: Syntax error\n");
  EXPECT_EQ(run.out, "** 4 error(s) in all\n");
  EXPECT_EQ(run.status, 1);
}

TEST_F(QelProgram, SyntaxErrorsResumeAtTheNextStatement) {
  struct Case {
    const char* program;
    std::vector<const char*> messages;  // each after the position
  };
  const std::vector<Case> cases = {
      // The statements after the faulty one are compiled.
      {"define x y integer program x := * 2 y := 3 z := 4 end program",
       {"Syntax error", "`z' not previously declared"}},
      // Two faults far enough apart are both told ...
      {"define x y integer program x := * 1 y := 2 x := ) end program", {"Syntax error", "Syntax error"}},
      // ... one within three tokens of the last is not.
      {"define x y integer program x := * y := ) end program", {"Syntax error"}},
      // A fault inside an `if' leaves the rest of the program to compile.
      {"define x y integer program if x = 1 x := * end if y := 2 z := 1 end program",
       {"Syntax error", "`z' not previously declared"}},
      // A faulty where clause is dropped; the order clause after it is read.
      {"input r select code from stk where qty > > 2 order by nosuch end input program end program",
       {"Syntax error", "ordering field `nosuch' has not been selected"}},
      // A `with' left by a fault is closed: its record's fields are no
      // longer named plainly.
      {"define r record n integer end record program with r, ) n := 1 end program",
       {"Syntax error", "`n' not previously declared"}},
  };
  for (const Case& c : cases) {
    const QelRun run = run_qel(dir(), {"-c", "-l", "-e", c.program});
    std::string expected;
    for (const char* m : c.messages) expected += std::string("\"<argument>\", line 1: ") + m + "\n";
    EXPECT_EQ(qel_test::without_columns(run.err), expected) << c.program;
    EXPECT_EQ(run.out, "** " + std::to_string(c.messages.size()) + " error(s) in all\n") << c.program;
    EXPECT_EQ(run.status, 1) << c.program;
  }
}

TEST_F(QelProgram, DeclarationAndStatementErrors) {
  struct Case {
    const char* program;
    const char* messages;  // each after the position "<argument>", line 1
  };
  const std::vector<Case> cases = {
      {"program end program program end program", "can have at most one program section"},
      {"define x , y integer program end program", "must give type in variable declaration"},
      {"define a b c program end program", "must give type in variable declaration"},
      {"define r record a b end record program end program", "must give type in variable declaration"},
      {"define s char(0) program end program", "constant value must be >= 1"},
      {"define s char(30001) program end program", "string length must be less than 30001 characters"},
      {"define d := \"31/02/2000\" date program end program", "invalid date initialiser for d"},
      {"define i integer program i := mod(7) end program", "function `mod' takes 2 parameters"},
      {"define i integer program i := trunc(1, 2) end program", "function `trunc' takes 1 parameter"},
      {"define i integer program i := round() end program", "function `round' takes 1 to 3 parameters"},
      {"program call trunc(1) end program", "`trunc' is a function"},
      {"program call nosuch(1) end program", "unknown procedure `nosuch'"},
      {"program l: repeat l: while 1 end while end repeat end program", "duplicate loop label name `l'"},
      {"program exit loop end program", "`exit' cannot be used outside a loop"},
      {"program repeat continue m end repeat end program", "not within loop `m'"},
      {"program newpage end program", "output statements cannot appear in the program section"},
      {"define r char(5) output o like r to file \"a/b\" end output", "bad filename `a/b' (pathnames not allowed)"},
      {"define r char(5) output o like r transfer file \"a.b\" end output",
       "bad filename `a.b' (no dots allowed in transfer filenames)"},
      {"define r char(5) output o like r transfer file \"/tmp/t\" end output",
       "bad filename `/tmp/t' (pathnames not allowed)"},
      {"define i integer program i := 1 + end program", "Syntax error"},
      {"define k constant integer program end program", "constant declared without value"},
      {"input r transfer file nosuch end input", "unknown transfer file `nosuch'"},
      {"input r interface file \"f\" end input", "type specifier required for interface file"},
      {"input r integer select code from stk end input", "cannot give type specifier for select/transfer"},
      {"input r select code from stk order code end input", "`by' or `is' required"},
      {"define r record n integer, m char(3) end record output o record like r to file \"x\" page trailer "
       "header of 2 rows header of 3 rows end output",
       "only one header statement is allowed in a trailer event"},
      {"define r record n integer, m char(3) end record output o record like r to file \"x\" page trailer "
       "print row n m end output",
       "the print row must be given by an integer constant in a trailer event"},
      {"define r record n integer, m char(3) end record output o record like r to file \"x\" order by n "
       "top margin 1 end output",
       "Syntax error"},
      {"define r record n integer, m char(3) end record output o record like r to file \"x\" order by q end output",
       "ordering field `q' has not been selected"},
      {"define r record n integer end record define x like r program end program",
       "need `like record' if record type desired"},
      {"define i integer define x record like i program end program", "record type required"},
      {"define r record n integer end record define g record like group (r.n) program end program",
       "cannot use record field in `record like group'"},
  };
  for (const Case& c : cases) {
    const QelRun run = run_qel(dir(), {"-c", "-l", "-e", c.program});
    EXPECT_EQ(qel_test::without_columns(run.err), std::string("\"<argument>\", line 1: ") + c.messages + "\n") << c.program;
    EXPECT_EQ(run.out, "** 1 error(s) in all\n") << c.program;
    EXPECT_EQ(run.status, 1) << c.program;
  }
  const QelRun init = run_qel(dir(), {"-c", "-l", "-e", "parameter p := 5 integer program end program", "p=1"});
  EXPECT_EQ(qel_test::without_columns(init.err), "\"<argument>\", line 1: parameters may only be initialised with prompt()\n");
  EXPECT_EQ(init.status, 1);
  // A correct report using most of the language compiles cleanly.
  const char* whole =
      "define a b integer, s char(20), d := \"01/02/2000\" date, t record n integer, m char(3) end record "
      "define f float, k := 3 constant integer "
      "program "
      "  l: while a < 10 a := a + 1 * (b - 2) % 3 if not a = b exit l elsif a is not null continue loop "
      "  else s := s clipped, \"x\" end if end while "
      "  with t n := 1 m := \"abc\"[1:2] end with "
      "  repeat exit loop end repeat "
      "  call progress(\"run\") "
      "  write t to file \"out\" "
      "  f := -1.5 "
      "end program";
  const QelRun run = run_qel(dir(), {"-c", "-l", "-e", whole});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  // An output with margins, order and its events: fields of its record
  // are named plainly inside the events.
  const char* output =
      "define r record n integer, m char(3) end record "
      "output o record like r to printer \"A4\" title \"T\" top margin 2 left margin 0 order by n decreasing, m "
      "before first row print \"start\" "
      "before group of m print column 4 m "
      "on every row print row 1 column 2 n using \"###\", \"x\" "
      "after group of n need 3 rows "
      "page trailer header of 1 rows trailer of 2 rows print row 2 m "
      "end output "
      "program write r end program";
  const QelRun printed = run_qel(dir(), {"-c", "-l", "-e", output});
  EXPECT_EQ(printed.err, "");
  EXPECT_EQ(printed.status, 0);
}

TEST_F(QelProgram, InitialisersAreConvertedToTheDeclaredType) {
  struct Case {
    const char* declaration;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"d := 5 date", "bad date"},
      {"d := \"x\" date", "bad date: x"},
      {"i := \"12a\" integer", "`12a' is not an integer"},
      {"i := 1.5 integer", "`1.5' is not an integer"},
      {"i := \"99999999999\" integer", "`99999999999' is not an integer"},
      {"f := \"abc\" float", "illegal floating-point value"},
      {"f := \"1e999\" float", "floating-point value out of range"},
      {"m := \"x\" money", "illegal money value"},
      {"m := moneyvalue(\"x\", \"GBP\") money", "illegal floating-point value"},
      {"u := unitvalue(strlen(\"a\"), \"kg\") unit", "initialiser must be constant"},
      {"u := \"1x\" unit", "illegal unit value"},
      {"t := 5 time", "bad time"},
      {"t := \"25:00\" time", "invalid time initialiser for t"},
      {"e := \"x\" duration", "bad duration: x"},
      {"e := 3 duration", "bad duration"},
      {"i := strlen(\"a\") integer", "initialiser must be constant"},
      {"i := unitvalue(1, \"kg\") integer", "only unit variables can be initialised with unitvalue()"},
      {"i := moneyvalue(1, \"GBP\") integer", "only money variables can be initialised with moneyvalue()"},
      // Record fields are checked like variables.
      {"r record n := \"x\" integer end record", "`x' is not an integer"},
  };
  for (const Case& c : cases) {
    const std::string program = std::string("define ") + c.declaration + " program end program";
    const QelRun run = run_qel(dir(), {"-c", "-l", "-e", program});
    EXPECT_EQ(qel_test::without_columns(run.err), std::string("\"<argument>\", line 1: ") + c.message + "\n") << program;
    EXPECT_EQ(run.status, 1) << program;
  }
  // A record takes no initialiser: its conversion tells so, and so does
  // its storing, which names it.
  const QelRun record =
      run_qel(dir(), {"-c", "-l", "-e", "define r := 5 record a integer end record program end program"});
  EXPECT_EQ(qel_test::without_columns(record.err),
            "\"<argument>\", line 1: illegal type of initialiser\n"
            "\"<argument>\", line 1: illegal initialiser for r\n");
  EXPECT_EQ(record.out, "** 2 error(s) in all\n");
  EXPECT_EQ(record.status, 1);
  // Converted constants are what the run starts with.
  const QelRun converted = run_qel(
      dir(), {"-l", "-e", "define s := 1.50 char(5), i := \"-7\" integer, t := \"10:30\" time "
                          "program print s print i + 1 print t end program"});
  EXPECT_EQ(converted.err, "");
  EXPECT_EQ(converted.out, "\"1.50\"\n-6\n[10:30:00]\n");
  EXPECT_EQ(converted.status, 0);
  // In a parameter section a field's initialiser is no starting value: it
  // is told, and compiling goes on.
  const QelRun parameter_record =
      run_qel(dir(), {"-c", "-l", "-e", "parameter r record n := 1 integer end record program end program"});
  EXPECT_EQ(parameter_record.out, "** 3 error(s) in all\n");
  EXPECT_EQ(parameter_record.status, 1);
  // A parameter's value is checked as an initialiser of its type; "now"
  // is the time now.
  const std::string timed = "parameter t time program end program";
  EXPECT_EQ(run_qel(dir(), {"-c", "-l", "-e", timed, "t=now"}).status, 0);
  const QelRun bad_time = run_qel(dir(), {"-c", "-l", "-e", timed, "t=xx"});
  EXPECT_EQ(qel_test::without_columns(bad_time.err), "\"<argument>\", line 1: bad time: xx\n");
  EXPECT_EQ(bad_time.status, 1);
}

TEST_F(QelProgram, ComponentsAreSelectedFromRecordsOnly) {
  struct Case {
    const char* program;
    const char* message;
  };
  // Each fault is told once, however often it is repeated.
  const std::vector<Case> cases = {
      {"define i integer program i := i.x + i.y end program",
       "component can only be selected from record or table"},
      {"define r record n integer end record program r.zz := r.zz + 1 end program",
       "zz is not a component of given record or table"},
      {"define r record n integer, s record k integer end record end record program r.s.q := 1 end program",
       "q is not a component of given record or table"},
  };
  for (const Case& c : cases) {
    const QelRun run = run_qel(dir(), {"-c", "-l", "-e", c.program});
    EXPECT_EQ(qel_test::without_columns(run.err), std::string("\"<argument>\", line 1: ") + c.message + "\n") << c.program;
    EXPECT_EQ(run.out, "** 1 error(s) in all\n") << c.program;
    EXPECT_EQ(run.status, 1) << c.program;
  }
}

TEST_F(QelProgram, ParserStackDepthIsBounded) {
  const std::string nested = "define i integer program i := " + std::string(400, '(') + "1" + std::string(400, ')') +
                             " end program";
  setenv("YYSTACKINC", "0", 1);
  const QelRun fixed = run_qel(dir(), {"-c", "-l", "-e", nested});
  unsetenv("YYSTACKINC");
  EXPECT_EQ(qel_test::without_columns(fixed.err), "\"<argument>\", line 1: Parser stack overflow\n\"<argument>\", line 1: syntax error\n");
  EXPECT_EQ(fixed.status, 1);
  const QelRun growing = run_qel(dir(), {"-c", "-l", "-e", nested});
  EXPECT_EQ(growing.err, "");
  EXPECT_EQ(growing.status, 0);
}

TEST_F(QelProgram, SelectsNameColumnsOfTheTablesListed) {
  const std::string input = "input r select code, qty from stk where qty > 2 order by code end input ";
  const QelRun good = run_qel(dir(), {"-c", "-l", "-e", input + "program end program"});
  EXPECT_EQ(good.err, "");
  EXPECT_EQ(good.out, "");
  EXPECT_EQ(good.status, 0);

  const QelRun missing = run_qel(
      dir(), {"-c", "-l", "-e", "input r select code, nosuch from stk end input program end program"});
  EXPECT_EQ(qel_test::without_columns(missing.err), "\"<argument>\", line 1: selected field `nosuch' is not in any table listed\n");
  EXPECT_EQ(missing.out, "** 1 error(s) in all\n");
  EXPECT_EQ(missing.status, 1);

  const QelRun ambiguous = run_qel(
      dir(), {"-c", "-l", "-e", "define v integer input r select code from stk, grp where grp = \"G1\" and qty > v "
                                "end input program end program"});
  EXPECT_EQ(qel_test::without_columns(ambiguous.err),
            "\"<argument>\", line 1: ambiguous reference to `grp' (appears in `stk' and `grp')\n"
            "\"<argument>\", line 1: `where' clause must refer only to columns selected or to constants (v)\n");
  EXPECT_EQ(ambiguous.status, 1);
}

TEST_F(QelProgram, FieldListGivesColumnsASecondName) {
  std::filesystem::create_directories(dir() + "/rw");
  // Comments and lines beginning with a blank are skipped; the last line
  // naming a column is the one that counts.
  std::ofstream(dir() + "/rw/rwlrwl.txt") << "# kode code\n item code\nkode code\nmany\tqty\nmuch qty\n";
  const QelRun mapped = run_qel(dir(), {"-l", "-e",
                                        "input r select kode, much from stk where much > 2 order by kode decreasing "
                                        "end input program while read r print r.kode clipped print r.much end while "
                                        "end program"});
  EXPECT_EQ(mapped.err, "");
  EXPECT_EQ(mapped.out, "\"C3\"\n12\n\"A1\"\n5\n");
  EXPECT_EQ(mapped.status, 0);
  for (const char* unmapped : {"many", "item"}) {
    const QelRun run = run_qel(
        dir(), {"-c", "-l", "-e", std::string("input r select ") + unmapped + " from stk end input program end program"});
    EXPECT_EQ(qel_test::without_columns(run.err), std::string("\"<argument>\", line 1: selected field `") + unmapped +
                           "' is not in any table listed\n") << unmapped;
    EXPECT_EQ(run.status, 1) << unmapped;
  }
}

TEST_F(QelProgram, ProgramParametersFromArgumentsAndPrompts) {
  const std::string declared = "parameter p integer program end program";
  const QelRun missing = run_qel(dir(), {"-c", "-l", "-e", declared});
  EXPECT_EQ(qel_test::without_columns(missing.err), "\"<argument>\", line 1: program parameter p must be given a value\n");
  EXPECT_EQ(missing.out, "** 1 error(s) in all\n");
  EXPECT_EQ(missing.status, 1);
  for (const char* given : {"p=5", "p:=5"}) {
    const QelRun run = run_qel(dir(), {"-c", "-l", "-e", declared, given});
    EXPECT_EQ(run.err, "") << given;
    EXPECT_EQ(run.status, 0) << given;
  }
  const QelRun not_parameter =
      run_qel(dir(), {"-c", "-l", "-e", "define x integer parameter p integer program end program", "x=1", "p=2"});
  EXPECT_EQ(qel_test::without_columns(not_parameter.err), "\"<argument>\", line 1: x is not a program parameter\n");
  EXPECT_EQ(not_parameter.status, 1);
  const QelRun bad_value = run_qel(dir(), {"-c", "-l", "-e", declared, "p=abc"});
  EXPECT_EQ(qel_test::without_columns(bad_value.err), "\"<argument>\", line 1: `abc' is not an integer\n");
  EXPECT_EQ(bad_value.status, 1);

  const std::string prompted = "parameter p := prompt(\"Count\", 3) integer program end program";
  const QelRun taken_default = run_qel(dir(), {"-c", "-l", "-e", prompted}, "\n");
  EXPECT_EQ(taken_default.out, "Count (3) ");
  EXPECT_EQ(taken_default.err, "");
  EXPECT_EQ(taken_default.status, 0);
  // An over-long answer is read to its end: it never becomes the next
  // parameter's answer.
  const std::string two =
      "parameter p := prompt(\"First\", \"a\") char(90), q := prompt(\"Second\", 7) integer program end program";
  const QelRun long_answer = run_qel(dir(), {"-c", "-l", "-e", two}, std::string(100, 'z') + "\n\n");
  EXPECT_EQ(long_answer.out, "First (a) Second (7) ");
  EXPECT_EQ(long_answer.err, "");
  EXPECT_EQ(long_answer.status, 0);
  // A field parameter chooses a field of its record; blanks around the
  // answer are dropped.
  const std::string record = "define r record n integer, m char(3) end record parameter ";
  const std::string chosen = record + "f := prompt(\"Field\", \"n\") field of r program end program";
  const QelRun field = run_qel(dir(), {"-c", "-l", "-e", chosen}, "  m \n");
  EXPECT_EQ(field.out, "Field (n) ");
  EXPECT_EQ(field.err, "");
  EXPECT_EQ(field.status, 0);
  const QelRun wrong_field = run_qel(dir(), {"-c", "-l", "-e", chosen}, "zz\n");
  EXPECT_EQ(qel_test::without_columns(wrong_field.err), "\"<argument>\", line 1: `zz' is not a valid value for parameter `f'\n");
  EXPECT_EQ(wrong_field.status, 1);
  const QelRun unprompted = run_qel(dir(), {"-c", "-l", "-e", record + "f field of r program end program"});
  EXPECT_EQ(qel_test::without_columns(unprompted.err), "\"<argument>\", line 1: field parameter f must be associated with an actual field\n");
  EXPECT_EQ(unprompted.status, 1);
  // No prompts with -n: the defaults are taken.
  const QelRun defaults = run_qel(dir(), {"-c", "-l", "-n", "-e", prompted});
  EXPECT_EQ(defaults.out, "");
  EXPECT_EQ(defaults.status, 0);
}

// Line by line the parameters are asked form by form, as on the screen:
// a later section of the same form joins the first; every answer loses
// its blanks.
TEST_F(QelProgram, LineEntryAsksFormByFormAndStripsAnswers) {
  const std::string sections =
      "parameter form \"a\" p := prompt(\"P\", \"x\") char(8) "
      "parameter form \"b\" q := prompt(\"Q\", \"y\") char(8) "
      "parameter form \"a\" r := prompt(\"R\", 4) integer "
      "program print p clipped print q clipped print r end program";
  const QelRun run = run_qel(dir(), {"-l", "-e", sections}, "  A1  \n 7 \n  B 2 \n");
  EXPECT_EQ(run.out, "P (x) R (4) Q (y) \"A1\"\n\"B 2\"\n7\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

// A default written as an expression is worked out when the report is
// read: the prompt offers its value, and an empty answer takes it.
TEST_F(QelProgram, APromptDefaultMayBeAnExpression) {
  const std::string report =
      "parameter p := prompt(\"Count\", 2 + 3 * 4) integer, q := prompt(\"Code\", \"ab  \" clipped) char(8) "
      "program print p print q clipped end program";
  const QelRun run = run_qel(dir(), {"-l", "-e", report}, "\n\n");
  EXPECT_EQ(run.out, "Count (14) Code (ab) 14\n\"ab\"\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

TEST_F(QelProgram, AnAnswerThatCannotBeReadEndsTheRun) {
  // The standard input is a directory: reading it fails, which is no
  // empty answer taking the default.
  std::filesystem::create_directory(dir() + "/qel_in.txt");
  const QelRun run =
      run_qel(dir(), {"-l", "-e", "parameter p := prompt(\"Count\", 3) integer program print p end program"});
  std::filesystem::remove(dir() + "/qel_in.txt");
  EXPECT_EQ(run.out, "Count (3) ");
  EXPECT_EQ(run.err, "fatal error: cannot read the answer for parameter p\n");
  EXPECT_EQ(run.status, 1);
}

TEST_F(QelProgram, FieldParametersFromArguments) {
  const std::string report =
      "define x integer, r record n := 4 integer, m := \"abc\" char(3), s record k := 9 integer end record "
      "end record parameter f field of r program print r.f end program";
  struct Case {
    const char* argument;
    const char* message;  // after the position; empty when bound
  };
  const std::vector<Case> cases = {
      {"r.f=m", ""},
      {"r.f:=s.k", ""},
      {"r.f=zz", "field parameter r.f: zz is not a valid fieldname"},
      {"r.f=n.k", "field parameter r.f: n is not a record"},
      {"r.n=m", "program parameter r.n does not name a field parameter"},
      {"q.f=m", "program parameter q.f: unknown variable q"},
      {"r.zz.f=m", "program parameter r.zz.f: unknown variable r.zz"},
      {"x.f=m", "program parameter x.f: x is not a record variable"},
      // Without its record the name is no program parameter.
      {"f=m", "f is not a program parameter"},
  };
  for (const Case& c : cases) {
    const QelRun run = run_qel(dir(), {"-c", "-l", "-e", report, c.argument});
    std::string expected;
    // A field left unbound has no prompt either: it is told so as well.
    if (*c.message) {
      expected = std::string("\"<argument>\", line 1: ") + c.message + "\n" +
                 "\"<argument>\", line 1: field parameter f must be associated with an actual field\n";
    }
    EXPECT_EQ(qel_test::without_columns(run.err), expected) << c.argument;
    EXPECT_EQ(run.status, *c.message ? 1 : 0) << c.argument;
  }
  // Bound, the parameter stands for the field it names.
  const QelRun bound = run_qel(dir(), {"-l", "-e", report, "r.f=s.k"});
  EXPECT_EQ(bound.err, "");
  EXPECT_EQ(bound.out, "9\n");
  EXPECT_EQ(bound.status, 0);
}

// A field parameter belongs to its record: other records may have one of
// the same name, and a variable may share it; within one record the name
// is taken once, by a field or by a field parameter.
TEST_F(QelProgram, FieldParametersBelongToTheirRecords) {
  const std::string shared =
      "define r record n := 1 integer, m := 2 integer end record, s record k := 3 integer, j := 4 integer "
      "end record parameter f field of r, f field of s define f integer "
      "program f := 5 print r.f print s.f print f end program";
  const QelRun run = run_qel(dir(), {"-l", "-e", shared, "r.f=m", "s.f=j"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "2\n4\n5\n");
  EXPECT_EQ(run.status, 0);
  struct Case {
    const char* parameters;
    const char* argument;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"parameter f field of r\nparameter f field of r", "r.f=n", "f declared twice in this record; last declared on line 2"},
      {"\nparameter n field of r", "r.n=m", "n declared twice in this record; last declared on line 1"},
  };
  for (const Case& c : cases) {
    const std::string report =
        std::string("define r record n integer, m integer end record\n") + c.parameters + " program end program";
    const QelRun clash = run_qel(dir(), {"-c", "-l", "-e", report, c.argument});
    EXPECT_EQ(qel_test::without_columns(clash.err), std::string("\"<argument>\", line 3: ") + c.message + "\n") << report;
    EXPECT_EQ(clash.out, "** 1 error(s) in all\n") << report;
    EXPECT_EQ(clash.status, 1) << report;
  }
}

// Two field parameters of one name over different records are asked for
// each with its own prompt and default, each on the form its section names.
TEST_F(QelProgram, FieldParametersOfOneNameKeepTheirOwnPromptsAndForms) {
  const std::string report =
      "define r record n integer, m integer end record, s record k integer, j integer end record "
      "parameter form \"a\" f := prompt(\"A\", \"m\") field of r "
      "parameter form \"b\" f := prompt(\"B\", \"k\") field of s "
      "parameter form \"a\" q := prompt(\"Q\", 1) integer "
      "program r.m := 1 s.j := 2 print r.f print s.f print q end program";
  const QelRun run = run_qel(dir(), {"-l", "-e", report}, "\n\nj\n");
  EXPECT_EQ(run.out, "A (m) Q (1) B (k) 1\n2\n1\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

// A declared name takes the line it is written on, also when the comma or
// keyword before it ends the line above.
TEST_F(QelProgram, DeclaredNamesTakeTheLineTheyAreWrittenOn) {
  struct Case {
    const char* report;
    const char* argument;  // the parameter's value, when the report has one
    const char* message;   // on line 2
  };
  const char* again = "x redeclared; last declared on line 1";
  const std::vector<Case> cases = {
      {"define x integer,\nx integer program end program", "", again},
      {"define x integer define\nx integer program end program", "", again},
      {"parameter x integer,\nx integer program end program", "x=1", again},
      {"define r record n integer,\nn integer end record program end program", "",
       "n declared twice in this record; last declared on line 1"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"-c", "-l", "-e", c.report};
    if (*c.argument) arguments.push_back(c.argument);
    const QelRun run = run_qel(dir(), arguments);
    EXPECT_EQ(qel_test::without_columns(run.err), std::string("\"<argument>\", line 2: ") + c.message + "\n") << c.report;
    EXPECT_EQ(run.status, 1) << c.report;
  }
}

// The symbol dump shows what each variable, constant and program
// parameter starts the run with.
TEST_F(QelProgram, TheSymbolDumpShowsTheStartingValues) {
  const QelRun run = run_qel(dir(), {"-c", "-l", "-dS", "-e",
                                     "define x := 7 integer, s := \"ab\" char(4), k := 3 constant integer, "
                                     "r record n := 4 integer, m char(2) end record "
                                     "parameter p integer program x := 1 end program",
                                     "p=5"});
  EXPECT_EQ(run.status, 0) << run.err;
  for (const char* shown : {"`x' (", ") kind:1 T_INT 7\n", ") kind:1 T_STR \"ab\"\n", ") kind:1 T_INT 3\n",
                            " { 4 `null' }\n", ") kind:3 T_INT 5\n"}) {
    EXPECT_NE(run.err.find(shown), std::string::npos) << shown << "\n" << run.err;
  }
}

class QelTesting {
 public:
  QelTesting() { setenv("TESTING", "1", 1); }
  ~QelTesting() { unsetenv("TESTING"); }
  QelTesting(const QelTesting&) = delete;
  QelTesting& operator=(const QelTesting&) = delete;
};

std::vector<std::string> qel_program_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Under TESTING, a run or a syntax check that went through tells of every
// name the report declared and never read, and of those it set as well.
TEST_F(QelProgram, NamesNeverUsedAreToldUnderTesting) {
  const std::string report =
      "define x integer, y integer\n"
      "define z := 2 integer, w integer, k := 3 constant integer\n"
      "parameter p integer\n"
      "input i select code from stk end input\n"
      "program y := 1 w := z end program";
  const std::vector<std::string> told = {
      "warning: i declared (line 4) but never used",
      "warning: k declared (line 2) and set but never used",
      "warning: p declared (line 3) but never used",
      "warning: w declared (line 2) and set but never used",
      "warning: x declared (line 1) but never used",
      "warning: y declared (line 1) and set but never used",
  };
  {
    QelTesting testing;
    for (const char* check : {"-l", "-c"}) {
      const QelRun run = run_qel(dir(), {check, "-l", "-e", report, "p=1"});
      EXPECT_EQ(qel_program_lines(run.err), told) << check;
      EXPECT_EQ(run.status, 0) << check;
    }
    // Reads of every kind count: in expressions, conditions, where
    // clauses, reads and writes of streams, `with' and `old'.
    const std::string used =
        "define t := 0 integer, u integer, r record n integer end record\n"
        "parameter p integer\n"
        "input i select code, qty from stk where qty > p end input\n"
        "output o record c char(10) end record to file \"o.lst\" on every row print c end output\n"
        "program while read i t := t + i.qty u := old t with r n := t end with "
        "o.c := i.code write o end while print u end program";
    const QelRun quiet = run_qel(dir(), {"-l", "-e", used, "p=0"});
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(quiet.status, 0);
  }
  const QelRun untold = run_qel(dir(), {"-l", "-e", report, "p=1"});
  EXPECT_EQ(untold.err, "");
  EXPECT_EQ(untold.status, 0);
}

bool qel_program_has_row_file(const std::string& directory) {
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.path().filename().string().rfind("zez", 0) == 0) return true;
  }
  return false;
}

// Interrupts the tool; one that has not ended a few seconds later is
// killed, so that a run the interrupt does not end fails the test, never
// hangs it.
void qel_program_interrupt(pid_t child) {
  kill(child, SIGINT);
  for (int tries = 0; tries < 500; ++tries) {
    siginfo_t info{};
    if (waitid(P_PID, child, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child) return;
    usleep(10000);
  }
  kill(child, SIGKILL);
}

TEST_F(QelProgram, AnInterruptEndsTheRunWithItsFilesRemoved) {
  // The first row read from a sorted input holds a row file while the run
  // loops.
  const pid_t child = qel_test::start_qel(
      dir(), {"-l", "-e",
              "input r select code, qty from stk order by qty decreasing end input "
              "program if read r repeat end repeat end if end program"});
  bool looping = false;
  for (int tries = 0; tries < 500 && !looping; ++tries) {
    looping = qel_program_has_row_file(dir());
    if (!looping) usleep(10000);
  }
  ASSERT_TRUE(looping);
  qel_program_interrupt(child);
  const QelRun run = qel_test::wait_qel(dir(), child);
  EXPECT_EQ(run.err, "\nInterrupted ...\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(qel_program_has_row_file(dir()));

  // An operator's answer at a line-mode prompt is cut short too: the
  // standard input is a pipe held open with nothing to read.
  const std::string pipe = dir() + "/qel_in.txt";
  std::filesystem::remove(pipe);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::FILE* held = std::fopen(pipe.c_str(), "r+");  // both ends: opening never waits
  ASSERT_NE(held, nullptr);
  const pid_t asking = qel_test::start_qel(
      dir(), {"-l", "-e", "parameter p := prompt(\"Count\", 3) integer program print p end program"});
  bool prompted = false;
  for (int tries = 0; tries < 500 && !prompted; ++tries) {
    prompted = qel_test::qel_program_read(dir() + "/qel_out.txt") == "Count (3) ";
    if (!prompted) usleep(10000);
  }
  EXPECT_TRUE(prompted);
  qel_program_interrupt(asking);
  const QelRun asked = qel_test::wait_qel(dir(), asking);
  std::fclose(held);
  std::filesystem::remove(pipe);
  EXPECT_EQ(asked.err, "\nInterrupted ...\n");
  EXPECT_EQ(asked.status, 1);
}

TEST_F(QelProgram, ReadsReportFilesStandardInputAndIncludes) {
  std::ofstream(dir() + "/part.q") << "define y integer\nprogram\n  y :=";
  std::ofstream(dir() + "/main.q") << "define x integer\ninclude \"part.q\" 2\nend program\n";
  const QelRun joined = run_qel(dir(), {"-c", "-l", "main.q"});
  EXPECT_EQ(joined.err, "");
  EXPECT_EQ(joined.status, 0);

  // End of input reported on the last line of text, with or without a final newline.
  for (const char* text : {"program\nx := 1\n", "program\nx := 1"}) {
    const QelRun run = run_qel(dir(), {"-c", "-l", "-"}, text);
    EXPECT_EQ(qel_test::without_columns(run.err), "\"<stdin>\", line 2: `x' not previously declared\n\"<stdin>\", line 2: Syntax error\n")
        << text;
    EXPECT_EQ(run.status, 1);
  }
  std::ofstream(dir() + "/open.q") << "include \"part";
  const QelRun unclosed = run_qel(dir(), {"-c", "-l", "open.q"});
  EXPECT_EQ(qel_test::without_columns(unclosed.err), "\"open.q\", line 1: missing closing delimiter in `include'\n");
  EXPECT_EQ(unclosed.status, 1);
  // The <name> form skips the first directory (here the only one, ".").
  const QelRun angled = run_qel(dir(), {"-c", "-l", "-e", "include <part.q> 2 end program"});
  EXPECT_EQ(qel_test::without_columns(angled.err), "\"<argument>\", line 1: cannot open include file \"part.q\"\n");
  EXPECT_EQ(angled.status, 1);
  // A backslash keeps the character after it in the name.
  std::ofstream(dir() + "/q\"uote.q") << "program end program\n";
  const QelRun quoted = run_qel(dir(), {"-c", "-l", "-e", "include \"q\\\"uote.q\""});
  EXPECT_EQ(quoted.err, "");
  EXPECT_EQ(quoted.status, 0);
  // Each file includes itself: the eighth open source is refused.
  std::ofstream(dir() + "/self.q") << "include \"self.q\"\n";
  const QelRun deep = run_qel(dir(), {"-c", "-l", "self.q"});
  EXPECT_EQ(qel_test::without_columns(deep.err), "\"./self.q\", line 1: `include' files nested too deeply (limit: 8)\n");
  EXPECT_EQ(deep.status, 1);
}

TEST_F(QelProgram, AReportOrIncludeThatCannotBeReadEndsTheRun) {
  // A directory opens but gives no text: never an empty report that runs.
  std::filesystem::create_directory(dir() + "/folder.q");
  std::ofstream(dir() + "/outer.q") << "include \"folder.q\"\nprogram print 1 end program\n";
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"-l", "folder.q"}, "fatal error: cannot read report file \"folder.q\"\n"},
      {{"-l", "outer.q"}, "fatal error: cannot read include file \"./folder.q\"\n"},
  };
  for (const Case& c : cases) {
    const QelRun run = run_qel(dir(), c.arguments);
    EXPECT_EQ(run.status, 1) << c.arguments[1];
    EXPECT_EQ(run.err, c.err) << c.arguments[1];
    EXPECT_EQ(run.out, "") << c.arguments[1];
  }
}

// A report of exactly 513 characters: "program end program" and a comment.
std::string block_report_513() {
  std::string text = "program end program {";
  text += std::string(513 - text.size() - 1, 'c');
  return text + "}";
}

void block_store(const std::string& path, const char* name, const std::string& text, int scrambled) {
  qel::block_handle* block = qel::block_open(path.c_str(), name, 0, scrambled);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(qel::block_write(text.data(), 1, text.size(), block), text.size());
  EXPECT_EQ(qel::block_close(block), 0);
}

TEST_F(QelProgram, ReportsStoredInBlockFiles) {
  const std::string path = dir() + "/rwblocks.m";
  const std::string text = block_report_513();
  ASSERT_EQ(text.size(), 513u);
  block_store(path, "r1", text, 0);
  // Two rows: 512 bytes of text, then one.
  const int table = dbi_open(path.c_str(), 0, 0, 0);
  ASSERT_GE(table, 0);
  unsigned char row[qel::kBlockRowLength];
  const std::string name = "r1" + std::string(18, ' ');
  ASSERT_EQ(dbi_read(table, 1, (name + "   0").c_str(), 1, 0, row, sizeof row), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(row), 24), name + "   0");
  EXPECT_EQ(row[24], 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(row + 25), 512), text.substr(0, 512));
  ASSERT_EQ(dbi_read(table, 1, (name + "   1").c_str(), 1, 0, row, sizeof row), 0);
  EXPECT_EQ(row[25], '}');
  EXPECT_EQ(row[26], 0);
  EXPECT_LT(dbi_read(table, 1, (name + "   2").c_str(), 1, 0, row, sizeof row), 0);
  dbi_close(table, 0);

  const QelRun compiled = run_qel(dir(), {"-c", "-l", "-i", path, "r1"});
  EXPECT_EQ(compiled.err, "");
  EXPECT_EQ(compiled.status, 0);
  const QelRun missing = run_qel(dir(), {"-c", "-i", path, "nosuch"});
  EXPECT_EQ(missing.err, "fatal error: cannot open report block file \"" + path + "-nosuch\"\n");
  EXPECT_EQ(missing.status, 1);

  // Scrambled rows read back as they were written; a shorter report
  // replaces the longer one whole.
  block_store(path, "r2", "define i integer\nprogram\n i := 1 \xe9 end program", 1);
  const QelRun scrambled = run_qel(dir(), {"-c", "-l", "-x", "-i", path, "r2"});
  EXPECT_EQ(qel_test::without_columns(scrambled.err), "\"r2\", line 3: unknown character: (351)\n");
  EXPECT_EQ(scrambled.out, "** 1 error(s) in all\n");
  EXPECT_EQ(scrambled.status, 1);
  block_store(path, "r1", "program end program", 0);
  qel::block_handle* reread = qel::block_open(path.c_str(), "r1", 1, 0);
  ASSERT_NE(reread, nullptr);
  char back[600] = {};
  EXPECT_EQ(qel::block_read(back, 1, sizeof back, reread), 19u);
  EXPECT_EQ(qel::block_close(reread), 0);
  EXPECT_STREQ(back, "program end program");

  EXPECT_EQ(qel::block_delete(path.c_str(), "r1"), 0);
  EXPECT_EQ(qel::block_open(path.c_str(), "r1", 1, 0), nullptr);
  qel::block_handle* other = qel::block_open(path.c_str(), "r2", 1, 1);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(qel::block_close(other), 0);
}

}  // namespace
