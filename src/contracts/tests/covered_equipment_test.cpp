// Covered equipment: entering the cover of a system or component with its
// first meter readings and section, and the checks of its dates and terms.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "src/cheques/terms/terms_owner.h"
#include "src/cheques/tests/payment_type_rows.h"
#include "src/contracts/tests/contract_fixture.h"
#include "src/contracts/equipment/attach_system.h"
#include "src/contracts/equipment/covered_entry.h"
#include "src/contracts/equipment/covered_validate.h"
#include "src/contracts/forms/contract_context.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/contracts/tests/installed_test_rows.h"
#include "tools/other_process.h"
#include "src/datafile/access/file_open.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

using namespace installed_test;

namespace {

std::string day_value(const char* date) { return std::to_string(datchk(date)); }

// Contract C1 of CUST01 from 01/01/20 with group G1; system S1 with
// component 00001 of model M1, whose usage types are U1 (metered, by
// contract), U2 (metered, against the system) and U3 (by contract, its
// metered flag left blank: not metered); U4 counts to two decimals and no
// model meters it.
std::string covered_company() {
  return std::string(R"(
system RBFILESDD "rb/"
system RBPERCDEC "2"
system RBTIMEDEC "2"
table slcust.m
row
  customer "CUST01"
  name "First Customer"
table rbconth.m
row
  contract_number "C1"
  customer "CUST01"
  contract_status "A"
  effective_from )") + day_value("01/01/20") + R"(
table rbcontu.m
row
  contract_number "C1"
  customer "CUST01"
table rbcontc.m
row
  contract_number "C1"
  coverage_group "G1"
  coverage_contract "C1"
table rbinsys.m
row
  system_number "S1"
  system_status "A"
  location "CUST01"
  owner "CUST01"
table rbincom.m
row
  system_number "S1"
  component_number "00001"
  model_number "M1"
  serial_number "SN1"
  component_status "A"
table rbmod.m
row
  model_number "M1"
table rbausm.m
row
  model_number "M1"
  usage_type "U1"
row
  model_number "M1"
  usage_type "U2"
row
  model_number "M1"
  usage_type "U3"
table rbutype.m
row
  usage_type "U1"
  decimal_places "0"
  record_against "O"
  metered "Y"
row
  usage_type "U2"
  decimal_places "0"
  record_against "S"
  metered "Y"
row
  usage_type "U3"
  decimal_places "0"
  record_against "O"
row
  usage_type "U4"
  decimal_places "2"
  record_against "O"
table rbuhist.m
table rbconts.m
table rbacchg.m
table rbcharg.m
table rbprcat.m
)";
}

contract_maint_ctx section_context(const char* component) {
  contract_maint_ctx context;
  ContractContextClear(&context);
  std::snprintf(context.contract, sizeof context.contract, "C1");
  std::snprintf(context.coverage_contract, sizeof context.coverage_contract, "C1");
  std::snprintf(context.customer, sizeof context.customer, "CUST01");
  std::snprintf(context.coverage_group, sizeof context.coverage_group, "G1");
  std::snprintf(context.system, sizeof context.system, "S1");
  std::snprintf(context.component, sizeof context.component, "%s", component);
  FileGetRow(rbconth_file, 1, "C1", &context.header, nullptr, 0, 0);
  RBContractMaintLock('I', &context, -1);
  return context;
}

void enter_cover(const char* component) {
  contract_maint_ctx context = section_context(component);
  covered_equipment_entry(&context);
  RBContractMaintLock('U', &context, -1);
}

const char* covered_system_row = R"(table rbcoveq.m
row
  contract_number "C1"
  customer "CUST01"
  coverage_group "G1"
  system_number "S1"
)";

}  // namespace

TEST(CoveredEquipment, CoveringASystemWritesFirstReadingsAndTheSection) {
  fixture::RunCompany company(covered_company() + "table rbcoveq.m\n", "covered_first_readings");
  ScopedApp app("rb", "contract_entry");
  // Coverage start, then U1's reading 100 (U2 is recorded against the
  // system, U3 is not metered).
  company.script("01/03/20<F9>\n100\n<F9>\n");
  enter_cover("");
  const auto usage = rows_of<rbuhist_rec>(rbuhist_file);
  ASSERT_EQ(usage.size(), 1u) << company.capture();
  EXPECT_EQ(std::string(usage[0].key, 69), std::string(UsageKey("C1", "CUST01", "G1", "S1", "00001", "U1", 1)));
  EXPECT_EQ(std::string(usage[0].key + 63, 6), "     1");
  EXPECT_EQ(double{usage[0].reading_value}, 100);
  EXPECT_EQ(double{usage[0].quantity_used}, 0);
  EXPECT_EQ(double{usage[0].free_quantity}, 0);
  EXPECT_STREQ(usage[0].value_status, "S");
  EXPECT_STREQ(usage[0].value_type, "S");
  EXPECT_STREQ(usage[0].listed, "Y");
  EXPECT_EQ(int{usage[0].effective_date}, datchk("01/03/20"));
  const auto sections = rows_of<rbconts_rec>(rbconts_file);
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(std::string(sections[0].key, 33), pad("C1", 15) + pad("CUST01", 8) + pad("G1", 10));
  const auto covered = rows_of<rbcoveq_rec>(rbcoveq_file);
  ASSERT_EQ(covered.size(), 1u);
  EXPECT_EQ(int{covered[0].coverage_start}, datchk("01/03/20"));
}

