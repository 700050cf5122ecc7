// Sales-ledger row resets and project rows, the "OPVATROUND" rounding and the
// tail's value texts of an invoice document.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "src/invoicing/loop/sl_row_resets.h"
#include "src/invoicing/loop/vat_tail.h"
#include "src/invoicing/run/invoice_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Runs the reset in both cost-of-sales modes and checks each slot, so entries past the preset ones
// must come back blank and zero too.
TEST(SalesLedgerRowReset, PresetsTheDefaultEntries) {
  for (const char* cos_mode : {"NO", "YES"}) {
    SCOPED_TRACE(cos_mode);
    slinv_rec row{};
    // Dirty bytes throughout make a field the reset forgets show up, and would expose a text left
    // without its terminator.
    std::memset(&row, 'x', sizeof row);
    row.foreign_value[5] = 12;
    sl_row_analysis_reset(row, cos_mode, "S01");
    // Mode "YES" presets four entries and "NO" two. Entry 1 is the VAT one, so "YES" gives G V G G
    // and "NO" gives G V, with blanks after.
    const int preset = std::strcmp(cos_mode, "YES") == 0 ? 4 : 2;
    for (int i = 0; i < invoice_slots; ++i) {
      // A blank code is spaces to the field's full width, not an empty string.
      EXPECT_EQ(std::string(row.nominal_code[i]), std::string(16, ' '));
      EXPECT_EQ(std::string(row.nominal_description[i]), std::string(30, ' '));
      EXPECT_EQ(std::string(row.job_code[i]), std::string(10, ' '));
      EXPECT_EQ(double{row.foreign_value[i]}, 0);
      EXPECT_EQ(double{row.value[i]}, 0);
      EXPECT_STREQ(row.vat_code[i], i < preset ? "S01" : "   ");
      EXPECT_STREQ(row.goods_vat[i], i == 1 ? "V" : i < preset ? "G" : " ");
    }
  }
}

// A project work table with a row for the sales-ledger row's key: entry 0
// carries an amount, entry 1 is zero goods "Z", entry 2 zero VAT.
struct ProjectRows {
  slinv_rec row{};
  sl_proj_row_rec project{}, work{};
  int handle = -1;

  explicit ProjectRows(const fixture::RunCompany& company, bool with_work_row) {
    const std::string path = company.file("op00001.tmx");
    EXPECT_GE(dbi_create(path.c_str(), 0, static_cast<int>(sizeof work), 0, 1, 0, 29), 0);
    handle = dbi_open(path.c_str(), 2, 0, 0);
    // Exactly 30 characters laid over the row's leading fields, without a terminator; the work
    // row's key is later cut from these same bytes.
    std::memcpy(&row, "B00001CUST0001OP/I000001/00001", 30);
    sl_row_analysis_reset(row, "NO", "S01");
    // Must follow the reset, which zeroes the values and presets entry 1 as "V" with code "S01".
    row.foreign_value[0] = 100;
    std::snprintf(row.goods_vat[1], 2, "Z");
    std::snprintf(row.vat_code[1], 4, "Z01");
    if (with_work_row) {
      // The key is copied from the start of the row, so the work row can be found from the
      // sales-ledger row alone.
      std::memcpy(work.key, &row, sizeof work.key);
      for (int i = 0; i < 3; ++i) {
        std::snprintf(work.project[i], sizeof work.project[i], "PROJ%d", i);
        std::snprintf(work.cost_code[i], sizeof work.cost_code[i], "COST%d", i);
      }
      EXPECT_GE(dbi_write(handle, &work, sizeof work, 0), 0);
    }
  }
  // Declare this object after its company, so that the table is closed before the company goes.
  ~ProjectRows() { dbi_close(handle, 0); }
};

