// Coverage groups of contracts: removing a group from a contract, deleting
// a contract with its private groups, and the group screens reached from
// the coverage-group tree of the contract header program.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/output/sysopen.h"
#include "platform/globals/globals.h"
#include "platform/core/values/dates.h"
#include "src/contracts/coverage_groups/contract_cg.h"
#include "src/contracts/coverage_groups/contract_group_remove.h"
#include "src/contracts/coverage_groups/coverage_group_entry.h"
#include "src/contracts/forms/contract_context.h"
#include "src/contracts/header/header_delete.h"
#include "src/contracts/header/header_program.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Contract C1 (GBP) of CUST01 with user CUST02, linking its private group
// G1 (charge CH1 with category PC1 and a band, activity A1, allowed PC1) and
// the shared group SH; CUST02 has a section of G1. EUROS is a shared group
// in euros.
constexpr const char* groups_company = R"(
system RBFILESDD "rb/"
system RBNOLETTER "NONE"
system RBPERCDEC "2"
system RBTIMEDEC "2"
table cenatype.m
row
  type "032"
  validation "v"
  code_format "U10"
table cenacode.m
row
  narr_key "032PC1"
  description "First category"
table slcust.m
row
  customer "CUST01"
  name "Contract Customer"
  currency "GBP"
row
  customer "CUST02"
  name "Second Customer"
  currency "GBP"
table rbconth.m
row
  contract_number "C1"
  customer "CUST01"
  currency "GBP"
  effective_from 43830
  contract_status "A"
table rbcontu.m
row
  contract_number "C1"
  customer "CUST01"
row
  contract_number "C1"
  customer "CUST02"
table rbcontc.m
row
  contract_number "C1"
  coverage_group "G1"
  coverage_contract "C1             "
row
  contract_number "C1"
  coverage_group "SH"
table rbconts.m
row
  contract_number "C1"
  customer "CUST02"
  coverage_group "G1"
table rbcovgp.m
row
  coverage_contract "C1"
  coverage_group "G1"
  description "Private group"
  currency "GBP"
row
  coverage_group "SH"
  description "Shared group"
  currency "GBP"
row
  coverage_group "EUROS"
  description "Shared in euros"
  currency "EUR"
table rbcharg.m
row
  coverage_contract "C1"
  coverage_group "G1"
  charge_number "CH1"
  debit_or_credit "D"
  charge_period 1
  charge_period_unit "003"
  def_price_category "PC1"
row
  coverage_group "SH"
  charge_number "SC1"
  debit_or_credit "D"
  charge_period 1
  charge_period_unit "003"
  def_price_category "PC1"
table rbprcat.m
row
  coverage_contract "C1"
  coverage_group "G1"
  charge_number "CH1"
  price_category "PC1"
  effective_from "045000"
row
  coverage_group "SH"
  charge_number "SC1"
  price_category "PC1"
  effective_from "045000"
table rbprban.m
row
  coverage_contract "C1"
  coverage_group "G1"
  charge_number "CH1"
  price_category "PC1"
  effective_from "045000"
  price_band "  1"
  price 10
  price_per 1
table rbact.m
row
  coverage_contract "C1"
  coverage_group "G1"
  activity_number "A1"
table rballpc.m
row
  coverage_contract "C1"
  coverage_group "G1"
  price_category "PC1"
table rbutype.m
)";

// The keys (their first length bytes) of a table's rows in key order.
std::vector<std::string> coverage_groups_keys_of(int file, int length) {
  std::vector<std::string> keys;
  char row[400];
  char key[121] = "";
  for (const char* mode = "F"; FileRead(file, 1, mode, 1, key, 0, row, 0); mode = "N")
    keys.emplace_back(row, static_cast<std::size_t>(length));
  return keys;
}

int rows_of(int file, const std::string& prefix) {
  int count = 0;
  for (const std::string& key : coverage_groups_keys_of(file, static_cast<int>(prefix.size())))
    if (key == prefix) ++count;
  return count;
}

std::string system_log() {
  std::stringstream text;
  text << std::ifstream(system_log_path()).rdbuf();
  return text.str();
}

