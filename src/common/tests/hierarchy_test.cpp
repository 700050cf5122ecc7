// Code hierarchies: the member and cycle checks, adding codes, and the
// maintenance run from a keystroke script.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/hierarchy/hierarchy.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// A hierarchy table of the caller's: key 1 parent and member, key 2 member.
int hierarchy_table(const fixture::RunCompany& company) {
  const std::string path = company.file("hier.m");
  EXPECT_GE(dbi_create(path.c_str(), 1, 42, 0, 0, 0, 20, 10, 10), 0);
  return dbi_open(path.c_str(), 2, 0, 0);
}

void add(int handle, const char* parent, const char* member) {
  hier_is_leaf("", handle);
  const std::string key = std::string(parent) + std::string(10 - std::string(parent).size(), ' ');
  ASSERT_EQ(hier_add_member(key.c_str(), member, "text"), 1) << parent << "-" << member;
}

std::vector<std::string> rows(int handle) {
  std::vector<std::string> keys;
  char key[121] = "";
  hier_row row{};
  for (int mode = 4; dbi_read(handle, mode, key, 1, 0, &row, sizeof row) >= 0; mode = 2)
    keys.push_back(std::string(row.parent, 10) + "|" + row.member);
  return keys;
}

TEST(Hierarchy, MembersCyclesAndRefusals) {
  fixture::RunCompany company("", "hierarchy_checks", {}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  const int handle = hierarchy_table(company);
  add(handle, "", "A");
  EXPECT_EQ(hier_is_leaf("A", handle), 1);  // only its top-level row
  add(handle, "A", "B");
  add(handle, "B", "C");
  EXPECT_EQ(hier_is_leaf("A", handle), 0);
  EXPECT_EQ(hier_is_leaf("C", handle), 1);

  EXPECT_EQ(hier_add_member("A         ", "A", "self"), 0);
  EXPECT_NE(company.capture().find("A code cannot be a member of itself"), std::string::npos);
  EXPECT_EQ(hier_add_member("C         ", "A", "loop"), 0);
  EXPECT_NE(company.capture().find("The code is already above this one"), std::string::npos);
  EXPECT_EQ(hier_add_member("A         ", "B", "again"), 0);
  EXPECT_NE(company.capture().find("The code is already a member here"), std::string::npos);
  EXPECT_EQ(rows(handle), (std::vector<std::string>{"          |A         ", "A         |B         ",
                                                    "B         |C         "}));
}

// A hierarchy table that cannot be read is no code without members: the
// charge look-up would take a node for a code of the lowest level.
TEST(Hierarchy, AnUnreadableTableIsNoLowestLevel) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        fixture::RunCompany company("", "hierarchy_unreadable", {}, "<ENTER>\n");
        const int handle = hierarchy_table(company);
        add(handle, "", "A");
        add(handle, "A", "B");
        if (fixture::damage_rows(company.file("hier.m")) != 2) std::exit(3);
        (void)hier_is_leaf("A", handle);
        std::exit(2);
      },
      testing::ExitedWithCode(1), "cannot be read");
}

std::vector<std::string> chosen;
void choose(hier_row* row, int level) { chosen.push_back(std::string(row->member) + std::to_string(level)); }
void select_code(hier_row* row) { chosen.push_back(std::string("selected ") + row->member); }

TEST(Hierarchy, MaintenanceAddsCodesAndRefusesALoop) {
  const std::string keys =
      "A\nAlpha<F9>\n"   // the first top-level code of the empty table
      "<F9>\n"           // opens A, which gets its first member
      "B\nBravo<F9>\n"
      "<F9>\n"           // B chosen at level 1
      "<F13>\n"          // and selected: it has no members
      "<F1>\n<F1>\n"
      "A\nAgain<F9>\n"   // B's node: A under B closes a loop
      "<ENTER>\n";
  fixture::RunCompany company("", "hierarchy_maintain", {}, keys);
  const int handle = hierarchy_table(company);
  chosen.clear();
  hier_maintain(handle, "", 0, select_code, choose, nullptr);
  EXPECT_EQ(rows(handle), (std::vector<std::string>{"          |A         ", "A         |B         "}));
  EXPECT_EQ(chosen, (std::vector<std::string>{"B         1", "selected B         "}));
  hier_maintain(handle, "B", 0, select_code, choose, nullptr);
  EXPECT_NE(company.capture().find("The code is already above this one"), std::string::npos) << company.capture();
  EXPECT_EQ(rows(handle), (std::vector<std::string>{"          |A         ", "A         |B         "}));
}

// A start code without rows gets its first member and its top-level row
// together; leaving the member's form writes neither.
TEST(Hierarchy, ANewNodeGetsItsMemberAndTopRowTogether) {
  const struct {
    const char* keys;
    std::vector<std::string> rows;
  } cases[] = {
      {"M\nMember<F9>\n<F1>\n", {"          |N         ", "N         |M         "}},
      {"<F1>\n", {}},
  };
  for (const auto& c : cases) {
    fixture::RunCompany company("", "hierarchy_new_node", {}, c.keys);
    const int handle = hierarchy_table(company);
    hier_maintain(handle, "N", 0, select_code, choose, nullptr);
    EXPECT_EQ(rows(handle), c.rows) << c.keys;
    dbi_close(handle, 0);
  }
}

TEST(Hierarchy, SelectingANodeWithMembersIsRefused) {
  fixture::RunCompany company("", "hierarchy_select", {}, "<F13>\n<ENTER>\n<F1>\n");
  const int handle = hierarchy_table(company);
  add(handle, "", "A");
  add(handle, "A", "B");
  add(handle, "B", "C");
  chosen.clear();
  hier_maintain(handle, "A", 0, select_code, choose, nullptr);
  EXPECT_NE(company.capture().find("it is not at the lowest level"), std::string::npos);
  EXPECT_TRUE(chosen.empty());
}

}  // namespace