TEST(CoveredEquipment, ASecondCoverInTheSectionWritesNoReading) {
  fixture::RunCompany company(covered_company() + covered_system_row, "covered_second_cover");
  ScopedApp app("rb", "contract_entry");
  company.script("01/03/20<F9>\n");
  enter_cover("00001");
  EXPECT_TRUE(rows_of<rbuhist_rec>(rbuhist_file).empty()) << company.capture();
  EXPECT_EQ(rows_of<rbcoveq_rec>(rbcoveq_file).size(), 2u);
}

// Figures with decimals are typed and kept on the screen: a stored cover
// shows its discount and quantities with decimals and is saved as shown,
// and a discount of 2.5 is taken on a new cover.
TEST(CoveredEquipment, FiguresWithDecimalsAreEnteredAndSaved) {
  const std::string stored = std::string(covered_system_row) +
                             "  discount_percent 12.5\n  discount_blank \"N\"\n  usage_type \"U4\"\n"
                             "  minimum_quantity 2.5\n  maximum_quantity 7.25\n";
  {
    fixture::RunCompany company(covered_company() + stored, "covered_decimals_stored");
    ScopedApp app("rb", "contract_entry");
    // A new coverage start and F9; a refusal is left with F1.
    company.script("01/03/20<F9>\n<ENTER>\n<F1>\n<F1>\n");
    enter_cover("");
    const auto covered = rows_of<rbcoveq_rec>(rbcoveq_file);
    ASSERT_EQ(covered.size(), 1u);
    EXPECT_EQ(int{covered[0].coverage_start}, datchk("01/03/20")) << company.capture();
    EXPECT_EQ(double{covered[0].discount_percent}, 12.5);
    EXPECT_EQ(double{covered[0].minimum_quantity}, 2.5);
    EXPECT_EQ(double{covered[0].maximum_quantity}, 7.25);
  }
  {
    fixture::RunCompany company(covered_company() + covered_system_row, "covered_decimals_typed");
    ScopedApp app("rb", "contract_entry");
    // Past the start, category and end to the discount: 2.5 and F9.
    company.script("<ENTER>\n<ENTER>\n<ENTER>\n2.5<F9>\n<ENTER>\n<F1>\n<F1>\n");
    enter_cover("00001");
    const auto covered = rows_of<rbcoveq_rec>(rbcoveq_file);
    ASSERT_EQ(covered.size(), 2u) << company.capture();
    EXPECT_EQ(double{covered[1].discount_percent}, 2.5);
    EXPECT_STREQ(covered[1].discount_blank, "N");
  }
}

// A cover another user holds is not written, nor the section row that
// would have come with it.
TEST(CoveredEquipment, ACoverHeldElsewhereWritesNothing) {
  fixture::RunCompany company(covered_company() + covered_system_row, "covered_held");
  ScopedApp app("rb", "contract_entry");
  company.script("01/03/20<F9>\n<ENTER>\n<F1>\n");
  fixture::while_row_held_elsewhere(company.file("rb/rbcoveq.m"), CoveredEquipmentKey("C1", "CUST01", "G1", "S1", ""),
                                    [] { enter_cover(""); });
  EXPECT_NE(company.capture().find("could not be written: nothing was saved"), std::string::npos)
      << company.capture();
  const auto covered = rows_of<rbcoveq_rec>(rbcoveq_file);
  ASSERT_EQ(covered.size(), 1u);
  EXPECT_EQ(int{covered[0].coverage_start}, 0);
  EXPECT_TRUE(rows_of<rbconts_rec>(rbconts_file).empty());
}

