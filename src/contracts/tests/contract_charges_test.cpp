// Charges of a coverage group: the charge screen writing a new charge, the
// checks of periods and credits, and the deletion refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/output/sysopen.h"
#include "platform/globals/globals.h"
#include "src/contracts/contract_charges/charge_checks.h"
#include "src/contracts/contract_charges/charge_entry.h"
#include "src/contracts/contract_charges/credit_charge_browse.h"
#include "src/contracts/forms/contract_context.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/datafile/access/row_access.h"
#include "src/pricing/nominal/narratives.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Private group G1 of C1; price categories PC1 and PC2 are narrative codes.
constexpr const char* group_g1 = R"(
system RBFILESDD "rb/"
system RBPERCDEC "2"
system RBTIMEDEC "2"
system STQTYDEC "2"
system STVALDEC "2"
table cenatype.m
row
  type "032"
  validation "v"
  code_format "U10"
table cenacode.m
row
  narr_key "032PC1"
  description "First category"
row
  narr_key "032PC2"
  description "Second category"
table rbutype.m
row
  usage_type "HOURS"
  decimal_places "2"
  record_against "S"
table rbcovgp.m
row
  coverage_contract "C1"
  coverage_group "G1"
  currency "GBP"
)";

// The group without charges.
const std::string empty_group_company = std::string(group_g1) + R"(
table rbcharg.m
table rbprcat.m
table rbprban.m
table rballpc.m
table rbcontc.m
table rbacchg.m
)";

// Its fixed debit charge CH1 (monthly), variable CR1 crediting it, and CH2
// with a price category whose allowance is three months.
const std::string charges_company = std::string(group_g1) + R"(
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
  coverage_contract "C1"
  coverage_group "G1"
  charge_number "CH2"
  debit_or_credit "D"
  charge_period 1
  charge_period_unit "003"
  def_price_category "PC1"
row
  coverage_contract "C1"
  coverage_group "G1"
  charge_number "CR1"
  debit_or_credit "D"
  usage_type "HOURS"
  quantity_blank "Y"
  credit_charge_no "CH1"
  def_price_category "PC1"
table rbprcat.m
row
  coverage_contract "C1"
  coverage_group "G1"
  charge_number "CH2"
  price_category "PC2"
  effective_from "045000"
  allow_period 3
  allow_period_unit "003"
table rbacchg.m
table rballpc.m
table rbprban.m
table rbcontc.m
)";

// The contract is also the owner of the group, so G1 is private to C1. Only the charge differs
// between the tests; one that is not in rbcharg, such as CH1 in the empty group, makes
// charge_entry start a new charge.
contract_maint_ctx contract_charges_group_context(const char* charge) {
  contract_maint_ctx context;
  ContractContextClear(&context);
  std::snprintf(context.contract, sizeof context.contract, "%s", "C1");
  std::snprintf(context.coverage_contract, sizeof context.coverage_contract, "%s", "C1");
  std::snprintf(context.coverage_group, sizeof context.coverage_group, "%s", "G1");
  std::snprintf(context.charge, sizeof context.charge, "%s", charge);
  return context;
}

// Returns the first bytes of every row in the file, which works because the key stands at the
// start of the record. A charge key takes 15 + 10 + 10 = 35 characters; a price category key adds
// 10 for the category and 6 for its date, which makes 51. An empty table gives an empty list.
std::vector<std::string> keys_of(int file, int length) {
  std::vector<std::string> keys;
  // FileRead fills a whole record, not just the key, so this buffer must be at least as long as
  // the longest record read through it.
  char row[400];
  char key[121] = "";
  for (const char* mode = "F"; FileRead(file, 1, mode, 1, key, 0, row, 0); mode = "N")
    keys.emplace_back(row, static_cast<std::size_t>(length));
  return keys;
}

// Must be called after the action that logs, as it reads the file as it stands then. A log that
// cannot be opened gives an empty text.
std::string contract_charges_system_log() {
  std::stringstream text;
  text << std::ifstream(system_log_path()).rdbuf();
  return text.str();
}

