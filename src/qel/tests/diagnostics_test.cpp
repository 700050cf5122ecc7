// The report language's messages: their forms on standard error, warnings
// only under TESTING, the end of a run, and the position stack.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "src/qel/diagnostics.h"
#include "src/qel/state.h"
#include "tools/run_company.h"

namespace {

struct DiagnosticsReset {
  DiagnosticsReset() { qel::run_state_reset(); }
  ~DiagnosticsReset() {
    qel::run_state_reset();
    qel::state().source_names.clear();
    qel::state().reader_position = {};
    qel::state().token_position = {};
    qel::state().lexer_position = {};
    qel::state().statement_line = 0;
    unsetenv("TESTING");
  }
};

TEST(QelDiagnostics, MessagesKeepTheirForms) {
  DiagnosticsReset reset;
  // Index 0 is an empty name, so positions with a third number of 0 print without a file.
  qel::state().source_names = {"", "sales.qel"};
  // A compile error names the token the parser took last, not the reader,
  // which has read on past the token after it; a fault of the text read (a
  // string, a comment) names where the lexer's token begins.
  qel::state().token_position = {12, 3, 1};
  qel::state().lexer_position = {13, 1, 1};
  qel::state().reader_position = {13, 9, 1};
  testing::internal::CaptureStderr();
  qel::comp_error("undeclared name %s", "total");
  qel::comp_error("undeclared name %s", "count");
  qel::lexer_error("no closing quote");
  qel::state().token_position = {7, 1, 0};  // no file name: the line alone
  qel::comp_error("third");
  qel::state().token_position = {0, 1, 1};  // line 0: the name alone
  qel::comp_error("fourth");
  qel::state().token_position = {8, 0, 0};  // column 0: the line alone
  qel::comp_error("fifth");
  // Status -1 returns to the caller, while 0 or more ends the process with that status.
  qel::qel_message(-1, "compiler", nullptr, "goes %s", "on");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "\"sales.qel\", line 12, column 3: undeclared name total\n"
            "\"sales.qel\", line 12, column 3: undeclared name count\n"
            "\"sales.qel\", line 13, column 1: no closing quote\n"
            "line 7, column 1: third\n"
            "\"sales.qel\": fourth\n"
            "line 8: fifth\n"
            "compiler: goes on\n");
  // Five comp_error() calls and one lexer_error(); the plain qel_message() is not counted.
  EXPECT_EQ(qel::state().error_count, 6);
}

TEST(QelDiagnostics, WarningsOnlyUnderTesting) {
  DiagnosticsReset reset;
  // The variable may be set in the environment the tests were started from.
  unsetenv("TESTING");
  testing::internal::CaptureStderr();
  qel::qel_warning(nullptr, "string overflow");
  qel::comp_warning("quiet");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // An empty value is enough: being set is what counts.
  setenv("TESTING", "", 1);
  testing::internal::CaptureStderr();
  qel::qel_warning(nullptr, "string overflow");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "warning: string overflow\n");
}

TEST(QelDiagnosticsDeathTest, FatalAndRuntimeErrorsEndTheRunWithStatusOne) {
  EXPECT_EXIT(qel::qel_fatal(1, "money error: %s", "gone"), testing::ExitedWithCode(1),
              "^fatal error: money error: gone\n$");
  EXPECT_EXIT(qel::qel_runtime_error(14, "bad %d", 2), testing::ExitedWithCode(1),
              "^runtime error: Line 14: bad 2\n$");
  EXPECT_EXIT(
      {
        qel::state().statement_line = 9;
        qel::qel_runtime_error(0, "at the statement");
      },
      testing::ExitedWithCode(1), "^runtime error: Line 9: at the statement\n$");
  EXPECT_EXIT(qel::qel_runtime_error(0, "nowhere"), testing::ExitedWithCode(1), "^runtime error: nowhere\n$");
  EXPECT_EXIT(qel::qel_message(0, nullptr, nullptr, "done"), testing::ExitedWithCode(0), "^done\n$");
}

TEST(QelDiagnosticsDeathTest, PositionsStackUpToFifty) {
  DiagnosticsReset reset;
  qel::state().source_names = {"r.qel"};
  qel::state().token_position = {40, 1, 0};
  qel::pushpos({5, 2, 0});
  char text[64];
  EXPECT_STREQ(qel::position_text(text, sizeof text), "\"r.qel\", line 5, column 2");
  qel::pospop();
  EXPECT_STREQ(qel::position_text(text, sizeof text), "\"r.qel\", line 40, column 1");
  EXPECT_EXIT(
      {
        for (int i = 0; i <= qel::kPositionStackSize; ++i) qel::pushpos({static_cast<std::uint16_t>(i + 1), 1, 0});
      },
      testing::ExitedWithCode(1), "^compiler: \"r.qel\", line 50, column 1: excessive recursion \\(pushpos\\)\n$");
  // The pattern has no ^ because the line from comp_error() comes first.
  EXPECT_EXIT(
      {
        qel::comp_error("first");
        qel::comp_abandon("never shown");
      },
      testing::ExitedWithCode(1), "errors too severe; compilation abandoned\n$");
  // The stack is empty here: the one push in this process was popped, and the loop's pushes stayed
  // in the child.
  EXPECT_EXIT(qel::pospop(), testing::ExitedWithCode(1), "pospop\n$");
}

TEST(QelDiagnostics, WithScreenHandlingMessagesArePopUps) {
  DiagnosticsReset reset;
  // The script holds one ENTER for each of the two pop-ups raised below.
  fixture::RunCompany company("", "qel_popups", {}, "<ENTER>\n<ENTER>\n");
  qel::state().errors_in_popups = 1;
  testing::internal::CaptureStderr();
  // 150 letters are more than the pop-up shows on a line, so the check below looks for a run of
  // only 60.
  qel::qel_message(-1, "fatal error", nullptr, "%s", std::string(150, 'm').c_str());
  qel::state().source_names = {"r.qel"};
  qel::state().token_position = {3, 1, 0};
  qel::comp_error("undeclared");
  // Switched off before the checks, as other tests read their messages from standard error.
  qel::state().errors_in_popups = 0;
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("ZEZ fatal error"), std::string::npos) << capture;
  EXPECT_NE(capture.find(std::string(60, 'm')), std::string::npos);  // a long text is cut, never overflows
  EXPECT_NE(capture.find("ZEZ error"), std::string::npos);
  EXPECT_NE(capture.find("\"r.qel\", line 3, column 1"), std::string::npos);
}

TEST(QelDiagnostics, LongPositionsAndBlanks) {
  DiagnosticsReset reset;
  qel::state().source_names = {std::string(60, 'n')};
  qel::state().token_position = {3, 1, 0};
  // The name alone has 60 letters, so the text is cut to 31 characters and the closing null.
  char text[32];
  qel::position_text(text, sizeof text);
  EXPECT_EQ(std::string(text).size(), 31u);  // cut to the field, never past it
  EXPECT_EQ(qel::has_nonblank("   "), 0);
  EXPECT_EQ(qel::has_nonblank(""), 0);
  EXPECT_EQ(qel::has_nonblank("  x "), 1);
}

}  // namespace
