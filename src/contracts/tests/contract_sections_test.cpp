// Sections maintained from the sections tree of the contract header
// program (their dates checked against the contract's), and what the tree
// shows of them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "src/contracts/forms/contract_context.h"
#include "src/cheques/terms/terms_owner.h"
#include "src/cheques/tests/payment_type_rows.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/sections/section_entry.h"
#include "src/contracts/tests/contract_fixture.h"
#include "src/contracts/tree/sections_display.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "tools/payment_terms_fixture.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

using namespace contract_fixture;

// The contract of the users tests; its coverage group G1 is the contract's
// own and allows the price category PC1.
const std::string sections_company = std::string(users_company) + R"(
table rbcovgp.m
row
  coverage_contract "C1"
  coverage_group "G1"
  description "Private group"
table rballpc.m
row
  coverage_contract "C1"
  coverage_group "G1"
  price_category "PC1"
table rbcoveq.m
table rbgar.m
)";

rbconts_rec section(const char* customer, const char* group) {
  rbconts_rec row{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", SectionKey("C1", customer, group));
  EXPECT_TRUE(FileRead(rbconts_file, 1, "D", 1, key, 0, &row, 0)) << key;
  return row;
}

}  // namespace

TEST(ContractSections, AStartBeforeTheContractIsRefusedThenTheSectionWritten) {
  fixture::RunCompany company(sections_company, "contract_sections_start");
  // Sections tree, F8 on CUST02's G1 (the seventh cell); a start before the
  // contract is refused, a later one taken with price category PC1.
  company.script(
      "<F2>\n<DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><F8>\n01/01/19<F9>\n<ENTER>\n01/02/20\nPC1<F9>\n<F9>\n<F1>\n<F1>\n");
  run_contract_entry("C1");
  EXPECT_NE(company.capture().find("cannot start before"), std::string::npos) << company.capture();
  const rbconts_rec row = section("CUST02", "G1");
  EXPECT_EQ(int{row.coverage_start}, valdat("01/02/20")) << company.capture();
  EXPECT_EQ(std::string(row.price_category), "PC1");
}

TEST(ContractSections, AnEndBeforeTheStartIsRefusedAndNothingWritten) {
  fixture::RunCompany company(sections_company, "contract_sections_range");
  // The end before the start is refused; abandoned, the section stays as
  // it was.
  company.script(
      "<F2>\n<DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><F8>\n01/03/20\n<ENTER>\n<ENTER>\n01/02/20<F9>\n<ENTER>\n"
      "<F1>\n<F1>\n<F1>\n");
  run_contract_entry("C1");
  EXPECT_NE(company.capture().find("The end date is before the start date"), std::string::npos)
      << company.capture();
  EXPECT_EQ(int{section("CUST02", "G1").coverage_start}, 0);
}

TEST(ContractSections, TheTreeMarksEndedCoverAndKeepsPriceCategoryAndBillTo) {
  // CUST02's section of G1 ended on 01/01/21 with price category PC1 and
  // bill-to CUST01; its system S1 is covered whole and component P1 (no
  // serial) on its own under PC2.
  std::string rows = sections_company;
  rows.erase(rows.find("table rbcoveq.m\n"), std::string("table rbcoveq.m\n").size());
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
table rbcoveq.m
row
  contract_number "C1"
  customer "CUST02"
  coverage_group "G1"
  system_number "S1"
row
  contract_number "C1"
  customer "CUST02"
  coverage_group "G1"
  system_number "S1"
  component_number "P1"
  price_category "PC2"
)";
  const std::string ended = "  coverage_group \"G1\"\n  coverage_end 44196\n  price_category \"PC1\"\n"
                            "  bill_to \"CUST01\"\n";
  rows.replace(rows.find("  coverage_group \"G1\"\nrow\n  contract_number \"C1\"\n  customer \"CUST02\"\n  "
                         "coverage_group \"G2\""),
               std::string("  coverage_group \"G1\"\n").size(), ended);
  fixture::RunCompany company(rows, "contract_sections_marks", {"DA0669"});
  ScopedApp app("rb", "contract_entry");
  contract_maint_ctx context;
  ContractContextClear(&context);
  std::snprintf(context.contract, sizeof context.contract, "%s", "C1");
  const ExplosionRows tree = SectionRows(context, 5);
  const auto field = [](const ExplosionRow& row, const std::string& name) {
    for (const auto& f : row.fields)
      if (f.first == name) return f.second;
    return std::string("?");
  };
  // CUST01 G1, G2; CUST02 G1 (ended), S1, P1; G2.
  ASSERT_EQ(tree.size(), 6u);
  EXPECT_EQ(field(tree[2], "live_section"), "e");
  EXPECT_EQ(std::string(tree[2].toggle.price_category), "PC1");
  EXPECT_EQ(std::string(tree[2].toggle.bill_to), "CUST01  ");
  EXPECT_EQ(std::string(tree[2].toggle.bill_to_name), "First Customer");
  EXPECT_EQ(field(tree[5], "live_section"), "y");
  EXPECT_EQ(field(tree[4], "covered"), "y");
  EXPECT_EQ(field(tree[4], "price_category"), "PC2");
  EXPECT_EQ(tree[4].cells[4], "(no serial number)  ");
  EXPECT_FALSE(tree[4].present[4]);  // the component is chosen by its own cell
  EXPECT_EQ(std::string(tree[4].toggle.price_category), "PC2");
}