contract_maint_ctx contract_context(const char* group) {
  contract_maint_ctx context;
  ContractContextClear(&context);
  std::snprintf(context.contract, sizeof context.contract, "%s", "C1");
  std::snprintf(context.coverage_group, sizeof context.coverage_group, "%s", group);
  FileGetRow(rbconth_file, 1, "C1", &context.header, nullptr, 0, 0);
  return context;
}

const std::string private_g1 = "C1" + std::string(13, ' ') + "G1" + std::string(8, ' ');

void run_contract_entry() {
  ScopedApp app("rb", "contract_entry");
  contract_maint_ctx context;
  ContractContextClear(&context);
  std::snprintf(context.contract, sizeof context.contract, "%s", "C1");
  RBContractMaintLock('I', &context, -1);
  contract_header_entry(&context, "");
  RBContractMaintLock('U', &context, -1);
}

}  // namespace

TEST(CoverageGroups, RemovalFromAContractIsRefusedWhileTheGroupIsInUse) {
  struct Case {
    const char* name;
    const char* rows;
    const char* message;
  };
  const Case cases[] = {
      {"covered equipment",
       "table rbcoveq.m\nrow\n  contract_number \"C1\"\n  customer \"CUST02\"\n  coverage_group \"G1\"\n"
       "  system_number \"S1\"\ntable rbacchg.m\n",
       "the contract covers equipment"},
      {"actual charges",
       "table rbcoveq.m\ntable rbacchg.m\nrow\n  contract_number \"C1\"\n  customer \"CUST01\"\n"
       "  coverage_group \"G1\"\n  charge_number \"CH1\"\n  actual_number \"    1\"\n",
       "actual charges exist"},
  };
  for (const Case& test : cases) {
    fixture::RunCompany company(std::string(groups_company) + ledger_currency.data() + test.rows,
                                "coverage_group_keep");
    company.script("<ENTER>\n");
    ScopedApp app("rb", "coverage_group_entry");
    contract_maint_ctx context = contract_context("G1");
    EXPECT_EQ(contract_group_remove(&context), 0) << test.name;
    EXPECT_NE(company.capture().find(test.message), std::string::npos) << test.name << company.capture();
    EXPECT_EQ(rows_of(rbcontc_file, private_g1), 1) << test.name;
    EXPECT_EQ(rows_of(rbcovgp_file, private_g1), 1) << test.name;
  }
}

TEST(CoverageGroups, RemovingAPrivateGroupTakesItsSectionsAndRowsWithIt) {
  fixture::RunCompany company(std::string(groups_company) + ledger_currency.data() +
                                  "table rbcoveq.m\ntable rbacchg.m\n",
                              "coverage_group_remove");
  ScopedApp app("rb", "coverage_group_entry");
  contract_maint_ctx context = contract_context("G1");
  ASSERT_EQ(contract_group_remove(&context), 1) << company.capture();
  EXPECT_EQ(rows_of(rbcontc_file, private_g1), 0);
  EXPECT_EQ(coverage_groups_keys_of(rbconts_file, 33).size(), 0u);
  for (int file : {rbcovgp_file, rbcharg_file, rbprcat_file, rbprban_file, rbact_file, rballpc_file})
    EXPECT_EQ(rows_of(file, private_g1), 0) << file;
  // The shared group and its link stay.
  EXPECT_EQ(coverage_groups_keys_of(rbcontc_file, 25).size(), 1u);
  EXPECT_EQ(rows_of(rbcharg_file, std::string(15, ' ') + "SH        "), 1);
  EXPECT_NE(system_log().find("Coverage group removed"), std::string::npos) << system_log();
}

TEST(CoverageGroups, DeletingAContractDeletesItsPrivateGroupsOnly) {
  fixture::RunCompany company(std::string(groups_company) + ledger_currency.data() +
                                  "table rbcoveq.m\ntable rbacchg.m\n",
                              "coverage_contract_delete");
  company.script("<F9>\n");
  ScopedApp app("rb", "contract_entry");
  contract_maint_ctx context = contract_context("");
  rbconth_rec locked{};
  char key[121] = "C1             ";
  ASSERT_TRUE(FileRead(rbconth_file, 2, "D", 1, key, 1, &locked, 0));
  ASSERT_EQ(contract_delete_confirm(&context), 1) << company.capture();
  EXPECT_TRUE(coverage_groups_keys_of(rbcontc_file, 25).empty());
  for (int file : {rbcovgp_file, rbcharg_file, rbprcat_file, rbprban_file, rbact_file, rballpc_file})
    EXPECT_EQ(rows_of(file, private_g1), 0) << file;
  EXPECT_EQ(rows_of(rbcovgp_file, std::string(15, ' ') + "SH        "), 1);
}

