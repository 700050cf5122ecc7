// The vote-ledger counterparts of sub-ledger settings: bank vote accounts,
// VAT methods and control accounts, and the cash-book bank of a value.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/storage/dbi.h"

#include "src/nominal/vote/vote_run.h"
#include "src/nominal/vote/vote_settings.h"
#include "tools/table_opens.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// The vote-ledger company's own system keys.
void vote_settings_vote_keys(const std::vector<std::pair<const char*, const char*>>& keys) {
  ASSERT_GE(dbi_create("vl/sysdir.m", 0, static_cast<int>(sizeof(sysdir_rec)), 1, 1, 0, 12, 0, 0), 0);
  const int handle = dbi_open("vl/sysdir.m", 2, 0, 0);
  for (const auto& [name, value] : keys) {
    sysdir_rec row{};
    std::snprintf(row.key_name, sizeof row.key_name, "%s", name);
    std::snprintf(row.value, sizeof row.value, "%s", value);
    ASSERT_GE(dbi_write(handle, &row, sizeof row, 0), 0);
  }
  dbi_close(handle, 0);
}

// The vote-ledger company lies in "vl/".
constexpr const char* vote_settings_company = R"(
system VLFILESDD "vl/"
system VLBANK01 "9000-B1"
system VLSPBANK01 "9000-SP"
system VLBANK02 "9000-B2"
system VLVATMETH "21"
system CBBANK01 "20-30-40 111"
system CBBANK02 "20-30-40 222"
table vlvat.m
row
vat_code "S"
first_method "3"
second_method "1"
)";

TEST(VoteSettings, BankVoteAccountsAndTheirDirections) {
  fixture::RunCompany company(vote_settings_company, "vote_settings_banks");
  EXPECT_EQ(vl_bank_account(""), nullptr);
  EXPECT_EQ(vl_bank_account("  "), nullptr);
  EXPECT_EQ(vl_bank_account("03"), nullptr);
  EXPECT_STREQ(vl_bank_account("01"), "9000-B1         ");
  EXPECT_STREQ(vl_bank_account_dir("01", 1), "9000-SP         ");
  EXPECT_STREQ(vl_bank_account_dir("01", 0), "9000-B1         ");  // no "VLSRBANK01": "VLBANK01"
  EXPECT_STREQ(vl_bank_account_dir("02", 1), "9000-B2         ");
  EXPECT_EQ(vl_bank_account_dir("", 1), nullptr);
}

TEST(VoteSettings, VatMethodsAndControlAccounts) {
  fixture::RunCompany company(vote_settings_company, "vote_settings_vat");
  vote_settings_vote_keys({{"VLVATCONT", "9100"}, {"VLVATCONT1", "9101"}});
  EXPECT_EQ(vl_vat_method("S"), 3);
  EXPECT_EQ(vl_vat_method_b("S"), 1);
  // A code without a row takes the digits of "VLVATMETH".
  EXPECT_EQ(vl_vat_method("Z"), 2);
  EXPECT_EQ(vl_vat_method_b("Z"), 1);
  EXPECT_EQ(vl_vat_method("S"), 3);
  // The system-key table is opened once for the run, whatever VAT lines ask.
  fixture::TableOpens opens("vl/sysdir.m");
  ASSERT_TRUE(opens.watching());
  EXPECT_STREQ(vl_vat_control_account('1'), "9101");
  const int one_open = opens.count();
  EXPECT_STREQ(vl_vat_control_account('2'), "9100");
  EXPECT_STREQ(vl_vat_control_account('1'), "9101");
  EXPECT_EQ(opens.count(), 0);
  EXPECT_GT(one_open, 0);
  vl_vat_methods_forget();  // the run's end closes it: the next run opens it again
  EXPECT_STREQ(vl_vat_control_account('2'), "9100");
  EXPECT_EQ(opens.count(), one_open);
}

// A VAT-method table that cannot be read (its file damaged) is no code
// without a row: the period run is marked failed, so that the defaults it
// falls back on are never posted, and the table is named.
TEST(VoteSettings, AnUnreadableVatMethodTableFailsTheRun) {
  fixture::RunCompany company(vote_settings_company, "vote_settings_vat_damaged");
  setapp("vl", "vl_posting", 0);
  vl_vat_methods_forget();
  ASSERT_TRUE(fixture::damage_table(company.file("vl/vlvat.m")));
  EXPECT_EQ(vl_vat_method("S"), 2);
  EXPECT_TRUE(vl_run().read_failed);
  EXPECT_NE(fixture::system_log_text().find("Table vlvat.m could not be read"), std::string::npos)
      << fixture::system_log_text();
}

TEST(VoteSettings, CashBookBankOfAValue) {
  fixture::RunCompany company(vote_settings_company, "vote_settings_cbbank");
  char bank[3] = "";
  EXPECT_EQ(cb_bank_of_value("20-30-40 222", bank), 1);
  EXPECT_STREQ(bank, "02");
  EXPECT_EQ(cb_bank_of_value("20-30-40", bank), 0);  // only an exact value
}

// A system-key table that cannot be read (its file damaged) is no key nor
// bank: the answers tell it apart, while a vote-ledger company without the
// table has no control account.
TEST(VoteSettings, DamagedSystemKeyTablesAreToldApartFromNone) {
  fixture::RunCompany company(vote_settings_company, "vote_settings_sysdir_damaged");
  vl_vat_methods_forget();
  EXPECT_STREQ(vl_vat_control_account('1'), "");  // no vl/sysdir.m
  ASSERT_TRUE(fixture::damage_table(company.file("vl/sysdir.m")));
  vl_vat_methods_forget();  // a new run
  EXPECT_EQ(vl_vat_control_account('1'), nullptr);
  EXPECT_EQ(vl_sysdir_name(), "vl/sysdir.m");

  char bank[3] = "";
  int status = 1;
  EXPECT_EQ(cb_bank_of_value("20-30-40 333", bank, &status), 0);
  EXPECT_EQ(status, 0);  // read, and no bank holds it
  EXPECT_TRUE(fixture::damage_table(sysdir_path()));
  EXPECT_EQ(cb_bank_of_value("20-30-40 222", bank, &status), 0);
  EXPECT_LT(status, 0);
}

}  // namespace