// A valid new charge CH9: monthly, priced per quarter, debit, fixed.
struct ChargeCase {
  // Both members start as zeros, so each text not set below is an empty, closed string.
  rbcharg_rec row{};
  charge_texts texts{};
  // Every test starts from this passing charge and changes only what it is about. CH9 is not among
  // the stored charges, and with no usage type the charge is fixed.
  ChargeCase() {
    std::snprintf(row.key, sizeof row.key, "%s", ChargeKey("C1", "G1", "CH9"));
    // Sets only the first character of each flag; the zeros behind it close the string.
    for (char* flag : {row.equip_related, row.pool_usage, row.defer_gl_post, row.pro_rata}) flag[0] = 'N';
    row.debit_or_credit[0] = 'D';
    row.cycle_date_type[0] = 'S';
    std::snprintf(row.def_price_category, sizeof row.def_price_category, "PC1");
    // The price period of 3 months is a whole multiple of the charge period of 1 month, which the
    // check asks for. The charge term stays empty.
    period("1", "Months", texts.charge_period);
    period("3", "Months", texts.price_period);
  }
  // Fills a period as it would be typed on the screen, with the name of the unit. The stored row
  // holds a code instead: Months becomes "003".
  static void period(const char* count, const char* unit, period_texts& texts) {
    std::snprintf(texts.count, sizeof texts.count, "%s", count);
    std::snprintf(texts.unit, sizeof texts.unit, "%s", unit);
  }
};

}  // namespace

TEST(ContractCharges, NewChargeIsWrittenOnlyWhenThePricePeriodFitsTheChargePeriod) {
  // The key as it is stored, each part padded with blanks: 15 characters for the contract, 10 for
  // the group and 10 for the charge.
  const std::string key = "C1" + std::string(13, ' ') + "G1" + std::string(8, ' ') + "CH1" + std::string(7, ' ');
  {
    // Charge period 1 month, price period 3 months; its default category is
    // then taken at once with one band (0 at 10.00), and the list is left.
    fixture::RunCompany company(empty_group_company, "charges_new_ok");
    // The first line fills the charge itself. The next two serve the price category and its band,
    // and <F1> leaves the list that follows.
    company.script("01/01/25\n1\nMonths\n3\nMonths\nPC1<F9>\n<F8>\n0\n10.00\n1<F9>\n<F1>\n");
    ScopedApp app("rb", "coverage_group_entry");
    contract_maint_ctx context = contract_charges_group_context("CH1");
    charge_entry("", &context);
    const auto charges = keys_of(rbcharg_file, 35);
    // Ends the test if there is not exactly one charge, since the next line takes the first
    // element.
    ASSERT_EQ(charges.size(), 1u) << company.capture();
    EXPECT_EQ(charges[0], key);
    rbcharg_rec row{};
    char text[121];
    std::snprintf(text, sizeof text, "%s", key.c_str());
    ASSERT_TRUE(FileRead(rbcharg_file, 1, "D", 1, text, 0, &row, 0));
    EXPECT_EQ(double{row.charge_period.count}, 1);
    // The screen took the word Months, but the row must hold the code of the unit.
    EXPECT_STREQ(row.charge_period.unit, "003");
    EXPECT_EQ(double{row.price_period.count}, 3);
    EXPECT_STREQ(row.price_period.unit, "003");
    // The script never types this, so the D comes from the screen itself.
    EXPECT_STREQ(row.debit_or_credit, "D");
    // The charge's default category came with it.
    const auto categories = keys_of(rbprcat_file, 51);
    ASSERT_EQ(categories.size(), 1u) << company.capture();
    // 45 characters are the charge key of 35 and the category of 10. The date that ends the 51
    // characters is left out of the comparison.
    EXPECT_EQ(categories[0].substr(0, 45), key + "PC1       ");
  }
  fixture::RunCompany company(empty_group_company, "charges_new_refused");
  // Three months are no whole multiple of two, so the price period is refused. <ENTER> answers the
  // message and <F1> leaves the screen.
  company.script("01/01/25\n2\nMonths\n3\nMonths\nPC1<F9>\n<ENTER>\n<F1>\n");
  ScopedApp app("rb", "coverage_group_entry");
  contract_maint_ctx context = contract_charges_group_context("CH1");
  charge_entry("", &context);
  EXPECT_NE(company.capture().find("whole multiple of the charge period"), std::string::npos) << company.capture();
  // After the refusal and <F1> nothing may be left in the table, not even a part of the charge.
  EXPECT_TRUE(keys_of(rbcharg_file, 35).empty());
}

