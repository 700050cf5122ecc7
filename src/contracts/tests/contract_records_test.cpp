// Field checks, decimals, look-ups, record defaults and display texts of
// contract rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/coverage_readers.h"
#include "src/contracts/records/contract_decimals.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/contracts/records/display_texts.h"
#include "src/contracts/records/field_checks.h"
#include "src/contracts/records/record_defaults.h"
#include "src/datafile/access/row_access.h"
#include "tools/run_company.h"

namespace {

// Checks the helpers that test typed fields, pick decimals and formats, look up contract rows,
// fill new records and turn stored numbers into display text. Each test builds its own company
// from a text of system keys and table rows; all but the first share this one, so a changed row
// can alter several tests. Keys that answer messages are scripted before the calls that show them,
// and the captured screen is searched afterwards. RBPERCDEC holds an unacceptable 12 on purpose,
// so a test that reaches the percentage decimals must script a key for the message.
constexpr const char* contract_rows = R"(
system RBFILESDD "rb/"
system RBPERCDEC "12"
system STQTYDEC "1"
table rbconth.m
row
  contract_number "C1"
  description "Copier cover"
  customer "CUST1"
  currency "EUR"
  effective_from 45000
  contract_status "A"
table rbcovgp.m
row
  coverage_contract "C1"
  coverage_group "G1"
  description "Private group"
  currency "EUR"
row
  coverage_group "OLD"
  description "Shared, no longer offered"
  available_to 100
  currency "GBP"
table rbcontc.m
row
  contract_number "C1"
  coverage_group "G1"
  coverage_contract "C1"
  effective_from 45001
row
  contract_number "C1"
  coverage_group "OLD"
row
  contract_number "C2"
  coverage_group "OLD"
table rbcharg.m
row
  coverage_contract "C1"
  coverage_group "G1"
  charge_number "CH1"
  usage_type "COPIES"
  charge_quantity 0.0
  quantity_blank "N"
  charge_period 3.0
  charge_period_unit "003"
row
  coverage_contract "C1"
  coverage_group "G1"
  charge_number "CR1"
  credit_charge_no "CH1"
table rbutype.m
row
  usage_type "COPIES"
  decimal_places "3"
table rballpc.m
row
  coverage_contract "C1"
  coverage_group "G1"
  price_category "PC1"
  description "Standard copies"
table rbprcat.m
row
  coverage_contract "C1"
  coverage_group "G1"
  charge_number "CH1"
  price_category "PC1"
  effective_from "040000"
  allow_period 1.0
  allow_period_unit "004"
  band_type "B"
  free_allowance 2.5
table rbihist.m
row
  invoice "INV1"
  invoice_date 45100
)";

}  // namespace

