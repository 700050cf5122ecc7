// The postings of one valued invoice line: goods, cost of sales moved from
// stock to cost, VAT, the zero-goods type, service lines without cost of
// sales, the job codes of the stock and cost postings and the fixed-asset
// templates a goods amount is spread over.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/datafile/extensions/extension.h"
#include "src/invoicing/loop/sl_row_resets.h"
#include "src/invoicing/posting/line_postings.h"
#include "src/invoicing/posting/posting_analysis.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/run/invoice_run_tables.h"
#include "src/tax/excise/excise.h"
#include "tools/test_rows.h"
#include "tools/run_company.h"

namespace {

std::string posting_line_text(const char* field, std::size_t width) {
  std::string value(field, strnlen(field, width));
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

// One entry of the current row: nominal, type, amount, first job code.
struct Entry {
  std::string nominal;
  char type;
  double amount;
  std::string job;
  bool operator==(const Entry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Entry& e) {
  return out << "{" << e.nominal << " " << e.type << " " << e.amount << " " << e.job << "}";
}

struct LineRun {
  LineRun() : run(std::make_unique<invoice_run>()) {
    invoice_run& r = *run;
    r.h_work = wk_create(sizeof(slinv_rec), 28, 0);
    r.doc_dec = r.local_dec = 2;
    std::strcpy(r.def_vat_code, "S");
    std::strcpy(r.vat_nl_code, "2200");
    std::strcpy(r.cos_mode, "YES");
    std::strcpy(r.serv_cos, "YES");
    r.jc_vat = 0;
    sl_row_analysis_reset(r.sl_inv_row, r.cos_mode, r.def_vat_code);
    opdet_rec& line = r.line;
    std::memcpy(line.order_no, "ORD1         1", 14);
    line.line_type[0] = 'P';
    std::snprintf(line.nl_sales_ac, sizeof line.nl_sales_ac, "4000");
    std::snprintf(line.nl_stock_ac, sizeof line.nl_stock_ac, "1400");
    std::snprintf(line.nl_cost_ac, sizeof line.nl_cost_ac, "5000");
    std::snprintf(line.vat_code, sizeof line.vat_code, "S");
    for (int i = 0; i < 3; ++i) {
      std::snprintf(line.project_codes[i], sizeof line.project_codes[i], "JOB%d", i + 1);
      std::snprintf(line.cost_codes[i], sizeof line.cost_codes[i], "CC%d", i + 1);
    }
    r.ln_value = 100;
    r.ln_cost = 60;
    r.ln_vat = 20;
  }
  ~LineRun() { wk_remove(run->h_work); }
  std::vector<Entry> entries() const {
    std::vector<Entry> out;
    const slinv_rec& row = run->sl_inv_row;
    for (int i = 0; i < invoice_slots; ++i) {
      if (posting_line_text(row.nominal_code[i], 18).empty()) continue;
      out.push_back({posting_line_text(row.nominal_code[i], 18), row.goods_vat[i][0], row.foreign_value[i],
                     posting_line_text(row.expense_code[i], 12)});
    }
    return out;
  }
  std::unique_ptr<invoice_run> run;
};

constexpr const char* zero_goods_keys = R"(
system OPZEROGDS "YES"
system OPJCACCESS "YES"
)";

TEST(LinePostings, GoodsCostOfSalesAndVat) {
  fixture::RunCompany company("", "line_postings");
  LineRun line;
  post_line(*line.run);
  EXPECT_EQ(line.entries(), (std::vector<Entry>{{"4000", 'G', 100, "JOB1"},
                                                {"1400", 'G', 60, "JOB1"},
                                                {"5000", 'G', -60, "JOB1"},
                                                {"2200", 'V', 20, ""}}));
}

// With surcharges the line's surcharge goes to the nominal of its excise
// code's surcharge row; a code without a row posts none, and a row that
// cannot be read fails the document rather than leave the surcharge out.
TEST(LinePostings, TheSurchargeGoesToItsRowsNominalAndAnUnreadableRowFailsTheDocument) {
  for (const char* code : {"E1", "E2", "BAD"}) {
    SCOPED_TRACE(code);
    fixture::RunCompany company("table ceexcod.m\ntable cesurch.m\n", "line_surcharge", {"DA0690"});
    for (const char* written : {"E1", "BAD"}) {
      ceexcod_rec row{};
      std::snprintf(row.excise_code, sizeof row.excise_code, "%-3.3s", written);
      ceexcod_xstruct surcharge{};
      std::snprintf(surcharge.gl_code, sizeof surcharge.gl_code, "4100");
      FXSelect(ceexcod_file, cesurch_file);
      ASSERT_EQ(FileWritex(ceexcod_file, 2, -1, &row, &surcharge, 0, sizeof row, sizeof surcharge), 1);
    }
    ASSERT_EQ(fixture::damage_rows(company.file("ce/ceexcod.m"), "WHERE k1 = CAST('BAD' AS BLOB)"), 1);
    LineRun line;
    std::snprintf(line.run->line_x.excise_code, sizeof line.run->line_x.excise_code, "%s", code);
    line.run->line_x.surcharge = 2.5;
    line.run->line.qty_despatched = 4;
    ASSERT_GE(dbi_beginx(), 0);
    post_line(*line.run);
    const bool failed = dbi_failedx() != nullptr;
    dbi_abortx();
    std::vector<Entry> expected{{"4000", 'G', 100, "JOB1"}, {"1400", 'G', 60, "JOB1"}, {"5000", 'G', -60, "JOB1"}};
    if (std::string(code) == "E1") expected.push_back({"4100", 'G', 10, ""});
    expected.push_back({"2200", 'V', 20, ""});
    EXPECT_EQ(failed, std::string(code) == "BAD");
    if (!failed) {
      EXPECT_EQ(line.entries(), expected);
    }
  }
}

TEST(LinePostings, AServiceLineWithoutServiceCostPostsNoCostOfSales) {
  fixture::RunCompany company("", "line_service");
  LineRun line;
  line.run->line.line_type[0] = 'S';
  std::strcpy(line.run->serv_cos, "NO");
  post_line(*line.run);
  EXPECT_EQ(line.entries(), (std::vector<Entry>{{"4000", 'G', 100, "JOB1"}, {"2200", 'V', 20, ""}}));
}

// A line of an automatic credit note that puts no stock back moves no cost
// of sales; one that does, or a run without those credit notes, does.
TEST(LinePostings, ACreditLineThatReturnsNoStockPostsNoCostOfSales) {
  fixture::RunCompany company("", "line_no_stock_back");
  for (const bool journal : {true, false}) {
    LineRun line;
    line.run->da0611_on = journal;
    std::snprintf(line.run->line_x.update_stk, sizeof line.run->line_x.update_stk, "n");
    post_line(*line.run);
    if (journal)
      EXPECT_EQ(line.entries(), (std::vector<Entry>{{"4000", 'G', 100, "JOB1"}, {"2200", 'V', 20, ""}}));
    else
      EXPECT_EQ(line.entries().size(), 4u);
  }
  LineRun returned;
  returned.run->da0611_on = true;
  std::snprintf(returned.run->line_x.update_stk, sizeof returned.run->line_x.update_stk, "y");
  post_line(*returned.run);
  EXPECT_EQ(returned.entries().size(), 4u);
}

TEST(LinePostings, AFreeLineWithCostIsZeroGoodsAndStockAndCostCarryTheirJobCodes) {
  fixture::RunCompany company(zero_goods_keys, "line_zero_goods");
  LineRun line;
  line.run->ln_value = 0;
  line.run->ln_vat = 0;
  post_line(*line.run);
  EXPECT_EQ(line.entries(), (std::vector<Entry>{{"4000", 'Z', 0, "JOB1"},
                                                {"1400", 'G', 60, "JOB2"},
                                                {"5000", 'G', -60, "JOB3"}}));
}

// With EC trade the goods entry carries the line's nature of transaction
// and statistics flag; the stock and cost entries of its cost of sales and
// its VAT carry none (" " and "N").
TEST(LinePostings, UnderEcTradeOnlyTheGoodsEntryCarriesTheLinesEcNatureAndFlag) {
  fixture::RunCompany company(R"(
system SL_INSTAL "YES"
table slcuste.m
table opdete.m
row
  0 "ORD1         1"
  30 "Y"
  42 "1"
)",
                              "line_ec_fields");
  LineRun line;
  post_line(*line.run);
  const invoice_run& r = *line.run;
  ASSERT_EQ(line.entries().size(), 4u);
  std::vector<std::string> fields;
  for (int i = 0; i < 4; ++i)
    fields.push_back(posting_line_text(r.sl_inv_row.nominal_code[i], 18) + ":" + r.entry_ec_flag[i][0] +
                     r.entry_ec_nature[i][0]);
  EXPECT_EQ(fields, (std::vector<std::string>{"4000:Y1", "1400:N ", "5000:N ", "2200:N "}));
}

constexpr const char* templates = R"(
table opdettp.m
row
  0 "ORD1         1"
  14 "T00001"
row
  0 "ORD1         1"
  14 "T00002"
row
  0 "ORD1         1"
  14 "T00003"
)";