namespace {

std::vector<std::string> deleted;
void note_deleted(hier_row* row) { deleted.push_back(row->member); }

TEST(Hierarchy, TopLevelCodesAreCopiedDeletedAndSearched) {
  const std::string keys =
      "<F11>\nB\nBee<F9>\n<ENTER>\n"  // A's members copied under B: B is one of them
      "<F11>\nZ\nZulu<F9>\n"          // and under Z
      "<F12>\n"                        // top-level codes that are no one's member
      "<F5>\n<F5>\n"                   // A deleted with its members
      "<F2>\nZ<F9>\n"                  // the browse searched for Z
      "<F1>\n";
  fixture::RunCompany company("", "hierarchy_copy", {}, keys);
  const int handle = hierarchy_table(company);
  add(handle, "", "A");
  add(handle, "A", "B");
  deleted.clear();
  hier_maintain(handle, "", 0, nullptr, nullptr, note_deleted);
  const std::string shown = company.capture();
  EXPECT_NE(shown.find("The copy would make the hierarchy recursive"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Top-level codes"), std::string::npos);
  EXPECT_EQ(rows(handle), (std::vector<std::string>{"          |Z         ", "Z         |B         "}));
  EXPECT_EQ(deleted, (std::vector<std::string>{"B         ", "A         "}));
}

}  // namespace

namespace {


// A code and its members go as one: while another user holds one member
// row, F5 on the code deletes nothing - at a terminal at once, without an
// operator after the bounded wait - and says which code is held.
TEST(Hierarchy, ACodeWithAHeldMemberIsNotDeletedAtAll) {
  for (const bool attended : {true, false}) {
    SCOPED_TRACE(attended ? "at a terminal" : "without an operator");
    fixture::RunCompany company("", "hierarchy_held", {}, "<F5>\n<F5>\n<ENTER>\n<F1>\n");
    const int handle = hierarchy_table(company);
    add(handle, "", "A");
    add(handle, "A", "B");
    add(handle, "A", "C");
    const std::vector<std::string> before = rows(handle);
    deleted.clear();
    setenv("CYCLOR_LOCKWAIT", "0.2", 1);
    set_run_attended(attended);
    fixture::while_row_held_elsewhere(company.file("hier.m"), "A         B         ",
               [&] { hier_maintain(handle, "", 0, nullptr, nullptr, note_deleted); });
    unsetenv("CYCLOR_LOCKWAIT");
    EXPECT_EQ(rows(handle), before);
    EXPECT_TRUE(deleted.empty());
    EXPECT_NE(company.capture().find("Code B is in use by another user: nothing was deleted"), std::string::npos)
        << company.capture();
  }
  set_run_attended(false);
}

}  // namespace

namespace {

// A top-level code whose member check cannot read the table is neither shown
// nor hidden on a guess in the filtered list: the run ends naming the table.
TEST(Hierarchy, TheFilteredTopListStopsOnATableThatCannotBeRead) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        fixture::RunCompany company("", "hierarchy_filter_unreadable", {}, "<F12>\n<F1>\n<F1>\n");
        const int handle = hierarchy_table(company);
        add(handle, "", "A");
        add(handle, "", "Q");
        add(handle, "B", "C");  // ends the browse's range undamaged
        add(handle, "Q", "A");  // A's member row: the filter reads it by key 2
        if (fixture::damage_rows(company.file("hier.m"), "WHERE substr(CAST(k1 AS TEXT), 1, 11) = 'Q         A'") != 1)
          std::exit(3);
        hier_maintain(handle, "", 0, nullptr, nullptr, nullptr);
        std::exit(2);
      },
      testing::ExitedWithCode(1), "cannot be read");
}

// The codes tagged in a node's F12 list are added together: one already a
// member is told and passed over; when the table fails on the checks of one
// of them, none is added.
TEST(Hierarchy, TaggedCodesAreAddedAllTogetherOrNone) {
  const struct {
    const char* name;
    bool damaged;  // Y's member row, which Y's cycle check reads
    std::vector<std::string> added;
    const char* told;
  } cases[] = {
      {"all", false, {"N         |X         ", "N         |Y         "}, "The code is already a member here"},
      {"none", true, {}, "The hierarchy table could not be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // In N's members: F12 lists M, N, X, Y; M, X and Y tagged.
    fixture::RunCompany company("", std::string("hierarchy_tagged_") + c.name, {},
                                "<F12>\n<F5>\n<DOWN>\n<DOWN>\n<F5>\n<DOWN>\n<F5>\n<F9>\n<ENTER>\n<ENTER>\n<F1>\n");
    const int handle = hierarchy_table(company);
    for (const char* top : {"M", "N", "X", "Y"}) add(handle, "", top);
    add(handle, "N", "M");
    add(handle, "XA", "Q");  // ends X's members before Y's rows
    add(handle, "Y", "Z");
    if (c.damaged) {
      ASSERT_EQ(fixture::damage_rows(company.file("hier.m"), "WHERE substr(CAST(k1 AS TEXT), 1, 11) = 'Y         Z'"), 1);
    }
    // The rows as read up to a damaged one; the new ones come after N's M.
    std::vector<std::string> expected = rows(handle);
    hier_maintain(handle, "N", 0, nullptr, nullptr, nullptr);
    expected.insert(expected.begin() + 5, c.added.begin(), c.added.end());
    EXPECT_EQ(rows(handle), expected);
    EXPECT_NE(company.capture().find(c.told), std::string::npos) << company.capture();
    dbi_close(handle, 0);
  }
}

}  // namespace