// A charge table that fails on the read is not taken for a new charge:
// that is said and the screen is left.
TEST(ContractCharges, AnUnreadableChargeTableIsNoNewCharge) {
  fixture::RunCompany company(empty_group_company, "charges_unreadable");
  // The table held no charges to begin with. CH1 would pass for new if the failed read were taken
  // for a key not found.
  ASSERT_TRUE(fixture::damage_table(company.file("rb/rbcharg.m")));
  company.script("<ENTER>\n");
  ScopedApp app("rb", "coverage_group_entry");
  contract_maint_ctx context = contract_charges_group_context("CH1");
  charge_entry("", &context);
  EXPECT_NE(company.capture().find("Charge CH1 could not be read"), std::string::npos) << company.capture();
}

// Runs charge_check without the screen: a table of single changes to a valid new charge, and then
// a change to a stored charge whose category depends on its period.
TEST(ContractCharges, ChecksOfPeriodsAndCredits) {
  fixture::RunCompany company(charges_company, "charges_checks");
  std::string enters;
  // More <ENTER> keys than the cases need, so the script does not depend on how many messages each
  // one shows.
  for (int n = 0; n < 20; ++n) enters += "<ENTER>\n";
  company.script(enters);
  ScopedApp app("rb", "coverage_group_entry");
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything; all they
    // need comes in through the ChargeCase.
    void (*change)(ChargeCase&);
    const char* message;  // empty: the charge passes
  };
  // Each entry changes one aspect of the valid charge, so its message can be put down to that
  // change. An empty message expects a pass, which shows for instance that an unlimited period is
  // accepted as the term though not as the charge period.
  const Case cases[] = {
      {"quarterly prices of a monthly charge", [](ChargeCase&) {}, ""},
      {"prices per 3 of a 2-month charge",
       [](ChargeCase& c) { ChargeCase::period("2", "Months", c.texts.charge_period); }, "whole multiple"},
      {"prices in weeks of a monthly charge",
       [](ChargeCase& c) { ChargeCase::period("3", "Weeks", c.texts.price_period); }, "in the unit of the charge"},
      {"unlimited charge period",
       [](ChargeCase& c) { ChargeCase::period("", "Unlimited", c.texts.charge_period); }, "unlimited period is not"},
      {"unlimited term", [](ChargeCase& c) { ChargeCase::period("", "Unlimited", c.texts.charge_term); }, ""},
      {"variable charge crediting itself",
       [](ChargeCase& c) {
         // The usage type makes the charge variable, as a credit requires. The credit then names
         // CH9, which is the charge's own number.
         std::snprintf(c.row.usage_type, sizeof c.row.usage_type, "HOURS");
         std::snprintf(c.row.credit_charge_no, sizeof c.row.credit_charge_no, "CH9");
       },
       "cannot credit itself"},
      {"crediting a charge another charge credits",
       [](ChargeCase& c) {
         std::snprintf(c.row.usage_type, sizeof c.row.usage_type, "HOURS");
         // CH1 is already credited by the stored CR1, so a second charge may not credit it.
         std::snprintf(c.row.credit_charge_no, sizeof c.row.credit_charge_no, "CH1");
       },
       "Charge CR1 already credits"},
      {"variable charge crediting a fixed debit",
       [](ChargeCase& c) {
         std::snprintf(c.row.usage_type, sizeof c.row.usage_type, "HOURS");
         // CH2 is a fixed debit charge that no other charge credits, so this credit passes.
         std::snprintf(c.row.credit_charge_no, sizeof c.row.credit_charge_no, "CH2");
       },
       ""},
      {"a fixed charge cannot credit",
       [](ChargeCase& c) { std::snprintf(c.row.credit_charge_no, sizeof c.row.credit_charge_no, "CH2"); },
       "must be variable"},
      {"a quantity without a usage type",
       [](ChargeCase& c) { std::snprintf(c.texts.charge_quantity, sizeof c.texts.charge_quantity, "5"); },
       "needs a usage type"},
      {"an unknown default category",
       [](ChargeCase& c) { std::snprintf(c.row.def_price_category, sizeof c.row.def_price_category, "PC7"); },
       "not a price category code"},
  };
  for (const Case& test : cases) {
    // Made anew for each case, so no change carries over to the next.
    ChargeCase charge;
    test.change(charge);
    // Marks how much was on the screen before the check. Only the text behind this point is
    // searched, so a message from an earlier case cannot satisfy this one.
    const std::size_t shown = company.capture().size();
    // The null in place of a stored row goes with a new charge. A pass is -1, and other values
    // mean a refusal.
    const int result = charge_check(&charge.row, &charge.texts, nullptr);
    const std::string popups = company.capture().substr(shown);
    if (*test.message == '\0') {
      EXPECT_EQ(result, -1) << test.name << popups;
    } else {
      EXPECT_NE(result, -1) << test.name;
      EXPECT_NE(popups.find(test.message), std::string::npos) << test.name << popups;
    }
  }
  // The stored charge CH2 with a changed charge period: its category's
  // three-month allowance no longer fits two months.
  ChargeCase changed;
  std::snprintf(changed.row.key, sizeof changed.row.key, "%s", ChargeKey("C1", "G1", "CH2"));
  ChargeCase::period("2", "Months", changed.texts.charge_period);
  // Empties the price period. Left at 3 months it would break the rule against the new charge
  // period of 2, and the refusal would not show that the category was checked.
  ChargeCase::period("", "", changed.texts.price_period);
  // The stored row is a copy that differs only in its period of 1 month. PC2's allowance of 3
  // months is a multiple of 1 but not of 2, so the change makes it unfit.
  rbcharg_rec stored = changed.row;
  stored.charge_period = {1, "003"};
  const std::size_t shown = company.capture().size();
  EXPECT_NE(charge_check(&changed.row, &changed.texts, &stored), -1);
  EXPECT_NE(company.capture().substr(shown).find("price category PC2 does not fit"), std::string::npos)
      << company.capture().substr(shown);
}

