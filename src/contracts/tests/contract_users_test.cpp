// Authorised users deleted from the sections tree of the contract header
// program, with their sections, and the refusals of the deletion.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/sysopen.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/vscreen.h"
#include "src/contracts/forms/contract_context.h"
#include "src/contracts/forms/edited_rows.h"
#include "src/contracts/header/header_program.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/payments/payment_details.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/sections/section_entry.h"
#include "src/contracts/tree/sections_display.h"
#include "src/contracts/users/user_entry.h"
#include "src/contracts/users/user_checks.h"
#include "src/cheques/terms/terms_owner.h"
#include "src/cheques/tests/payment_type_rows.h"
#include "src/contracts/tests/contract_fixture.h"
#include "src/datafile/access/row_access.h"
#include "tools/other_process.h"
#include "tools/payment_terms_fixture.h"
#include "tools/run_company.h"

using namespace contract_fixture;

TEST(ContractUsers, DeletingAUserFromTheSectionsTreeRemovesItsSections) {
  fixture::RunCompany company(std::string(users_company) + "table rbcoveq.m\n", "contract_users_delete");
  // Sections tree (F2); the cells: CUST01, G1, system; G2, system; CUST02 ...
  company.script("<F2>\n<DOWN><DOWN><DOWN><DOWN><DOWN><F5>\n<F9>\n<F1>\n<F1>\n");
  run_contract_entry("C1");
  const std::string prefix = "C1" + std::string(13, ' ') + "CUST02";
  for (const std::string& key : keys_of<rbconts_rec>(rbconts_file, 33))
    EXPECT_NE(key.compare(0, prefix.size(), prefix), 0) << key;
  const auto users = keys_of<rbcontu_rec>(rbcontu_file, 23);
  ASSERT_EQ(users.size(), 1u) << company.capture();
  EXPECT_EQ(users[0], "C1" + std::string(13, ' ') + "CUST01  ");
  const std::string log = system_log();
  EXPECT_NE(log.find("User deleted"), std::string::npos) << log;
  EXPECT_NE(log.find("C1"), std::string::npos) << log;
  EXPECT_NE(log.find("CUST02"), std::string::npos) << log;
}

TEST(ContractUsers, TheDeletionFormShowsTheUsersBillTo) {
  std::string rows = users_company;
  const std::string user = "  contract_number \"C1\"\n  customer \"CUST02\"\n";
  rows.replace(rows.find(user), user.size(), user + "  bill_to \"CUST03\"\n");
  fixture::RunCompany company(rows + "table rbcoveq.m\n", "contract_users_delete_form");
  // To CUST02 in the sections tree, F5, and no to the confirmation.
  company.script("<F2>\n<DOWN><DOWN><DOWN><DOWN><DOWN><F5>\n<F1>\n<F1>\n<F1>\n");
  run_contract_entry("C1");
  EXPECT_NE(company.capture().find("Third Customer"), std::string::npos) << company.capture();
  EXPECT_EQ(keys_of<rbcontu_rec>(rbcontu_file, 23).size(), 2u);
}

