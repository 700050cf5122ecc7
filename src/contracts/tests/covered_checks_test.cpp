// Checks of covered equipment: dates within a section, charge limits, open
// usage, deletion, and whether a price category may go.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/sysopen.h"
#include "platform/globals/globals.h"
#include "platform/screen/field_input.h"
#include "src/cheques/terms/terms_owner.h"
#include "src/cheques/tests/payment_type_rows.h"
#include "src/contracts/tests/contract_fixture.h"
#include "src/contracts/equipment/coverage_checks.h"
#include "src/contracts/equipment/covered_checks.h"
#include "src/contracts/forms/contract_context.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/contracts/keys/contract_keys.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Several tests share these rows, so a change for one can upset another. G1 holds system S1 (dated
// from 45000, minimum 5 HOURS) and its component K1 (ending 45500), with charges and usage. G2
// holds S2 with a single actual charge, already reversed. G3 holds S3 with nothing attached, which
// makes it the one item that can be deleted. C7 exists only as a contract that takes the group
// SHARED.
constexpr const char* covered_rows = R"(
system RBFILESDD "rb/"
table rbcoveq.m
row
  contract_number "C1"
  customer "U1"
  coverage_group "G1"
  system_number "S1"
  coverage_start 45000
  minimum_quantity 5.0
  usage_type "HOURS"
row
  contract_number "C1"
  customer "U1"
  coverage_group "G1"
  system_number "S1"
  component_number "K1"
  coverage_end 45500
row
  contract_number "C1"
  customer "U1"
  coverage_group "G2"
  system_number "S2"
row
  contract_number "C1"
  customer "U1"
  coverage_group "G3"
  system_number "S3"
table rbcharg.m
row
  coverage_contract "C1"
  coverage_group "G1"
  charge_number "CH1"
  maximum_quantity 3.0
  usage_type "HOURS"
row
  coverage_contract "C1"
  coverage_group "G1"
  charge_number "CH2"
  maximum_quantity 1.0
  usage_type "OTHER"
table rbincom.m
row
  system_number "S1"
  component_number "K1"
  model_number "M1"
table rbausm.m
row
  model_number "M1"
  usage_type "COPIES"
row
  model_number "M1"
  usage_type "HOURS"
table rbutype.m
row
  usage_type "COPIES"
  metered "Y"
  record_against "O"
row
  usage_type "HOURS"
  metered "Y"
  record_against "B"
table rbuhist.m
row
  contract_number "C1"
  customer "U1"
  coverage_group "G1"
  system_number "S1"
  component_number "K1"
  usage_type "COPIES"
  usage_sequence "     1"
  value_type "S"
row
  contract_number "C1"
  customer "U1"
  coverage_group "G1"
  system_number "S1"
  component_number "K1"
  usage_type "HOURS"
  usage_sequence "     1"
  value_type "S"
row
  contract_number "C1"
  customer "U1"
  coverage_group "G1"
  system_number "S1"
  component_number "K1"
  usage_type "HOURS"
  usage_sequence "     2"
  value_type "R"
table rbacchg.m
row
  contract_number "C1"
  customer "U1"
  coverage_group "G2"
  charge_number "CH1"
  system_number "S2"
  actual_number "    1"
  date_reversed 45000
table rbcontu.m
row
  contract_number "C1"
  customer "U1"
table rbcontc.m
row
  contract_number "C7"
  coverage_group "SHARED"
)";

// Contract and customer are fixed to the ones in covered_rows. The context is cleared first so
// that no other field holds leftover bytes. The copies are unbounded, so a key must fit its field.
// An empty component means the system's own row, not its components.
contract_maint_ctx context_of(const char* group, const char* system, const char* component) {
  contract_maint_ctx context;
  ContractContextClear(&context);
  std::strcpy(context.contract, "C1");
  std::strcpy(context.customer, "U1");
  std::strcpy(context.coverage_group, group);
  std::strcpy(context.system, system);
  std::strcpy(context.component, component);
  return context;
}

// A log that cannot be opened reads as empty text, so a search for an entry in it simply finds
// nothing.
std::string covered_checks_system_log() {
  std::stringstream text;
  text << std::ifstream(system_log_path()).rdbuf();
  return text.str();
}

}  // namespace