TEST(LinePostings, AnAssetLineSpreadsItsGoodsOverItsTemplatesWithTheRemainderApart) {
  fixture::RunCompany company(templates, "line_templates", {"DA0476"});
  LineRun line;
  invoice_run& run = *line.run;
  std::strcpy(run.cos_mode, "NO");
  run.ln_vat = 0;
  run.ln_value = 35;
  run.line.list_price = 10;
  run.line_x.templates_attached[0] = 'Y';
  run.line_x.template_type[0] = 'D';
  post_line(run);
  const auto entries = line.entries();
  ASSERT_EQ(entries.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(entries[i].amount, 10);
    EXPECT_EQ(std::string(run.tfa_row + 50 + 10 * i, 6), "T0000" + std::to_string(i + 1));
    EXPECT_EQ(run.tfa_row[30 + 2 * i], 'Y');
  }
  EXPECT_DOUBLE_EQ(entries[3].amount, 5);
  EXPECT_EQ(run.tfa_row[30 + 2 * 3], 'n');
}

}  // namespace

namespace {

constexpr const char* line_projects = R"(
table opdetpr.m
row
  0 "ORD1         1"
  15 "PROJ1"
  36 "COST1"
)";

TEST(LinePostings, WithProjectsTheGoodsEntryCarriesTheLinesProjectAndTheVatDoesNot) {
  fixture::RunCompany company(line_projects, "line_projects");
  LineRun line;
  invoice_run& run = *line.run;
  run.projects_on = true;
  std::strcpy(run.cos_mode, "NO");
  post_line(run);
  const slinv_rec& row = run.sl_inv_row;
  ASSERT_EQ(line.entries().size(), 2u);
  EXPECT_EQ(posting_line_text(run.sl_proj_row.project[0], 21), "PROJ1");
  EXPECT_EQ(posting_line_text(run.sl_proj_row.cost_code[0], 21), "COST1");
  EXPECT_EQ(posting_line_text(row.nominal_description[0], 32), "ORD1         1");
  EXPECT_EQ(posting_line_text(run.sl_proj_row.project[1], 21), "");
  EXPECT_EQ(posting_line_text(row.nominal_description[1], 32), "");
}