TEST(ContractUsers, CustomerDetailsOfAUserAndOfASectionHaveTheirOwnWindows) {
  struct Case {
    const char* screen;
    const char* keys;  // to CUST02's user or G1 section, F8 there, F9 to confirm
    const char* caption;
  };
  const Case cases[] = {
      {"user", "<F2>\n<DOWN><DOWN><DOWN><DOWN><DOWN><F9>\n<F8>\n<F9>\n<F1>\n<F1>\n<F1>\n", "User bill to"},
      {"section", "<F2>\n<DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><F8>\n<F8>\n<F9>\n<F1>\n<F1>\n<F1>\n",
       "Section bill to"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    fixture::RunCompany company(std::string(users_company) + "table rbcoveq.m\n",
                                std::string("contract_users_details_") + c.screen);
    company.script(c.keys);
    run_contract_entry("C1");
    EXPECT_NE(company.capture().find(c.caption), std::string::npos) << company.capture();
    EXPECT_NE(company.capture().find("Second Customer"), std::string::npos);
  }
}

TEST(ContractUsers, DeletingTheContractDeletesEveryUserWithItsSections) {
  fixture::RunCompany company(std::string(users_company) + "table rbcoveq.m\n", "contract_users_contract_delete");
  // From the tree to header entry (F8), delete (F5), confirm.
  company.script("<F8>\n<F5>\n<F9>\n");
  run_contract_entry("C1");
  EXPECT_TRUE(keys_of<rbconth_rec>(rbconth_file, 15).empty()) << company.capture();
  EXPECT_TRUE(keys_of<rbcontu_rec>(rbcontu_file, 23).empty());
  EXPECT_TRUE(keys_of<rbconts_rec>(rbconts_file, 33).empty());
  EXPECT_TRUE(keys_of<rbcontc_rec>(rbcontc_file, 25).empty());
}

TEST(ContractUsers, AUserWithCoveredEquipmentIsKept) {
  std::string rows = users_company;
  rows += "table rbcoveq.m\nrow\n  contract_number \"C1\"\n  customer \"CUST02\"\n";
  rows += "  coverage_group \"G1\"\n  system_number \"S1\"\n";
  fixture::RunCompany company(rows,
                              "contract_users_keep");
  company.script("<F2>\n<DOWN><DOWN><DOWN><DOWN><DOWN><F5>\n<F9>\n<ENTER>\n<F1>\n<F1>\n");
  run_contract_entry("C1");
  EXPECT_EQ(keys_of<rbcontu_rec>(rbcontu_file, 23).size(), 2u);
  EXPECT_EQ(keys_of<rbconts_rec>(rbconts_file, 33).size(), 2u);
  EXPECT_NE(company.capture().find("the contract covers equipment"), std::string::npos) << company.capture();
}

TEST(ContractUsers, SectionsTreeListsEveryGroupOrOnlyTheSections) {
  fixture::RunCompany company(std::string(users_company) + "table rbcoveq.m\n", "contract_users_sections");
  contract_maint_ctx context;
  ContractContextClear(&context);
  std::snprintf(context.contract, sizeof context.contract, "%s", "C1");
  // Maintenance: every contract coverage group under each user, y or n.
  const ExplosionRows all = SectionRows(context, 3);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].cells[0], "CUST01  ");
  EXPECT_EQ(all[1].cells[1], "G2        ");
  EXPECT_FALSE(all[1].present[0]);
  EXPECT_TRUE(all[1].present[2]);  // a system can be chosen for the section
  const auto live = [](const ExplosionRow& row) {
    for (const auto& field : row.fields)
      if (field.first == "live_section") return field.second;
    return std::string();
  };
  EXPECT_EQ(live(all[0]), "n");
  EXPECT_EQ(live(all[2]), "y");
  // Enquiry: a user's groups are its sections only.
  context.enquiry = 1;
  const ExplosionRows sections = SectionRows(context, 3);
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[0].cells[1], "");  // CUST01 has no section: one row
  EXPECT_EQ(sections[2].cells[1], "G2        ");
}

TEST(ContractUsers, SectionDeletionIsRefusedWithUsageHistoryElseLogged) {
  {
    std::string rows = users_company;
    rows += "table rbcoveq.m\ntable rbuhist.m\nrow\n  contract_number \"C1\"\n  customer \"CUST02\"\n";
    rows += "  coverage_group \"G1\"\n  system_number \"S1\"\n";
    fixture::RunCompany company(rows, "contract_sections_keep");
    // CUST02's section of G1 is the seventh cell.
    company.script("<F2>\n<DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><F5>\n<F9>\n<ENTER>\n<F1>\n<F1>\n");
    run_contract_entry("C1");
    EXPECT_EQ(keys_of<rbconts_rec>(rbconts_file, 33).size(), 2u);
    EXPECT_NE(company.capture().find("open usage exists"), std::string::npos) << company.capture();
  }
  fixture::RunCompany company(std::string(users_company) + "table rbcoveq.m\ntable rbuhist.m\n",
                              "contract_sections_delete");
  // F5 on CUST01's G1 (no section) only rings the bell; then CUST02's G1.
  company.script("<F2>\n<DOWN><F5>\n<DOWN><DOWN><DOWN><DOWN><DOWN><F5>\n<F9>\n<F1>\n<F1>\n");
  run_contract_entry("C1");
  const auto sections = keys_of<rbconts_rec>(rbconts_file, 33);
  ASSERT_EQ(sections.size(), 1u) << company.capture();
  EXPECT_EQ(sections[0], "C1" + std::string(13, ' ') + "CUST02  G2        ");
  EXPECT_EQ(keys_of<rbcontu_rec>(rbcontu_file, 23).size(), 2u);
  EXPECT_NE(system_log().find("Section deleted"), std::string::npos) << system_log();
}