TEST(CoverageGroups, TreeRefusesToDeleteAChargeOfASharedGroup) {
  fixture::RunCompany company(std::string(groups_company) + ledger_currency.data() +
                                  "table rbcoveq.m\ntable rbacchg.m\n",
                              "coverage_tree_shared_charge");
  // The tree's cells: G1, CH1, PC1; SH, SC1, PC1. F5 on SC1.
  company.script("<DOWN><DOWN><DOWN><DOWN><F5>\n<ENTER>\n<F1>\n");
  run_contract_entry();
  EXPECT_NE(company.capture().find("shared coverage group cannot be deleted"), std::string::npos)
      << company.capture();
  EXPECT_EQ(rows_of(rbcharg_file, std::string(15, ' ') + "SH        "), 1);
}

TEST(CoverageGroups, TreeCreatesTheContractsOwnGroupWhenTheSharedOneIsInAnotherCurrency) {
  fixture::RunCompany company(std::string(groups_company) + ledger_currency.data() +
                                  "table rbcoveq.m\ntable rbacchg.m\n",
                              "coverage_tree_own_group");
  // F4 on G1 adds a group: EUROS is shared in euros, so the contract's own
  // EUROS is offered (F9, F9) and entered; its first charge CH1 with its
  // default category and one band follow before the lists are left.
  company.script(
      "<F4>\nEUROS<F9>\n<ENTER>\n<F9>\n<F9>\n"
      "01/01/25\nShort\nOwn euros group<F9>\n"
      "CH1<F9>\n01/01/25\n1\nMonths\n<ENTER>\n<ENTER>\nPC1<F9>\n<F8>\n0\n10<F9>\n<F1>\n"
      "<F1>\n<F1>\n<F1>\n");
  run_contract_entry();
  const std::string own = "C1" + std::string(13, ' ') + "EUROS     ";
  ASSERT_EQ(rows_of(rbcovgp_file, own), 1) << company.capture();
  rbcovgp_rec group{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", own.c_str());
  ASSERT_TRUE(FileRead(rbcovgp_file, 1, "D", 1, key, 0, &group, 0));
  EXPECT_STREQ(group.currency, "GBP");  // taken from the contract, not asked
  EXPECT_STREQ(group.description, "Own euros group");
  rbcontc_rec link{};
  std::snprintf(key, sizeof key, "%s", ("C1" + std::string(13, ' ') + "EUROS     ").c_str());
  ASSERT_TRUE(FileRead(rbcontc_file, 1, "D", 1, key, 0, &link, 0));
  EXPECT_EQ(std::string(link.coverage_contract), "C1" + std::string(13, ' '));
  EXPECT_EQ(rows_of(rbcharg_file, own), 1);
  EXPECT_EQ(rows_of(rbprban_file, own), 1);
  EXPECT_NE(company.capture().find("differs from the contract's currency"), std::string::npos);
}

TEST(CoverageGroups, GroupScreenRefusalsAndReadOnlyGroups) {
  fixture::RunCompany company(std::string(groups_company) + ledger_currency.data() +
                                  "table rbcoveq.m\ntable rbacchg.m\n",
                              "coverage_group_screen");
  ScopedApp app("rb", "coverage_group_entry");
  const auto run = [&](const char* contract, const char* owner, const char* group, const std::string& keys) {
    company.script(keys);
    contract_maint_ctx context = contract_context(group);
    std::snprintf(context.contract, sizeof context.contract, "%s", contract);
    std::snprintf(context.coverage_contract, sizeof context.coverage_contract, "%s", owner);
    const std::size_t shown = company.capture().size();
    coverage_group_entry("", &context);
    return std::make_pair(context, company.capture().substr(shown));
  };
  {
    // A private group outside its contract: shown, no look-up or deletion.
    const auto [context, screens] = run("", "C1", "G1", "<F1>\n");
    EXPECT_EQ(screens.find("F2 Look-up"), std::string::npos) << screens;
    EXPECT_EQ(screens.find("F5 Delete"), std::string::npos) << screens;
    EXPECT_NE(screens.find("Private group"), std::string::npos) << screens;
  }
  {
    // A shared group that a contract links cannot be deleted.
    const auto [context, screens] = run("", "", "SH", "<F5>\n<F9>\n<ENTER>\n<F1>\n");
    EXPECT_NE(screens.find("contract C1 uses the coverage group"), std::string::npos) << screens;
    EXPECT_EQ(rows_of(rbcovgp_file, std::string(15, ' ') + "SH        "), 1);
  }
  {
    // A new group answered P keeps no availability dates.
    const auto [context, screens] =
        run("C1", "", "NEW", "01/01/25\nP\nShort\nDesc\n<ENTER>\n01/01/25\n<F9>\n<ENTER>\n<F1>\n");
    EXPECT_NE(screens.find("A private group has no availability dates"), std::string::npos) << screens;
    EXPECT_EQ(rows_of(rbcovgp_file, "C1" + std::string(13, ' ') + "NEW       "), 0);
  }
  {
    // A new private group whose code the contract already has: another code
    // is asked, and F1 there abandons with the group lock lost.
    const auto [context, screens] = run("C1", "", "G1", "01/01/25\nP\n<F9>\n<F1>\n");
    EXPECT_NE(screens.find("Coverage group"), std::string::npos) << screens;
    EXPECT_EQ(context.lost, 1);
    EXPECT_EQ(context.lock_failure, -2);
    EXPECT_EQ(rows_of(rbcovgp_file, private_g1), 1);
  }
}

// A group table, or a contract's link table, that fails on the read is not
// taken for a new group or a new link: that is said and the screen is left.
TEST(CoverageGroups, AnUnreadableGroupOrLinkTableIsNoNewOne) {
  for (const char* table : {"rb/rbcovgp.m", "rb/rbcontc.m"}) {
    SCOPED_TRACE(table);
    fixture::RunCompany company(std::string(groups_company) + ledger_currency.data() +
                                    "table rbcoveq.m\ntable rbacchg.m\n",
                                "coverage_group_unreadable");
    EXPECT_TRUE(fixture::damage_table(company.file(table)));
    ScopedApp app("rb", "coverage_group_entry");
    company.script("<ENTER>\n");
    contract_maint_ctx context = contract_context("G1");
    std::snprintf(context.contract, sizeof context.contract, "C1");
    std::snprintf(context.coverage_contract, sizeof context.coverage_contract, "C1");
    coverage_group_entry("", &context);
    EXPECT_NE(company.capture().find("Coverage group G1 could not be read"), std::string::npos) << company.capture();
  }
  // The contract's maintenance of a shared group's link alike.
  fixture::RunCompany company(std::string(groups_company) + ledger_currency.data() +
                                  "table rbcoveq.m\ntable rbacchg.m\n",
                              "coverage_link_unreadable");
  ASSERT_TRUE(fixture::damage_table(company.file("rb/rbcontc.m")));
  ScopedApp app("rb", "coverage_group_entry");
  company.script("<ENTER>\n");
  contract_maint_ctx context = contract_context("SH");
  contract_cg_maintain("", &context);
  EXPECT_NE(company.capture().find("Coverage group SH could not be read"), std::string::npos) << company.capture();
  // A stored link whose shared group fails on the read: the link screen
  // does not open on the group last read.
  fixture::RunCompany linked(std::string(groups_company) + ledger_currency.data() +
                                 "table rbcoveq.m\ntable rbacchg.m\n",
                             "coverage_linked_group_unreadable");
  ASSERT_GT(fixture::damage_rows(linked.file("rb/rbcovgp.m")), 0);
  linked.script("<ENTER>\n<F1>\n<F1>\n");
  ScopedApp linked_app("rb", "coverage_group_entry");
  contract_maint_ctx linked_context = contract_context("SH");
  contract_cg_maintain("", &linked_context);
  EXPECT_NE(linked.capture().find("Coverage group SH could not be read"), std::string::npos) << linked.capture();
  EXPECT_EQ(linked.capture().find("wait 2"), std::string::npos) << linked.capture();
}

// The tree's deletion shows the link and its group before asking: a group
// that fails on the read is not offered for deleting with blank texts.
TEST(CoverageGroups, ALinkWhoseGroupCannotBeReadIsNotOfferedForDeleting) {
  fixture::RunCompany company(std::string(groups_company) + ledger_currency.data() +
                                  "table rbcoveq.m\ntable rbacchg.m\n",
                              "coverage_link_delete_unreadable");
  ASSERT_GT(fixture::damage_rows(company.file("rb/rbcovgp.m")), 0);
  company.script("<ENTER>\n<F9>\n");
  ScopedApp app("rb", "coverage_group_entry");
  contract_maint_ctx context = contract_context("SH");
  EXPECT_EQ(contract_cg_delete_confirm("delete_cont_cg", &context), 0) << company.capture();
  EXPECT_NE(company.capture().find("Coverage group SH could not be read"), std::string::npos) << company.capture();
  EXPECT_EQ(rows_of(rbcontc_file, "C1" + std::string(13, ' ') + "SH        "), 1);
}

TEST(CoverageGroups, TreeMaintainsAChargeAndAPriceCategoryOfThePrivateGroup) {
  fixture::RunCompany company(std::string(groups_company) + ledger_currency.data() +
                                  "table rbcoveq.m\ntable rbacchg.m\n",
                              "coverage_tree_maintain");
  // F9 on CH1: its description changed on the short charge form.
  company.script("<DOWN><F9>\n"
                 "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\nChanged<F9>\n<F1>\n");
  run_contract_entry();
  rbcharg_rec charge{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", (private_g1 + "CH1       ").c_str());
  ASSERT_TRUE(FileRead(rbcharg_file, 1, "D", 1, key, 0, &charge, 0));
  EXPECT_STREQ(charge.description, "Changed") << company.capture();
  // F9 on PC1: the price of its band changed.
  company.script("<DOWN><DOWN><F9>\n<F8>\n<ENTER>\n12<F9>\n<F1>\n");
  run_contract_entry();
  rbprban_rec band{};
  std::snprintf(key, sizeof key, "%s", (private_g1 + "CH1       PC1       045000  1").c_str());
  ASSERT_TRUE(FileRead(rbprban_file, 1, "D", 1, key, 0, &band, 0));
  EXPECT_EQ(double{band.price}, 12) << company.capture();
}

// A coverage-group table that cannot be read does not make the contract's
// own group a shared, read-only one: the run stops on the charge's row.
TEST(CoverageGroups, TreeStopsWhenTheGroupOfARowCannotBeRead) {
  // The table is set up again in the child: a forked one would share its handle.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  fixture::RunCompany company(std::string(groups_company) + ledger_currency.data() +
                                  "table rbcoveq.m\ntable rbacchg.m\n",
                              "coverage_tree_group_damaged");
  // The table opens, then its rows go from under it.
  rbcovgp_rec group{};
  ASSERT_EQ(FileGetRow(rbcovgp_file, 1, private_g1.c_str(), &group, nullptr, 0, 0), 1);
  EXPECT_TRUE(fixture::damage_table(company.file("rb/rbcovgp.m")));
  // F9 on CH1, then leave whatever comes up.
  company.script("<DOWN><F9>\n<F1>\n<F1>\n<F1>\n<F1>\n<F1>\n<F1>\n");
  EXPECT_EXIT(run_contract_entry(), ::testing::ExitedWithCode(1), "rbcovgp.m");
  GTEST_FLAG_SET(death_test_style, style);
}

TEST(CoverageGroups, OutsideAContractANewGroupCopiesAnotherAndAnUnusedGroupIsDeleted) {
  fixture::RunCompany company(std::string(groups_company) + ledger_currency.data() +
                                  "table rbcoveq.m\ntable rbacchg.m\n",
                              "coverage_group_copy_delete");
  ScopedApp app("rb", "coverage_group_entry");
  // F8 on the new shared group COPY: SH is copied into it with its charge
  // and price category.
  company.script("<F8>\nSH\n<F9>\n<F9>\n<F1>\n");
  contract_maint_ctx context;
  ContractContextClear(&context);
  std::snprintf(context.coverage_group, sizeof context.coverage_group, "%s", "COPY");
  coverage_group_entry("", &context);
  const std::string copy = std::string(15, ' ') + "COPY      ";
  EXPECT_EQ(rows_of(rbcovgp_file, copy), 1) << company.capture();
  EXPECT_EQ(rows_of(rbcharg_file, copy), 1);
  EXPECT_EQ(rows_of(rbprcat_file, copy), 1);
  // EUROS is linked by no contract: F5 deletes it and logs the deletion.
  company.script("<F5>\n<F9>\n");
  ContractContextClear(&context);
  std::snprintf(context.coverage_group, sizeof context.coverage_group, "%s", "EUROS");
  coverage_group_entry("", &context);
  EXPECT_EQ(rows_of(rbcovgp_file, std::string(15, ' ') + "EUROS     "), 0) << company.capture();
  EXPECT_NE(system_log().find("Coverage group deleted"), std::string::npos) << system_log();
}

TEST(CoverageGroups, ACopyIntoANewPrivateGroupLeftWithF1IsLinkedToTheContract) {
  fixture::RunCompany company(std::string(groups_company) + ledger_currency.data() +
                                  "table rbcoveq.m\ntable rbacchg.m\n",
                              "coverage_group_copy_private");
  ScopedApp app("rb", "coverage_group_entry");
  // F8 before the private/shared field of the new group NEW is answered:
  // the copy screen makes it private (P) from SH, and F1 leaves the screen.
  company.script("<F8>\nP\nSH\n<F9>\n<F9>\n<F1>\n");
  contract_maint_ctx context = contract_context("NEW");
  RBContractMaintLock('I', &context, -1);
  coverage_group_entry("", &context);
  RBContractMaintLock('U', &context, -1);
  const std::string group = "C1" + std::string(13, ' ') + "NEW       ";
  EXPECT_EQ(rows_of(rbcovgp_file, group), 1) << company.capture();
  EXPECT_EQ(rows_of(rbcharg_file, group), 1);
  rbcontc_rec link{};
  ASSERT_TRUE(FileGetRow(rbcontc_file, 1, group.c_str(), &link, nullptr, 0, 0)) << company.capture();
  EXPECT_EQ(std::string(link.coverage_contract, 15), "C1" + std::string(13, ' '));
}

TEST(CoverageGroups, TheLinkOfASharedGroupKeepsItsStartOnceCharged) {
  struct Case {
    const char* name;
    const char* actuals;
    const char* keys;
    const char* effective_from;  // of the link afterwards
  };
  const Case cases[] = {
      {"not charged", "", "01/01/25\n01/02/25<F9>\n<F1>\n", "01/01/25"},
      {"charged",
       "row\n  contract_number \"C1\"\n  customer \"CUST01\"\n  coverage_group \"SH\"\n"
       "  charge_number \"SC1\"\n  actual_number \"    1\"\n",
       "01/02/25<F9>\n<F1>\n", ""},
  };
  for (const Case& test : cases) {
    fixture::RunCompany company(std::string(groups_company) + ledger_currency.data() +
                                    "table rbcoveq.m\ntable rbacchg.m\n" + test.actuals,
                                "coverage_link_dates");
    company.script(test.keys);
    ScopedApp app("rb", "coverage_group_entry");
    contract_maint_ctx context = contract_context("SH");
    contract_cg_maintain("", &context);
    rbcontc_rec link{};
    char key[121];
    std::snprintf(key, sizeof key, "%s", ("C1" + std::string(13, ' ') + "SH        ").c_str());
    ASSERT_TRUE(FileRead(rbcontc_file, 1, "D", 1, key, 0, &link, 0)) << test.name;
    char from[9] = "", to[9] = "";
    if (link.effective_from > 0) datconv(from, link.effective_from);
    if (link.effective_to > 0) datconv(to, link.effective_to);
    EXPECT_STREQ(from, test.effective_from) << test.name << company.capture();
    EXPECT_STREQ(to, "01/02/25") << test.name;
  }
}

TEST(CoverageGroups, ListsOfASharedGroupAddActivitiesAndAllowedCategories) {
  fixture::RunCompany company(std::string(groups_company) + ledger_currency.data() +
                                  "table rbcoveq.m\ntable rbacchg.m\n",
                              "coverage_group_lists");
  ScopedApp app("rb", "coverage_group_entry");
  // SH saved, F2 on its charges: no activities yet, so ACT1 is asked and
  // kept; then F11: no allowed categories yet, so PC1 is asked and kept.
  company.script("<F9>\n<F2>\nACT1<F9>\n<F9>\n<F1>\n<F11>\nPC1<F9>\n<F9>\n<F1>\n<F1>\n");
  contract_maint_ctx context;
  ContractContextClear(&context);
  std::snprintf(context.coverage_group, sizeof context.coverage_group, "%s", "SH");
  coverage_group_entry("", &context);
  const std::string shared = std::string(15, ' ') + "SH        ";
  EXPECT_EQ(rows_of(rbact_file, shared), 1) << company.capture();
  EXPECT_EQ(rows_of(rballpc_file, shared), 1) << company.capture();
}

// A shared group made inside a contract is maintained outside it: its lists
// there take charges, but neither activities nor allowed categories are
// added from the contract (an empty list goes back to the charges).
TEST(CoverageGroups, ASharedGroupMadeInsideAContractAddsNoActivitiesThere) {
  fixture::RunCompany company(std::string(groups_company) + ledger_currency.data() +
                                  "table rbcoveq.m\ntable rbacchg.m\n",
                              "coverage_group_shared_inside");
  ScopedApp app("rb", "coverage_group_entry");
  // NEW copied as a shared group (S) from SH and saved; on its charges F2
  // and F11 find nothing to show and nothing that may be added.
  company.script("<F8>\nS\nSH\n<F9>\n<F9>\n<F9>\n<F2>\n<F11>\n<F1>\n<F1>\n<F1>\n<F1>\n");
  contract_maint_ctx context = contract_context("NEW");
  RBContractMaintLock('I', &context, -1);
  coverage_group_entry("", &context);
  RBContractMaintLock('U', &context, -1);
  const std::string shared = std::string(15, ' ') + "NEW       ";
  ASSERT_EQ(rows_of(rbcharg_file, shared), 1) << company.capture();
  const std::string capture = company.capture();
  EXPECT_EQ(capture.find("Activity"), std::string::npos) << capture;
}

TEST(CoverageGroups, ByHandCategoriesAreNotOfferedUnderTheSystemKeyAndAnActivityIsDeleted) {
  fixture::RunCompany company(std::string(groups_company) + ledger_currency.data() +
                                  "table rbcoveq.m\ntable rbacchg.m\nsystem RBADDALLPC \"YES\"\n",
                              "coverage_group_lists_key");
  ScopedApp app("rb", "coverage_group_entry");
  // G1 of C1 saved, F2 to its activity A1 and F5 deletes it; then F11: PC1
  // is listed, and nothing more may be added by hand.
  company.script("<F9>\n<F2>\n<F5>\n<F9>\n<F11>\n<F4>\n<F1>\n<F1>\n");
  contract_maint_ctx context = contract_context("G1");
  std::snprintf(context.coverage_contract, sizeof context.coverage_contract, "%s", "C1");
  coverage_group_entry("", &context);
  EXPECT_EQ(rows_of(rbact_file, private_g1), 0) << company.capture();
  EXPECT_EQ(rows_of(rballpc_file, private_g1), 1) << company.capture();
  const std::string capture = company.capture();
  const std::string last_wait = capture.substr(capture.rfind("--- wait"));
  EXPECT_NE(last_wait.find("F8 Charges"), std::string::npos) << capture;
  EXPECT_EQ(last_wait.find("F4 Add"), std::string::npos) << capture;
}

// The group and the contract's link to it are saved together: while
// another user holds the link, a changed start is written to neither.
TEST(CoverageGroups, ASaveMeetingAHeldLinkWritesNeitherGroupNorLink) {
  fixture::RunCompany company(std::string(groups_company) + ledger_currency.data() +
                                  "table rbcoveq.m\ntable rbacchg.m\n",
                              "coverage_group_held_link");
  ScopedApp app("rb", "coverage_group_entry");
  company.script("01/01/24<F9>\n<ENTER>\n<F1>\n<F1>\n");
  contract_maint_ctx context = contract_context("G1");
  std::snprintf(context.coverage_contract, sizeof context.coverage_contract, "%s", "C1");
  fixture::while_row_held_elsewhere(company.file("rb/rbcontc.m"), private_g1,
                                    [&] { coverage_group_entry("", &context); });
  EXPECT_NE(company.capture().find("The contract's coverage group G1 could not be written"), std::string::npos)
      << company.capture();
  char key[121];
  std::snprintf(key, sizeof key, "%s", private_g1.c_str());
  rbcovgp_rec group{};
  ASSERT_TRUE(FileRead(rbcovgp_file, 1, "D", 1, key, 0, &group, 0));
  EXPECT_EQ(int{group.effective_from}, 0);
  rbcontc_rec link{};
  ASSERT_TRUE(FileRead(rbcontc_file, 1, "D", 1, key, 0, &link, 0));
  EXPECT_EQ(int{link.effective_from}, 0);
}

// A charge another user holds is not written over: the change is refused
// with a message and the stored charge stays as it was.
TEST(CoverageGroups, AChargeHeldElsewhereIsNotWritten) {
  fixture::RunCompany company(std::string(groups_company) + ledger_currency.data() +
                                  "table rbcoveq.m\ntable rbacchg.m\n",
                              "coverage_tree_charge_held");
  company.script("<DOWN><F9>\n"
                 "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\nChanged<F9>\n<ENTER>\n<F1>\n<F1>\n");
  fixture::while_row_held_elsewhere(company.file("rb/rbcharg.m"), private_g1 + "CH1       ",
                                    [] { run_contract_entry(); });
  EXPECT_NE(company.capture().find("could not be written"), std::string::npos) << company.capture();
  rbcharg_rec charge{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", (private_g1 + "CH1       ").c_str());
  ASSERT_TRUE(FileRead(rbcharg_file, 1, "D", 1, key, 0, &charge, 0));
  EXPECT_STREQ(charge.description, "");
}

// A price band another user holds keeps the whole price category as it was.
TEST(CoverageGroups, APriceBandHeldElsewhereKeepsTheCategory) {
  fixture::RunCompany company(std::string(groups_company) + ledger_currency.data() +
                                  "table rbcoveq.m\ntable rbacchg.m\n",
                              "coverage_tree_band_held");
  company.script("<DOWN><DOWN><F9>\n<F8>\n<ENTER>\n12<F9>\n<ENTER>\n<F1>\n<F1>\n");
  const std::string band_key = private_g1 + "CH1       PC1       045000  1";
  fixture::while_row_held_elsewhere(company.file("rb/rbprban.m"), band_key, [] { run_contract_entry(); });
  EXPECT_NE(company.capture().find("Price category PC1 could not be written"), std::string::npos)
      << company.capture();
  rbprban_rec band{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", band_key.c_str());
  ASSERT_TRUE(FileRead(rbprban_file, 1, "D", 1, key, 0, &band, 0));
  EXPECT_EQ(double{band.price}, 10);
}

// A contract that had no coverage group stays on its tree once its first
// group is made, however the group's own screen was left.
TEST(CoverageGroups, TheFirstGroupOfAContractLeavesItOnItsTree) {
  fixture::RunCompany company(std::string(groups_company) + ledger_currency.data() +
                                  "table rbcoveq.m\ntable rbacchg.m\n",
                              "coverage_first_group");
  for (const char* group : {"G1", "SH"}) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", ContractCoverageKey("C1", group));
    rbcontc_rec link{};
    ASSERT_TRUE(FileRead(rbcontc_file, 2, "D", 1, key, 1, &link, 0) && FileDelete(rbcontc_file, 2)) << group;
  }
  // The header accepted as it stands; NEW, which no group has, is made the
  // contract's own copy of SH and its screen left with F1; then the tree.
  company.script("<F9>\n<F9>\nNEW<F9>\n<F8>\nP\nSH\n<F9>\n<F9>\n<F1>\n<F1>\n");
  run_contract_entry();
  const std::string capture = company.capture();
  EXPECT_EQ(rows_of(rbcontc_file, "C1" + std::string(13, ' ') + "NEW       "), 1) << capture;
  const std::string last_wait = capture.substr(capture.rfind("--- wait"));
  EXPECT_NE(last_wait.find("MENU"), std::string::npos) << capture;
  EXPECT_NE(last_wait.find(">NEW"), std::string::npos) << capture;
}
