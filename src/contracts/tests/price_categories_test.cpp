// Price categories of a charge: the band table and its checks, saving and
// renumbering the bands, and the key of a new period.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/globals/globals.h"
#include "src/contracts/forms/contract_context.h"
#include "src/contracts/price_categories/price_bands.h"
#include "src/contracts/price_categories/price_category_checks.h"
#include "src/contracts/price_categories/price_category_entry.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Monthly charge CH1 of C1's group G1; category PC1 has a period from day
// 45000 to 45100 and an open one from 45200 with bands 0 at 10 and 10 at 9.
constexpr const char* categories_company = R"(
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
  narr_key "032P1"
  description "Banded category"
table rbcovgp.m
row
  coverage_contract "C1"
  coverage_group "G1"
  currency "GBP"
table rbcharg.m
row
  coverage_contract "C1"
  coverage_group "G1"
  charge_number "CH1"
  debit_or_credit "D"
  charge_period 1
  charge_period_unit "003"
  def_price_category "PC1"
table rbprcat.m
row
  coverage_contract "C1"
  coverage_group "G1"
  charge_number "CH1"
  price_category "PC1"
  effective_from "045000"
  effective_to 45100
  band_type "B"
row
  coverage_contract "C1"
  coverage_group "G1"
  charge_number "CH1"
  price_category "PC1"
  effective_from "045200"
  band_type "B"
table rbprban.m
row
  coverage_contract "C1"
  coverage_group "G1"
  charge_number "CH1"
  price_category "PC1"
  effective_from "045200"
  price_band "  1"
  minimum_quantity 0
  price 10
  price_per 1
row
  coverage_contract "C1"
  coverage_group "G1"
  charge_number "CH1"
  price_category "PC1"
  effective_from "045200"
  price_band "  2"
  minimum_quantity 10
  price 9
  price_per 1
table rballpc.m
table rbcontc.m
table rbacchg.m
)";

// Contract and coverage contract are both C1, and the charge is always CH1, so tests vary just the
// category and the start day. The charge's own row is not loaded here; a check that needs it must
// have it read first.
contract_maint_ctx charge_context(const char* category, int date) {
  contract_maint_ctx context;
  ContractContextClear(&context);
  std::snprintf(context.contract, sizeof context.contract, "%s", "C1");
  std::snprintf(context.coverage_contract, sizeof context.coverage_contract, "%s", "C1");
  std::snprintf(context.coverage_group, sizeof context.coverage_group, "%s", "G1");
  std::snprintf(context.charge, sizeof context.charge, "%s", "CH1");
  std::snprintf(context.price_category, sizeof context.price_category, "%s", category);
  context.price_category_date = date;
  return context;
}

// The band rows of the category, in key order: the band number (3) and the
// three figures.
struct StoredBand {
  // The number is kept as text with its leading blanks, since that is how it stands in the key and
  // how the rows sort.
  std::string band;
  double minimum_quantity, price, price_per;
};

// Reads the whole band table and keeps the rows whose first 51 characters match. Those are 15 + 10
// + 10 + 10 + 6: contract, group, charge, category and start day. The band number is the three
// characters after them.
std::vector<StoredBand> bands_of(const std::string& category_key) {
  std::vector<StoredBand> bands;
  rbprban_rec row{};
  char key[121] = "";
  for (const char* mode = "F"; FileRead(rbprban_file, 1, mode, 1, key, 0, &row, 0); mode = "N")
    if (std::string(row.key, 51) == category_key)
      bands.push_back({std::string(row.key + 51, 3), row.minimum_quantity, row.price, row.price_per});
  return bands;
}

// Builds the 51 characters that bands_of compares. The category may have at most ten characters,
// or the unsigned count of blanks would wrap round, and the day must come with its leading zero,
// as in "045300".
std::string category_key(const char* category, const char* date) {
  return "C1" + std::string(13, ' ') + "G1" + std::string(8, ' ') + "CH1" + std::string(7, ' ') + category +
         std::string(10 - std::strlen(category), ' ') + date;
}

