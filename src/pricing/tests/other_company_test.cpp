// Currencies and transfer price lists read from another company's tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/core/run/companies.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/globals.h"
#include "src/pricing/currency/currency_company.h"
#include "src/pricing/prices/price_tables.h"
#include "src/pricing/tests/currency_fixture.h"
#include "src/pricing/costing/warehouse_costing.h"
#include "tools/test_rows.h"

namespace {

// The current company "AA" and company "BB" in "bb" with its own currency
// table, settings and price lists.
class OtherCompany : public ::testing::Test {
 protected:
  // BB's tables are created under relative paths that match the path bb in its company row, while
  // AA's row points at the current directory. The rows must exist before a look-up can turn a
  // company code into a path.
  void SetUp() override {
    co_ = std::make_unique<currency_fixture::Company>(
        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::strcpy(Get_wdname(), "AA");
    ASSERT_GE(dictionary::create_table("workdir", workdir_path()), 0);
    add_company("AA", ".");
    add_company("BB", "bb");
    for (const char* sub : {"bb/ce", "bb/op"}) std::filesystem::create_directories(sub);
    ASSERT_GE(dictionary::create_table("sysdir", "bb/sysdir.m"), 0);
    // LOCALDEC is 3 while the USD row written below has 2 decimals, so an answer of 2 or 3 shows
    // whether the currency row or the setting supplied it.
    for (const auto& [name, value] : {std::pair{"CEFILESDD", "ce"}, {"OPFILESDD", "op"}, {"BASECURR", "USD"},
                                      {"LOCALDEC", "3"}})
      ASSERT_TRUE(fixture::put_syskey("bb/sysdir.m", name, value));
    ASSERT_GE(dictionary::create_table("cencur", "bb/ce/cencur.m"), 0);
    ASSERT_GE(dictionary::create_table(dictionary::registered_file(oplist_file_no)->name, "bb/op/oplist.m"), 0);
    cencur_rec row{};
    // The key is five blanks, the three-letter code and two more blanks, ten characters in all.
    std::snprintf(row.key, sizeof row.key, "     USD  ");
    std::strcpy(row.description, "Dollar of BB");
    row.decimals = 2;
    ASSERT_TRUE(fixture::write_row("bb/ce/cencur.m", &row, sizeof row));
    price_list_rec entry{};
    // List, product, marker and customer are padded to 3, 20, 2 and 8 characters, 33 in all. The
    // blank marker and customer make this a general entry for P1.
    std::snprintf(entry.key, sizeof entry.key, "%-3.3s%-20.20s%-2.2s%-8.8s", "LB", "P1", "", "");
    entry.price = 33;
    std::strcpy(entry.unit, "EACH  ");
    ASSERT_TRUE(fixture::write_row("bb/op/oplist.m", &entry, sizeof entry));
  }
  static void add_company(const char* code, const char* path) {
    workdir_rec row{};
    std::strcpy(row.code, code);
    std::strcpy(row.path, path);
    row.module_list = 'N';
    ASSERT_TRUE(fixture::write_row(workdir_path(), &row, sizeof row));
  }
  std::unique_ptr<currency_fixture::Company> co_;
};

TEST_F(OtherCompany, CurrencyOfAnotherCompanyIsReadOnceAndDecimalsFallBack) {
  cencur_rec record{};
  ASSERT_EQ(company_currency_record("BB", "", &record), 1);  // its base currency
  EXPECT_STREQ(record.description, "Dollar of BB");
  // The first look-up passed a blank code and the next one names USD. With the table gone, that
  // answer can only come from the record kept under the resolved code.
  ASSERT_TRUE(fixture::remove_table("bb/ce/cencur.m"));
  ASSERT_EQ(company_currency_record("BB", "USD", &record), 1);  // from the cache
  EXPECT_EQ(company_currency_decimals("BB", "USD"), 2);
  EXPECT_EQ(company_currency_decimals("BB", "EUR"), 3);  // that company's LOCALDEC
  EXPECT_EQ(company_currency_decimals("ZZ", "EUR"), 0);  // no such company
}

TEST_F(OtherCompany, TransferPriceFromTheLookUpsCompany) {
  opwhlup_rec lookup{};
  std::strcpy(lookup.list_b, "LB");
  std::strcpy(lookup.company, "BB");
  stock_rec stock{};
  std::memcpy(stock.warehouse, "W1", 2);
  std::snprintf(stock.product, sizeof stock.product, "%-20.20s", "P1");
  std::strcpy(stock.unit, "EACH  ");
  // The price 33 exists only in BB's list. The second call changes nothing but the company, so its
  // 0 shows that the company in the look-up selects the table.
  EXPECT_DOUBLE_EQ(list_price_at_date(&lookup, &stock, "10/03/20", 0), 33);
  std::strcpy(lookup.company, "AA");  // the current company has no such list
  EXPECT_DOUBLE_EQ(list_price_at_date(&lookup, &stock, "10/03/20", 0), 0);
}

}  // namespace
