// Actuals posted to a project's bill of materials: the posting node made as
// the root of an empty version, found again by the next posting of the same
// source, a leaf link taking its own postings, and the log of a failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "src/assets/projects/pb_actuals.h"
#include "src/assets/projects/resource_units.h"
#include "src/assets/projects/pb_links.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "platform/globals/globals.h"
#include "src/assets/projects/pb_tables.h"
#include "tools/child_at_terminal.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

constexpr const char* pb_actuals_company = R"(
system PBFILESDD "pb/"
system STVALDEC "2"
system PBLASTLINK "000000041"
system PBPOST0001 "POSTNODE"
system PBPOST0003 "OTHERNODE"
system PREXPSTR "3"
table pbvers
row
  project "PRJ"
  version "001"
row
  project "LEAFY"
  version "001"
  root_link "LEAF     "
row
  project "ANC"
  version "001"
  root_link "R        "
row
  project "ANC2"
  version "001"
  root_link "R2       "
row
  project "ANC3"
  version "001"
  root_link "R3       "
table pblink
row
  link_key "LEAF     001"
  status "C"
row
  link_key "R        001"
  status "C"
row
  link_key "R2       001"
  status "C"
  child "C2       "
row
  link_key "C2       001"
  status "C"
  parent "R2       "
row
  link_key "R3       001"
  status "C"
  child "A3       "
row
  link_key "A3       001"
  status "C"
  parent "R3       "
table pbldet
row
  link_key "R        001"
  status "C"
  project_code "ANC"
row
  link_key "R2       001"
  status "C"
  project_code "ANC2"
  exprev_code "EXP-01"
  actual_value 5.0
row
  link_key "C2       001"
  status "C"
  project_code "ANC2"
row
  link_key "R3       001"
  status "C"
  project_code "ANC3"
row
  link_key "A3       001"
  status "C"
  project_code "ANC3"
row
  link_key "LEAF     001"
  status "C"
  project_code "LEAFY"
  exprev_code "EXP-01"
  unit_code "HOURS"
table pbunatt
table prer
row
  code "EXP-01"
  group "EXP"
  exp_rev_ind "E"
  description "Travel"
table prpj
table prtrpb
table prun
row
  project "LEAFY"
  unit "HOURS"
  quantity 1.0
)";

pbldet_rec pb_actuals_details(const std::string& key) {
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  pbldet_rec row{};
  EXPECT_TRUE(FileRead(pbldet_file, 1, "D", 1, buffer, 0, &row, 0)) << key;
  return row;
}

// The table's rows gone from under a table already open: its reads fail.
void pb_rows_gone(const std::string& path) {
  if (!(fixture::damage_table(path))) std::exit(3);
}

}  // namespace

TEST(PbActuals, AnEmptyVersionGetsAPostingNodeAsItsRoot) {
  fixture::RunCompany company(pb_actuals_company, "pb_actuals_root");
  ASSERT_EQ(pb_actuals_posting("PRJ", "EXP-01", "0001", "", "", 2.0, 50.0), -1) << fixture::run_log_text();
  const std::string link = pb_last_posted_link();
  EXPECT_EQ(link, "000000042");
  EXPECT_STREQ(SysKeyValue("PBLASTLINK", "00"), "000000042");
  char key[121] = "PRJ                 001";
  pbvers_rec version{};
  ASSERT_TRUE(FileRead(pbvers_file, 1, "D", 1, key, 0, &version, 0));
  EXPECT_EQ(std::string(version.root_link, 9), link);
  const pbldet_rec node = pb_actuals_details(link + "001");
  EXPECT_EQ(node.node_type[0], '0');
  EXPECT_EQ(std::string(node.reference, 22), "POSTNODE              ");
  EXPECT_EQ(std::string(node.purpose_code, 20), "EXP                 ");
  EXPECT_EQ(std::string(node.description, 6), "Travel");
  EXPECT_DOUBLE_EQ(node.actual_value, 50);
  EXPECT_DOUBLE_EQ(node.actual_quantity, 2);
  EXPECT_DOUBLE_EQ(node.posting_value, 50);
  EXPECT_DOUBLE_EQ(node.posting_quantity, 2);
  // The same source reaches the same node.
  ASSERT_EQ(pb_actuals_posting("PRJ", "EXP-01", "0001", "", "", 1.0, 5.0), -1);
  EXPECT_EQ(std::string(pb_last_posted_link()), link);
  EXPECT_DOUBLE_EQ(pb_actuals_details(link + "001").actual_value, 55);
  EXPECT_STREQ(SysKeyValue("PBLASTLINK", "00"), "000000042");
  // Another source's posting key makes a second node after the first.
  ASSERT_EQ(pb_actuals_posting("PRJ", "EXP-01", "0003", "", "", 1.0, 7.0), -1) << fixture::run_log_text();
  EXPECT_STREQ(pb_last_posted_link(), "000000043");
  char second_key[121] = "000000043001";
  pblink_rec second{};
  ASSERT_TRUE(FileRead(pblink_file, 1, "D", 1, second_key, 0, &second, 0));
  EXPECT_EQ(std::string(second.prev, 9), link);
  EXPECT_EQ(std::string(pb_actuals_details("000000043001").reference, 9), "OTHERNODE");
}