TEST(ContractRecords, FieldChecksOfTypedTexts) {
  fixture::RunCompany company("", "contract_records_checks");
  // A single space counts as something typed and gives N; only the empty text gives Y.
  EXPECT_STREQ(BlankFlag(" "), "N");
  EXPECT_STREQ(BlankFlag(""), "Y");
  char yes[] = "y";
  // The check writes the capital back into the caller's text, so it needs a writable array and not
  // a literal.
  EXPECT_EQ(YesNoCheck(yes, "field", 1), 1);
  EXPECT_STREQ(yes, "Y");
  char wrong[] = "x";
  EXPECT_EQ(YesNoCheck(wrong, "field", 1), 0);
  char blank[] = " ";
  // With option 2 a blank answer is accepted and stays a space; it is not turned into Y or N.
  EXPECT_EQ(YesNoCheck(blank, "field", 2), 1);
  EXPECT_STREQ(blank, " ");
  EXPECT_EQ(CharCheck("ASTX", 'S', "field", 1), 1);
  // The end-of-text character passes although it is not among the letters listed, so an empty
  // field is not refused here.
  EXPECT_EQ(CharCheck("ASTX", '\0', "field", 1), 1);
  EXPECT_EQ(CharCheck("ASTX", ' ', "field", 3), 1);
  EXPECT_EQ(CharCheck("ASTX", 'Q', "field", 1), 0);
  struct Case { const char* text; int options; int result; double value; };
  // The options add up as bits. "-5" is refused with 11 and taken with 27, which differ by 16
  // alone; the empty text is refused with 1 and taken as 0 with 3, which differ by 2. "1.234"
  // fails because two decimals are allowed. The refused cases all include 1, and this test scripts
  // no key for a message.
  const Case cases[] = {{"0", 26, 1, 0},  {"0", 3, 0, 0},    {"-5", 11, 0, 0},  {"-5", 27, 1, -5},
                        {"", 1, 0, 0},    {"", 3, 1, 0},     {"1.234", 9, 0, 0}, {"12.5", 1, 1, 12.5},
                        {"abc", 3, 0, 0}};
  for (const Case& c : cases) {
    // Starting from -99 shows that an accepted empty text or "0" really stores 0, which a zero
    // start would hide.
    double value = -99;
    EXPECT_EQ(AmountCheck(c.text, &value, 2, c.options, "field"), c.result) << c.text << " " << c.options;
    // The stored amount is compared only after acceptance; nothing is promised here about it after
    // a refusal.
    if (c.result) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  // The number is set to the right of the width given: 42 in 6 places has four spaces before it.
  EXPECT_STREQ(EncodeWarningNumber(42, 6), "    42");
  // The blank flag of a form field follows its initial value.
  setapp("sl", "cb_posting_method", 0);
  EXPECT_STREQ(DefaultBlankFlag("post_method_cb", "batch_or_item"), "N");
  EXPECT_STREQ(DefaultBlankFlag("post_method_cb", "year"), "Y");
}

TEST(ContractRecords, MessagesOfRefusedFieldsAndSettings) {
  fixture::RunCompany company(contract_rows, "contract_records_messages");
  setapp("rb", "contract_entry", 0);
  // The keys are used in order: one ENTER each for the Y or N refusal, the negative amount and the
  // percentage setting, then F1 and F9 for the two warnings. A message more or less would hand the
  // later calls the wrong key.
  company.script("<ENTER>\n<ENTER>\n<ENTER>\n<F1>\n<F9>\n");
  char wrong[] = "x";
  EXPECT_EQ(YesNoCheck(wrong, "field", 0), 0);
  double value = 0;
  // Option 10 leaves out 1, so unlike the refusals of the first test this one is told on the
  // screen.
  EXPECT_EQ(AmountCheck("-5", &value, 2, 10, "field"), 0);
  // An invalid setting is reported once and its default kept for the run.
  EXPECT_EQ(PercentDecimals(), 2);
  // A second report here would use up the F1 meant for the first warning.
  EXPECT_EQ(PercentDecimals(), 2);
  EXPECT_STREQ(PercentFormat(), "%-20.2f");
  EXPECT_STREQ(PercentInputFormat(), "N20.2");
  // F1 gives true and F9 false, so a caller must read true as going back.
  EXPECT_TRUE(WarningF1F9("not_available"));
  EXPECT_FALSE(WarningF1F9("not_available"));
  const std::string capture = company.capture();
  for (const char* text : {"answer Y or N", "cannot be negative", "System key RBPERCDEC is not valid",
                           "The default 2 is used", "F1 Go back"})
    EXPECT_NE(capture.find(text), std::string::npos) << text << capture;
}

TEST(ContractRecords, DecimalsAndFormatsOfFigures) {
  fixture::RunCompany company(contract_rows, "contract_records_decimals");
  EXPECT_EQ(UsageTypeDecimals("COPIES"), 3);
  EXPECT_EQ(UsageTypeDecimals("NONE"), 1);  // not on file: the quantity decimals
  // An empty usage type gives 0, not the quantity decimals that an unknown type falls back on.
  EXPECT_EQ(UsageTypeDecimals(""), 0);
  EXPECT_STREQ(UsageFormat("COPIES"), "%-20.3f");
  // Without a usage type the format has no precision at all, which differs from a precision of 0.
  EXPECT_STREQ(UsageFormat(nullptr), "%-20f");
  EXPECT_STREQ(UsageInputFormat(nullptr), "N20.");
  EXPECT_STREQ(CountFormat(), "%-20.0f");
  // The last argument decides how zero looks: 1 gives an empty text, 0 gives "0.00" filled with 16
  // spaces to the width of 20.
  EXPECT_STREQ(FormatBlankZero("%-20.2f", 0, 1), "");
  EXPECT_EQ(std::string(FormatBlankZero("%-20.2f", 0, 0)), "0.00" + std::string(16, ' '));
  EXPECT_EQ(MultipleUnits(), 0);
}

TEST(ContractRecords, LookUpsAndFactsOfContractRows) {
  fixture::RunCompany company(contract_rows, "contract_records_lookups");
  EXPECT_STREQ(ContractDescription("C1", 0), "Copier cover");
  EXPECT_STREQ(ContractCurrency("C1", 0), "EUR");
  EXPECT_STREQ(ContractStatus("C1", 0), "A");
  EXPECT_STREQ(ContractDescription("C9", 0), "");
  EXPECT_STREQ(CoverageGroupDescription("C1", "G1", 0), "Private group");
  EXPECT_EQ(ContractEffectiveFrom("C1"), 45000);
  // The date comes from the row linking G1 to the contract, a day after the contract's own 45000.
  EXPECT_EQ(ContractCoverageFrom("C1", "G1"), 45001);
  EXPECT_EQ(InvoiceDate("INV1"), 45100);
  EXPECT_EQ(InvoiceDate("INV2"), 0);
  // G1 has no end date and is available. OLD ended on day 100, and a group not on file gives the
  // same 0, so the result does not tell the two apart.
  EXPECT_EQ(CoverageGroupAvailable("C1", "G1", 0), 1);
  EXPECT_EQ(CoverageGroupAvailable("", "OLD", 0), 0);
  EXPECT_EQ(CoverageGroupAvailable("", "NONE", 0), 0);
  char contract[16] = "";
  // C1 and C2 both use OLD; the first is returned, filled to 15 characters, so the buffer needs
  // 16. G1 belongs to C1 itself and therefore has no shared user.
  EXPECT_EQ(SharedGroupUser("OLD", contract), 1);
  EXPECT_STREQ(contract, "C1             ");
  EXPECT_EQ(SharedGroupUser("G1", contract), 0);
  char charge[11] = "";
  // CR1 names CH1 as the charge it credits, so CR1 is handed back. No row credits CH9.
  EXPECT_EQ(credited_by_charge("C1", "G1", "CH2", "CH1", charge), 1);
  EXPECT_STREQ(charge, "CR1       ");
  EXPECT_EQ(credited_by_charge("C1", "G1", "CR1", "CH9", charge), 0);
  // The currency counted is that of the coverage group: G1 is in EUR and OLD in GBP, while the
  // linking rows carry none.
  EXPECT_EQ(HowManyContractCoveragesByCurrency("", "C1", "EUR"), 1);
  EXPECT_EQ(HowManyContractCoveragesByCurrency("", "C1", "GBP"), 1);
  EXPECT_EQ(HowManyContractCoveragesByCurrency("", "C1", "USD"), 0);
}

TEST(ContractRecords, DefaultsOfNewRows) {
  fixture::RunCompany company(contract_rows, "contract_records_defaults");
  rbconth_rec header;
  // Filling the record with x first makes a field that the defaults fail to set show up as rubbish
  // instead of as an empty text.
  std::memset(&header, 'x', sizeof header);
  ContractDefaults("C5", &header, nullptr);
  EXPECT_EQ(std::string(header.contract), "C5             ");
  EXPECT_STREQ(header.contract_type, "S");
  EXPECT_STREQ(header.renewal_status, "N");
  EXPECT_STREQ(header.description, "");
  // A new component takes its birth date, warranty, status and location lines from the system
  // passed in, so these are given values that can be recognised.
  rbinsys_rec system{};
  system.birth_date = 40000;
  system.warranty_term = {12, "003"};
  std::strcpy(system.system_status, "A");
  std::strcpy(system.detail_location[3], "Floor 4");
  rbincom_rec component;
  ComponentDefaults("S1", "00002", &component, &system, nullptr);
  EXPECT_EQ(std::string(component.key), "S1        00002     ");
  EXPECT_EQ(int{component.birth_date}, 40000);
  EXPECT_EQ(double{component.warranty_term.count}, 12);
  EXPECT_STREQ(component.warranty_term.unit, "003");
  EXPECT_STREQ(component.component_status, "A");
  EXPECT_STREQ(component.detail_location[3], "Floor 4");
  rbprcat_rec category;
  // The new category starts on 45000, while the stored PC1 starts on 40000. Period, unit and band
  // type come from that earlier row, and the description from the allowed category.
  PriceCategoryDefaults("C1", "G1", "CH1", "PC1", 45000, &category, nullptr);
  EXPECT_EQ(std::string(category.key), PriceCategoryKey("C1", "G1", "CH1", "PC1", 45000));
  EXPECT_STREQ(category.description, "Standard copies");
  EXPECT_EQ(double{category.allow_period.count}, 1);
  EXPECT_STREQ(category.allow_period.unit, "004");
  EXPECT_STREQ(category.band_type, "B");
  // The earlier row's free allowance of 2.5 is not carried over.
  EXPECT_EQ(double{category.free_allowance}, 0);
  rbaism_rec item;
  AllowedItemDefaults("M1", "COPIES", "7", &item, nullptr);
  // The number goes in the last of 25 characters, with blanks before it.
  EXPECT_EQ(std::string(item.key), "M1        COPIES        7");
}

TEST(ContractRecords, DisplayTextsOfStoredNumbers) {
  fixture::RunCompany company(contract_rows, "contract_records_texts");
  company.script("<ENTER>\n");  // the invalid percentage decimals
  char key[121];
  std::strcpy(key, ChargeKey("C1", "G1", "CH1"));
  rbcharg_rec charge{};
  // Stops the test on a failed read, since the texts below would then describe an empty record.
  ASSERT_TRUE(FileRead(rbcharg_file, 1, "D", 1, key, 0, &charge, 0));
  charge_texts texts{};
  ChargeTexts(&charge, &texts, 0);
  EXPECT_EQ(std::string(texts.charge_period.count), "3" + std::string(19, ' '));
  EXPECT_STREQ(texts.charge_period.unit, "Months");
  EXPECT_STREQ(texts.charge_lag.count, "");
  // The stored zero is shown because quantity_blank is N, with the three decimals of COPIES. The
  // minimum quantity below was never given and stays empty.
  EXPECT_EQ(std::string(texts.charge_quantity), "0.000" + std::string(15, ' '));  // a zero typed
  EXPECT_STREQ(texts.minimum_quantity, "");
  EXPECT_STREQ(texts.discount_percent, "");
  // The date 40000 has to match the six digits "040000" of the stored row.
  std::strcpy(key, PriceCategoryKey("C1", "G1", "CH1", "PC1", 40000));
  rbprcat_rec category{};
  ASSERT_TRUE(FileRead(rbprcat_file, 1, "D", 1, key, 0, &category, 0));
  price_category_texts category_texts{};
  PriceCategoryTexts(&category, &category_texts, nullptr, 1);
  // The three decimals are those of COPIES, the usage type of charge CH1; the category row itself
  // names no usage type.
  EXPECT_EQ(std::string(category_texts.free_allowance), "2.500" + std::string(15, ' '));
  EXPECT_EQ(std::string(category_texts.allow_period.count), "1" + std::string(19, ' '));
  // The stored unit 004 gives no text in this call, although its count is shown.
  EXPECT_STREQ(category_texts.allow_period.unit, "");
}
