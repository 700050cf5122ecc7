// Landed costs of purchase receipts: the amounts of a definition, the
// receipt records, and the postings of each cost on its two accounts, also
// from the receipt's own stock movement.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "src/datafile/access/file_open.h"
#include "src/mrp/landed_costs/landed_costs.h"
#include "src/stock/postings/movement_posting.h"
#include "src/stock/postings/posting_tables.h"
#include "src/stock/tests/stock_fixture.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"

namespace {

using LandedRows = std::vector<std::pair<std::string, double>>;

class LandedCosts {
 public:
  explicit LandedCosts(const char* test) : company_(test) {
    company_.build({{"POFILESDD", "st"}, {"LOCALDEC", "2"}, {"STMOVPOST", "NO"}, {"STNLMOVTYP", "N"},
                    {"STNLBSACC", "1000-00"}, {"STNLPORACC", "2100-00"}});
    company_.create({"stnlmov", "stgltr", "stnlref", "povhst"});
    stock_fixture::SettingBuffers().load();
    EXPECT_GE(dbi_create(path("lcdef.m").c_str(), 0, sizeof(lc_definition_rec), 1, 0, 0, 6, 0, 0), 0);
    EXPECT_GE(dbi_create(path("lcrec.m").c_str(), 0, lc_receipt_size, 1, 0, 0, 20, 0, 0), 0);
    std::memset(lc_context(), 0, sizeof(lc_context_rec));
    lc_context()->decimals = 2;
    lc_context()->active = 1;
    std::memcpy(lc_context()->definition.key, "DEF001", 6);
  }
  ~LandedCosts() { std::memset(lc_context(), 0, sizeof(lc_context_rec)); }

  std::string path(const char* table) const { return company_.stock_path(table); }
  // Element 1 a fixed 25.00, element 2 ten percent of element 1 and the goods.
  void definition(const char* base2 = "1V") {
    lc_definition_rec row{};
    std::memcpy(row.key, "DEF001", 6);
    row.rates[0] = 25;
    row.rates[1] = 10;
    row.percentage[1][0] = 'Y';
    std::snprintf(row.base[1], sizeof row.base[1], "%s", base2);
    for (int i = 0; i < 2; ++i) {
      std::snprintf(row.first_accounts[i], 17, "61%d0-00", i);
      std::snprintf(row.second_accounts[i], 17, "62%d0-00", i);
    }
    company_.write(path("lcdef.m"), &row, sizeof row);
  }
  int handle(const char* table) { return dbi_open(path(table).c_str(), 1, 0, 0); }
  LandedRows posted() const {
    LandedRows found;
    for (const stnlmov_rec& row : company_.rows<stnlmov_rec>("stnlmov.m"))
      found.emplace_back(std::string(row.account, strnlen(row.account, 16)), double{row.amount});
    return found;
  }

  stock_fixture::StockCompany company_;
};

}  // namespace

// "CALC" works the elements in order: a percentage of the goods value and the
// amount just worked for element 1; a blank base takes the goods value alone;
// an element whose base names a later element takes its amount as left.
TEST(LandedCosts, CalculationWorksEachElementOnItsBase) {
  LandedCosts l("landed-calc");
  l.definition();
  const int definitions = l.handle("lcdef.m");
  ASSERT_GE(definitions, 0);
  lc_context_rec* context = lc_context();
  EXPECT_EQ(lc_calculate(definitions, context, 200.0, "CALC"), -1);
  EXPECT_DOUBLE_EQ(context->amounts[0], 25);
  EXPECT_DOUBLE_EQ(context->amounts[1], 22.5);
  EXPECT_DOUBLE_EQ(context->amounts[2], 0);
  EXPECT_EQ(lc_calculate(definitions, context, 300.0, "KEEP"), -1);
  EXPECT_DOUBLE_EQ(context->amounts[1], 22.5);  // another mode leaves the amounts
  dbi_close(definitions, 0);

  LandedCosts blank("landed-blank-base");
  blank.definition("");
  const int handle = blank.handle("lcdef.m");
  EXPECT_EQ(lc_calculate(handle, lc_context(), 200.0, "CALC"), -1);
  EXPECT_DOUBLE_EQ(lc_context()->amounts[1], 20);
  std::memcpy(lc_context()->definition.key, "NONE01", 6);
  EXPECT_EQ(lc_calculate(handle, lc_context(), 500.0, "CALC"), 0);
  EXPECT_DOUBLE_EQ(lc_context()->amounts[1], 20);  // a missing definition changes nothing
  dbi_close(handle, 0);
}

