// The demo program run from keystroke scripts: the captured screens, refusals
// of invalid entries, a script that runs out, the command line.
#include <gtest/gtest.h>

#include "screen_fixture.h"

namespace {
// Runs the demo program on keystroke scripts and checks its exit status, standard output, error
// text and captured screens. A script and a command line go in through run_demo, and what comes
// back is compared with literal text or with files read here from the source tree. The statuses
// tell the endings apart: 0 for a normal end, 1 for a fatal error, 2 for a run refused at its
// start and 3 for a script that ran out of keys.
std::string fixture(const std::string& name) {
  return read_file(std::string(CYCLOR_SOURCE_DIR) + "/platform/screen/tests/fixtures/" + name);
}
}  // namespace

TEST(DemoRun, ScriptedRunCapturesEveryWaitAsExpected) {
  DemoRun run = run_demo("full", fixture("demo_form.keys"), "-d /data/demo demo:form");
  EXPECT_EQ(run.status, 0) << run.err;
  // The capture is compared whole, so a change to any screen the demo shows on this path needs a
  // new fixture.
  EXPECT_EQ(run.capture, fixture("demo_form.capture"));
  EXPECT_EQ(run.out, "quantity=12 name=Widget due=15/03/25 chosen=P016 data=/data/demo\n");
}

// After the refused value the script types a good one, which replaces it: 1x, then 7, gives
// quantity=7. F9 then accepts the form, F1 leaves the browse, hence chosen=none, and Enter closes
// the last list. 29/02 is refused for 25 and taken for 24, a leap year.
TEST(DemoRun, InvalidEntriesAreRefusedAndAskedAgain) {
  struct Case {
    const char* script;
    const char* message;
    const char* out;
  } cases[] = {
      {"1x\n7\nA\n\n<F9>\n<F1>\n<ENTER>\n", "Not a valid number: 1x", "quantity=7 name=A due= chosen=none data=/data/demo\n"},
      {"1.5\n2\nA\n\n<F9>\n<F1>\n<ENTER>\n", "Not a valid number: 1.5", "quantity=2 name=A due= chosen=none data=/data/demo\n"},
      {"3\nA\n29/02/25\n28/02/25<F9>\n<F1>\n<ENTER>\n", "Not a valid date (dd/mm/yy): 29/02/25",
       "quantity=3 name=A due=28/02/25 chosen=none data=/data/demo\n"},
      {"3\nA\n15-03-25\n29/02/24<F9>\n<F1>\n<ENTER>\n", "Not a valid date (dd/mm/yy): 15-03-25",
       "quantity=3 name=A due=29/02/24 chosen=none data=/data/demo\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    DemoRun run = run_demo("refuse" + std::to_string(n++), c.script, "-d /data/demo demo:form");
    EXPECT_EQ(run.status, 0) << c.script << run.err;
    EXPECT_NE(run.capture.find(c.message), std::string::npos) << c.script;
    EXPECT_EQ(run.out, c.out) << c.script;
  }
}

TEST(DemoRun, AcceptChecksFieldsNotYetLeft) {
  // F9 typed straight after a bad date: the date is refused, the run goes on.
  DemoRun run = run_demo("accept_checks", "5\nB\n32/13/25<F9>\n01/01/26<F9>\n<F1>\n<ENTER>\n", "-d /data/demo demo:form");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.capture.find("Not a valid date (dd/mm/yy): 32/13/25"), std::string::npos);
  // The first F9 must leave the form open. If it were accepted, the second date would be typed
  // into the browse instead of the due field.
  EXPECT_EQ(run.out, "quantity=5 name=B due=01/01/26 chosen=none data=/data/demo\n");
}