TEST(PbActuals, ALeafOfTheProjectAndCodeTakesThePostingItself) {
  fixture::RunCompany company(pb_actuals_company, "pb_actuals_leaf");
  ASSERT_EQ(pb_actuals_posting("LEAFY", "EXP-01", "0001", "LEAF", "", 3.0, 30.0), -1);
  EXPECT_STREQ(pb_last_posted_link(), "LEAF     ");
  const pbldet_rec leaf = pb_actuals_details("LEAF     001");
  EXPECT_DOUBLE_EQ(leaf.actual_value, 30);
  EXPECT_DOUBLE_EQ(leaf.posting_value, 0);
  EXPECT_STREQ(SysKeyValue("PBLASTLINK", "00"), "000000041");
}

// With unit totals kept, the link's actuals and the project's unit total
// stand together: a total another user holds past the bound of an
// unattended run leaves both as they were, and the failure is logged.
TEST(PbActuals, TheUnitTotalIsAddedWithTheActualsOrNeither) {
  fixture::RunCompany company(pb_actuals_company, "pb_actuals_unit_total", {"DA0556"});
  ASSERT_FALSE(run_attended());
  const auto unit_total = [] {
    char key[121] = "LEAFY               HOURS     ";
    prun_rec row{};
    EXPECT_TRUE(FileRead(prun_file, 1, "D", 1, key, 0, &row, 0));
    return row.quantity;
  };
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  int held = 1;
  fixture::while_row_held_elsewhere(company.file("pr/prun.m"), "LEAFY               HOURS     ", [&] {
    held = pb_actuals_posting("LEAFY", "EXP-01", "0001", "LEAF", "", 3.0, 30.0);
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(held, 0);
  EXPECT_DOUBLE_EQ(pb_actuals_details("LEAF     001").actual_value, 0);
  EXPECT_DOUBLE_EQ(unit_total(), 1.0);
  const std::string log = fixture::run_log_text();
  EXPECT_NE(log.find("The unit total of project LEAFY could not be added to"), std::string::npos) << log;

  ASSERT_EQ(pb_actuals_posting("LEAFY", "EXP-01", "0001", "LEAF", "", 3.0, 30.0), -1);
  EXPECT_DOUBLE_EQ(pb_actuals_details("LEAF     001").actual_value, 30);
  EXPECT_DOUBLE_EQ(unit_total(), 4.0);
}

// At a terminal the operator is told of a held unit total once the posting
// has been rolled back: while the pop-up waits another user can take the
// link, which still shows no actuals; after the key the posting is made
// afresh, link and total together.
TEST(PbActuals, AHeldUnitTotalIsToldWithNothingHeld) {
  fixture::RunCompany company(pb_actuals_company, "pb_actuals_unit_total_told", {"DA0556"});
  fixture::RowHeldElsewhere held(company.file("pr/prun.m"), "LEAFY               HOURS     ");
  ASSERT_TRUE(held.held());
  fixture::ChildAtTerminal child(
      [] { return pb_actuals_posting("LEAFY", "EXP-01", "0001", "LEAF", "", 3.0, 30.0) == -1 ? 10 : 11; });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.shows("The project's unit total is in use by another user"));
  {
    pbldet_rec link{};
    EXPECT_GE(fixture::read_locked_meanwhile(company.file("pb/pbldet.m"), "LEAF     001", link), 0)
        << "the link is free while the operator reads the message";
    EXPECT_DOUBLE_EQ(link.actual_value, 0);
  }
  held.release();
  child.type("\r");
  EXPECT_EQ(child.exit_code(), 10);
  EXPECT_DOUBLE_EQ(pb_actuals_details("LEAF     001").actual_value, 30);
  char key[121] = "LEAFY               HOURS     ";
  prun_rec total{};
  ASSERT_TRUE(FileRead(prun_file, 1, "D", 1, key, 0, &total, 0));
  EXPECT_DOUBLE_EQ(total.quantity, 4.0);
}

TEST(PbActuals, TheAnchorHoldsThePostingNodesUnlessItCarriesActuals) {
  fixture::RunCompany company(pb_actuals_company, "pb_actuals_anchor");
  ASSERT_EQ(pb_actuals_posting("ANC", "EXP-01", "0001", "", "R", 1.0, 10.0), -1) << fixture::run_log_text();
  const std::string node = pb_last_posted_link();
  char key[121];
  std::snprintf(key, sizeof key, "%s001", node.c_str());
  pblink_rec link{};
  ASSERT_TRUE(FileRead(pblink_file, 1, "D", 1, key, 0, &link, 0));
  EXPECT_EQ(std::string(link.parent, 9), "R        ");
  ASSERT_EQ(pb_actuals_posting("ANC", "EXP-01", "0001", "", "R", 1.0, 10.0), -1);
  EXPECT_EQ(std::string(pb_last_posted_link()), node);  // found under the anchor
  EXPECT_DOUBLE_EQ(pb_actuals_details(node + "001").actual_value, 20);
  // A link with children takes no posting, and an anchor with actuals holds
  // no posting nodes: the node goes on the root level, after its last link.
  ASSERT_EQ(pb_actuals_posting("ANC2", "EXP-01", "0001", "R2", "R2", 1.0, 3.0), -1) << fixture::run_log_text();
  std::snprintf(key, sizeof key, "%s001", pb_last_posted_link());
  ASSERT_TRUE(FileRead(pblink_file, 1, "D", 1, key, 0, &link, 0));
  EXPECT_EQ(std::string(link.prev, 9), "R2       ");
  EXPECT_TRUE(pb_id_blank(link.parent));
  EXPECT_DOUBLE_EQ(pb_actuals_details("R2       001").actual_value, 5);
}

TEST(PbActuals, AFailedPostingIsLoggedAndAProjectWithoutABomIsNot) {
  fixture::RunCompany company(pb_actuals_company, "pb_actuals_failed");
  EXPECT_EQ(pb_actuals_posting("NOBOM", "EXP-01", "0001", "", "", 1.0, 1.0), 0);
  EXPECT_EQ(pb_actuals_posting("PRJ", "EXP-01", "0002", "", "", 1.5, 12.25), 0);
  const std::string log = fixture::run_log_text();
  EXPECT_EQ(log.find("NOBOM"), std::string::npos) << log;
  EXPECT_NE(log.find("PBPOST0002"), std::string::npos) << log;
  EXPECT_NE(log.find("quantity               1.5000, value              12.2500"), std::string::npos) << log;
}

TEST(PbActuals, UnitDecimalsAreReadOncePerUnit) {
  fixture::RunCompany company(R"(
system RLFILESDD "rl/"
table rlun
row
  code "HOURS"
  decimals 1
)", "rl_unit_type");
  EXPECT_EQ(rl_unit_type(1, "HOURS"), 1);
  EXPECT_EQ(rl_unit_type(0, "DAYS"), 2);
  EXPECT_EQ(rl_unit_type(0, "HOURS"), 1);
}

// A unit table that cannot be read (its rows gone from under the open table)
// gives no default decimals: the run ends.
TEST(PbActuals, AnUnreadableUnitTableEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        fixture::RunCompany company("system RLFILESDD \"rl/\"\ntable rlun\n", "rl_unit_type_unreadable");
        if (rl_unit_type(1, "HOURS") != 2) std::exit(2);
        pb_rows_gone(company.file("rl/rlun.m"));
        rl_unit_type(1, "HOURS");
        std::exit(0);
      },
      testing::ExitedWithCode(1), "rlun.m cannot be read");
}

