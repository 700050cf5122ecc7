// The contract header program run as order-line contract entry runs it:
// new contracts written or abandoned, and a contract deleted or kept.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/output/sysopen.h"
#include "platform/globals/globals.h"
#include "src/contracts/tests/contract_fixture.h"
#include "src/contracts/forms/contract_context.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "src/contracts/header/header_checks.h"
#include "src/contracts/header/header_fields.h"
#include "src/contracts/header/header_program.h"
#include "src/contracts/header/header_write.h"
#include "src/contracts/records/record_defaults.h"
#include "src/cheques/terms/terms_owner.h"
#include "src/cheques/tests/payment_type_rows.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/periods/period_units.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"
#include "src/datafile/access/file_open.h"

namespace {

constexpr const char* header_company = R"(
system RBFILESDD "rb/"
system RBNOLETTER "NONE"
system RBPERCDEC "2"
system RBTIMEDEC "2"
table slcust.m
row
  customer "CUST01"
  name "Contract Customer"
table rbcontc.m
table rbacchg.m
table rbconts.m
)";

// The tables a new contract is written to, empty.
constexpr const char* empty_contract_tables = R"(
table rbconth.m
table rbcontu.m
table rbcoveq.m
)";

// Contract C1 of customer CUST01, with its customer as authorised user.
constexpr const char* contract_c1 = R"(
table rbconth.m
row
  contract_number "C1"
  customer "CUST01"
  effective_from 43830
  contract_status "A"
table rbcontu.m
row
  contract_number "C1"
  customer "CUST01"
)";

// What order-line contract entry does around the program.
void run_contract_entry(const char* contract, const char* customer, int enquiry = 0) {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("rb", "contract_entry", 0);
  contract_maint_ctx context;
  ContractContextClear(&context);
  context.enquiry = enquiry;
  std::snprintf(context.contract, sizeof context.contract, "%s", contract);
  RBContractMaintLock('I', &context, -1);
  contract_header_entry(&context, customer);
  RBContractMaintLock('U', &context, -1);
  restapp(saved);
}

std::vector<rbconth_rec> headers() {
  std::vector<rbconth_rec> rows;
  rbconth_rec row{};
  char key[121] = "";
  for (const char* mode = "F"; FileRead(rbconth_file, 1, mode, 1, key, 0, &row, 0); mode = "N") rows.push_back(row);
  return rows;
}

std::vector<rbcontu_rec> users() {
  std::vector<rbcontu_rec> rows;
  rbcontu_rec row{};
  char key[121] = "";
  for (const char* mode = "F"; FileRead(rbcontu_file, 1, mode, 1, key, 0, &row, 0); mode = "N") rows.push_back(row);
  return rows;
}

std::string contract_header_system_log() {
  std::stringstream text;
  text << std::ifstream(system_log_path()).rdbuf();
  return text.str();
}

}  // namespace

TEST(ContractHeader, ANewContractIsWrittenWithItsCustomerAsFirstUser) {
  fixture::RunCompany company(std::string(header_company) + std::string(ledger_currency) + empty_contract_tables,
                              "contract_header_new");
  // After the header the tree asks the contract's first coverage group (F1
  // declines it), then F1 leaves the tree.
  company.script("01/01/20\n<ENTER>\nTest<F9>\n<F9>\n<F1>\n<F1>\n");
  run_contract_entry("C1", "CUST01");
  const auto written = headers();
  ASSERT_EQ(written.size(), 1u) << company.capture();
  EXPECT_EQ(std::string(written[0].contract, 15), "C1" + std::string(13, ' '));
  EXPECT_STREQ(written[0].contract_type, "S");
  EXPECT_STREQ(written[0].renewal_status, "N");
  EXPECT_STREQ(written[0].description, "Test");
  EXPECT_STREQ(written[0].customer, "CUST01  ");
  const auto authorised = users();
  ASSERT_EQ(authorised.size(), 1u);
  EXPECT_EQ(std::string(authorised[0].key, 23), "C1" + std::string(13, ' ') + "CUST01  ");
  EXPECT_EQ(std::string(authorised[0].bill_to), std::string(8, ' '));
}