// ENTER moves past a field and also answers a message, so this serves both to reach a row and to
// keep a supply for the messages of a check.
std::string enters(int count) {
  std::string keys;
  for (int n = 0; n < count; ++n) keys += "<ENTER>\n";
  return keys;
}

// A band table from (quantity, price, per) texts.
std::unique_ptr<PriceBandTable> table_of(const std::vector<std::vector<const char*>>& rows) {
  // The new table is zeroed, so rows that get no texts count as blank.
  auto table = std::make_unique<PriceBandTable>();
  for (std::size_t at = 0; at < rows.size(); ++at) {
    // At most 20 characters and the closing null go into each text.
    std::snprintf(table->rows[at].minimum_quantity, 21, "%s", rows[at][0]);
    std::snprintf(table->rows[at].price, 21, "%s", rows[at][1]);
    std::snprintf(table->rows[at].price_per, 21, "%s", rows[at][2]);
  }
  // The texts are written straight into the rows, so the index of the last used row has to be
  // worked out afterwards, before any check relies on it.
  BandTableRecount(table.get());
  return table;
}

}  // namespace

TEST(PriceCategories, SavedBandsAreNumberedInOrderAndTheSurplusGoes) {
  fixture::RunCompany company(categories_company, "price_bands_save");
  ScopedApp app("rb", "coverage_group_entry");
  const std::string key = category_key("P1", "045300");
  // New category P1: bands (0, 10.00, 1) and (10, 9.00, 0).
  company.script("<F8>\n0\n10.00\n1\n10\n9.00\n0<F9>\n");
  contract_maint_ctx context = charge_context("P1", 45300);
  // P1 has no period yet, so the screen creates the category, its bands and the allowed-category
  // row in one save.
  price_category_entry("", &context);
  auto bands = bands_of(key);
  ASSERT_EQ(bands.size(), 2u) << company.capture();
  EXPECT_EQ(bands[0].band, "  1");
  EXPECT_EQ(bands[1].band, "  2");
  EXPECT_EQ(bands[0].price, 10);
  EXPECT_EQ(bands[1].minimum_quantity, 10);
  EXPECT_EQ(bands[0].price_per, 1);
  EXPECT_EQ(bands[1].price_per, 1);  // a zero price per is stored as 1
  // The code became an allowed category of the group.
  rballpc_rec allowed{};
  char allowed_key[121] = "C1             G1        P1        ";
  // A direct read with the full key: C1 padded to 15, then G1 and P1 to 10 each. It succeeds just
  // when the save added that row.
  EXPECT_TRUE(FileRead(rballpc_file, 1, "D", 1, allowed_key, 0, &allowed, 0));
  // Saved again with the second band deleted (F5 on its row): only band 1 stays.
  company.script("<F8>\n" + enters(3) + "<F5>\n<F9>\n");
  // A fresh context, so that nothing the first run left in the old one affects the second. In the
  // script, three ENTERs pass the quantity, price and price-per fields of band 1, which puts F5 on
  // band 2.
  context = charge_context("P1", 45300);
  price_category_entry("", &context);
  bands = bands_of(key);
  // Saving must also remove the stored row of band 2; rewriting band 1 alone would leave two rows.
  ASSERT_EQ(bands.size(), 1u) << company.capture();
  EXPECT_EQ(bands[0].band, "  1");
  EXPECT_EQ(bands[0].price, 10);
}

// A price category table that fails on the read is not taken for a new
// category: that is said and the screen is left.
TEST(PriceCategories, AnUnreadableCategoryTableIsNoNewCategory) {
  fixture::RunCompany company(categories_company, "price_category_unreadable");
  // P1 has no row in this table, so with a readable table the same context would open as a new
  // category.
  ASSERT_TRUE(fixture::damage_table(company.file("rb/rbprcat.m")));
  ScopedApp app("rb", "coverage_group_entry");
  company.script("<ENTER>\n");
  contract_maint_ctx context = charge_context("P1", 45300);
  price_category_entry("", &context);
  EXPECT_NE(company.capture().find("Price category P1 could not be read"), std::string::npos) << company.capture();
}

