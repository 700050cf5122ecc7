// The operation trace: the window's lines, the keys it offers, the
// environment switch, F4 and F5, and the caller's status kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "datafile_fixture.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/operation_hooks.h"
#include "src/datafile/access/operation_trace.h"
#include "src/datafile/tests/company_fixture.h"

namespace {

// Plays scripted key presses into the trace window and searches the captured screens for the
// expected text. Tests of the window alone call FileTracePopup directly. Those that depend on
// POP_FILE set it inside a child process or an exit test and go through FileTraceOn,
// TraceOperation or FileTrace. A child reports through one integer, in which each check that held
// adds its own power of two. The script must hold a key for every window that waits.
bool shows(const std::string& screens, const std::string& text) {
  return screens.find(text) != std::string::npos;
}

}  // namespace

TEST(OperationTrace, ReadWindowKeepsTheCallersValues) {
  DatafileFixture fixture("trace_read", {});
  fixture.script("<F9>\n");
  *Geterrcode() = -2;
  *Getfnkey() = 7;
  *Getgotkey() = 31;
  char row[16] = {};
  // The return value 9 stands for the F9 in the script. The row pointer is not null, which is why
  // the status line goes on with "Row " even though the status is -2.
  EXPECT_EQ(FileTracePopup('R', 18, 5, "D", 1, "CUST99", 0, row), 9);
  // The three values differ from one another and from the 9 just pressed, so a value overwritten
  // by the window's own key handling would show up here.
  EXPECT_EQ(*Geterrcode(), -2);
  EXPECT_EQ(*Getfnkey(), 7);
  EXPECT_EQ(*Getgotkey(), 31);
  const std::string screens = fixture.capture();
  for (const char* text : {"Read  slcust.m (18)  Handle 5", "Mode D  Index 1  Lock 0 (NOLOCK)",
                           "Key >CUST99<", "Status -2 (MISSING)  Row ", "F9 Continue",
                           "F4 Trace off", "F5 Stop"})
    EXPECT_TRUE(shows(screens, text)) << text << "\n" << screens;
}

TEST(OperationTrace, LinesByOperation) {
  // At 100 characters the key is too long for one line: the window breaks it after 70, so the A's
  // and the B's each stand on a line of their own.
  const std::string long_key = std::string(70, 'A') + std::string(30, 'B');
  // A null mode or key belongs to an operation without one, and its line must then be missing. In
  // mode N the key is hidden after status -4 but shown after status 0. Operation F shows its key
  // but no lock, and an unknown letter such as X is shown as "?".
  struct Case {
    char operation;
    const char* mode;
    const char* key;
    int lock;
    int status;
    std::vector<std::string> shown, hidden;
  } cases[] = {
      {'R', "N", "K1", 0, -4, {"Status -4 (ENDFILE)", "Mode N  Index 2  Lock 0 (NOLOCK)"}, {"Key >"}},
      {'R', "N", long_key.c_str(), 1, 0,
       {"Key >" + std::string(70, 'A') + "<", ">" + std::string(30, 'B') + "<", "Lock 1 (LOCK)"}, {}},
      {'R', "D", "K1", 3, -1, {"Lock 3 (INVALID)", "Key >K1<", "Status -1 (ERROR)"}, {}},
      {'F', "F", "K1", 0, 0, {"FindKey  slcust.m (18)  Handle 5", "Mode F  Index 2", "Key >K1<"}, {"Lock"}},
      {'G', nullptr, nullptr, 0, 0, {"Begin clear  slcust.m (18)"}, {"Handle", "Mode", "Key >"}},
      {'C', nullptr, nullptr, 0, -3, {"Rewrite  slcust.m (18)  Handle 5", "Status -3 (DUPLICATE)"},
       {"Mode", "Key >"}},
      {'X', nullptr, nullptr, 0, 0, {"?  slcust.m (18)  Handle 5"}, {}},
  };
  for (const Case& c : cases) {
    DatafileFixture fixture("trace_lines", {});
    // One F9 for the one window of this case; the fixture is new in each round, so screens of an
    // earlier case cannot satisfy a later one.
    fixture.script("<F9>\n");
    *Geterrcode() = c.status;
    FileTracePopup(c.operation, 18, 5, c.mode, 2, c.key, c.lock, nullptr);
    const std::string screens = fixture.capture();
    for (const std::string& text : c.shown) EXPECT_TRUE(shows(screens, text)) << c.operation << " " << text;
    for (const std::string& text : c.hidden) EXPECT_FALSE(shows(screens, text)) << c.operation << " " << text;
    // The row pointer was null, so no case may show the row part of the status line, not even one
    // with status 0.
    EXPECT_FALSE(shows(screens, "Row ")) << c.operation;
  }
}