TEST(ContractHeader, ANewContractAbandonedWritesNothing) {
  fixture::RunCompany company(std::string(header_company) + std::string(ledger_currency) + empty_contract_tables,
                              "contract_header_abandon");
  company.script("<F1>\n");
  run_contract_entry("C1", "CUST01");
  EXPECT_TRUE(headers().empty());
  EXPECT_TRUE(users().empty());
}

// A header table that fails on the read is not taken for a new contract:
// that is said and the program is left.
TEST(ContractHeader, AnUnreadableHeaderTableIsNoNewContract) {
  fixture::RunCompany company(std::string(header_company) + std::string(ledger_currency) + empty_contract_tables,
                              "contract_header_unreadable");
  ASSERT_TRUE(fixture::damage_table(company.file("rb/rbconth.m")));
  company.script("<ENTER>\n");
  run_contract_entry("C1", "CUST01");
  EXPECT_NE(company.capture().find("Contract C1 could not be read"), std::string::npos) << company.capture();
}

TEST(ContractHeader, DeletionIsRefusedWhileEquipmentIsCoveredElseLogged) {
  const std::string existing = std::string(header_company) + std::string(ledger_currency) + contract_c1;
  {
    fixture::RunCompany company(existing + R"(
table rbcoveq.m
row
  contract_number "C1"
  customer "CUST01"
  coverage_group "G1"
  system_number "S1"
)",
                                "contract_header_keep");
    company.script("<F5>\n<F9>\n<ENTER>\n<F1>\n");
    run_contract_entry("C1", "");
    EXPECT_EQ(headers().size(), 1u);
    EXPECT_NE(company.capture().find("the contract covers equipment"), std::string::npos) << company.capture();
  }
  fixture::RunCompany company(existing + "table rbcoveq.m\n", "contract_header_delete");
  company.script("<F5>\n<F9>\n");
  run_contract_entry("C1", "");
  EXPECT_TRUE(headers().empty()) << company.capture();
  EXPECT_TRUE(users().empty());
  const std::string log = contract_header_system_log();
  EXPECT_NE(log.find("Contract deleted C1"), std::string::npos) << log;
}

TEST(ContractHeader, CurrencyOfACustomerWithoutOneMustBeTheBaseCurrency) {
  // The rows after the ledger's currencies add a currency of their own.
  fixture::RunCompany company(std::string(header_company) + empty_contract_tables + std::string(ledger_currency) + R"(
row
  0 "     EUR  "
  11 "Euro"
  79 2
)",
                              "contract_header_currency");
  ScopedApp app("rb", "contract_entry");
  company.script("<ENTER>\n");
  openform("enter_contract_head2");
  useform("enter_contract_head2");
  contract_maint_ctx context;
  ContractContextClear(&context);
  std::strcpy(context.contract, "C1");
  ContractDefaults("C1", &context.header, nullptr);
  std::strcpy(context.header.customer, "CUST01");
  std::strcpy(context.header.contract_status, "A");
  contract_header_texts texts{};
  contract_header_dates dates{};
  std::strcpy(dates.effective_from, "01/01/20");
  const int count = contract_header_bind("enter_contract_head2", 1, &context.header, &texts, &dates, "", 0, 0, 0);
  std::strcpy(context.header.currency, "EUR");
  EXPECT_EQ(contract_header_validate(1, &context, &context.header, &texts, &dates, ""), getfieldno("currency", 0));
  std::strcpy(context.header.currency, "GBP");
  EXPECT_EQ(contract_header_validate(1, &context, &context.header, &texts, &dates, ""), -1);
  EXPECT_NE(company.capture().find("differs from the contract's currency EUR"), std::string::npos);
  // A terminated contract does not offer its status and reason.
  const int terminated = contract_header_bind("enter_contract_head2", 0, &context.header, &texts, &dates, "T", 0, 0, 0);
  EXPECT_EQ(terminated, count - 3);  // nor the currency of an existing contract
  EXPECT_EQ(getfieldno("contract_status", 0), 0);
  closform("enter_contract_head2");
}