// "abc" would fail the check of a number field, yet F1 ends the run with status 0. Nothing is
// printed, because run_demo finishes before its result line.
TEST(DemoRun, AbandonEndsTheRunWithoutChecking) {
  DemoRun run = run_demo("abandon", "abc<F1>\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
}

// The keys cover the quantity only, so the form still waits when they end. The place in the
// message is the one the demo recorded with WRecordSourceLocation before getfield, and it goes
// both to standard error and to the capture.
TEST(DemoRun, ScriptThatRunsOutEndsTheRunWithAMessage) {
  DemoRun run = run_demo("runs_out", "12\n");
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.err.find("the keystroke script ran out of keys at GETFIELD screen_demo:"), std::string::npos)
      << run.err;
  EXPECT_NE(run.capture.find("--- the keystroke script ran out of keys at GETFIELD"), std::string::npos);
}

TEST(DemoRun, ScriptWithAnUnknownKeyIsRefusedBeforeTheRun) {
  DemoRun run = run_demo("bad_key", "12\n<F99>\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("keystroke script line 2: unknown key \"<F99>\""), std::string::npos) << run.err;
}

TEST(DemoRun, UnknownCommandListsTheKnownOnes) {
  DemoRun run = run_demo("unknown", "", "demo:nothing");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("unknown command \"demo:nothing\""), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("  demo:form\n"), std::string::npos) << run.err;
}

TEST(DemoRun, HelpShowsTheUsageAndEndsTheRun) {
  // In the last case help stands between another option and a valid command, and still wins over
  // running that command.
  for (const char* option : {"--help", "-h", "-d /data/demo --help demo:form"}) {
    DemoRun run = run_demo("help", "", option);
    EXPECT_EQ(run.status, 0) << option;
    EXPECT_EQ(run.err, "") << option;
    EXPECT_NE(run.out.find(" [-d DIR] [-k SCRIPT] [-c CAPTURE] COMMAND [ARGUMENT]\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Run it from the company directory (the one that holds company.db)."), std::string::npos);
    EXPECT_NE(run.out.find("  demo:form\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  -k SCRIPT "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  -h, --help "), std::string::npos) << run.out;
    for (const char* setting : {"CYCLOR_MDPATH", "CYCLOR_WDPATH", "CYCLOR_COMPANY", "CYCLOR_SPOOLDIR", "CYCLOR_USER",
                                "CYCLOR_DEVICE", "CYCLOR_NOW", "CYCLOR_RESOURCES", "/features"})
      EXPECT_NE(run.out.find(setting), std::string::npos) << setting;
    EXPECT_EQ(run.capture, "") << "no screen is opened";
  }
}

// An option that wants a value and comes last is reported by name. In the last case -c has its
// value, so the fault falls on -d.
TEST(DemoRun, AFaultyOptionIsNamed) {
  struct Case {
    const char* command;
    const char* fault;
  } cases[] = {
      {"-x", "unknown option -x"},  // an unknown option given last is not taken for one wanting a value
      {"-x demo:form", "unknown option -x"},
      {"--verbose demo:form", "unknown option --verbose"},
      {"-k", "option -k wants a value"},
      {"-c /tmp/capture -d", "option -d wants a value"},
  };
  for (const Case& c : cases) {
    DemoRun run = run_demo("bad_option", "", c.command);
    EXPECT_EQ(run.status, 2) << c.command;
    // rfind from position 0 matches at the very start only: the error text must open with the
    // program and the fault, followed by the usage.
    EXPECT_EQ(run.err.rfind(std::string(SCREEN_DEMO) + ": " + c.fault + "\nusage: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("--help\" shows the options and settings."), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << c.command;
  }
}

TEST(DemoRun, FatalTextIsShownOnTheCaptureBeforeTheRunEnds) {
  // The false leaves the run without its form, so openform fails and run_demo stops at aborterr
  // before the header is drawn.
  DemoRun run = run_demo("fatal", "<ENTER>\n", "demo:form", false);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.capture.find("--- fatal ---"), std::string::npos);
  EXPECT_NE(run.capture.find("| the demo form is missing |"), std::string::npos) << run.capture;
  EXPECT_NE(run.err.find("the demo form is missing"), std::string::npos);
}