// A covered-equipment table that fails on the read is not taken for a new
// cover: that is said and the screen is left.
TEST(CoveredEquipment, AnUnreadableCoverTableIsNoNewCover) {
  fixture::RunCompany company(covered_company() + "table rbcoveq.m\n", "covered_unreadable");
  ASSERT_TRUE(fixture::damage_table(company.file("rb/rbcoveq.m")));
  ScopedApp app("rb", "contract_entry");
  company.script("<ENTER>\n");
  enter_cover("");
  EXPECT_NE(company.capture().find("The covered equipment of system S1 could not be read"),
            std::string::npos)
      << company.capture();
}

TEST(CoveredEquipment, CoverEndMayNotCutTheChargedPeriod) {
  const std::string charged = std::string(covered_system_row) +
                              "table rbacchg.m\nrow\n  contract_number \"C1\"\n  customer \"CUST01\"\n"
                              "  coverage_group \"G1\"\n  charge_number \"CH1\"\n  system_number \"S1\"\n"
                              "  actual_number \"    1\"\n  to_date " + day_value("30/06/20") + "\n";
  std::string rows = covered_company();
  rows.replace(rows.find("table rbacchg.m\n"), 16, "");
  struct Case {
    const char* end;
    bool accepted;
  };
  for (const Case& c : {Case{"30/06/20", true}, Case{"29/06/20", false}, Case{"", true}}) {
    fixture::RunCompany company(rows + charged, "covered_end_check", std::vector<std::string>{}, "<ENTER>\n");
    ScopedApp app("rb", "contract_entry");
    contract_maint_ctx context = section_context("");
    rbcoveq_rec row{};
    ASSERT_TRUE(FileGetRow(rbcoveq_file, 1, CoveredEquipmentKey("C1", "CUST01", "G1", "S1", ""), &row, nullptr, 0, 0));
    row.coverage_end = static_cast<int>(datchk(c.end));
    EXPECT_EQ(coverage_dates_check(0, &context, &row) == -1, c.accepted) << c.end;
    EXPECT_EQ(company.capture().find("charged up to 30/06/20") != std::string::npos, !c.accepted) << c.end;
  }
}

// A section or cover table that fails is not taken for a section not yet
// written or a cover gone: the dates and the pooled start are refused after
// saying so.
TEST(CoveredEquipment, CoverDatesAreRefusedWhenATableFails) {
  struct Case {
    const char* table;
    const char* message;
  };
  for (const Case& c : {Case{"rb/rbconts.m", "The section of coverage group G1 could not be read"},
                        Case{"rb/rbcoveq.m", "The covered equipment of system S1 could not be read"}}) {
    fixture::RunCompany company(covered_company() + covered_system_row, "covered_dates_unreadable",
                                std::vector<std::string>{}, "<ENTER>\n<ENTER>\n");
    EXPECT_TRUE(fixture::damage_table(company.file(c.table)));
    ScopedApp app("rb", "contract_entry");
    contract_maint_ctx context = section_context("");
    rbcoveq_rec row{};
    std::snprintf(row.key, sizeof row.key, "%s", CoveredEquipmentKey("C1", "CUST01", "G1", "S1", ""));
    row.coverage_start = static_cast<int>(datchk("01/03/20"));
    EXPECT_NE(coverage_dates_check(0, &context, &row), -1) << c.table;
    EXPECT_NE(company.capture().find(c.message), std::string::npos) << c.table << company.capture();
    const std::size_t told = company.capture().size();
    EXPECT_NE(pooled_start_check(&context, &row, 0), -1) << c.table;
    EXPECT_NE(company.capture().find(c.message, told), std::string::npos) << c.table << company.capture();
  }
}

TEST(CoveredEquipment, TermsAndQuantitiesAreChecked) {
  struct Case {
    const char* name;
    const char* periods;
    const char* minimum;
    const char* maximum;
    const char* usage_type;
    const char* message;  // "" when valid
  };
  const Case cases[] = {
      {"periods without a price term unit", "3", "", "", "", "needs the unit of the price term"},
      {"blank periods", "", "", "", "", ""},
      {"maximum below minimum", "", "5", "2", "U1", "minimum is above the maximum"},
      {"quantities without a usage type", "", "5", "", "", ""},
  };
  for (const Case& c : cases) {
    fixture::RunCompany company(covered_company() + covered_system_row, "covered_terms", std::vector<std::string>{},
                                "<ENTER>\n");
    ScopedApp app("rb", "contract_entry");
    contract_maint_ctx context = section_context("");
    rbcoveq_rec row{};
    ASSERT_TRUE(FileGetRow(rbcoveq_file, 1, CoveredEquipmentKey("C1", "CUST01", "G1", "S1", ""), &row, nullptr, 0, 0));
    std::snprintf(row.usage_type, sizeof row.usage_type, "%s", c.usage_type);
    covered_equipment_texts texts{};
    std::snprintf(texts.number_of_periods, sizeof texts.number_of_periods, "%s", c.periods);
    std::snprintf(texts.minimum_quantity, sizeof texts.minimum_quantity, "%s", c.minimum);
    std::snprintf(texts.maximum_quantity, sizeof texts.maximum_quantity, "%s", c.maximum);
    const int result = covered_equipment_validate(&context, &row, &texts, 0, 0);
    if (*c.message) {
      EXPECT_NE(result, -1) << c.name;
      EXPECT_NE(company.capture().find(c.message), std::string::npos) << c.name << company.capture();
    } else if (std::string(c.minimum).empty()) {
      EXPECT_EQ(result, -1) << c.name << company.capture();
    } else {
      EXPECT_NE(result, -1) << c.name;  // a usage type is wanted
    }
  }
}