// An anchor whose project transactions cannot be read is not taken for one
// without any: nothing is posted under it, and the failure is logged.
TEST(PbActuals, AnAnchorWithUnreadableTransactionsTakesNoPostingNode) {
  fixture::RunCompany company(pb_actuals_company, "pb_actuals_unreadable_transactions");
  char key[121] = "R        ";
  ASSERT_FALSE(FileFindKey(prtrpb_file, 1, "D", 2, key));  // the table open, its rows then gone
  pb_rows_gone(company.file("pr/prtrpb.m"));
  EXPECT_EQ(pb_actuals_posting("ANC", "EXP-01", "0001", "", "R", 1.0, 10.0), 0);
  EXPECT_STREQ(SysKeyValue("PBLASTLINK", "00"), "000000041");
  const std::string log = fixture::run_log_text();
  EXPECT_NE(log.find("The project transactions of link R could not be read"), std::string::npos) << log;
}

// An expense/revenue code that cannot be read is not taken for one not on
// file: no posting node is made with a blank description, and the failure
// is logged.
TEST(PbActuals, AnUnreadableCodeMakesNoPostingNode) {
  fixture::RunCompany company(pb_actuals_company, "pb_actuals_unreadable_code");
  ASSERT_TRUE(fixture::remove_table(company.file("pr/prer.m")));
  EXPECT_EQ(pb_actuals_posting("PRJ", "EXP-01", "0001", "", "", 2.0, 50.0), 0);
  EXPECT_STREQ(SysKeyValue("PBLASTLINK", "00"), "000000041");
  char key[121] = "PRJ                 001";
  pbvers_rec version{};
  ASSERT_TRUE(FileRead(pbvers_file, 1, "D", 1, key, 0, &version, 0));
  EXPECT_TRUE(pb_id_blank(version.root_link));
  const std::string log = fixture::run_log_text();
  EXPECT_NE(log.find("Expense/revenue code EXP-01 could not be read"), std::string::npos) << log;
}