// F2 on a unit text opens the unit pick list on the period's own unit: F9
// at once keeps it.
TEST(ContractHeader, TheUnitLookUpStartsAtThePeriodsUnit) {
  fixture::RunCompany company(std::string(header_company) + empty_contract_tables + std::string(ledger_currency),
                              "contract_header_unit_pick");
  ScopedApp app("rb", "contract_entry");
  company.script("<F9>\n<F9>\n<F9>\n");
  openform("enter_contract_head2");
  useform("enter_contract_head2");
  contract_maint_ctx context;
  ContractContextClear(&context);
  contract_header_texts texts{};
  contract_header_dates dates{};
  rbconth_rec& header = context.header;
  std::strcpy(header.renewal_term.unit, "003");
  std::strcpy(header.renewal_notice.unit, "002");
  std::strcpy(header.effective_term.unit, "004");
  contract_header_bind("enter_contract_head2", 1, &header, &texts, &dates, "", 0, 0, 0);
  const struct {
    const char* field;
    const char* code;
    const char* text;
  } cases[] = {{"renewal_term_mess", "003", texts.renewal_term_unit},
               {"renewal_notice_mess", "002", texts.renewal_notice_unit},
               {"effective_unit_mess", "004", texts.effective_term_unit}};
  for (const auto& c : cases) {
    *Getfieldnum() = getfieldno(c.field, 0);
    contract_header_lookup("enter_contract_head2", &header, &texts);
    EXPECT_STREQ(c.text, PeriodUnitText(c.code)) << c.field;
  }
  EXPECT_STREQ(header.renewal_term.unit, "003");
  closform("enter_contract_head2");
}

TEST(ContractHeader, AnotherNumberRefusesATakenOneAndOffersTheNextOfTheSeries) {
  fixture::RunCompany company(std::string(header_company) + std::string(ledger_currency) + contract_c1 + R"(
system RBLASTCONT "CON041"
system RBFORMCONT "CON###"
)",
                              "contract_header_another");
  ScopedApp app("rb", "contract_entry");
  company.script("C1<F9>\n<ENTER>\n<F6>\n<F9>\n");
  char number[16] = "";
  EXPECT_EQ(another_contract_number(number), 1);
  EXPECT_STREQ(number, "CON042         ");
  EXPECT_NE(company.capture().find("Contract C1"), std::string::npos) << company.capture();
}

TEST(ContractHeader, ABlankNoLetterKeyWarnsOnEveryEntry) {
  std::string fixture_text = std::string(header_company) + std::string(ledger_currency) + empty_contract_tables;
  fixture_text.replace(fixture_text.find("\"NONE\""), 6, "\"\"");
  fixture::RunCompany company(fixture_text, "contract_header_no_letter");
  company.script("<ENTER>\n<F1>\n<ENTER>\n<F1>\n");
  run_contract_entry("C1", "CUST01");
  run_contract_entry("C2", "CUST01");
  const std::string capture = company.capture();
  const std::string warning = "RBNOLETTER is blank";
  const std::size_t first = capture.find(warning);
  ASSERT_NE(first, std::string::npos) << capture;
  EXPECT_NE(capture.find(warning, capture.find("--- wait 3")), std::string::npos) << capture;
}

TEST(ContractHeader, F2LooksUpTheCurrentFieldOrSaysThereIsNone) {
  fixture::RunCompany company(std::string(header_company) + std::string(ledger_currency) + empty_contract_tables + R"(
table rbutype.m
row
  usage_type "HOURS"
  description "Hours worked"
)",
                              "contract_header_lookup");
  // F2 on "effective_from", then on "maximum_usage_type" (the eighth field).
  company.script("<F2>\n<ENTER>\n<DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><F2>\n<F9>\n<F1>\n");
  run_contract_entry("C1", "CUST01");
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("No look-up on this field"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Hours worked"), std::string::npos) << capture;
  EXPECT_NE(capture.find("HOURS"), std::string::npos);
  EXPECT_TRUE(headers().empty());
}

// Changed dates of a stored contract against its sections and charges: a
// later start may not pass a section's start, a shorter end may not cut a
// section's end nor what has been charged; a section without dates goes
// through its covered equipment (none here).
TEST(ContractHeader, ChangedDatesMayNotCutSectionsOrCharges) {
  std::string rows = R"(
system RBFILESDD "rb/"
table rbcontc.m
table rbconth.m
row
  contract_number "C1"
  customer "CUST01"
  effective_from 43830
  effective_to 44195
table rbcoveq.m
table rbuhist.m
)";
  rows += R"(
table rbconts.m
row
  contract_number "C1"
  customer "CUST01"
  coverage_group "G1"
  coverage_start 43840
  coverage_end 44100
