// The vote-ledger code of a nominal code through the mapping plan, its
// default, and the last answer kept.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/nominal/vote_code_map.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

constexpr const char* vote_code_map_company = R"(
system GCFILESDD "gc/"
system VLMAPPLAN "PL1"
system VLMAPCODE "MC1"
system VLMAPCOMP "CO1"
table gclist.m
row
  plan "PL1"
  map_code "MC1"
  company "CO1"
  account "4000-100"
  vote_code "V100"
row
  plan "PL2"
  map_code "MC1"
  company "CO1"
  account "5000"
  vote_code "VOTHER"
table gcmaph.m
row
  code "MC1"
  default_code "VDEF"
)";

TEST(VoteCodeMap, MappedDefaultAndKept) {
  fixture::RunCompany company(vote_code_map_company, "vote_code_map");
  EXPECT_STREQ(vl_map_code("4000-100"), "V100");
  EXPECT_STREQ(vl_map_code("5000"), "VDEF");  // another plan's row does not count
  // The last answer is kept: the tables are not read again for the same code.
  ASSERT_TRUE(fixture::remove_table(company.file("gc/gcmaph.m")));
  EXPECT_STREQ(vl_map_code("5000"), "VDEF");
  EXPECT_STREQ(vl_map_code("6000"), "");  // neither a row nor a default
}

// A mapping list that cannot be read (its file damaged) is no code without
// a mapping row: the default would post the line to another vote code. The
// table is named, and the failed answer is not kept.
TEST(VoteCodeMap, AnUnreadableMappingListGivesNoCode) {
  fixture::RunCompany company(vote_code_map_company, "vote_code_map_damaged");
  const std::string list = company.file("gc/gclist.m");
  EXPECT_TRUE(fixture::damage_table(list));
  EXPECT_STREQ(vl_map_code("4000-100"), "");
  EXPECT_NE(fixture::system_log_text().find("The rows could not be read: gclist.m"), std::string::npos)
      << fixture::system_log_text();
  EXPECT_TRUE(fixture::mend_table(list));
  EXPECT_STREQ(vl_map_code("4000-100"), "V100");
}

// Inside a caller's transaction (a commitment posting maps its codes) a
// mapping list another user holds whole is waited for a bounded while,
// asking nobody even at a terminal; the document then fails rather than be
// stored under no vote code, and the table is told once it is over.
TEST(VoteCodeMap, AListHeldElsewhereInsideATransactionFailsItAskingNothing) {
  fixture::RunCompany company(vote_code_map_company, "vote_code_map_held", {}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  const std::string list = company.file("gc/gclist.m");
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  std::fflush(nullptr);
  const pid_t holder = fork();
  if (holder == 0) {
    close(ready[0]);
    close(release[1]);
    const int handle = dbi_genbeginclrdwn(list.c_str(), nullptr, (list + ".cd").c_str(), 0, 0);
    const char answer = handle >= 0 ? 'y' : 'n';
    (void)!write(ready[1], &answer, 1);
    char end;
    (void)!read(release[0], &end, 1);
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  char answer = 'n';
  (void)!read(ready[0], &answer, 1);
  close(ready[0]);
  ASSERT_EQ(answer, 'y') << "the mapping list could not be held";
  set_run_attended(true);
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_STREQ(vl_map_code("5000"), "");
  const std::string inside = company.capture();
  EXPECT_NE(dbi_failedx(), nullptr) << "the document does not stand";
  dbi_abortx();
  unsetenv("CYCLOR_LOCKWAIT");
  set_run_attended(false);
  close(release[1]);
  waitpid(holder, nullptr, 0);
  EXPECT_EQ(inside.find("gclist.m"), std::string::npos) << "nothing asked inside\n" << inside;
  EXPECT_NE(company.capture().find("gclist.m"), std::string::npos) << company.capture();
}

}  // namespace