// A default category whose code cannot be read is said so, not refused as
// no category code.
TEST(ContractCharges, AnUnreadableDefaultCategoryIsToldNotMissing) {
  fixture::RunCompany company(charges_company, "charges_category_unread", {}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  ScopedApp app("rb", "coverage_group_entry");
  // Drops narratives kept from earlier tests, so that PC1 has to be read from the damaged table.
  narrative_caches_reset();
  ASSERT_GE(fixture::damage_rows(company.file("ce/cenacode.m")), 1);
  // Left unchanged, as this charge passes when the narratives can be read. The refusal can then
  // come only from the damaged code.
  ChargeCase charge;
  EXPECT_NE(charge_check(&charge.row, &charge.texts, nullptr), -1);
  const std::string popups = company.capture();
  EXPECT_NE(popups.find("Narrative code PC1 of type 032 cannot be read"), std::string::npos) << popups;
  EXPECT_EQ(popups.find("not a price category code"), std::string::npos) << popups;
  // Keeps what was read from the damaged table out of the later tests.
  narrative_caches_reset();
}

TEST(ContractCharges, DeletionIsRefusedWhileCreditedElseTheChargeGoesWithItsCategories) {
  fixture::RunCompany company(charges_company, "charges_delete");
  // CH1 is credited by CR1: refused; CH2 goes with its price category.
  company.script("<F9>\n<ENTER>\n<F9>\n");
  ScopedApp app("rb", "coverage_group_entry");
  contract_maint_ctx context = contract_charges_group_context("CH1");
  EXPECT_EQ(charge_delete("delete_charge", &context), 0);
  EXPECT_NE(company.capture().find("charge CR1 credits this charge"), std::string::npos) << company.capture();
  // The context is built anew, so nothing from the refused deletion carries over.
  context = contract_charges_group_context("CH2");
  EXPECT_EQ(charge_delete("", &context), 1);
  // Of the three charges CH1 and CR1 stay.
  EXPECT_EQ(keys_of(rbcharg_file, 35).size(), 2u);
  // The only category row of the fixture belonged to CH2, so the table must be empty once that
  // charge is gone.
  EXPECT_TRUE(keys_of(rbprcat_file, 51).empty());
  const std::string log = contract_charges_system_log();
  EXPECT_NE(log.find("Charge deleted"), std::string::npos) << log;
  EXPECT_NE(log.find("CH2"), std::string::npos) << log;
}

TEST(ContractCharges, CreditLookUpOffersOnlyFixedDebitChargesNotYetCredited) {
  fixture::RunCompany company(charges_company, "charges_credit_browse");
  // Nothing is chosen: the test is about what the list shows, and <F1> leaves it with a false
  // result.
  company.script("<F1>\n");
  ScopedApp app("rb", "coverage_group_entry");
  char code[11] = "";
  // CH9 is the charge that would give the credit. CR1 is marked as a debit too, so it is its usage
  // type that keeps it off the list.
  EXPECT_FALSE(credit_charge_browse("C1", "G1", "CH9", code));
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("CH2"), std::string::npos) << screens;
  EXPECT_EQ(screens.find("CH1"), std::string::npos) << screens;  // credited by CR1
  EXPECT_EQ(screens.find("CR1"), std::string::npos) << screens;  // variable
}
