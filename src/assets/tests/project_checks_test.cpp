// The project message modes and the small routines of the posting check:
// the status on a date, the attributes of a posting block and the
// warning-level notice.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/common/exprev_codes.h"
#include "src/assets/projects/project_checks.h"
#include "src/assets/projects/project_messages.h"
#include "tools/run_company.h"
#include "src/pricing/nominal/project_posting.h"
#include "tools/stored_tables.h"

namespace {

// The tests here drive the project message store and the posting-check routines against small
// companies built from table text. The message mode, the last message, the stored set-up error and
// the code format are shared state, so a test sets what it depends on before it calls. Results are
// read back from three places: the kept last message, the system log and the captured screen.
// system_log reads the whole log again at each call, so a check sees what has been written up to
// that moment. The last test runs its failing reads in child processes, because the expected
// outcome there is the end of the run.
std::string system_log() {
  std::stringstream text;
  text << std::ifstream(system_log_path()).rdbuf();
  return text.str();
}

}  // namespace

TEST(ProjectMessages, TheModeDecidesWhereAFindingGoesAndTheLastIsKept) {
  fixture::RunCompany company("", "project_messages");
  std::snprintf(Get_wdpath(), 4096, "%s", Get_mdpath());
  // With both flags 0 a finding is only kept: the code -8 and its text can be fetched, while the
  // log holds nothing.
  set_project_message_mode(0, 0);
  dispatch_project_message(-8, "exp_not_detail", "E1");
  EXPECT_EQ(project_last_message_code(), -8);
  EXPECT_STREQ(project_last_message()->name, "exp_not_detail");
  EXPECT_STREQ(project_last_message()->texts[0], "E1");
  // One text was given, so the second place is null and marks the end of the texts.
  EXPECT_EQ(project_last_message()->texts[1], nullptr);
  EXPECT_EQ(system_log().find("E1"), std::string::npos);
  // With the first flag 1 the same kind of call also writes the finding to the log, as the full
  // sentence with its texts filled in.
  set_project_message_mode(1, 0);
  ScopedApp app("pr", "pr_valid_set_up");
  // A string that can be altered after the call: assigning to it overwrites or frees the
  // characters c_str() pointed to, so a store that kept only the pointer could not still answer
  // "E2-01".
  std::string kept = "E2-01";
  dispatch_project_message(-12, "proj_exp_bad", kept.c_str(), "P1");
  kept = "changed";  // the store keeps its own copy
  EXPECT_STREQ(project_last_message()->texts[0], "E2-01");
  EXPECT_NE(system_log().find("Code E2-01 is not valid for project P1"), std::string::npos) << system_log();
}

// The three rows of 01/03/25 test ties: HELD is followed by CLOSED, which has no reason, and then
// by REOPENED.
TEST(ProjectChecks, StatusOnADateTakesTheLatestRowWithAReason) {
  fixture::RunCompany company(R"(
table prsh.m
row
project "P1"
status "OPEN"
reason "start"
date "01/01/25"
row
project "P1"
status "HELD"
reason "review"
date "01/03/25"
row
project "P1"
status "CLOSED"
date "01/03/25"
row
project "P1"
status "REOPENED"
reason "client"
date "01/03/25"
row
project "P1"
status "DONE"
reason "end"
date "01/06/25"
row
project "P2"
status "OTHER"
reason "x"
date "01/01/25"
)",
                         "project_status");
  // 15/01/25 falls between the rows of 01/01 and 01/03 and gets OPEN. 31/05/25 is one day before
  // DONE begins and still gets REOPENED. 31/12/24 precedes the first row and gets blanks, as does
  // P3, which has no rows although P2 has one on the date asked.
  const struct {
    const char* project;
    const char* date;
    const char* status;
  } cases[] = {
      {"P1", "15/01/25", "OPEN"},
      {"P1", "01/03/25", "REOPENED"},  // of one date the last read wins; no reason: not counted
      {"P1", "31/05/25", "REOPENED"},
      {"P1", "31/12/24", ""},
      {"P3", "01/01/25", ""},
  };
  for (const auto& c : cases) {
    // The buffer starts as "x", so a blank answer has to be written by the routine and cannot be
    // what was there before.
    char status[16] = "x";
    project_status_at_date(c.project, c.date, status);
    // The answer may be padded, so its beginning is compared first and the rest must be blanks.
    // For an expected "" the first check compares nothing and the second covers the whole text.
    EXPECT_STREQ(std::string(status).substr(0, std::strlen(c.status)).c_str(), c.status) << c.date;
    EXPECT_EQ(std::string(status).find_first_not_of(' ', std::strlen(c.status)), std::string::npos) << c.date;
  }
}