TEST(LandedCosts, BasisAndReceiptRecords) {
  LandedCosts l("landed-receipt");
  EXPECT_EQ(lc_cost_basis("ESTIMATED"), 1);
  EXPECT_EQ(lc_cost_basis("ACTUAL"), 2);
  EXPECT_EQ(lc_cost_basis("NONE"), 0);
  l.definition();
  const int definitions = l.handle("lcdef.m");
  ASSERT_EQ(lc_calculate(definitions, lc_context(), 200.0, "CALC"), -1);
  dbi_close(definitions, 0);
  const int receipts = l.handle("lcrec.m");
  ASSERT_GE(receipts, 0);
  char record[420] = {};
  std::memcpy(record, "ORDER1", 6);
  std::memcpy(record + 383, "LINE0002", 8);
  EXPECT_GE(lc_receipt_write(receipts, "RECEIPT-0001", "T2", "T3", record, "01PRODUCT-A", "T4", "T5", 200.0, "3.5",
                             lc_context()),
            0);
  EXPECT_TRUE(lc_record_exists("ACTUAL", "RECEIPT-0001", receipts));
  EXPECT_FALSE(lc_record_exists("ACTUAL", "RECEIPT-0002", receipts));
  EXPECT_FALSE(lc_record_exists("OTHER", "RECEIPT-0001", receipts));
  char row[lc_receipt_size] = {};
  char key[121] = "RECEIPT-0001";
  ASSERT_GE(dbi_read(receipts, 1, key, 1, 0, row, sizeof row), 0);
  EXPECT_STREQ(row + 21, "ORDER1");
  EXPECT_STREQ(row + 59, "LINE0002");
  EXPECT_STREQ(row + 81, "PRODUCT-A");
  EXPECT_STREQ(row + 102, "01");
  EXPECT_STREQ(row + 135, "6100-00");
  EXPECT_STREQ(row + 203 + 17, "6210-00");
  double amounts[4], number;
  std::memcpy(amounts, row + 271, sizeof amounts);
  std::memcpy(&number, row + 343, sizeof number);
  EXPECT_DOUBLE_EQ(amounts[1], 22.5);
  EXPECT_DOUBLE_EQ(number, 3.5);
  lc_context()->active = 0;
  EXPECT_EQ(lc_receipt_write(receipts, "RECEIPT-0003", "", "", nullptr, "01P", "", "", 1, "", lc_context()), 0);
  EXPECT_FALSE(lc_record_exists("ACTUAL", "RECEIPT-0003", receipts));
  dbi_close(receipts, 0);
}

// A definition or receipt table that cannot be read (its rows gone from
// under an open handle) is not taken for one without the row: the run ends
// rather than post the amounts left from before, or a receipt taken for
// missing.
TEST(LandedCosts, AnUnreadableTableEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const char* table : {"lcdef.m", "lcrec.m"}) {
    SCOPED_TRACE(table);
    const bool definitions = std::string(table) == "lcdef.m";
    EXPECT_EXIT(
        {
          LandedCosts l("landed-unreadable");
          l.definition();
          const int handle = l.handle(table);
          // Read once through the handle, then the rows go from under it.
          const auto read = [&] {
            return definitions ? lc_calculate(handle, lc_context(), 200.0, "CALC") == -1
                               : !lc_record_exists("ACTUAL", "RECEIPT-0001", handle);
          };
          if (handle < 0 || !read()) std::exit(2);
          if (!(fixture::damage_table(l.path(table)))) std::exit(3);
          read();
          std::exit(0);
        },
        testing::ExitedWithCode(1), definitions ? "definitions cannot be read" : "receipts cannot be read");
  }
}

// Each cost goes to its first account and, negated, to its second; a cost
// that rounds to 0 at nine places posts nothing; inactive, nothing at all.
TEST(LandedCosts, EachCostPostsOnItsPairOfAccounts) {
  LandedCosts l("landed-post");
  l.definition();
  const int definitions = l.handle("lcdef.m");
  ASSERT_EQ(lc_calculate(definitions, lc_context(), 200.0, "CALC"), -1);
  dbi_close(definitions, 0);
  lc_context()->amounts[2] = 1e-10;
  stnlmov_rec record{};
  std::snprintf(record.reference, sizeof record.reference, "%-10.10s", "GRN001");
  const int handle = FileHandle(stnlmov_file, 2);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(lc_post_costs(handle, record, 'N', ""), 0);
  lc_context()->active = 0;
  EXPECT_EQ(lc_post_costs(handle, record, 'N', ""), 0);
  FileCloseAll();
  EXPECT_EQ(l.posted(), (LandedRows{{"6100-00         ", 25},
                                    {"6110-00         ", 22.5},
                                    {"6200-00         ", -25},
                                    {"6210-00         ", -22.5}}));  // in the order of the accounts
}