TEST(ContractSections, WithActualChargesTheStartIsShownOnlyAndABadRangeGoesToTheEnd) {
  // CUST02's section of G1 starts on 10/03/20 and has been charged.
  std::string rows = sections_company;
  rows.erase(rows.find("table rbacchg.m\n"), std::string("table rbacchg.m\n").size());
  rows.replace(rows.find("  coverage_group \"G1\"\nrow\n  contract_number \"C1\"\n  customer \"CUST02\"\n  "
                         "coverage_group \"G2\""),
               std::string("  coverage_group \"G1\"\n").size(), "  coverage_group \"G1\"\n  coverage_start 43899\n");
  rows += R"(
table rbacchg.m
row
  contract_number "C1"
  customer "CUST02"
  coverage_group "G1"
  charge_number "CH1"
  actual_number "    1"
  coverage_contract "C1"
  to_date 43950
)";
  fixture::RunCompany company(rows, "contract_sections_charged");
  // Entry starts on the bill-to; an end before the start is refused and
  // entry goes back to the end, where a later end is taken.
  company.script(
      "<F2>\n<DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><F8>\n<ENTER>\n01/01/20<F9>\n<ENTER>\n01/01/22<F9>\n<F9>\n"
      "<F1>\n<F1>\n");
  run_contract_entry("C1");
  EXPECT_NE(company.capture().find("The end date is before the start date"), std::string::npos)
      << company.capture();
  const rbconts_rec row = section("CUST02", "G1");
  EXPECT_EQ(int{row.coverage_start}, 43899);
  EXPECT_EQ(int{row.coverage_end}, valdat("01/01/22")) << company.capture();
  EXPECT_EQ(std::string(row.bill_to), "");
}

// A stored section that cannot be read when its new dates are checked is not
// taken for a new one: the run ends rather than letting the end be moved
// before what has been charged.
TEST(ContractSections, AStoredSectionThatCannotBeReadStopsTheDateChecks) {
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  fixture::RunCompany company(sections_company, "contract_sections_damaged", std::vector<std::string>{},
                              "<F9>\n<ENTER>\n");
  ScopedApp app("rb", "contract_entry");
  ASSERT_GE(fixture::damage_rows(company.file("rb/rbconts.m")), 1);
  contract_maint_ctx context;
  ContractContextClear(&context);
  std::snprintf(context.contract, sizeof context.contract, "%s", "C1");
  std::snprintf(context.customer, sizeof context.customer, "%s", "CUST02");
  std::snprintf(context.coverage_contract, sizeof context.coverage_contract, "%s", "C1");
  std::snprintf(context.coverage_group, sizeof context.coverage_group, "%s", "G1");
  context.header.effective_from = 43830;
  rbconts_rec row{};
  std::snprintf(row.key, sizeof row.key, "%s", SectionKey("C1", "CUST02", "G1"));
  section_texts texts{};
  std::snprintf(texts.coverage_end, sizeof texts.coverage_end, "%s", "01/02/20");
  EXPECT_EXIT(section_validate(&context, &row, &texts, 0, 0), ::testing::ExitedWithCode(1), "rbconts");
  GTEST_FLAG_SET(death_test_style, style);
}