// A result of 1 means that the dates fit. The script holds two ENTER keys, one for each of the two
// calls expected to be refused.
TEST(CoveredChecks, SectionDatesMustHoldTheCoveredItems) {
  fixture::RunCompany company(covered_rows, "covered_checks_dates");
  ScopedApp app("rb", "contract_entry");
  company.script("<ENTER>\n<ENTER>\n");
  char field[21] = "";
  EXPECT_EQ(covered_dates_fit_check(116, "C1", "U1", "G1", 44000, 0, field), 1);  // open end never "later"
  EXPECT_EQ(covered_dates_fit_check(116, "C1", "U1", "G2", 46000, 46000, field), 1);  // items without dates
  // The section would begin at 45100, after the system's own start of 45000, so the start date is
  // refused and its field name is handed back.
  EXPECT_EQ(covered_dates_fit_check(116, "C1", "U1", "G1", 45100, 0, field), 0);
  EXPECT_STREQ(field, "coverage_start");
  // The start of 44000 lies before 45000 and passes; the end of 45400 falls short of the
  // component's 45500. Only the end can be the cause, which is why the field name must change to
  // coverage_end.
  EXPECT_EQ(covered_dates_fit_check(105, "C1", "U1", "G1", 44000, 45400, field), 0);
  EXPECT_STREQ(field, "coverage_end");
  const std::string capture = company.capture();
  // The start date is held by the system row and the end date by the component row, so the two
  // messages also show that both kinds of row are examined.
  EXPECT_NE(capture.find("System covered from"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Component covered up to"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Customer U1"), std::string::npos) << capture;
}

TEST(CoveredChecks, ChargeLimitsCompareRowsOfTheSameUsageType) {
  fixture::RunCompany company(covered_rows, "covered_checks_limits");
  ScopedApp app("rb", "contract_entry");
  company.script("<ENTER>\n");
  // AccessScreen is given the addresses of these buffers, so static storage keeps them valid after
  // the test body returns. Twenty-one bytes hold the twenty characters of S20 and the closing
  // null.
  static char minimum[21], maximum[21];
  AccessScreen(bindkind::input, nullptr, nullptr, 1, "minimum_quantity", 0, minimum, "S20", 0, 0);
  AccessScreen(bindkind::input, nullptr, nullptr, 2, "maximum_quantity", 0, maximum, "S20", 0, 0);
  rbcoveq_rec row{};
  // The empty component selects the system row, the one that carries the minimum of 5 HOURS.
  ASSERT_TRUE(FileGetRow(rbcoveq_file, 1, CoveredEquipmentKey("C1", "U1", "G1", "S1", ""), &row, nullptr, 0, 0));
  // Here 1 means refused, the reverse of covered_dates_fit_check. CH2 has a still lower maximum of
  // 1, but for usage type OTHER, so it must not be compared; the message checked below has to name
  // CH1.
  EXPECT_EQ(CoveredEquipmentChargeLimits(&row), 1);  // minimum 5 over the charge maximum 3
  // Only the copy in memory changes; the check works on the row it is passed, so nothing needs to
  // be written back.
  row.minimum_quantity = 0;
  EXPECT_EQ(CoveredEquipmentChargeLimits(&row), 0);  // a zero minimum is never refused
  EXPECT_NE(company.capture().find("above the maximum of charge CH1"), std::string::npos);
}

TEST(CoveredChecks, OpenUsageOfAnyMeteredTypeBlocksDeletion) {
  fixture::RunCompany company(covered_rows, "covered_checks_usage");
  // Model M1 has two metered usage types. COPIES ends with an S row and HOURS with an R row at
  // sequence 2, so a check that stopped after the first type would miss the open one.
  const contract_maint_ctx context = context_of("G1", "S1", "K1");
  // The first usage type's latest reading is a first reading; the second
  // type's latest is open.
  EXPECT_EQ(UsageHistoryBlocksDelete(&context, "U1", "G1", "S1", "K1", "M1"), 1);
  // The usage rows all belong to G1, so the same system and component under G2 find no history and
  // nothing blocks.
  EXPECT_EQ(UsageHistoryBlocksDelete(&context, "U1", "G2", "S1", "K1", "M1"), 0);
  // The last argument decides whether reversed charges count: with 1 the reversed charge of G2 is
  // found, with 0 it is passed over.
  EXPECT_FALSE(NoActualCharges(&context, "U1", "G2", "S2", "", 1));
  EXPECT_TRUE(NoActualCharges(&context, "U1", "G2", "S2", "", 0));  // the only charge is reversed
}

