// The project message modes and the small routines of the posting check:
// the status on a date, the attributes of a posting block and the
// warning-level notice.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/sysopen.h"
#include "platform/globals/globals.h"
#include "src/assets/projects/project_checks.h"
#include "src/assets/projects/project_messages.h"
#include "tools/run_company.h"
#include "src/pricing/nominal/project_posting.h"

namespace {

std::string system_log() {
  std::stringstream text;
  text << std::ifstream(system_log_path()).rdbuf();
  return text.str();
}

}  // namespace

TEST(ProjectMessages, TheModeDecidesWhereAFindingGoesAndTheLastIsKept) {
  fixture::RunCompany company("", "project_messages");
  std::snprintf(Get_wdpath(), 4096, "%s", Get_mdpath());
  set_project_message_mode(0, 0);
  dispatch_project_message(-8, "exp_not_detail", "E1");
  EXPECT_EQ(project_last_message_code(), -8);
  EXPECT_STREQ(project_last_message()->name, "exp_not_detail");
  EXPECT_STREQ(project_last_message()->texts[0], "E1");
  EXPECT_EQ(project_last_message()->texts[1], nullptr);
  EXPECT_EQ(system_log().find("E1"), std::string::npos);
  set_project_message_mode(1, 0);
  ScopedApp app("pr", "pr_valid_set_up");
  std::string kept = "E2-01";
  dispatch_project_message(-12, "proj_exp_bad", kept.c_str(), "P1");
  kept = "changed";  // the store keeps its own copy
  EXPECT_STREQ(project_last_message()->texts[0], "E2-01");
  EXPECT_NE(system_log().find("Code E2-01 is not valid for project P1"), std::string::npos) << system_log();
}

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
    char status[16] = "x";
    project_status_at_date(c.project, c.date, status);
    EXPECT_STREQ(std::string(status).substr(0, std::strlen(c.status)).c_str(), c.status) << c.date;
    EXPECT_EQ(std::string(status).find_first_not_of(' ', std::strlen(c.status)), std::string::npos) << c.date;
  }
}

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
  dispatch_project_message(0, "");
  project_warn_level_check(4, "5");
  EXPECT_STREQ(project_last_message()->name, "");
  project_warn_level_check(5, "5");
  EXPECT_EQ(project_last_message_code(), 37);
  EXPECT_STREQ(project_last_message()->texts[0], "5");
  EXPECT_STREQ(project_last_message()->texts[1], "5");
}
