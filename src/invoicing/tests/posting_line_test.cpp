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
#include "src/invoicing/loop/sl_row_resets.h"
#include "src/invoicing/posting/line_postings.h"
#include "src/invoicing/posting/posting_analysis.h"
#include "src/invoicing/run/invoice_run.h"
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

}  // namespace