// A line without a project row of its own takes the row of the line it came
// from: a consolidated line its former key, a line of a converted or
// back-ordered document the same line number of the header's second order.
TEST(LinePostings, ALineWithoutItsOwnProjectRowTakesTheRowOfTheLineItCameFrom) {
  constexpr const char* rows = R"(
table opdetpr.m
row
  0 "ORIG1        1"
  15 "PROJ-ORIG"
  36 "COST-ORIG"
row
  0 "SRC1         5"
  15 "PROJ-SRC"
  36 "COST-SRC"
)";
  struct Case {
    const char* what;
    const char* header_second_order;
    const char* line_from_order;  // set on a consolidated line
    const char* line_former_key;
    const char* project;
  } const cases[] = {
      {"back-ordered document", "ORIG1", "", "", "PROJ-ORIG"},
      {"consolidated line", "", "SRC1", "SRC1         5", "PROJ-SRC"},
      {"consolidated from a back order", "ORIG1", "SRC1", "SRC1         5", "PROJ-SRC"},
      {"no row anywhere", "ORIG9", "", "", ""},
  };
  fixture::RunCompany company(rows, "line_projects_from");
  for (const Case& c : cases) {
    LineRun line;
    invoice_run& run = *line.run;
    run.projects_on = true;
    std::strcpy(run.cos_mode, "NO");
    std::snprintf(run.head.orig_order_no, sizeof run.head.orig_order_no, "%s", c.header_second_order);
    std::snprintf(run.line.orig_ordno, sizeof run.line.orig_ordno, "%s", c.line_from_order);
    std::snprintf(run.line.line_ref, sizeof run.line.line_ref, "%-14.14s", c.line_former_key);
    post_line(run);
    EXPECT_EQ(posting_line_text(run.sl_proj_row.project[0], 21), c.project) << c.what;
  }
}