// Attributes are appended to the text, which must therefore be a valid string before the first
// call. Numbers 0 and 10 add nothing; 1 and 9 add their fields with the padding kept, 10 + 10 = 20
// characters.
TEST(ProjectChecks, BlockAttributesByNumber) {
  project_posting_block block{};
  std::snprintf(block.project, sizeof block.project, "%-20s", "P1");
  std::snprintf(block.project_type, sizeof block.project_type, "%-10s", "TYPE");
  std::snprintf(block.group_integration, sizeof block.group_integration, "%-10s", "GI");
  char text[128] = "";
  posting_block_attribute(0, &block, text);
  posting_block_attribute(10, &block, text);
  EXPECT_STREQ(text, "");
  posting_block_attribute(1, &block, text);  // the type, not the project
  posting_block_attribute(9, &block, text);
  EXPECT_STREQ(text, "TYPE      GI        ");
}

TEST(ProjectChecks, WarningLevelNotice) {
  fixture::RunCompany company("", "project_warn_level");
  set_project_message_mode(0, 0);
  // An empty message with code 0 replaces whatever was kept, so the check below can tell that
  // level 4 against "5" raised nothing.
  dispatch_project_message(0, "");
  project_warn_level_check(4, "5");
  EXPECT_STREQ(project_last_message()->name, "");
  // Reaching the level is enough: 5 against "5" gives message 37, with the value and the level as
  // its texts.
  project_warn_level_check(5, "5");
  EXPECT_EQ(project_last_message_code(), 37);
  EXPECT_STREQ(project_last_message()->texts[0], "5");
  EXPECT_STREQ(project_last_message()->texts[1], "5");
}

TEST(ProjectMessages, TheDirectFormGoesWhereItsFlagsSayAndHandlersAreKept) {
  fixture::RunCompany company("", "project_msg_direct", std::vector<std::string>{}, "<ENTER>\n");
  std::snprintf(Get_wdpath(), 4096, "%s", Get_mdpath());
  ScopedApp app("pr", "pr_valid_set_up");
  // The first flag sends the message to the screen, the second to the log, and 0, 0 to neither.
  // The null ends the list of texts. Only the third call waits for a key, which the one <ENTER>
  // supplies.
  msg_pop_or_text(0, 0, "proj_exp_bad", "NOWHERE", "P0", nullptr);
  msg_pop_or_text(0, 1, "proj_exp_bad", "LOGGED", "P1", nullptr);
  msg_pop_or_text(1, 0, "proj_exp_bad", "SHOWN", "P2", nullptr);
  const std::string log = system_log();
  EXPECT_EQ(log.find("NOWHERE"), std::string::npos);
  EXPECT_NE(log.find("Code LOGGED is not valid for project P1"), std::string::npos) << log;
  EXPECT_EQ(log.find("SHOWN"), std::string::npos);
  EXPECT_EQ(company.capture().find("LOGGED"), std::string::npos);
  EXPECT_NE(company.capture().find("Code SHOWN is not valid for project P2"), std::string::npos) << company.capture();
  project_message_handler_fn chosen = project_message_log;
  // The first argument 1 stores the handler and 0 fetches it through the same pointer; both answer
  // -1.
  EXPECT_EQ(project_message_handler(1, &chosen), -1);
  project_message_handler_fn fetched = nullptr;
  EXPECT_EQ(project_message_handler(0, &fetched), -1);
  EXPECT_EQ(fetched, project_message_log);
  project_warn_level_report(5, "5", 0, 0);
  EXPECT_EQ(project_last_message_code(), 37);
  EXPECT_EQ(system_log().find("warning level"), std::string::npos);  // silent: kept only
}