row
  contract_number "C1"
  customer "CUST02"
  coverage_group "G2"
table rbacchg.m
row
  contract_number "C1"
  customer "CUST01"
  coverage_group "G1"
  charge_number "CH1"
  actual_number "1"
  to_date 44000
)";
  struct Case {
    int from, to;
    const char* field;  // empty when the dates may change
    const char* message;
  };
  const Case cases[] = {
      {43830, 44195, "", ""},                                   // unchanged
      {43835, 0, "", ""},                                       // later, still before the section
      {43845, 44195, "effective_from", "A section is covered from"},
      {43830, 44050, "effective_to", "A section is covered up to"},
      {43830, 43990, "effective_to", "The contract has been charged up to"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    SCOPED_TRACE(c.to);
    fixture::RunCompany company(rows, "contract_dates_check");
    ScopedApp app("rb", "contract_entry");
    company.script("<ENTER>\n");
    rbconth_rec header{};
    std::strcpy(header.contract, "C1");
    header.effective_from = c.from;
    header.effective_to = c.to;
    char field[21] = "";
    EXPECT_EQ(contract_dates_check(&header, field), *c.field ? 0 : 1);
    EXPECT_STREQ(field, c.field);
    if (*c.message) {
      EXPECT_NE(company.capture().find(c.message), std::string::npos) << company.capture();
    }
  }
}

// A header table that cannot be read is not a contract that is not stored
// yet: the run stops rather than pass the dates unchecked.
TEST(ContractHeader, ADamagedHeaderTableStopsTheDatesCheck) {
  // The table is set up again in the child: a forked one would share its handle.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  fixture::RunCompany company(std::string(header_company) + contract_c1, "contract_dates_damaged");
  // The table opens, then its rows go from under it.
  rbconth_rec stored{};
  ASSERT_EQ(FileGetRow(rbconth_file, 1, "C1             ", &stored, nullptr, 0, 0), 1);
  EXPECT_TRUE(fixture::damage_table(company.file("rb/rbconth.m")));
  rbconth_rec header{};
  std::strcpy(header.contract, "C1");
  header.effective_from = 43900;
  char field[21] = "";
  EXPECT_EXIT(contract_dates_check(&header, field), ::testing::ExitedWithCode(1), "rbconth.m");
  GTEST_FLAG_SET(death_test_style, style);
}