// A deletion that meets a row another user holds deletes nothing and says
// so: the section itself, a section of the user, the user of the contract.
TEST(ContractUsers, DeletionsMeetingAHeldRowDeleteNothing) {
  const std::string contract = "C1" + std::string(13, ' ');
  struct Case {
    const char* name;
    const char* table;
    std::string held_key;
    const char* keys;
    const char* message;
  };
  const Case cases[] = {
      {"section", "rbconts.m", contract + "CUST02  G1        ",
       "<F2>\n<DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><F5>\n<F9>\n<ENTER>\n<F1>\n<F1>\n",
       "The record is in use by another user: nothing was deleted"},
      {"user", "rbconts.m", contract + "CUST02  G2        ",
       "<F2>\n<DOWN><DOWN><DOWN><DOWN><DOWN><F5>\n<F9>\n<ENTER>\n<F1>\n<F1>\n", "User CUST02"},
      {"contract", "rbcontu.m", contract + "CUST02  ", "<F8>\n<F5>\n<F9>\n<ENTER>\n<F1>\n<F1>\n",
       "Contract C1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(std::string(users_company) + "table rbcoveq.m\ntable rbuhist.m\n",
                                std::string("contract_delete_held_") + c.name);
    company.script(c.keys);
    fixture::while_row_held_elsewhere(company.file(std::string("rb/") + c.table), c.held_key,
                                      [] { run_contract_entry("C1"); });
    EXPECT_EQ(keys_of<rbconth_rec>(rbconth_file, 15).size(), 1u);
    EXPECT_EQ(keys_of<rbcontu_rec>(rbcontu_file, 23).size(), 2u);
    EXPECT_EQ(keys_of<rbconts_rec>(rbconts_file, 33).size(), 2u);
    EXPECT_EQ(keys_of<rbcontc_rec>(rbcontc_file, 25).size(), 2u);
    EXPECT_NE(company.capture().find(c.message), std::string::npos) << company.capture();
    EXPECT_EQ(system_log().find("deleted"), std::string::npos) << system_log();
  }
}

// The contract's payment details go in the deletion's own transaction: one
// held by another user keeps the whole contract, and the deletion says so.
TEST(ContractUsers, AContractWhosePaymentDetailsCannotGoIsKept) {
  fixture::RunCompany company(std::string(users_company) + "table rbcoveq.m\ntable rbuhist.m\ntable rbconp.m\n",
                              "contract_delete_payments", {"DA0417", "DA0477"});
  ASSERT_GE(ContractPaymentHandle(1, 1), 0);
  payment_header header{};
  std::snprintf(header.method, sizeof header.method, "%s", "CASH");
  payment_term term{};
  std::snprintf(term.term_number, sizeof term.term_number, "%s", "001");
  ASSERT_EQ(ContractPaymentWrite("C1", &header, &term), 1);
  ContractPaymentHandle(2, 0);
  company.script("<F8>\n<F5>\n<F9>\n<ENTER>\n<F1>\n<F1>\n");
  fixture::while_row_held_elsewhere(company.file("rb/rbconp.m"), "C1" + std::string(51, ' ') + "001",
                                    [] { run_contract_entry("C1"); });
  EXPECT_EQ(keys_of<rbconth_rec>(rbconth_file, 15).size(), 1u) << company.capture();
  EXPECT_EQ(keys_of<rbcontu_rec>(rbcontu_file, 23).size(), 2u);
  EXPECT_EQ(keys_of<rbconts_rec>(rbconts_file, 33).size(), 2u);
  EXPECT_NE(company.capture().find("Contract C1"), std::string::npos) << company.capture();
  EXPECT_EQ(system_log().find("deleted"), std::string::npos) << system_log();
}

// The row a deletion starts from, held by another user, is read inside the
// deletion's transaction: the refusal is told once that has ended.
TEST(ContractUsers, AHeldRowToDeleteIsToldOnceTheTransactionEnds) {
  fixture::RunCompany company(users_company, "contract_delete_held_told");
  company.script("<ENTER>\n");
  ScopedApp app("rb", "contract_entry");
  const std::string key = "C1" + std::string(13, ' ') + "CUST02  G1        ";
  const std::string told = "The record is in use by another user: nothing was deleted";
  fixture::while_row_held_elsewhere(company.file("rb/rbconts.m"), key, [&] {
    ASSERT_GE(dbi_beginx(), 0);
    rbconts_rec row{};
    EXPECT_FALSE(RowToDelete(rbconts_file, key.c_str(), &row, true));
    EXPECT_EQ(company.capture().find(told), std::string::npos) << company.capture();
    dbi_abortx();
  });
  EXPECT_NE(company.capture().find(told), std::string::npos) << company.capture();
}