TEST(PriceCategories, BandsOutOfSequenceLeaveTheStoredBandsAlone) {
  fixture::RunCompany company(categories_company, "price_bands_refused");
  ScopedApp app("rb", "coverage_group_entry");
  // A third band at 10 after 0 and 10; F9 is refused, F1 abandons the changes.
  company.script("<F8>\n" + enters(6) + "10\n8\n<F9>\n<ENTER>\n<F1>\n<F9>\n");
  // This period already has bands 0 at 10 and 10 at 9. Six ENTERs pass their two rows of three
  // fields, and the third row gets quantity 10 at price 8, which does not rise above the 10 before
  // it.
  contract_maint_ctx context = charge_context("PC1", 45200);
  price_category_entry("", &context);
  EXPECT_NE(company.capture().find("minimum quantities must rise"), std::string::npos) << company.capture();
  // F1 with unsaved changes asks first, and the last F9 of the script confirms that they are
  // dropped.
  EXPECT_NE(company.capture().find("Changes have been made"), std::string::npos) << company.capture();
  const auto bands = bands_of(category_key("PC1", "045200"));
  // Neither the refused save nor the leaving touched the table: two bands, the second still 10 at
  // 9.
  ASSERT_EQ(bands.size(), 2u);
  EXPECT_EQ(bands[1].minimum_quantity, 10);
  EXPECT_EQ(bands[1].price, 9);
}

TEST(PriceCategories, PageCheckSqueezesBlankRowsAndChecksTheBands) {
  fixture::RunCompany company(categories_company, "price_bands_check");
  // One supply of keys for all the cases, since a failing one shows a message to be answered.
  // Twenty is more than the six failing cases need.
  company.script(enters(20));
  ScopedApp app("rb", "coverage_group_entry");
  const BandDecimals decimals{2, 2, 0};
  struct Case {
    const char* name;
    std::vector<std::vector<const char*>> rows;
    // Rows count from zero. For equal quantities 0, 10, 10 the failure is reported on row 1, the
    // earlier of the two that clash, not on row 2.
    int failed_row;  // -1: passes
    const char* message;
  };
  const Case cases[] = {
      {"rising bands", {{"0", "10", "1"}, {"10", "9", ""}}, -1, ""},
      {"blank rows squeezed out", {{"0", "10", ""}, {"", "", ""}, {"", "", ""}, {"5", "9", ""}}, -1, ""},
      {"equal quantities", {{"0", "10", ""}, {"10", "9", ""}, {"10", "8", ""}}, 1, "must rise"},
      {"first band above zero", {{"5", "10", ""}, {"10", "9", ""}}, 0, "start at quantity zero"},
      {"price without quantity", {{"", "10", ""}}, 0, "Enter the minimum quantity"},
      {"quantity without price", {{"0", "", ""}}, 0, "Enter the price"},
      {"negative price", {{"0", "-1", ""}}, 0, "price is not a valid number"},
      {"no band at all", {}, 0, "at least one price band"},
  };
  for (const Case& test : cases) {
    auto table = table_of(test.rows);
    // The capture grows from case to case. Its length is noted before the check, so that the
    // search below sees this case's output and cannot be satisfied by an earlier message.
    const std::size_t shown = company.capture().size();
    const BandFailure failure = BandPageCheck(table.get(), 0, 8, decimals);
    EXPECT_EQ(failure.row, test.failed_row) << test.name;
    // Passing cases carry an empty text, which would be found in any output and prove nothing.
    if (*test.message) {
      EXPECT_NE(company.capture().substr(shown).find(test.message), std::string::npos) << test.name;
    }
  }
  auto squeezed = table_of({{"0", "10", ""}, {"", "", ""}, {"5", "9", ""}});
  BandPageCheck(squeezed.get(), 0, 8, decimals);
  // The blank row 1 is dropped and the band from row 2 moves up into its place. The last used
  // index, counted from zero, is then 1.
  EXPECT_EQ(squeezed->last, 1);
  EXPECT_STREQ(squeezed->rows[1].minimum_quantity, "5");

  // Deleting bands.
  auto only = table_of({{"0", "10", ""}});
  EXPECT_FALSE(BandDelete(only.get(), 0));  // the only band
  auto two = table_of({{"0", "10", ""}, {"10", "9", ""}});
  EXPECT_FALSE(BandDelete(two.get(), 0));  // band 1 would start above zero
  EXPECT_FALSE(BandDelete(two.get(), 5));  // nothing there
  // The last band can go, because the one left still starts at zero. The last index falls from 1
  // to 0.
  EXPECT_TRUE(BandDelete(two.get(), 1));
  EXPECT_EQ(two->last, 0);
}