// A header refused at the first field in error, each case on an otherwise
// valid header: the field returned is the one to go back to.
TEST(ContractHeader, ValidationReturnsTheFieldInError) {
  struct Case {
    const char* name;
    void (*change)(rbconth_rec*, contract_header_texts*, contract_header_dates*);
    const char* field;  // empty: valid
  };
  const Case cases[] = {
      {"valid", [](rbconth_rec*, contract_header_texts*, contract_header_dates*) {}, ""},
      {"no start", [](rbconth_rec*, contract_header_texts*, contract_header_dates* d) { d->effective_from[0] = '\0'; },
       "effective_from"},
      {"end before start",
       [](rbconth_rec*, contract_header_texts*, contract_header_dates* d) { std::strcpy(d->effective_to, "01/01/19"); },
       "effective_from"},
      {"status", [](rbconth_rec* h, contract_header_texts*, contract_header_dates*) { h->contract_status[0] = 'Q'; },
       "contract_status"},
      {"no rule", [](rbconth_rec* h, contract_header_texts*, contract_header_dates*) { std::strcpy(h->gl_rule_code, "NOPE"); },
       "gl_rule_code"},
      {"estimates", [](rbconth_rec* h, contract_header_texts*, contract_header_dates*) { h->estimates_allowed[0] = 'Q'; },
       "estimates_allowed"},
      {"method", [](rbconth_rec* h, contract_header_texts*, contract_header_dates*) { h->renewal_method[0] = 'X'; },
       "renewal_method"},
      // The renewal term may be blank only when renewal is not automatic.
      {"automatic without term",
       [](rbconth_rec* h, contract_header_texts*, contract_header_dates*) { h->renewal_method[0] = 'A'; },
       "renewal_term"},
      {"manual without term",
       [](rbconth_rec* h, contract_header_texts*, contract_header_dates*) { h->renewal_method[0] = 'M'; }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(std::string(header_company) + empty_contract_tables + "table rbgar.m\n",
                                std::string("contract_header_validate"));
    ScopedApp app("rb", "contract_entry");
    company.script("<ENTER>\n<ENTER>\n<ENTER>\n");
    openform("enter_contract_head2");
    useform("enter_contract_head2");
    contract_maint_ctx context;
    ContractContextClear(&context);
    std::strcpy(context.contract, "C1");
    ContractDefaults("C1", &context.header, nullptr);
    std::strcpy(context.header.customer, "CUST01");
    std::strcpy(context.header.contract_status, "A");
    contract_header_texts texts{};
    contract_header_dates dates{};
    std::strcpy(dates.effective_from, "01/01/20");
    contract_header_bind("enter_contract_head2", 1, &context.header, &texts, &dates, "", 0, 0, 0);
    c.change(&context.header, &texts, &dates);
    if (*c.field) {
      EXPECT_GT(getfieldno(c.field, 0), 0);
    }
    EXPECT_EQ(contract_header_validate(1, &context, &context.header, &texts, &dates, ""),
              *c.field ? getfieldno(c.field, 0) : -1);
    closform("enter_contract_head2");
  }
}

// A discount left blank shows blank; one entered as 0 shows 0.
TEST(ContractHeader, ADiscountEnteredAsZeroShowsZero) {
  fixture::RunCompany company(std::string(header_company) + empty_contract_tables, "contract_header_discount");
  rbconth_rec header{};
  contract_header_texts texts{};
  header.discount_blank[0] = 'Y';
  contract_header_texts_fill(&header, &texts, 1);
  EXPECT_STREQ(texts.discount_percent, "");
  header.discount_blank[0] = 'N';
  contract_header_texts_fill(&header, &texts, 1);
  EXPECT_STREQ(texts.discount_percent, "0.00");
}

namespace {

// Contract P1 is billed to PAYER, who pays by category BILL; its two
// instalments are kept in rbconp.m.
const std::string paid_contract = std::string(R"(
system CM_INSTAL "YES"
system CMFILESDD "cm/"
)") + fixture::bill_payment_terms + R"(table slcustc.m
table rbconth.m
row
  contract_number "P1"
  customer "CUST01"
  default_bill_to "PAYER"
  effective_from 43830
  contract_status "A"
table rbcontu.m
row
  contract_number "P1"
  customer "CUST01"
table rbcoveq.m
table rbconp.m
)" + fixture::two_bill_instalments("P1");

int contract_instalments(const char* contract) {
  terms_owner_session table(contract_terms_owner);
  return static_cast<int>(owner_terms(terms_document{contract_terms_owner, contract}).size());
}

}  // namespace

// Under the payment letters an accepted header goes on to the payment
// details of the customer who pays the contract.
TEST(ContractHeader, AcceptedHeaderGoesOnToThePayersPaymentDetails) {
  fixture::RunCompany company(std::string(header_company) + std::string(ledger_currency) + paid_contract,
                              "contract_header_paydets", {"DA0417", "DA0477"});
  set_type_extension("LETR", "R", "");
  contract_fixture::write_bill_payer();
  // F9 on the header, F9 at the window's header and on its page, F9 at the
  // confirmation, then F1 out of the tree.
  company.script("<F9>\n<F9>\n<F9>\n<F9>\n<F1>\n<F1>\n<F1>\n");
  run_contract_entry("P1", "");
  EXPECT_NE(company.capture().find("Monthly bills"), std::string::npos) << company.capture();
  EXPECT_EQ(contract_instalments("P1"), 2);
  // Showing them is for enquiry.
  EXPECT_EQ(company.capture().find("F11 Payment details"), std::string::npos) << company.capture();
}

// In enquiry, with the payment letters, F11 shows the payer's payment
// details display-only: read without lock (another user holds one), nothing
// changed. Without them F11 is not offered.
TEST(ContractHeader, EnquiryShowsThePayersPaymentDetailsOnF11) {
  struct {
    const char* name;
    std::vector<std::string> features;
    bool offered;
  } cases[] = {
      {"letters", {"DA0417", "DA0477"}, true},
      {"no-letters", {"DA0417"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(std::string(header_company) + std::string(ledger_currency) + paid_contract,
                                std::string("contract_header_paydets_enquiry_") + c.name, c.features);
    set_type_extension("LETR", "R", "");
    contract_fixture::write_bill_payer();
    // F11, F1 out of the window (when it came), F1 out of the header.
    company.script("<F11>\n<F1>\n<F1>\n");
    char held_key[64];
    std::snprintf(held_key, sizeof held_key, "%-53.53s001", "P1");
    fixture::while_row_held_elsewhere(company.file("rb/rbconp.m"), held_key, [&] { run_contract_entry("P1", "", 1); });
    const std::string capture = company.capture();
    EXPECT_EQ(capture.find("F11 Payment details") != std::string::npos, c.offered) << capture;
    EXPECT_EQ(capture.find("Monthly bills") != std::string::npos, c.offered) << capture;
    EXPECT_EQ(contract_instalments("P1"), 2);
  }
}

// The window holds what is entered in memory and the save stores it with the
// header, so a header that is not saved leaves no payment details behind.
TEST(ContractHeader, AHeaderNotSavedLeavesNoPaymentDetails) {
  const std::string instalments = fixture::two_bill_instalments("P1");
  const std::string unpaid = paid_contract.substr(0, paid_contract.size() - instalments.size());
  fixture::RunCompany company(std::string(header_company) + std::string(ledger_currency) + unpaid,
                              "contract_header_paydets_unsaved", {"DA0417", "DA0477"});
  set_type_extension("LETR", "R", "");
  contract_fixture::write_bill_payer();
  FileCloseAll();
  ASSERT_TRUE(fixture::refuse_changes(company.file("rb/rbconth.m"), "UPDATE"));
  // F9 on the header and at the confirmation; the window's set and F9 on
  // its page; the message, then F1 out.
  company.script("<F9>\n<F9>\nBILL<ENTER>\nMONTH<ENTER>\n01<F9>\n<F9>\n<ENTER>\n<F1>\n<F1>\n<F1>\n<F1>\n<F1>\n");
  run_contract_entry("P1", "");
  EXPECT_NE(company.capture().find("could not be written"), std::string::npos) << company.capture();
  EXPECT_EQ(contract_instalments("P1"), 0) << company.capture();
}

// A new contract of a customer billed to PAYER: the payment details chosen
// in the window are written with the header and its first user, all or
// none.
TEST(ContractHeader, ANewContractsPaymentDetailsAreWrittenWithItsHeader) {
  std::string company_text = std::string(header_company) + std::string(ledger_currency) + R"(
system CM_INSTAL "YES"
system CMFILESDD "cm/"
)" + fixture::bill_payment_terms + R"(table slcustc.m
table rbconth.m
table rbcontu.m
table rbcoveq.m
table rbconp.m
)";
  const std::string name_line = "  name \"Contract Customer\"\n";
  company_text.replace(company_text.find(name_line), name_line.size(), name_line + "  customer_inv \"PAYER\"\n");
  struct {
    const char* name;
    bool refused;
    const char* after_window;
  } cases[] = {
      // The tree then asks the first coverage group (F1 declines it), F1 leaves.
      {"stored", false, "<F1>\n<F1>\n"},
      // The write fails whole: told (no other number is asked, the number
      // is not taken), and the contract not on file is told as the program
      // goes.
      {"refused", true, "<ENTER>\n<F1>\n<F1>\n<F1>\n<ENTER>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(company_text, std::string("contract_header_new_paid_") + c.name, {"DA0417", "DA0477"});
    set_type_extension("LETR", "R", "");
    contract_fixture::write_bill_payer();
    FileCloseAll();
    if (c.refused) {
      ASSERT_TRUE(fixture::refuse_changes(company.file("rb/rbconp.m"), "INSERT"));
    }
    company.script(std::string("01/01/20\n<ENTER>\nTest<F9>\n<F9>\nBILL<ENTER>\nMONTH<ENTER>\n01<F9>\n<F9>\n") +
                   c.after_window);
    run_contract_entry("C1", "CUST01");
    EXPECT_EQ(headers().size(), c.refused ? 0u : 1u) << company.capture();
    EXPECT_EQ(users().size(), c.refused ? 0u : 1u);
    EXPECT_EQ(contract_instalments("C1"), c.refused ? 0 : 1) << company.capture();
    EXPECT_EQ(company.capture().find("Contract C1") != std::string::npos &&
                  company.capture().find("could not be written") != std::string::npos,
              c.refused)
        << company.capture();
  }
}