TEST(ContractUsers, CoveredSystemShowsComponentsCoveredWholeOrAlone) {
  std::string rows = users_company;
  rows += R"(
table rbinsys.m
row
  system_number "S1"
  description "Boiler"
table rbincom.m
row
  system_number "S1"
  component_number "P1"
  description "Pump"
row
  system_number "S1"
  component_number "V1"
  description "Valve"
table rbcoveq.m
row
  contract_number "C1"
  customer "CUST02"
  coverage_group "G1"
  system_number "S1"
)";
  fixture::RunCompany company(rows, "contract_covered_system");
  ScopedApp app("rb", "contract_entry");
  contract_maint_ctx context;
  ContractContextClear(&context);
  std::snprintf(context.contract, sizeof context.contract, "%s", "C1");
  std::snprintf(context.customer, sizeof context.customer, "%s", "CUST02");
  std::snprintf(context.coverage_group, sizeof context.coverage_group, "%s", "G1");
  std::snprintf(context.system, sizeof context.system, "%s", "S1");
  const ExplosionRows covered = CoveredSystemRows(context);
  ASSERT_EQ(covered.size(), 3u);
  EXPECT_EQ(covered[0].cells[0], "S1        ");
  EXPECT_EQ(covered[2].cells[1], "V1        ");
  const auto field = [](const ExplosionRow& row, const std::string& name) {
    for (const auto& f : row.fields)
      if (f.first == name) return f.second;
    return std::string("?");
  };
  EXPECT_EQ(field(covered[0], "covered"), "y");
  EXPECT_EQ(field(covered[1], "covered"), " ");  // covered as part of the whole system
  // In the sections tree the section's system follows the section row.
  const ExplosionRows sections = SectionRows(context, 4);
  ASSERT_EQ(sections.size(), 7u);
  EXPECT_EQ(sections[3].cells[2], "S1        ");
  EXPECT_EQ(sections[4].cells[3], "P1        ");
  openform("explode_covd_system");
  SelectionList list;
  EXPECT_EQ(ExplodeSystemComponents("explode_covd_system", &context, &list, "I"), 2);
  EXPECT_EQ(list.list_file, 114);
  EXPECT_EQ(ExplodeCoveredSystem("explode_covd_system", &context, &list, "I"), 3);
  EXPECT_EQ(list.present[1][1], 1);
  closform("explode_covd_system");
}

// A page that begins among a system's components shows the system on its
// first row.
TEST(ContractUsers, APageOfComponentsShowsTheirSystemOnItsFirstRow) {
  std::string rows = users_company;
  rows += "table rbinsys.m\nrow\n  system_number \"S1\"\n  description \"Boiler\"\ntable rbincom.m\n";
  for (int n = 1; n <= 9; ++n)
    rows += "row\n  system_number \"S1\"\n  component_number \"P" + std::to_string(n) + "\"\n";
  rows += "table rbcoveq.m\n";
  fixture::RunCompany company(rows, "contract_covered_pages");
  ScopedApp app("rb", "contract_entry");
  contract_maint_ctx context;
  ContractContextClear(&context);
  std::snprintf(context.contract, sizeof context.contract, "%s", "C1");
  std::snprintf(context.customer, sizeof context.customer, "%s", "CUST02");
  std::snprintf(context.coverage_group, sizeof context.coverage_group, "%s", "G1");
  std::snprintf(context.system, sizeof context.system, "%s", "S1");
  openform("explode_covd_system");
  SelectionList list;
  EXPECT_EQ(ExplodeCoveredSystem("explode_covd_system", &context, &list, "I"), 8);  // S1, P1 to P7
  *Getgotkey() = fkey::f6;
  EXPECT_EQ(ExplodeCoveredSystem("explode_covd_system", &context, &list, "P"), 2);
  std::string first_row;
  for (const std::string& line : vscreen().compose())
    if (line.find("P8") != std::string::npos) first_row = line;
  EXPECT_EQ(first_row.rfind("S1", 0), 0u) << first_row;
  closform("explode_covd_system");
}