TEST(ProjectChecks, SetUpErrorsAreExplained) {
  fixture::RunCompany company("", "project_setup_errors", std::vector<std::string>{},
                              "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  char format[8] = "4-6";
  // The format has to be set first: the explanations quote its lengths, 4 for the code part and 6
  // for the detail part.
  ASSERT_EQ(exprev_code_format(1, format, nullptr, nullptr), -1);
  project_setup_error_show(26);
  project_setup_error_show(23);
  project_setup_error_show(3);
  // Stores error 2, which the following call with 0 then explains; 0 stands for the stored error.
  project_last_error(1, 2);
  project_setup_error_show(0);
  const std::string screens = company.capture();
  // Positions in the captured text show the order of the screens, which must follow the order of
  // the calls.
  const std::size_t unknown = screens.find("Unknown project set-up error");
  const std::size_t validate = screens.find("The value fails its validation");
  const std::size_t detail = screens.find("The detail part is 6 characters long");
  const std::size_t code = screens.find("The code part is 4 characters long");
  EXPECT_NE(unknown, std::string::npos) << screens;
  EXPECT_LT(unknown, validate);
  EXPECT_LT(validate, detail);
  EXPECT_LT(detail, code);
  EXPECT_NE(screens.find("Press a key to go on"), std::string::npos);
  // Puts the stored error back to 0 so that it does not carry over into a later test.
  project_last_error(1, 0);
}

TEST(ProjectChecks, CostCentreCodes) {
  fixture::RunCompany company(R"(
system NLCCSTR "2-3"
table nlcost
row
  code "AB-CDE"
)",
                              "cost_centre_codes");
  struct Case {
    const char* code;
    int valid;
    const char* after;  // the code as the check leaves it
  };
  // With the structure 2-3, "ABCDE" is accepted and rewritten as "AB-CDE". "XY-ZZZ" has the right
  // shape but no row, and is refused unchanged. A null third value means that the text left behind
  // is not compared.
  const Case cases[] = {{"AB-CDE", 1, "AB-CDE"}, {"ABCDE", 1, "AB-CDE"}, {"AB", 0, "AB"},
                        {"A$-CDE", 0, "A$-CDE"}, {"XY-ZZZ", 0, "XY-ZZZ"}, {"ABCDEFGHIJKLMNOPQ", 0, nullptr}};
  for (const Case& c : cases) {
    char code[32];
    // The check may insert the separator, so it gets a writable copy with room to grow.
    std::snprintf(code, sizeof code, "%s", c.code);
    EXPECT_EQ(cost_centre_code_valid(code), c.valid) << c.code;
    if (c.after) {
      EXPECT_EQ(trimmed_right(code), c.after) << c.code;
    }
  }
}

// Whether a code is listed for a project, the status on a date and a
// cost-centre code: a table that cannot be read (its rows gone from under
// the open table) ends the run, never answers "not listed", "no status" or
// "not on file".
TEST(ProjectChecks, ATableThatCannotBeReadIsNotTakenForNoRow) {
  const std::string tables = R"(
system NLCCSTR "2-3"
table nlcost
row
  code "AB-CDE"
table prsh.m
row
project "P1"
status "OPEN"
reason "start"
date "01/01/25"
table prvt.m
row
key "P1                  2E1-01"
)";
  const struct {
    const char* name;
    const char* table;
    int (*check)();  // the answer with the table readable
    int answer;
  } cases[] = {
      {"listed", "pr/prvt.m", [] { return prvt_row_exists("P1", 2, "E1-01"); }, 1},
      {"not_listed", "pr/prvt.m", [] { return prvt_row_exists("P1", 4, "E1-01"); }, 0},
      {"status", "pr/prsh.m",
       [] {
         char status[16];
         project_status_at_date("P1", "15/01/25", status);
         return trimmed_right(status) == "OPEN" ? 1 : 0;
       },
       1},
      {"cost_centre", "nl/nlcost.m",
       [] {
         char code[32] = "AB-CDE";
         return cost_centre_code_valid(code);
       },
       1},
  };
  // In this style the child process runs the test again from its start instead of continuing a
  // copy of the parent.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // Shows first that the undamaged tables give the expected answer; the block closes this
      // company before the child is started.
      fixture::RunCompany company(tables, std::string("project_checks_readable_") + c.name);
      EXPECT_EQ(c.check(), c.answer);
    }
    // Exit codes tell the outcomes apart: 2 for a wrong answer before the damage, 3 when the
    // damage could not be done, 0 when the check still answered afterwards. Only 1 with the
    // message passes.
    EXPECT_EXIT(
        {
          fixture::RunCompany company(tables, std::string("project_checks_unreadable_") + c.name);
          if (c.check() != c.answer) std::exit(2);  // the table open, its rows then gone
          if (!(fixture::damage_table(company.file(c.table)))) std::exit(3);
          c.check();
          std::exit(0);
        },
        testing::ExitedWithCode(1), "cannot be read");
  }
}