TEST(CoveredEquipment, ASystemCoveredByAnotherContractOnlyWarns) {
  const std::string elsewhere = "table rbcoveq.m\nrow\n  contract_number \"C9\"\n  customer \"CUST01\"\n"
                                "  coverage_group \"G1\"\n  system_number \"S1\"\n";
  for (const char* answer : {"<F9>", "<F1>"}) {
    fixture::RunCompany company(covered_company() + elsewhere, "covered_attach_elsewhere",
                                std::vector<std::string>{}, std::string(answer) + "\n");
    ScopedApp app("rb", "contract_entry");
    contract_maint_ctx context = section_context("");
    const int result = attach_check(&context);
    EXPECT_EQ(result == -1, std::string(answer) == "<F9>") << answer;
    EXPECT_NE(company.capture().find("covered by another contract"), std::string::npos) << company.capture();
  }
}

TEST(CoveredEquipment, PooledItemsStartNoLaterThanTheEarliestOne) {
  // A pooled charge whose price period differs from its charge period, a
  // charge already raised, and the whole system covered from 01/02/20.
  const std::string pooled = std::string(covered_system_row) + "  coverage_start " + day_value("01/02/20") +
                             "\n"
                             "table rbacchg.m\nrow\n  contract_number \"C1\"\n  customer \"CUST01\"\n"
                             "  coverage_group \"G1\"\n  charge_number \"CH1\"\n  actual_number \"    1\"\n";
  std::string rows = covered_company();
  rows.replace(rows.find("table rbacchg.m\n"), 16, "");
  rows.replace(rows.find("table rbcharg.m\n"), 16,
               "table rbcharg.m\nrow\n  coverage_contract \"C1\"\n  coverage_group \"G1\"\n  charge_number \"CH1\"\n"
               "  pool_usage \"Y\"\n  charge_period 1.0\n  charge_period_unit \"003\"\n  price_period 1.0\n"
               "  price_period_unit \"004\"\n");
  struct Case {
    const char* start;
    bool accepted;
  };
  for (const Case& c : {Case{"01/01/20", false}, Case{"01/02/20", true}, Case{"01/03/20", true}}) {
    fixture::RunCompany company(rows + pooled, "covered_pooled_start", std::vector<std::string>{}, "<ENTER>\n");
    ScopedApp app("rb", "contract_entry");
    contract_maint_ctx context = section_context("00001");
    rbcoveq_rec row{};
    std::snprintf(row.key, sizeof row.key, "%s", CoveredEquipmentKey("C1", "CUST01", "G1", "S1", "00001"));
    row.coverage_start = static_cast<int>(datchk(c.start));
    EXPECT_EQ(pooled_start_check(&context, &row, 1) == -1, c.accepted) << c.start << company.capture();
  }
}

namespace {

// The cover of S1 billed to PAYER, with the payment letters installed and
// the bill-to's payment terms.
std::string paydets_company() {
  return covered_company() + R"(table rbcoveq.m
row
  contract_number "C1"
  customer "CUST01"
  coverage_group "G1"
  system_number "S1"
  bill_to "PAYER"
system CM_INSTAL "YES"
system CMFILESDD "cm/"
)" + fixture::bill_payment_terms + R"(table slcustc.m
table rbconp.m
)";
}

}  // namespace