TEST(CoveredChecks, DeletionIsRefusedOrDoneAndLogged) {
  fixture::RunCompany company(covered_rows, "covered_checks_delete");
  ScopedApp app("rb", "contract_entry");
  // Each of the three refusals has an F9 and an ENTER in the script, and the final F9 is for the
  // deletion that succeeds. Adding or reordering a case means changing the keys to match.
  company.script("<F9>\n<ENTER>\n<F9>\n<ENTER>\n<F9>\n<ENTER>\n<F9>\n");
  contract_maint_ctx reversed = context_of("G2", "S2", "");
  EXPECT_EQ(CoveredEquipmentDeleteCheck(&reversed), 0);  // a reversed charge blocks too
  // G1 has no actual charges, so the refusal comes from the K1 row that would be left without its
  // system.
  contract_maint_ctx whole_system = context_of("G1", "S1", "");
  EXPECT_EQ(CoveredEquipmentDeleteCheck(&whole_system), 0);  // a component row besides it
  contract_maint_ctx component = context_of("G1", "S1", "K1");
  EXPECT_EQ(CoveredEquipmentDeleteCheck(&component), 0);  // open usage
  const std::string capture = company.capture();
  // Each refusal must give its own reason; the return value of 0 is the same for all three.
  for (const char* key : {"actual charges exist", "components of the system", "open usage"})
    EXPECT_NE(capture.find(key), std::string::npos) << key;

  // A system row without charges, other rows or usage goes, and is logged.
  rbcoveq_rec row{};
  // Locking the row first also proves that it exists, so the failed read after the check can only
  // come from the deletion.
  ASSERT_TRUE(FileLockRow(rbcoveq_file, 2, CoveredEquipmentKey("C1", "U1", "G3", "S3", ""), &row, nullptr, 0, 0));
  contract_maint_ctx clean = context_of("G3", "S3", "");
  EXPECT_EQ(CoveredEquipmentDeleteCheck(&clean), 1);
  EXPECT_FALSE(FileGetRow(rbcoveq_file, 1, CoveredEquipmentKey("C1", "U1", "G3", "S3", ""), &row, nullptr, 0, 0));
  const std::string log = covered_checks_system_log();
  EXPECT_NE(log.find("Covered equipment deleted"), std::string::npos) << log;
  EXPECT_NE(log.find("S3"), std::string::npos) << log;
}

// A component or usage-type table that cannot be read is not "no usage":
// the run stops rather than delete equipment with open usage.
TEST(CoveredChecks, ADamagedUsageTableStopsTheDeletion) {
  // The style is a setting of the whole test program, so the old value is kept and put back at the
  // end. In the threadsafe style the death test starts the program anew and runs this test again
  // up to the checked statement.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Each pass damages one table in a fresh company, so the exit can be traced to that table alone.
  for (const char* damaged : {"rb/rbincom.m", "rb/rbutype.m"}) {
    fixture::RunCompany company(covered_rows, "covered_checks_damaged");
    ScopedApp app("rb", "contract_entry");
    company.script("<F9>\n<ENTER>\n");
    // At least one row must really have been damaged, otherwise the check below would prove
    // nothing.
    ASSERT_GE(fixture::damage_rows(company.file(damaged)), 1) << damaged;
    contract_maint_ctx component = context_of("G1", "S1", "K1");
    // K1 has open HOURS usage, so reading the damaged table as empty would let the deletion
    // through. The child process must exit with code 1 and name the table in its error output;
    // substr(3) drops the leading "rb/" to leave, for example, rbincom.m.
    EXPECT_EXIT(CoveredEquipmentDeleteCheck(&component), ::testing::ExitedWithCode(1), std::string(damaged).substr(3))
        << damaged;
  }
  GTEST_FLAG_SET(death_test_style, style);
}