// A link the posting needs that cannot be read fails the posting, logged:
// it is never taken for one of another project, a usable anchor, or a level
// without the posting node, so nothing goes to a new posting node or root.
// The rows are damaged one after the other in one company (the run's log
// is the first company's of the process).
TEST(PbActuals, ALinkThatCannotBeReadFailsThePosting) {
  fixture::RunCompany company(pb_actuals_company, "pb_actuals_unreadable_links");
  ASSERT_EQ(pb_actuals_posting("PRJ", "EXP-01", "0001", "", "", 1.0, 5.0), -1);  // posting node 000000042
  struct Case {
    const char* table;
    const char* damaged;  // key 1 of the row
    const char* project;
    const char* link;
    const char* anchor;
    const char* told;
  };
  const Case cases[] = {
      {"pbldet", "LEAF     001", "LEAFY", "LEAF", "", "Link LEAF could not be read"},
      {"pblink", "A3       001", "ANC3", "", "A3", "Link A3 of the project's bill of materials could not be opened"},
      {"pbldet", "A3       001", "ANC3", "", "A3", "Link A3 could not be read"},
      {"pbldet", "000000042001", "PRJ", "", "", "Link 000000042 could not be read"},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(c.table) + " " + c.damaged;
    ASSERT_EQ(fixture::damage_rows(company.file(std::string("pb/") + c.table + ".m"),
                                   std::string("WHERE CAST(k1 AS TEXT) = '") + c.damaged + "'"),
              1)
        << label;
    EXPECT_EQ(pb_actuals_posting(c.project, "EXP-01", "0001", c.link, c.anchor, 2.0, 50.0), 0) << label;
    EXPECT_STREQ(SysKeyValue("PBLASTLINK", "00"), "000000042") << label;
    const std::string log = fixture::run_log_text();
    EXPECT_NE(log.find(c.told), std::string::npos) << label << "\n" << log;
  }
}

// A posting node the version cannot take as its root (its row cannot be
// changed) would hang nowhere in the tree with the actuals on it: it is not
// made, nothing is posted, and the failure is logged.
TEST(PbActuals, APostingNodeThatCannotBeTheRootIsNotMade) {
  fixture::RunCompany company(pb_actuals_company, "pb_actuals_root_refused");
  ASSERT_TRUE(fixture::refuse_changes(company.file("pb/pbvers.m"), "UPDATE"));
  EXPECT_EQ(pb_actuals_posting("PRJ", "EXP-01", "0001", "", "", 2.0, 50.0), 0);
  EXPECT_STREQ(SysKeyValue("PBLASTLINK", "00"), "000000041");
  char link_key[121] = "000000042001";
  pblink_rec link{};
  EXPECT_FALSE(FileRead(pblink_file, 1, "D", 1, link_key, 0, &link, 0));
  char detail_key[121] = "000000042001";
  pbldet_rec details{};
  EXPECT_FALSE(FileRead(pbldet_file, 1, "D", 1, detail_key, 0, &details, 0));
  const std::string log = fixture::run_log_text();
  EXPECT_NE(log.find("Link 000000042 could not be made the root of the version"), std::string::npos) << log;
}