// Under the payment letters a valid F9 goes on to the payment details of the
// cover's bill-to, who pays by category BILL.
TEST(CoveredEquipment, AcceptedCoverGoesOnToTheBillTosPaymentDetails) {
  fixture::RunCompany company(paydets_company(), "covered_paydets", {"DA0417", "DA0477"});
  ScopedApp app("rb", "contract_entry");
  set_type_extension("LETR", "R", "");
  contract_fixture::write_bill_payer();
  // F9 on the cover; at the window's header the set, then F9 on its page.
  company.script("<F9>\nBILL<ENTER>\nMONTH<ENTER>\n01<F9>\n<F9>\n");
  enter_cover("");
  terms_owner_session table(contract_terms_owner);
  const std::string key = CoveredEquipmentKey("C1", "CUST01", "G1", "S1", "");
  EXPECT_EQ(owner_terms(terms_document{contract_terms_owner, key.c_str()}).size(), 1u) << company.capture();
}

// The payment-details window holds what is entered in memory and the save
// stores it with the cover, so a cover that cannot be saved leaves none.
TEST(CoveredEquipment, ACoverNotSavedLeavesNoPaymentDetails) {
  fixture::RunCompany company(paydets_company(), "covered_paydets_unsaved", {"DA0417", "DA0477"});
  ScopedApp app("rb", "contract_entry");
  set_type_extension("LETR", "R", "");
  contract_fixture::write_bill_payer();
  FileCloseAll();
  ASSERT_TRUE(fixture::refuse_changes(company.file("rb/rbcoveq.m"), "UPDATE"));
  company.script("<F9>\nBILL<ENTER>\nMONTH<ENTER>\n01<F9>\n<F9>\n<ENTER>\n<F1>\n<F1>\n<F1>\n");
  enter_cover("");
  terms_owner_session table(contract_terms_owner);
  const std::string key = CoveredEquipmentKey("C1", "CUST01", "G1", "S1", "");
  EXPECT_TRUE(owner_terms(terms_document{contract_terms_owner, key.c_str()}).empty()) << company.capture();
}

// The cover's new start and the payment details chosen for its bill-to are
// written together: an instalment that cannot be written keeps the cover
// as it was.
TEST(CoveredEquipment, TheCoverIsSavedWithItsPaymentDetailsOrNotAtAll) {
  struct {
    const char* name;
    bool refused;
  } cases[] = {{"stored", false}, {"refused", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(paydets_company(), std::string("covered_paydets_with_row_") + c.name,
                                {"DA0417", "DA0477"});
    ScopedApp app("rb", "contract_entry");
    set_type_extension("LETR", "R", "");
    contract_fixture::write_bill_payer();
    FileCloseAll();
    if (c.refused) {
      ASSERT_TRUE(fixture::refuse_changes(company.file("rb/rbconp.m"), "INSERT"));
    }
    // A new coverage start and F9; the window's set and F9 on its page;
    // when refused, the message and F1 out.
    company.script("01/03/20<F9>\nBILL<ENTER>\nMONTH<ENTER>\n01<F9>\n<F9>\n<ENTER>\n<F1>\n<F1>\n<F1>\n");
    enter_cover("");
    const auto covered = rows_of<rbcoveq_rec>(rbcoveq_file);
    ASSERT_EQ(covered.size(), 1u) << company.capture();
    EXPECT_EQ(int{covered[0].coverage_start}, c.refused ? 0 : datchk("01/03/20")) << company.capture();
    terms_owner_session table(contract_terms_owner);
    const std::string key = CoveredEquipmentKey("C1", "CUST01", "G1", "S1", "");
    EXPECT_EQ(owner_terms(terms_document{contract_terms_owner, key.c_str()}).size(), c.refused ? 0u : 1u);
  }
}

// In enquiry F11 shows the cover's payment details display-only: read
// without lock (another user holds one), nothing changed.
TEST(CoveredEquipment, EnquiryShowsTheBillTosPaymentDetailsOnF11) {
  const std::string key = CoveredEquipmentKey("C1", "CUST01", "G1", "S1", "");
  fixture::RunCompany company(paydets_company() + fixture::two_bill_instalments(key), "covered_paydets_enquiry",
                              {"DA0417", "DA0477"}, "<F11>\n<F1>\n<F1>\n");
  ScopedApp app("rb", "contract_entry");
  set_type_extension("LETR", "R", "");
  contract_fixture::write_bill_payer();
  char held_key[64];
  std::snprintf(held_key, sizeof held_key, "%-53.53s001", key.c_str());
  fixture::while_row_held_elsewhere(company.file("rb/rbconp.m"), held_key, [&] {
    contract_maint_ctx context = section_context("");
    context.enquiry = 1;
    covered_equipment_entry(&context);
    RBContractMaintLock('U', &context, -1);
  });
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("F11 Payment details"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Monthly bills"), std::string::npos) << capture;
  terms_owner_session table(contract_terms_owner);
  EXPECT_EQ(owner_terms(terms_document{contract_terms_owner, key.c_str()}).size(), 2u);
}
