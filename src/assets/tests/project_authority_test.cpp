// The project authority mask: the user's rights on a project and its
// parents, the project's rights, the user's groups, and the stop value 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "src/assets/projects/project_authority.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// CHILD's parent is PARENT. TESTER has 2 on PARENT and 8 on CHILD; OTHER
// has no project rows; both belong to groups.
const char* const authorities = R"(
system PR_AUTH "YES"
table prpj
row
  code "PARENT"
row
  code "CHILD"
  parent "PARENT"
row
  code "SOLO"
  parent "PARENT"
table pruspa
row
  user "TESTER"
  project "PARENT"
  authority "2"
row
  user "TESTER"
  project "CHILD"
  authority "8"
row
  user "STOPPER"
  project "CHILD"
  authority "0"
row
  user "STOPPER"
  project "CHILD"
  authority "4"
row
  user "STOPPER"
  project "PARENT"
  authority "2"
table prpja
row
  project "PARENT"
  authority "16"
row
  project "SOLO"
  authority "32"
row
  project "SOLO"
  authority "64"
table prusg
row
  user "OTHER"
  group "G1"
row
  user "OTHER"
  group "G2"
row
  user "TESTER"
  group "G1"
row
  user "HALTED"
  group "G0"
row
  user "HALTED"
  group "G1"
table prgpa
row
  group "G0"
  authority "0"
row
  group "G0"
  authority "1"
row
  group "G1"
  authority "2"
row
  group "G2"
  authority "8"
)";

std::int32_t flags_of(const char* user, const char* project) {
  setenv("CYCLOR_USER", user, 1);
  load_project_authority(project);
  unsetenv("CYCLOR_USER");
  return project_authority_flags;
}

TEST(ProjectAuthority, UserRightsOnTheProjectAndItsParents) {
  fixture::RunCompany company(authorities, "authority_users");
  EXPECT_EQ(flags_of("TESTER", "CHILD"), 10);
  EXPECT_EQ(flags_of("TESTER", "PARENT"), 2);
  // A row 0 stops the walk: the parent's rows are not read.
  EXPECT_EQ(flags_of("STOPPER", "CHILD"), 4);
  // User rows anywhere up the chain shut out the project's and groups' rights.
  EXPECT_EQ(flags_of("TESTER", "SOLO"), 2);
}

TEST(ProjectAuthority, ProjectRightsThenGroupRights) {
  fixture::RunCompany company(authorities, "authority_projects");
  EXPECT_EQ(flags_of("OTHER", "SOLO"), 96);       // the project's own rows; never its parent's
  EXPECT_EQ(flags_of("OTHER", "NOROWS"), 10);     // no project rows: the groups
  EXPECT_EQ(flags_of("OTHER", ""), 10);           // a blank project: the groups alone
  EXPECT_EQ(flags_of("HALTED", ""), 1);           // a group's 0 ends the pass after that group
  EXPECT_EQ(flags_of("NOBODY", ""), 0);
}

TEST(ProjectAuthority, EverythingWithoutProjectAuthorities) {
  fixture::RunCompany company("system PR_AUTH \"NO\"\n", "authority_off");
  EXPECT_EQ(flags_of("NOBODY", "ANY"), 2147483647);
  char code[21] = "ANY";
  EXPECT_EQ(project_parent_step(code), 0);  // no such project: the code stays
  EXPECT_STREQ(code, "ANY");
}

// A project row that cannot be read is no project without a parent: the
// walk would end there and SOLO's own rights (96) would stand in for the
// parent's (2). The run ends instead.
TEST(ProjectAuthority, AnUnreadableProjectRowEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        fixture::RunCompany company(authorities, "authority_unreadable");
        if (fixture::damage_rows(company.file("pr/prpj.m"), "WHERE substr(CAST(k1 AS TEXT), 1, 4) = 'SOLO'") != 1)
          std::exit(3);
        std::exit(flags_of("TESTER", "SOLO") == 2 ? 0 : 2);
      },
      testing::ExitedWithCode(1), "cannot be read");
}

}  // namespace