// PC1 has a period from 45000 to 45100 and an open one from 45200. A new start is measured against
// the period before it: 45150 follows the closed one and is accepted, although a later period
// exists. 45100 is refused because the end day still belongs to the period.
TEST(PriceCategories, NewPeriodMustFollowTheEndOfThePreviousOne) {
  fixture::RunCompany company(categories_company, "price_category_key");
  company.script(enters(10));
  ScopedApp app("rb", "coverage_group_entry");
  struct Case {
    const char* name;
    const char* category;
    int date;
    const char* field;  // empty: accepted
  };
  const Case cases[] = {
      {"after a closed period", "PC1", 45150, ""},
      {"inside a closed period", "PC1", 45100, "effective_from"},
      {"after an open-ended period", "PC1", 45300, ""},
      {"blank code", "", 45300, "price_category"},
      {"no date", "PC1", 0, "effective_from"},
      {"unknown code", "PX", 45300, "price_category"},
  };
  for (const Case& test : cases) {
    contract_maint_ctx context = charge_context(test.category, test.date);
    // The check returns the name of the field at fault, or an empty text when the key is accepted.
    EXPECT_STREQ(price_category_key_check(&context), test.field) << test.name;
  }
  // Searched after the loop in the output of all the cases; the start on 45100 is the one that
  // meets a previous end.
  EXPECT_NE(company.capture().find("previous period of this price category ends on"), std::string::npos);
}

// The allowance period is compared with the charge's own, one month. A percentage over "1 Months"
// passes and one over "3 Months" fails, while a plain allowance may run over three. Weeks are not
// among the known units. An end on 45200 is refused because the next period starts that very day.
TEST(PriceCategories, FieldChecksOfAPeriod) {
  fixture::RunCompany company(categories_company, "price_category_fields");
  company.script(enters(10));
  ScopedApp app("rb", "coverage_group_entry");
  struct Case {
    const char* name;
    const char* allowance_type;
    const char* count;
    const char* unit;
    long effective_to;
    const char* field;  // empty: passes
  };
  // The period from 45000 of PC1, whose next period starts on 45200; the
  // charge is monthly.
  const Case cases[] = {
      {"a quarterly allowance", " ", "3", "Months", 0, ""},
      {"a percentage over the charge period", "%", "1", "Months", 0, ""},
      {"a percentage over another period", "%", "3", "Months", 0, "allowance_type"},
      {"an allowance in weeks", " ", "2", "Weeks", 0, "allow_period"},
      {"an end after the next period's start", " ", "", "", 45200, "effective_to"},
  };
  for (const Case& test : cases) {
    contract_maint_ctx context = charge_context("PC1", 45000);
    // Loads the charge, with its period of 1 and unit 003, into the context for the comparison.
    // The key is C1 padded to 15 and G1 and CH1 to 10 each.
    FileGetRow(rbcharg_file, 1, "C1             G1        CH1       ", &context.charge_row, nullptr, 0, 0);
    rbprcat_rec category{};
    category.band_type[0] = 'B';
    category.allowance_type[0] = test.allowance_type[0];
    price_category_texts texts{};
    std::snprintf(texts.allow_period.count, sizeof texts.allow_period.count, "%s", test.count);
    // The unit is passed as the caption a user sees, such as "Months", not as its code.
    std::snprintf(texts.allow_period.unit, sizeof texts.allow_period.unit, "%s", test.unit);
    EXPECT_STREQ(price_category_field_check(&context, &category, &texts, test.effective_to, 2), test.field)
        << test.name;
  }
}
