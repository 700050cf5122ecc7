// Currencies, rates and conversions with the separate currency tables
// (code, type, operator and pair tables).
#include <gtest/gtest.h>

#include "src/datafile/extensions/extension.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/core/run/features.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/currency_pairs.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/pricing/tests/currency_fixture.h"
#include "tools/test_rows.h"

namespace {

// Builds a fresh company for each test with currencies kept in four separate tables, and fills in
// all a EUR to GBP conversion needs except the pair record. The first test watches the conversion
// fail without that record and then adds it through pair(). The second damages tables that SetUp
// has filled and expects the look-up to end the process.
class SeparateTables : public ::testing::Test {
 protected:
  void SetUp() override {
    co_ = std::make_unique<currency_fixture::Company>(
        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The feature must be written to the company's directory and reloaded before the tables are
    // used, because the test asserts that CurrencyCodeTables() is on.
    std::ofstream(co_->dir() + "/features") << "DA0848\n";
    features_reload();
    for (const char* table : {"cecucod", "cecutyp", "cecuop", "cecupai"})
      ASSERT_GE(dictionary::create_table(table, (co_->dir() + "/ce/" + table + ".m").c_str()), 0);
    code("GBP", 2);
    code("EUR", 2);
    cecutyp_rec type{};
    std::strcpy(type.currency_type, "01");
    std::strcpy(type.frequency, "S");
    co_->write("cecutyp", &type, sizeof type);
    cecuop_rec op{};
    std::strcpy(op.currency1, "EUR");
    std::strcpy(op.currency2, "GBP");
    std::strcpy(op.currency_operator, "*");
    write_row_key_record(kCecuopFile, "cecuop", &op, sizeof op);
    // The one rate: type 01, dated 01/03/20, 0.9. With the "*" operator above, 100.00 EUR gives
    // 90.00 GBP.
    co_->rate("EUR", 20, "GBP", "01", "01/03/20", "", 0.9);
  }
  void code(const char* currency, int decimals) {
    cecucod_rec row{};
    std::strcpy(row.currency_code, currency);
    std::strcpy(row.description, currency);
    row.decimals = decimals;
    co_->write("cecucod", &row, sizeof row);
  }
  // Adds the pair record that SetUp leaves out. Its 4 significant digits come back in
  // current_conversion.significant_digits1 after a conversion.
  void pair(const char* a, const char* b) {
    currency_pair row{};
    std::snprintf(row.currency1, sizeof row.currency1, "%s", a);
    std::snprintf(row.currency2, sizeof row.currency2, "%s", b);
    row.significant_digits = 4;
    std::strcpy(row.fixed_indicator, "N");
    write_row_key_record(kCecupaiFile, "cecupai", &row, sizeof row);
  }
  // Tables kept wholly in extension records take their rows through writex.
  void write_row_key_record(int file, const char* table, void* record, unsigned size) {
    const int handle = dbi_open((co_->dir() + "/ce/" + table + ".m").c_str(), 1, 0, 0);
    ASSERT_GE(handle, 0);
    ASSERT_EQ(writex(file, handle, nullptr, record, 0, 0, size), 1);
    dbi_close(handle, 0);
  }
  std::unique_ptr<currency_fixture::Company> co_;
};

TEST_F(SeparateTables, ReadsAndConverts) {
  ASSERT_TRUE(CurrencyCodeTables());
  EXPECT_EQ(currency_read("EUR"), -1);
  EXPECT_STREQ(currency_type_frequency("01"), "S");
  // The look-up is for 10/03/20 and finds the row dated 01/03/20, so a rate need not carry the
  // exact date.
  EXPECT_EQ(exchange_rate_read("EUR", "20", "GBP", "01", "03", "10/03/20", ""), 0);
  EXPECT_DOUBLE_EQ(current_rate.rate, 0.9);
  EXPECT_STREQ(current_rate.currency_operator, "*");
  // Without a pair record the conversion fails with 10; with it, it converts.
  EXPECT_EQ(currency_convert_dated("EUR", "GBP", "01", "20", "03", "10/03/20", "", 0, 0), 10);
  pair("EUR", "GBP");
  ASSERT_EQ(currency_convert_dated("EUR", "GBP", "01", "20", "03", "10/03/20", "", 0, 0), 0);
  EXPECT_EQ(int{current_conversion.significant_digits1}, 4);
  EXPECT_DOUBLE_EQ(currency_convert(100.00, &current_conversion, -1), 90.00);
  // Only type 01 has a row, so type 09 fails with its own result, 9, distinct from the 10 of a
  // missing pair.
  EXPECT_EQ(currency_convert_dated("EUR", "GBP", "09", "20", "03", "10/03/20", "", 0, 0), 9);
  EXPECT_STREQ(currency_pair_operator("EUR", "GBP"), "*");
  // The one stored record, EUR to GBP with "*", also answers the reversed pair, with the inverse
  // operator.
  EXPECT_STREQ(currency_pair_operator("GBP", "EUR"), "/");
  EXPECT_STREQ(currency_pair_operator("GBP", "USD"), "");
}

// A currency code or operator record that cannot be read ends the rate
// look-up's run naming its table, never answered as a rate not found.
TEST_F(SeparateTables, AnUnreadableCodeOrOperatorEndsTheRun) {
  // The operator record first: the code is read before it.
  for (const char* table : {"cecuop", "cecucod"}) {
    // Damage stays for the next pass: cecuop is still unreadable when cecucod is damaged, yet the
    // message must name cecucod because it is read first.
    ASSERT_GE(fixture::damage_rows(co_->dir() + "/ce/" + table + ".m"), 1) << table;
    // The look-up runs in a child process. Reaching exit(0) means it returned an answer, which
    // fails the expected exit code of 1.
    EXPECT_EXIT(
        {
          exchange_rate_read("EUR", "20", "GBP", "01", "03", "10/03/20", "");
          std::exit(0);
        },
        testing::ExitedWithCode(1), std::string(table) + ".m cannot be read");
  }
}

}  // namespace