// A section or covered-equipment table that fails under the tree is not
// taken for a section not live or equipment not covered: the run stops
// naming the table.
TEST(ContractSections, ATableThatFailsUnderTheTreeStopsIt) {
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string rows = std::string(sections_company) + R"(table rbinsys.m
row
  system_number "S1"
  description "Boiler"
table rbincom.m
)";
  struct {
    const char* table;
    int file;
    bool covered_system;  // the covered-system display, else the sections tree
  } cases[] = {{"rbconts.m", rbconts_file, false}, {"rbcoveq.m", rbcoveq_file, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    fixture::RunCompany company(rows, std::string("contract_sections_failed_") + c.table);
    ScopedApp app("rb", "contract_entry");
    contract_maint_ctx context;
    ContractContextClear(&context);
    std::snprintf(context.contract, sizeof context.contract, "%s", "C1");
    std::snprintf(context.customer, sizeof context.customer, "%s", "CUST02");
    std::snprintf(context.coverage_group, sizeof context.coverage_group, "%s", "G1");
    std::snprintf(context.system, sizeof context.system, "%s", "S1");
    // The table opens, then its rows go from under it.
    char any[512] = {};
    FileGetRow(c.file, 1, "C1", any, nullptr, 0, 0);
    EXPECT_TRUE(fixture::damage_table(company.file(std::string("rb/") + c.table)));
    EXPECT_EXIT(c.covered_system ? CoveredSystemRows(context) : SectionRows(context, 5),
                ::testing::ExitedWithCode(1), c.table);
  }
  GTEST_FLAG_SET(death_test_style, style);
}

// Under the payment letters a section's bill-to pays by the payment details
// of the section: chosen once the section is accepted and stored with it, a
// bill-to replaced takes its own away, all or none.
TEST(ContractSections, TheBillToOfASectionHasItsPaymentDetails) {
  const std::string key = SectionKey("C1", "CUST02", "G1");
  struct {
    const char* name;
    bool stored;               // the section starts with two instalments
    const char* refused;       // the table that refuses the change
    const char* keys;
    int instalments;
    const char* bill_to;
    const char* told;
  } cases[] = {
      // F9 and the confirmation; the window's set, F9 on its page.
      {"chosen", false, nullptr, "<F9>\n<F9>\nBILL<ENTER>\nMONTH<ENTER>\n01<F9>\n<F9>\n", 1, "PAYER", ""},
      {"replaced", true, nullptr, "<ENTER>\n<ENTER>\nCUST01<F9>\n<F9>\n", 0, "CUST01", ""},
      {"row-refused", false, "rb/rbconts.m", "<F9>\n<F9>\nBILL<ENTER>\nMONTH<ENTER>\n01<F9>\n<F9>\n<ENTER>\n", 0,
       "PAYER", "could not be written"},
      {"removal-refused", true, "rb/rbconp.m", "<ENTER>\n<ENTER>\nCUST01<F9>\n<F9>\n<ENTER>\n", 2, "PAYER",
       "could not be removed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string rows = sections_company + "system CM_INSTAL \"YES\"\nsystem CMFILESDD \"cm/\"\n" +
                       fixture::bill_payment_terms + "table slcustc.m\ntable rbconp.m\n" +
                       (c.stored ? fixture::two_bill_instalments(key) : "");
    const std::string cust02_g1 = "  customer \"CUST02\"\n  coverage_group \"G1\"\n";
    rows.replace(rows.find(cust02_g1), cust02_g1.size(), cust02_g1 + "  bill_to \"PAYER\"\n");
    fixture::RunCompany company(rows, std::string("contract_sections_paydets_") + c.name, {"DA0417", "DA0477"});
    ScopedApp app("rb", "contract_entry");
    set_type_extension("LETR", "R", "");
    write_bill_payer();
    if (c.refused) {
      FileCloseAll();
      ASSERT_TRUE(fixture::refuse_changes(company.file(c.refused), c.stored ? "DELETE" : "UPDATE"));
    }
    company.script(c.keys);
    contract_maint_ctx context;
    ContractContextClear(&context);
    std::snprintf(context.contract, sizeof context.contract, "C1");
    std::snprintf(context.coverage_contract, sizeof context.coverage_contract, "C1");
    std::snprintf(context.customer, sizeof context.customer, "CUST02");
    std::snprintf(context.coverage_group, sizeof context.coverage_group, "G1");
    FileGetRow(rbconth_file, 1, "C1", &context.header, nullptr, 0, 0);
    RBContractMaintLock('I', &context, -1);
    section_maintain("", &context);
    RBContractMaintLock('U', &context, -1);
    const std::string capture = company.capture();
    {
      terms_owner_session table(contract_terms_owner);
      EXPECT_EQ(owner_terms(terms_document{contract_terms_owner, key.c_str()}).size(),
                static_cast<std::size_t>(c.instalments))
          << capture;
    }
    EXPECT_EQ(std::string(section("CUST02", "G1").bill_to), c.bill_to) << capture;
    if (*c.told) {
      EXPECT_NE(capture.find(c.told), std::string::npos) << capture;
    }
  }
}