// Entry 0 stays for its amount under either setting. Entry 1 has no amount and stays only when
// "OPZEROGDS" is "YES"; otherwise its project, VAT code and type are all blanked together.
TEST(SalesLedgerRowReset, ProjectRowsKeepTheCodesOfEntriesThatStay) {
  for (const char* zero_goods : {"YES", "NO"}) {
    SCOPED_TRACE(zero_goods);
    fixture::RunCompany company(std::string("system OPZEROGDS \"") + zero_goods + "\"\ntable prsi.m\n", "proj-rows");
    ProjectRows rows(company, true);
    sl_row_projects_write(rows.handle, rows.row, rows.project, rows.work);
    const bool zero_kept = std::strcmp(zero_goods, "YES") == 0;
    EXPECT_STREQ(rows.project.project[0], "PROJ0");
    EXPECT_STREQ(rows.project.cost_code[0], "COST0");
    EXPECT_STREQ(rows.project.project[1], zero_kept ? "PROJ1" : "          ");
    EXPECT_STREQ(rows.row.vat_code[1], zero_kept ? "Z01" : "   ");
    EXPECT_STREQ(rows.row.goods_vat[1], zero_kept ? "Z" : " ");
    EXPECT_STREQ(rows.project.project[2], "          ");
    EXPECT_STREQ(rows.row.goods_vat[2], " ");
    EXPECT_STREQ(rows.row.vat_code[0], "S01");
    const auto written = fixture::rows_of<sl_proj_row_rec>(company.file("sl/prsi.m"));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_STREQ(written[0].project[0], "PROJ0");
    // The stored project row carries the ledger row's leading bytes as its key, which ties the two
    // together.
    EXPECT_EQ(std::memcmp(written[0].key, &rows.row, sizeof written[0].key), 0);
  }
}

// Without a work row the call must neither blank the zero entries of the ledger row nor write a
// project row.
TEST(SalesLedgerRowReset, NoProjectWorkRowLeavesEverything) {
  fixture::RunCompany company("table prsi.m\n", "proj-none");
  ProjectRows rows(company, false);
  const slinv_rec before = rows.row;
  sl_row_projects_write(rows.handle, rows.row, rows.project, rows.work);
  EXPECT_EQ(std::memcmp(&before, &rows.row, sizeof before), 0);
  EXPECT_TRUE(fixture::rows_of<sl_proj_row_rec>(company.file("sl/prsi.m")).empty());
}