// Under DA0515 the line's MMI cost is what its memos issued at their queue
// rows' cost for customs (the unit cost where a row has none): 2 at 8.00
// and 3 at 6.00 make 34.00, 6.80 a unit, kept in the line's extension; its
// 10 % moves from the cost nominal to the line's MMI nominal.
TEST(LinePostings, UnderMmiTheLinesMmiShareMovesFromCostToItsMmiNominal) {
  constexpr const char* rows = R"(
table opdet.m
table opdmmi.m
table opmem.m
row
  0 "01PRODA               000001000001"
  48 "ORD1         1"
  134 2.0
row
  0 "01PRODA               000002000001"
  48 "ORD1         1"
  134 3.0
row
  0 "01PRODA               000009000001"
  48 "ORD1         2"
  134 5.0
table stque.m
row
  0 "01PRODA               000001"
  196 1.0
row
  0 "01PRODA               000002"
  196 6.0
table stqmmi.m
row
  0 "01PRODA               000001"
  30 8.0
)";
  fixture::RunCompany company(rows, "line_mmi", {"DA0515"});
  LineRun line;
  invoice_run& run = *line.run;
  std::memcpy(run.line.lineno, "   1", 4);
  run.line.cost = 7.5;
  run.line_x.customs_rate = 10;
  std::snprintf(run.line_x.gl_customs_acc, sizeof run.line_x.gl_customs_acc, "5900");
  run.h_opdet = dbi_open(company.file("op/opdet.m").c_str(), 2, 0, 0);
  ASSERT_GE(run.h_opdet, 0);
  FXSelect(opdet_file, -1);
  ASSERT_TRUE(writex(opdet_file, run.h_opdet, &run.line, &run.line_x, 0, sizeof run.line, sizeof run.line_x));
  post_line(run);
  EXPECT_EQ(line.entries(), (std::vector<Entry>{{"4000", 'G', 100, "JOB1"},
                                                {"1400", 'G', 60, "JOB1"},
                                                {"5000", 'G', -63.4, "JOB1"},
                                                {"5900", 'G', 3.4, "JOB1"},
                                                {"2200", 'V', 20, ""}}));
  char key[121] = "ORD1         1";
  opdet_rec stored{};
  opdet_xstruct stored_x{};
  FXSelect(opdet_file, -1);
  ASSERT_TRUE(readx(opdet_file, run.h_opdet, "D", 1, key, 0, &stored, &stored_x, 0, sizeof stored, sizeof stored_x));
  EXPECT_DOUBLE_EQ(stored_x.cost_for_customs, 6.8);
  EXPECT_DOUBLE_EQ(run.line_x.cost_for_customs, 6.8);
  invoice_run_close_tables(run);
}

}  // namespace