TEST(ContractUsers, AUserAddedFromTheSectionsTreeWithItsBillTo) {
  fixture::RunCompany company(std::string(users_company) + "table rbcoveq.m\n", "contract_users_add");
  // Sections tree, F4 on the first user: CUST03 with bill-to CUST01,
  // confirmed; then entry is left (F1) and both trees too.
  company.script("<F2>\n<F4>\nCUST03<F9>\nCUST01<F9>\n<F9>\n<F1>\n<F1>\n<F1>\n");
  run_contract_entry("C1");
  const auto users = keys_of<rbcontu_rec>(rbcontu_file, 33);
  ASSERT_EQ(users.size(), 3u) << company.capture();
  EXPECT_EQ(users[2].substr(0, 23), "C1" + std::string(13, ' ') + "CUST03  ");
  EXPECT_EQ(std::string(users[2].c_str() + 24), "CUST01");
}

TEST(ContractUsers, ABillToOfAnotherCurrencyIsRefusedThenAnotherAccepted) {
  fixture::RunCompany company(std::string(users_company) + "table rbcoveq.m\n", "contract_users_bill_to");
  // F9 on CUST02 (the sixth cell): the euro customer is refused, CUST01 taken.
  company.script("<F2>\n<DOWN><DOWN><DOWN><DOWN><DOWN><F9>\nCUSTE<F9>\n<ENTER>\nCUST01<F9>\n<F9>\n<F1>\n<F1>\n");
  run_contract_entry("C1");
  EXPECT_NE(company.capture().find("differs from the bill-to's currency EUR"), std::string::npos)
      << company.capture();
  const auto users = keys_of<rbcontu_rec>(rbcontu_file, 33);
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(std::string(users[1].c_str() + 24), "CUST01");
}

TEST(ContractUsers, CurrencyRulesOfUsersAndBillTos) {
  fixture::RunCompany company(std::string(users_company) + "system BASECURR \"GBP\"\n",
                              "contract_users_currency");
  company.script("<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");  // one for each refusal
  ScopedApp app("rb", "contract_entry");
  struct Case {
    const char* customer;
    const char* contract_currency;
    int expected;
  };
  const Case users[] = {
      {"CUST01", "GBP", 1},  // no currency of its own: the base currency's contracts only
      {"CUST01", "EUR", 0},  {"CUSTE", "EUR", 1}, {"CUSTE", "GBP", 0}, {"NOBODY", "", 0},
  };
  for (const Case& c : users)
    EXPECT_EQ(user_currency_check(c.customer, c.contract_currency), c.expected) << c.customer << c.contract_currency;
  // A bill-to must have the user's currency, whatever the contract's.
  EXPECT_EQ(bill_to_currency_check("", "EUR", false), 1);
  EXPECT_EQ(bill_to_currency_check("CUSTE", "EUR", false), 1);
  EXPECT_EQ(bill_to_currency_check("CUSTE", "", false), 0);
}

TEST(ContractUsers, TheTreeComesBackOnTheUserJustAdded) {
  fixture::RunCompany company(std::string(users_company) + "table rbcoveq.m\n", "contract_users_cursor");
  // CUST03 added from the first user's cell; back in the tree F5 acts on
  // CUST03, not on the first user.
  company.script("<F2>\n<F4>\nCUST03<F9>\n<F9>\n<F9>\n<F1>\n<F5>\n<F9>\n<F1>\n<F1>\n");
  run_contract_entry("C1");
  const auto users = keys_of<rbcontu_rec>(rbcontu_file, 23);
  ASSERT_EQ(users.size(), 2u) << company.capture();
  EXPECT_EQ(users[0], "C1" + std::string(13, ' ') + "CUST01  ");
  EXPECT_EQ(users[1], "C1" + std::string(13, ' ') + "CUST02  ");
}

namespace {

// The users of C1 under the payment letters, CUST02's bill-to as given.
std::string paid_users(const char* bill_to, const std::string& instalments) {
  std::string rows = users_company;
  const std::string user = "  contract_number \"C1\"\n  customer \"CUST02\"\n";
  if (*bill_to) rows.replace(rows.find(user), user.size(), user + "  bill_to \"" + bill_to + "\"\n");
  return rows + "table rbcoveq.m\nsystem CM_INSTAL \"YES\"\nsystem CMFILESDD \"cm/\"\n" +
         fixture::bill_payment_terms + "table slcustc.m\ntable rbconp.m\n" + instalments;
}

int user_instalments(const std::string& key) {
  terms_owner_session table(contract_terms_owner);
  return static_cast<int>(owner_terms(terms_document{contract_terms_owner, key.c_str()}).size());
}

const std::string cust02_key = "C1" + std::string(13, ' ') + "CUST02  ";

}  // namespace