// The deletion takes the item's own row, wherever the table stands (here
// on the item saved before it), and deletes nothing while another user
// holds that row.
TEST(CoveredChecks, DeletionTakesTheItemsOwnRowOrNothing) {
  // Both keys are copied into strings so that they do not depend on later calls of
  // CoveredEquipmentKey.
  const std::string g2 = CoveredEquipmentKey("C1", "U1", "G2", "S2", "");
  const std::string g3 = CoveredEquipmentKey("C1", "U1", "G3", "S3", "");
  rbcoveq_rec row{};
  {
    // The inner block ends this company before the next one starts, which then has its own G3 row
    // again.
    fixture::RunCompany company(covered_rows, "covered_checks_delete_own");
    ScopedApp app("rb", "contract_entry");
    company.script("<F9>\n");
    char key[121];
    std::snprintf(key, sizeof key, "%s", g2.c_str());
    // This read leaves the table standing on G2, the row just before G3 in key order. A deletion
    // that took the current row would remove G2, so both rows are looked up afterwards.
    ASSERT_TRUE(FileRead(rbcoveq_file, 2, "D", 1, key, 1, &row, 0));
    contract_maint_ctx clean = context_of("G3", "S3", "");
    EXPECT_EQ(CoveredEquipmentDeleteCheck(&clean), 1);
    EXPECT_FALSE(FileGetRow(rbcoveq_file, 1, g3.c_str(), &row, nullptr, 0, 0));
    EXPECT_TRUE(FileGetRow(rbcoveq_file, 1, g2.c_str(), &row, nullptr, 0, 0));
  }
  fixture::RunCompany company(covered_rows, "covered_checks_delete_held");
  ScopedApp app("rb", "contract_entry");
  company.script("<F9>\n<ENTER>\n");
  contract_maint_ctx clean = context_of("G3", "S3", "");
  // The result is checked inside the callback because the row is held by the other process only
  // while that runs.
  fixture::while_row_held_elsewhere(company.file("rb/rbcoveq.m"), g3,
                                    [&] { EXPECT_EQ(CoveredEquipmentDeleteCheck(&clean), 0); });
  EXPECT_TRUE(FileGetRow(rbcoveq_file, 1, g3.c_str(), &row, nullptr, 0, 0));
  EXPECT_NE(company.capture().find("in use by another user"), std::string::npos) << company.capture();
  // A refused deletion must leave no log entry either, or the log would report a row that is still
  // there.
  EXPECT_EQ(covered_checks_system_log().find("Covered equipment deleted"), std::string::npos) << covered_checks_system_log();
}

// An empty contract number stands for a shared group. Its category is refused while a contract
// takes that group, and the contract found is handed back padded with blanks to fill the buffer of
// 16.
TEST(CoveredChecks, PriceCategoryOfASharedGroupStaysWhileAContractTakesIt) {
  fixture::RunCompany company(covered_rows, "covered_checks_category");
  char contract[16] = "";
  EXPECT_EQ(price_category_deletable("", "SHARED", "CH1", "PC1", contract, 0), 0);
  EXPECT_STREQ(contract, "C7             ");
  EXPECT_EQ(price_category_deletable("", "OTHER", "CH1", "PC1", contract, 0), 1);
  // The last argument works as in NoActualCharges: with 1 the reversed charge CH1 of G2 keeps the
  // category, with 0 it does not.
  EXPECT_EQ(price_category_deletable("C1", "G2", "CH1", "", contract, 1), 0);
  EXPECT_EQ(price_category_deletable("C1", "G2", "CH1", "", contract, 0), 1);
}