// "POP_FILE" is read once per run: each value in its own process.
TEST(OperationTrace, OnlyPopFileExactlyOne) {
  // Only the whole text "1" switches the trace on: "1 " with a trailing space counts as off, as do
  // "yes" and the empty text.
  struct Case {
    const char* value;  // null: unset
    int on;
  } cases[] = {{nullptr, 0}, {"", 0}, {"0", 0}, {"yes", 0}, {"1 ", 0}, {"1", 1}};
  for (const Case& c : cases) {
    const int on = fixture::in_child([&] {
      // The unset case removes the variable explicitly, because the child may have inherited one
      // from the environment of the test run.
      if (c.value) setenv("POP_FILE", c.value, 1);
      else unsetenv("POP_FILE");
      return FileTraceOn(1);
    });
    EXPECT_EQ(on, c.on) << (c.value ? c.value : "unset");
  }
}

// F4 switches the trace off: the second operation shows nothing (a window
// would wait for a key the script no longer has).
TEST(OperationTrace, F4SwitchesTheTraceOffForTheRun) {
  const int result = fixture::in_child([] {
    // Must come before the first trace call, since the value is not read again later in the
    // process.
    setenv("POP_FILE", "1", 1);
    DatafileFixture fixture("trace_off", {});
    fixture.script("<F4>\n");
    *Geterrcode() = 0;
    // The operation's status -2 is passed as an argument while the global status holds 0; the
    // global one must still be 0 afterwards.
    TraceOperation(18, 5, "R", "D", 1, "CUST99", 0, nullptr, -2);
    const bool kept = *Geterrcode() == 0;
    // A different key, so that a second window could be told from the first in the capture.
    TraceOperation(18, 5, "R", "D", 1, "CUST98", 0, nullptr, -2);
    const std::string screens = fixture.capture();
    // All four checks together give 1 + 2 + 4 + 8 = 15; a lower sum tells which one failed, for
    // example 7 when the screens were wrong.
    return (kept ? 1 : 0) + (FileTraceOn(1) == 0 ? 2 : 0) + (FileTraceSwitch(-1) == 0 ? 4 : 0) +
           (shows(screens, "Key >CUST99<") && !shows(screens, "CUST98") ? 8 : 0);
  });
  EXPECT_EQ(result, 15);
}

TEST(OperationTrace, F5EndsTheRun) {
  // F5 must end the process with code 0 from within FileTrace. The exit with 7 is reached only if
  // FileTrace returns, and then fails the test.
  EXPECT_EXIT(
      {
        setenv("POP_FILE", "1", 1);
        DatafileFixture fixture("trace_stop", {});
        fixture.script("<F5>\n");
        FileTrace('A', 18, 5, nullptr, 0, nullptr, 0, nullptr);
        std::exit(7);
      },
      ::testing::ExitedWithCode(0), "");
}

// F8 is offered only after an operation that succeeded with a row; it shows
// the row's columns and then the window again, and the caller's status,
// function key and got-key survive it.
TEST(OperationTrace, F8ShowsTheRowAfterASuccessOnly) {
  const int result = fixture::in_child([] {
    setenv("POP_FILE", "1", 1);
    DatafileFixture fixture("trace_row", {});
    // The first window uses up F8, which it refuses, and F9. The second takes F8 to show the row,
    // F1 to leave it, and F9 to go on.
    fixture.script("<F8>\n<F9>\n<F8>\n<F1>\n<F9>\n");
    std::vector<char> row(fixture::kOpheadLength, '\0');
    std::strcpy(row.data(), "ORDER77");
    // The row display names its columns, such as order_no, so the table has to be registered
    // before F8 is pressed.
    fixture::register_ophead();
    TraceOperation(44, 5, "R", "D", 1, "ORDER66", 0, row.data(), -2);  // F8 refused, F9
    // Captured before the second operation, so the text can only come from the failed one.
    const std::string failed = fixture.capture();
    *Getfnkey() = 7;
    *Getgotkey() = 31;
    TraceOperation(44, 5, "R", "D", 1, "ORDER77", 0, row.data(), 0);  // F8, F1, F9
    const std::string screens = fixture.capture();
    // The five checks add up to 1 + 2 + 4 + 8 + 16 = 31.
    return (!shows(failed, "F8 Show row") ? 1 : 0) + (shows(screens, "F8 Show row") ? 2 : 0) +
           (shows(screens, "ORDER77") && shows(screens, "order_no") ? 4 : 0) +
           (*Geterrcode() == 0 ? 8 : 0) + (*Getfnkey() == 7 && *Getgotkey() == 31 ? 16 : 0);
  });
  EXPECT_EQ(result, 31);
}