// Under the payment letters a user's bill-to pays by the payment details of
// the user: a bill-to named goes on to them once the user is saved, and a
// bill-to replaced takes its own away.
TEST(ContractUsers, TheBillToOfAUserHasItsPaymentDetails) {
  {
    fixture::RunCompany company(paid_users("", ""), "contract_users_paydets", {"DA0417", "DA0477"});
    set_type_extension("LETR", "R", "");
    write_bill_payer();
    // F9 on CUST02: bill-to PAYER, confirmed; the window's set, F9 on its page.
    company.script("<F2>\n<DOWN><DOWN><DOWN><DOWN><DOWN><F9>\nPAYER<F9>\n<F9>\nBILL<ENTER>\nMONTH<ENTER>\n01<F9>\n"
                   "<F9>\n<F1>\n<F1>\n");
    run_contract_entry("C1");
    EXPECT_EQ(user_instalments(cust02_key), 1) << company.capture();
  }
  fixture::RunCompany company(paid_users("PAYER", fixture::two_bill_instalments(cust02_key)),
                              "contract_users_paydets_replaced", {"DA0417", "DA0477"});
  set_type_extension("LETR", "R", "");
  write_bill_payer();
  company.script("<F2>\n<DOWN><DOWN><DOWN><DOWN><DOWN><F9>\nCUST01<F9>\n<F9>\n<F1>\n<F1>\n");
  ASSERT_EQ(user_instalments(cust02_key), 2);
  run_contract_entry("C1");
  const auto users = keys_of<rbcontu_rec>(rbcontu_file, 33);
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(std::string(users[1].c_str() + 24), "CUST01") << company.capture();
  EXPECT_EQ(user_instalments(cust02_key), 0);
}

// In enquiry, with the payment letters, a user's F11 and a section's F7 show
// the payment details of the row's bill-to display-only: read without lock
// (another user holds one), nothing changed.
TEST(ContractUsers, EnquiryShowsTheBillTosPaymentDetails) {
  const std::string section_key = SectionKey("C1", "CUST02", "G1");
  struct {
    const char* name;
    int (*screen)(const char*, contract_maint_ctx*);
    std::string key;
    const char* caption;
    const char* keys;
  } cases[] = {
      {"user", user_maintain, cust02_key, "F11 Payment details", "<F11>\n<F1>\n<F1>\n"},
      {"section", section_maintain, section_key, "F7 Payment details", "<F7>\n<F1>\n<F1>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string rows = paid_users("PAYER", fixture::two_bill_instalments(c.key)) + "table rbcovgp.m\n";
    const std::string section = "  customer \"CUST02\"\n  coverage_group \"G1\"\n";
    rows.replace(rows.find(section), section.size(), section + "  bill_to \"PAYER\"\n");
    fixture::RunCompany company(rows, std::string("contract_users_paydets_enquiry_") + c.name, {"DA0417", "DA0477"},
                                c.keys);
    ScopedApp app("rb", "contract_entry");
    set_type_extension("LETR", "R", "");
    write_bill_payer();
    contract_maint_ctx context;
    ContractContextClear(&context);
    context.enquiry = 1;
    std::snprintf(context.contract, sizeof context.contract, "C1");
    std::snprintf(context.coverage_contract, sizeof context.coverage_contract, "C1");
    std::snprintf(context.customer, sizeof context.customer, "CUST02");
    std::snprintf(context.coverage_group, sizeof context.coverage_group, "G1");
    char held_key[64];
    std::snprintf(held_key, sizeof held_key, "%-53.53s001", c.key.c_str());
    fixture::while_row_held_elsewhere(company.file("rb/rbconp.m"), held_key, [&] { c.screen("", &context); });
    const std::string capture = company.capture();
    EXPECT_NE(capture.find(c.caption), std::string::npos) << capture;
    EXPECT_NE(capture.find("Monthly bills"), std::string::npos) << capture;
    EXPECT_EQ(user_instalments(c.key), 2);
  }
}