// The ten-element forms: elements 1-4 on the definition's accounts, 5-10 on
// the context's own; the receipt totals the second amounts and adds the
// costs to the goods value.
TEST(LandedCosts, TenElementReceiptAndPostings) {
  LandedCosts l("landed-ten");
  lc_context_rec* context = lc_context();
  std::snprintf(context->definition.first_accounts[0], 17, "6100-00");
  std::snprintf(context->definition.second_accounts[0], 17, "6200-00");
  std::snprintf(context->first_accounts10[0], 17, "6500-00");
  std::snprintf(context->second_accounts10[0], 17, "6600-00");
  std::snprintf(context->first_accounts10[5], 17, "6900-00");
  std::snprintf(context->second_accounts10[5], 17, "6990-00");
  context->amounts10[0] = 25;
  context->amounts10[4] = 5;
  context->amounts10[9] = 1e-10;  // rounds to nothing: not posted
  context->second_amounts10[0] = 2;
  context->second_amounts10[4] = 3;
  context->ten_elements = 1;

  ASSERT_GE(dbi_create(l.path("lcrec10.m").c_str(), 0, lc_receipt10_size, 1, 0, 0, 20, 0, 0), 0);
  const int receipts = l.handle("lcrec10.m");
  ASSERT_GE(receipts, 0);
  EXPECT_GE(lc_receipt_write10(receipts, "RECEIPT-0010", "T2", "T3", nullptr, "01PRODUCT-A", "T4", "T5", 200.0, 7.0,
                               context),
            0);
  char row[lc_receipt10_size] = {};
  char key[121] = "RECEIPT-0010";
  ASSERT_GE(dbi_read(receipts, 1, key, 1, 0, row, sizeof row), 0);
  dbi_close(receipts, 0);
  EXPECT_STREQ(row + 135, "6100-00");
  EXPECT_STREQ(row + 135 + 4 * 17, "6500-00") << "element 5 follows the definition's four";
  EXPECT_STREQ(row + 305 + 4 * 17, "6600-00");
  double amounts[10], totals[4];
  std::memcpy(amounts, row + 555, sizeof amounts);
  std::memcpy(totals, row + 635, sizeof totals);
  EXPECT_DOUBLE_EQ(amounts[4], 5);
  EXPECT_DOUBLE_EQ(totals[0], 200) << "goods value";
  EXPECT_DOUBLE_EQ(totals[1], 7) << "the caller's number";
  EXPECT_DOUBLE_EQ(totals[2], 5) << "the second amounts";
  EXPECT_NEAR(totals[3], 230, 1e-9) << "goods and costs";

  stnlmov_rec record{};
  std::snprintf(record.reference, sizeof record.reference, "%-10.10s", "GRN010");
  const int handle = FileHandle(stnlmov_file, 2);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(lc_post_costs10(handle, record, 'N', ""), 0);
  FileCloseAll();
  EXPECT_EQ(l.posted(), (LandedRows{{"6100-00         ", 25},
                                    {"6200-00         ", -25},
                                    {"6500-00         ", 5},
                                    {"6600-00         ", -5}}));
}

// The receipt's movement posts the goods less the costs to stock, then the
// costs; the movement value is left as found.
TEST(LandedCosts, AReceiptMovementPostsItsCosts) {
  LandedCosts l("landed-movement");
  l.definition();
  const int definitions = l.handle("lcdef.m");
  ASSERT_EQ(lc_calculate(definitions, lc_context(), 200.0, "CALC"), -1);
  dbi_close(definitions, 0);
  stock_settings.stock_run_mode = 2;
  stock_settings.cost_mode = 0;
  stock_settings.move_value = 247.5;
  stock_settings.move_labour = stock_settings.move_overhead = stock_settings.move_outwork = 0;
  stock_rec stock{};
  set_stock_key(stock, "01", "P1");
  std::snprintf(stock.nl_ref_code, sizeof stock.nl_ref_code + 1, "%-4.4s", "R1");
  PostStockMovement("G", "po", &stock, "GRN001", "Receipt", "01/02/24", 0, &stock_settings, "", 0);
  FileCloseAll();
  // (The receipt's contra goes through the purchase variances, which need
  // the order's receipt history: none here.)
  EXPECT_EQ(l.posted(), (LandedRows{{"1000-00         ", 200},
                                    {"6100-00         ", 25},
                                    {"6110-00         ", 22.5},
                                    {"6200-00         ", -25},
                                    {"6210-00         ", -22.5}}));
  EXPECT_DOUBLE_EQ(stock_settings.move_value, 247.5);
}

// The actual-cost form offers the elements with a first account (here 1 and
// 2), each to the context's decimals (12.345 is refused): F9 takes the
// amounts keyed and sets the others to 0; F1 keeps them.
TEST(LandedCosts, ActualAmountsAreKeyedForElementsWithAccounts) {
  fixture::RunCompany company("system LOCALDEC \"2\"\n", "landed_actual", {}, "12.345\n12.34\n7<F9>\n<F1>\n");
  lc_context_rec context{};
  context.decimals = 2;
  std::snprintf(context.definition.first_accounts[0], 17, "6100-00");
  std::snprintf(context.definition.first_accounts[1], 17, "6110-00");
  context.amounts[2] = 5;
  lc_actual_entry(&context);
  EXPECT_DOUBLE_EQ(context.amounts[0], 12.34);
  EXPECT_DOUBLE_EQ(context.amounts[1], 7);
  EXPECT_DOUBLE_EQ(context.amounts[2], 0);
  lc_actual_entry(&context);
  EXPECT_DOUBLE_EQ(context.amounts[0], 12.34);
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("F1 Keep the amounts   F9 Take the amounts keyed"), std::string::npos);
  EXPECT_NE(screens.find("Not a valid number: 12.345"), std::string::npos);
}