namespace {

constexpr int customer_terms_file = 265;  // slcustc.m: the customer's payment category (DA0417)

// Covered item C1/U1/G1/S1/K1 keeps two instalments of category BILL in
// rbconp.m; bill-to PAYER pays by that category, PLAIN by none.
std::string paying_company() {
  // The two instalments carry 50.0 each and share the item's key, differing only in term number.
  std::string rows;
  for (const char* term : {"001", "002"})
    rows += std::string("row\ndocument_key \"") + CoveredEquipmentKey("C1", "U1", "G1", "S1", "K1") +
            "\"\nterm_number \"" + term +
            "\"\nmethod \"BILL\"\nclass \"MONTH\"\nsales_type \"01\"\ndescription \"Monthly bills\"\n"
            "terms \"30\"\napport 50.0\npayment_type \"LETR\"\nstatus_ind \"A\"\n";
  // The instalment rows are appended last because they belong to the table named just before them.
  // The customer tables start empty and are filled by write_bill_to.
  return std::string(R"(
system CMFILESDD "cm/"
system RBFILESDD "rb/"
)") + fixture::bill_payment_terms + R"(table slcust.m
table slcustc.m
table rbconp.m
)" + rows;
}

// The code is cut or padded to exactly eight characters, so PAYER is stored with three trailing
// blanks. The function returns void because ASSERT_EQ requires it, and a failure there leaves only
// this function, not the calling test.
void write_bill_to(const char* code, const char* category) {
  slcust_rec customer{};
  slcust_xstruct extension{};
  std::snprintf(customer.customer, sizeof customer.customer, "%-8.8s", code);
  std::snprintf(customer.name, sizeof customer.name, "%s", code);
  std::snprintf(extension.payment_category, sizeof extension.payment_category, "%s", category);
  // The extension table has to be selected before the write, as the customer row and its payment
  // category are written together in one call.
  FXSelect(slcust_file_no, customer_terms_file);
  ASSERT_EQ(FileWritex(slcust_file_no, 2, -1, &customer, &extension, 0, sizeof customer, sizeof extension), 1);
}

// The session object is never used by name, but it must live until the terms have been read. The
// key is a named string because the document holds only a pointer into it.
int instalments_of_item() {
  terms_owner_session table(contract_terms_owner);
  const std::string key = CoveredEquipmentKey("C1", "U1", "G1", "S1", "K1");
  return static_cast<int>(owner_terms(terms_document{contract_terms_owner, key.c_str()}).size());
}

}  // namespace

// The payment details of covered equipment: the window for a bill-to that
// pays by a category, over the stored instalments and writing none,
// nothing for one that does not or is not on file, nor over stored
// instalments that cannot be read (they would be replaced by none).
TEST(CoveredChecks, PaymentDetailsFollowTheBillTo) {
  // The window flag stands for two results at once: the instalments shown on screen and terms
  // handed back to the caller. NOBODY is never written, which makes it the bill-to not on file.
  struct {
    const char* name;
    const char* bill_to;
    bool window;
    int instalments;
    bool unreadable = false;
  } cases[] = {
      {"paying bill-to", "PAYER", true, 2},
      {"bill-to without category", "PLAIN", false, 2},
      {"bill-to not on file", "NOBODY", false, 2},
      {"stored instalments unreadable", "PAYER", false, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(paying_company(), "covered_checks_paydets", {"DA0417", "DA0477"},
                                c.unreadable ? "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n" : "<F9>\n<F9>\n");
    ScopedApp app("rb", "contract_entry");
    set_type_extension("LETR", "R", "");
    write_bill_to("PAYER", "BILL");
    write_bill_to("PLAIN", "");
    rbcoveq_rec row{};
    // The key must equal the one used in paying_company, or the stored instalments would not be
    // found for this row.
    std::snprintf(row.key, sizeof row.key, "%s", CoveredEquipmentKey("C1", "U1", "G1", "S1", "K1"));
    std::snprintf(row.bill_to, sizeof row.bill_to, "%s", c.bill_to);
    if (c.unreadable) {
      // The tables are closed before the file is altered, so that later reads open it again and
      // meet the damage. Both instalments must be hit.
      FileCloseAll();
      ASSERT_EQ(fixture::damage_rows(company.file("rb/rbconp.m")), 2);
    }
    const held_terms_ptr held = CoveredEquipmentPaymentDetails(&row, true);
    EXPECT_EQ(company.capture().find("Monthly bills") != std::string::npos, c.window) << company.capture();
    EXPECT_EQ(held != nullptr, c.window);
    if (held) {
      EXPECT_EQ(held->items.size(), 2u);
    }
    // The count is taken while the held terms still exist: two are held and two are still stored,
    // so opening the window added and removed nothing. In the unreadable case the damaged rows
    // count as 0.
    EXPECT_EQ(instalments_of_item(), c.instalments);
  }
}