// Rounding goes away from zero: 12.01 to no decimals gives 13 and -0.51 gives -1. A value that is
// nothing at the amount's own decimals stays nothing, so 0.004 gives 0 and not 1. Asking for more
// decimals than the amount has leaves 7.2 as it is.
TEST(VatRounding, RoundsUpInMagnitudeToTheKeysDecimals) {
  struct Case {
    double value;
    int decimals, amount_decimals;
    double expected;
  } cases[] = {{12.01, 0, 2, 13}, {12.00, 0, 2, 12}, {-0.51, 0, 2, -1}, {12.345, 2, 2, 12.35},
               {0.004, 0, 2, 0},  {12.01, 1, 2, 12.1}, {7.2, 3, 2, 7.2}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(vat_round(c.value, c.decimals, c.amount_decimals), c.expected);
}

TEST(VatRounding, OnlyForHomeCurrencyDocumentsWithTheKey) {
  fixture::RunCompany company("system OPVATROUND \"0\"\n", "vat-round-on");
  auto run = std::make_unique<invoice_run>();
  // A document currency of spaces means the home currency.
  std::snprintf(run->doc_curr, sizeof run->doc_curr, "   ");
  EXPECT_EQ(vat_round_on(*run), 1);
  std::snprintf(run->doc_curr, sizeof run->doc_curr, "USD");
  EXPECT_EQ(vat_round_on(*run), 0);
}

std::unique_ptr<invoice_run> tail_run() {
  auto run = std::make_unique<invoice_run>();
  // The doubled percent sign stores a single one, leaving a format for later use.
  std::snprintf(run->doc_fmt, sizeof run->doc_fmt, "%%20.2f");
  std::snprintf(run->doc_fmt_left, sizeof run->doc_fmt_left, "%%-20.2f");
  run->doc_dec = 2;
  std::snprintf(run->head.customer, sizeof run->head.customer, "CUST01");
  // A '}' in the first character marks an analysis slot as free; vat_analysis_add fills the slots
  // from such a state.
  for (vat_analysis_entry& entry : run->vat_analysis) entry.code[0] = '}';
  return run;
}

// Settlement of 2% is taken on the gross of 120, giving 2.40; on the goods of 100 it would be
// 2.00.
TEST(TailValueTexts, SettlementOnTheGrossAndNoSettlement) {
  fixture::RunCompany company("", "tail-sett");
  auto run = tail_run();
  run->smt_disc = -1;
  run->sett_gross = -1;
  run->head.smt_disc = 2;
  run->inv_goods = 100;
  run->inv_vat = 20;
  run->inv_gross = 120;
  run->total_weight = 1.5;
  std::snprintf(run->sett_date, sizeof run->sett_date, "11/03/05");
  tail_value_texts(*run);
  // The left-aligned format pads to 20 characters, hence the trim before comparing.
  EXPECT_EQ(trimmed_right(run->tail_texts.sett_amount), "2.40");
  EXPECT_STREQ(run->tail_texts.sett_percent, "  2.00");
  EXPECT_EQ(trimmed_right(run->tail_texts.gross), "120.00");
  EXPECT_STREQ(run->tail_texts.weight, "1.50000");
  EXPECT_STREQ(run->sett_date, "11/03/05");

  // The same run is used again, so the texts and date of the first call must be cleared, not just
  // left unwritten.
  run->smt_disc = 0;
  tail_value_texts(*run);
  EXPECT_STREQ(run->tail_texts.sett_amount, "");
  EXPECT_STREQ(run->tail_texts.sett_percent, "");
  EXPECT_STREQ(run->sett_date, "");
}

// The goods before the discount are 135 + 15 = 150, so each entry is scaled by 135/150: 100
// becomes 90 and 50 becomes 45. The VAT amounts are not scaled.
TEST(TailValueTexts, SpreadsTheOrderDiscountOverTheAnalysis) {
  fixture::RunCompany company("system OPPOSTDISC \"YES\"\nsystem OPSPLITVAT \"YES\"\n", "tail-spread");
  auto run = tail_run();
  run->head.order_discount = -15;
  run->inv_goods = 135;
  vat_analysis_add("S01", 20, 100, 20, run->vat_analysis, 0);
  vat_analysis_add("Z01", 0, 50, 0, run->vat_analysis, 0);
  tail_value_texts(*run);
  EXPECT_STREQ(run->tail_texts.goods_col[0], "90.00");
  EXPECT_STREQ(run->tail_texts.goods_col[1], "45.00");
  EXPECT_STREQ(run->tail_texts.rate[0], "20.000");
  EXPECT_STREQ(run->tail_texts.vat_col[0], "20.00");
  // The spread changes the analysis entry itself, not just its printed text.
  EXPECT_DOUBLE_EQ(run->vat_analysis[0].goods, 90);
}

TEST(TailValueTexts, ADiscountAsLargeAsTheGoodsSpreadsNothing) {
  fixture::RunCompany company("system OPPOSTDISC \"YES\"\nsystem OPSPLITVAT \"YES\"\n", "tail-spread-zero");
  auto run = tail_run();
  run->head.order_discount = -15;
  // Goods of -15 less the discount of -15 leave 0 to divide by, so the entry keeps its 100.00.
  run->inv_goods = -15;
  vat_analysis_add("S01", 20, 100, 20, run->vat_analysis, 0);
  tail_value_texts(*run);
  EXPECT_STREQ(run->tail_texts.goods_col[0], "100.00");
}

}  // namespace
