// The sales-ledger rows of a posted document: postings merged into the ten
// entries of a row and spilling into the next, the rows copied into slinv.m
// with their amounts, and what that posting does to the customers and the
// sales history, with the money discounts of each line analysed beside its
// detail row.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "src/charges/repository/charge_repository.h"
#include "src/discounts/charges/discount_sales_analysis.h"
#include "src/invoicing/loop/order_loop_steps.h"
#include "src/invoicing/loop/sl_row_resets.h"
#include "src/invoicing/posting/analysis_detail.h"
#include "src/invoicing/posting/posting_analysis.h"
#include "src/invoicing/posting/sales_history.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/tests/detail_rows.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/salesledger/invoice_posting/invoice_history.h"
#include "src/tax/australian/australian_tax_log.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

constexpr const char* company_rows = R"(
system OPSPLITDSC "NO"
table slinv.m
table slcust.m
row
  0 "STAT1"
  20 "Statement Customer"
  423 500.0
row
  0 "CUST1"
  20 "Order Customer"
  423 300.0
table opsahist.m
table opsasumm.m
table ophead.m
row
  0 "ORD1"
  22 "CUST1"
  212 "STAT1"
  262 "10/01/25"
  374 -10.0
  976 "12/01/25"
table opdet.m
row
  0 "ORD1         1"
  16 "P"
  18 "W1"
  22 "PROD1"
  218 2.0
  226 30.0
  250 60.0
  266 20.0
row
  0 "ORD1         2"
  16 "P"
  18 "W1"
  22 "PROD2"
  218 1.0
  226 60.0
  250 60.0
  266 25.0
row
  0 "ORD1         3"
  16 "C"
)";

// A run positioned on the document of order ORD1, with its work table.
struct PostingRun {
  explicit PostingRun(fixture::RunCompany& company) : run(std::make_unique<invoice_run>()) {
    invoice_run& r = *run;
    r.h_work = wk_create(sizeof(slinv_rec), 28, 0);
    r.h_slcust = dbi_open(company.file("sl/slcust.m").c_str(), 2, 0, 0);
    r.h_ophead = dbi_open(company.file("op/ophead.m").c_str(), 2, 0, 0);
    r.h_opdet = dbi_open(company.file("op/opdet.m").c_str(), 2, 0, 0);
    r.op_dir = company.file("op");
    r.doc_dec = r.local_dec = 2;
    std::strcpy(r.batch_name, "BATCH1");
    std::strcpy(r.inv_no, "INV0001");
    std::strcpy(r.def_vat_code, "S");
    char key[121] = "ORD1        ";
    EXPECT_EQ(dbi_read(r.h_ophead, 1, key, 1, 0, &r.head, sizeof r.head), 0);
    sl_row_analysis_reset(r.sl_inv_row, r.cos_mode, r.def_vat_code);
  }
  ~PostingRun() {
    wk_remove(run->h_work);
    for (int handle : {run->h_slcust, run->h_ophead, run->h_opdet}) dbi_close(handle, 0);
  }
  void post(const char* nominal, const char* type, double amount) {
    std::snprintf(run->post_nl, sizeof run->post_nl, "%s", nominal);
    std::snprintf(run->post_type, sizeof run->post_type, "%s", type);
    std::snprintf(run->post_vat, sizeof run->post_vat, "S");
    run->post_amount = amount;
    post_add(*run);
  }
  std::vector<slinv_rec> work_rows() const {
    std::vector<slinv_rec> rows;
    slinv_rec row{};
    for (int st = dbi_read(run->h_work, 4, nullptr, 1, 0, &row, sizeof row); st >= 0;
         st = dbi_read(run->h_work, 2, nullptr, 1, 0, &row, sizeof row))
      rows.push_back(row);
    return rows;
  }
  std::unique_ptr<invoice_run> run;
};

std::string posting_rows_text(const char* field, std::size_t width) { return std::string(field, strnlen(field, width)); }

slcust_rec customer(fixture::RunCompany& company, const char* account) {
  slcust_rec row{};
  char key[16];
  std::snprintf(key, sizeof key, "%-8.8s", account);
  fixture::read_row(company.file("sl/slcust.m"), key, &row, sizeof row);
  return row;
}

double cost_of_sales(const slcust_rec& row) {
  double value;
  std::memcpy(&value, reinterpret_cast<const char*>(&row) + 407, sizeof value);
  return value;
}

TEST(PostingRows, PostingsMergeByKeyAndTheEleventhStartsTheNextRow) {
  fixture::RunCompany company(company_rows, "posting_merge");
  PostingRun posting(company);
  for (int i = 0; i < 10; ++i) posting.post(("4000-" + std::to_string(i)).c_str(), "G", 10 + i);
  posting.post("4000-3", "G", 100);  // same key: joins entry 3
  posting.post("4000-X", "G", 7);    // the eleventh key: a second row
  write_analysis_row(*posting.run);

  const auto rows = posting.work_rows();
  ASSERT_EQ(rows.size(), 2u);
  // A short number stands at the left of its field, as the ledger keys it.
  EXPECT_EQ(posting_rows_text(rows[0].batch, 28), "BATCH1STAT1   INV0001   /001");
  EXPECT_EQ(posting_rows_text(rows[1].batch, 28), "BATCH1STAT1   INV0001   /002");
  EXPECT_EQ(posting_rows_text(rows[0].nominal_code[3], 18), "4000-3          ");
  EXPECT_DOUBLE_EQ(rows[0].foreign_value[3], 113);
  EXPECT_EQ(posting_rows_text(rows[0].nominal_code[9], 18), "4000-9          ");
  EXPECT_EQ(posting_rows_text(rows[1].nominal_code[0], 18), "4000-X          ");
  EXPECT_DOUBLE_EQ(rows[1].foreign_value[0], 7);
  EXPECT_EQ(posting_rows_text(rows[1].nominal_code[1], 18), std::string(16, ' '));
}

TEST(PostingRows, AnalysedPostingsAreNeverMergedAndTypesKeepEntriesApart) {
  fixture::RunCompany company(company_rows, "posting_anal");
  PostingRun posting(company);
  posting.post("4000", "G", 5);
  posting.post("4000", "V", 1);  // another type: its own entry
  posting.run->nl_anal = 1;
  posting.post("4000", "G", 5);  // analysed: never merged
  write_analysis_row(*posting.run);
  const auto rows = posting.work_rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_DOUBLE_EQ(rows[0].foreign_value[0], 5);
  EXPECT_EQ(rows[0].goods_vat[1][0], 'V');
  EXPECT_DOUBLE_EQ(rows[0].foreign_value[2], 5);
}

TEST(PostingRows, ACreditNotePostsNegativeEntriesAndUpdatesCustomersAndHistory) {
  fixture::RunCompany company(company_rows, "posting_credit");
  PostingRun posting(company);
  invoice_run& run = *posting.run;
  run.is_credit = -1;
  run.inv_goods = 110;  // positive while printed, negated when posted
  run.inv_vat = 22;
  run.inv_gross = 132;
  run.inv_cost = 45;
  posting.post("4000", "G", 110);
  posting.post("2200", "V", 22);
  posting.post("5000", "G", 0);  // zero entry: blanked
  write_analysis_row(run);
  post_invoice_rows(run);

  const auto rows = fixture::rows_of<slinv_rec>(company.file("sl/slinv.m"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_DOUBLE_EQ(rows[0].foreign_value[0], -110);
  EXPECT_DOUBLE_EQ(rows[0].value[0], -110);
  EXPECT_DOUBLE_EQ(rows[0].foreign_value[1], -22);
  EXPECT_EQ(posting_rows_text(rows[0].nominal_code[2], 18), std::string(16, ' '));
  EXPECT_EQ(rows[0].goods_vat[2][0], ' ');
  EXPECT_DOUBLE_EQ(rows[0].amount, -132);
  EXPECT_DOUBLE_EQ(rows[0].vat_amount, -22);
  EXPECT_EQ(posting_rows_text(rows[0].reference, 12), "ORD1      ");
  EXPECT_EQ(posting_rows_text(rows[0].customer_name, 18), "Statement Customer");

  // The statement account's cost of sales falls; the order's customer gets
  // its last invoice date; the order balance rises by the credited goods.
  EXPECT_DOUBLE_EQ(cost_of_sales(customer(company, "STAT1")), -45);
  const slcust_rec order_customer = customer(company, "CUST1");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&order_customer) + 292, 8), "10/01/25");
  EXPECT_DOUBLE_EQ(order_customer.order_balance, 300 + 110);

  // History: the two despatched lines, negative, and the order discount
  // row (not spread) -- never the comment line.
  const auto history = fixture::rows_of<opsahist_rec>(company.file("op/opsahist.m"));
  ASSERT_EQ(history.size(), 3u);
  EXPECT_DOUBLE_EQ(history[0].quantity, -2);
  EXPECT_DOUBLE_EQ(history[0].value, -60);
  EXPECT_DOUBLE_EQ(history[0].cost, -40);
  EXPECT_EQ(posting_rows_text(history[2].product, 22), "DISCOUNT            ");
  EXPECT_DOUBLE_EQ(history[2].value, 10);
  const auto summary = fixture::rows_of<opsasumm_rec>(company.file("op/opsasumm.m"));
  EXPECT_EQ(summary.size(), 3u);
}

TEST(PostingRows, AForeignDocumentCarriesTheSumOfItsHomeEntriesInEveryRow) {
  fixture::RunCompany company(company_rows, "posting_foreign");
  PostingRun posting(company);
  invoice_run& run = *posting.run;
  std::strcpy(run.doc_curr, "USD");
  run.doc_rate = 3;
  run.inv_gross = 20;
  for (int i = 0; i < 11; ++i) posting.post(("40-" + std::to_string(i)).c_str(), "G", i == 10 ? 0.5 : 1.0 + i / 10.0);
  write_analysis_row(run);
  post_invoice_rows(run);

  const auto rows = fixture::rows_of<slinv_rec>(company.file("sl/slinv.m"));
  ASSERT_EQ(rows.size(), 2u);
  double home = 0;
  for (const auto& row : rows)
    for (std::size_t i = 0; i < sizeof row.value / sizeof row.value[0]; ++i) home += row.value[i];
  EXPECT_DOUBLE_EQ(double{rows[0].value[1]}, 0.37);  // 1.1 / 3 rounded
  EXPECT_NEAR(double{rows[0].amount}, home, 1e-9);
  EXPECT_NEAR(rows[1].amount, home, 1e-9);
  EXPECT_DOUBLE_EQ(rows[0].rate, 3);
  EXPECT_DOUBLE_EQ(rows[0].foreign_amount, 20);
}

// Under the invoice history a posted document's rows keep their copy in
// slinvh.m, a foreign document's with the home gross its rows end with.
TEST(PostingRows, TheInvoiceHistoryKeepsTheDocumentAsPosted) {
  fixture::RunCompany company(std::string(company_rows) + "table slinvh.m\n", "posting_history", {"DA0848"});
  PostingRun posting(company);
  invoice_run& run = *posting.run;
  std::strcpy(run.doc_curr, "USD");
  run.doc_rate = 2;
  run.inv_gross = 22;
  for (int i = 0; i < 11; ++i) posting.post(("40-" + std::to_string(i)).c_str(), "G", 2);
  write_analysis_row(run);
  post_invoice_rows(run);

  ASSERT_EQ(fixture::rows_of<slinv_rec>(company.file("sl/slinv.m")).size(), 2u);
  const auto history = fixture::rows_of<slinvh_rec>(company.file("sl/slinvh.m"));
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(std::string(history[0].bytes, 24), "BATCH1STAT1   INV0001   ");
  double gross, foreign;
  std::memcpy(&gross, history[0].bytes + 121, sizeof gross);
  std::memcpy(&foreign, history[0].bytes + 113, sizeof foreign);
  EXPECT_DOUBLE_EQ(gross, 11);
  EXPECT_DOUBLE_EQ(foreign, 22);
}

// The slinvvc.m row of an invoice row: its key, then the ten entries'
// declared values.
#pragma pack(push, 1)
struct declared_columns {
  char key[30];
  double value[10];
};
#pragma pack(pop)

// Under declared values each row of the document keeps the values its own
// entries gathered, also when the document runs into a second row.
TEST(PostingRows, EachRowKeepsTheDeclaredValuesOfItsEntries) {
  fixture::RunCompany company(std::string(company_rows) + "table slinvvc.m\n", "posting_declared", {"DA0483"});
  PostingRun posting(company);
  invoice_run& run = *posting.run;
  run.inv_gross = 30;
  for (int i = 0; i < 11; ++i) {
    run.post_declared = 1 + i;
    posting.post(("40-" + std::to_string(i)).c_str(), "G", 1);
  }
  run.post_declared = 100;
  posting.post("40-0", "G", 1);  // its first row is gone: an entry of the second
  write_analysis_row(run);
  post_invoice_rows(run);

  const auto rows = fixture::rows_of<declared_columns>(company.file("sl/slinvvc.m"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(std::string(rows[0].key, 28), "BATCH1STAT1   INV0001   /001");
  EXPECT_DOUBLE_EQ(rows[0].value[0], 1);
  EXPECT_DOUBLE_EQ(rows[0].value[9], 10);
  EXPECT_DOUBLE_EQ(rows[1].value[0], 11);
  EXPECT_DOUBLE_EQ(rows[1].value[1], 100);
}

// A line whose project row is that of the order it was back-ordered from
// (the header's second order number) is referred to, under DA0589, by its
// own order's line, whose texts the ledger's project posting takes.
TEST(PostingRows, UnderDocumentTextsAProjectRowOfTheSourceOrderNamesThisOrdersLine) {
  struct referring {
    bool texts;
    const char *source, *reference;
  };
  for (const referring& c : {referring{true, "ORIG1", "ORD1         3"}, referring{false, "ORIG1", "ORIG1        3"},
                             referring{true, "", "ORIG1        3"}}) {
    SCOPED_TRACE(std::string(c.texts ? "with" : "without") + " DA0589, source '" + c.source + "'");
    fixture::RunCompany company(company_rows, "posting_project_ref",
                                c.texts ? std::vector<std::string>{"DA0589"} : std::vector<std::string>{});
    PostingRun posting(company);
    invoice_run& run = *posting.run;
    std::snprintf(run.head.orig_order_no, sizeof run.head.orig_order_no, "%s", c.source);
    run.projects_on = true;
    run.project_pending = -1;
    std::snprintf(run.post_project, sizeof run.post_project, "PRJ1");
    std::snprintf(run.post_cost_code, sizeof run.post_cost_code, "EXP1");
    std::snprintf(run.post_project_ref, sizeof run.post_project_ref, "ORIG1        3");
    posting.post("40-1000", "G", 5);
    run.project_pending = -1;
    posting.post("40-1000", "G", 2);  // the same line's row again: the same entry
    EXPECT_EQ(trimmed_right(posting_rows_text(run.sl_inv_row.nominal_description[0], 31)), c.reference);
    EXPECT_DOUBLE_EQ(run.sl_inv_row.foreign_value[0], 7);
    EXPECT_TRUE(posting_rows_text(run.sl_inv_row.nominal_code[1], 17).find_first_not_of(' ') == std::string::npos);
    EXPECT_EQ(trimmed_right(posting_rows_text(run.sl_proj_row.project[0], 21)), "PRJ1");
  }
}

// The slinvg.m row of an invoice row: its key, then the VAT register, the
// normal register linked to it and the register's kind.
#pragma pack(push, 1)
struct register_columns {
  char key[30];
  char vat_register[4];
  char normal_register[4];
  char kind[2];
};
#pragma pack(pop)

// With VAT registers every row of the document names its register, the
// linked normal register and the register's kind, for the ledger's posting.
TEST(PostingRows, WithVatRegistersEachRowNamesTheDocumentsRegister) {
  struct registered {
    char kind;
    const char *code, *normal;
  };
  for (const registered& c : {registered{'C', "RC1", "NR1"}, registered{'N', "NR1", ""}}) {
    SCOPED_TRACE(std::string(1, c.kind));
    fixture::RunCompany company(std::string(company_rows) + "table slinvg.m\n", "posting_registers", {"DA0370"});
    PostingRun posting(company);
    invoice_run& run = *posting.run;
    run.da0370_on = true;
    run.vat_reg_kind = c.kind;
    std::snprintf(run.doc_vat_reg, sizeof run.doc_vat_reg, "%s", c.code);
    std::snprintf(run.doc_normal_reg, sizeof run.doc_normal_reg, "%s", c.normal);
    run.inv_gross = 12;
    for (int i = 0; i < 11; ++i) posting.post(("40-" + std::to_string(i)).c_str(), "G", 1);
    write_analysis_row(run);
    post_invoice_rows(run);

    const auto rows = fixture::rows_of<register_columns>(company.file("sl/slinvg.m"));
    ASSERT_EQ(rows.size(), 2u);
    for (const register_columns& row : rows) {
      EXPECT_EQ(posting_rows_text(row.vat_register, 4), c.code);
      EXPECT_EQ(trimmed_right(posting_rows_text(row.normal_register, 4)), c.normal);
      EXPECT_EQ(row.kind[0], c.kind);
    }
  }
}

// The slinve.m row of an invoice row: its key, then the two rates and
// their operators.
#pragma pack(push, 1)
struct conversion_columns {
  char key[30];
  double rate1;
  double rate2;
  char operator1[2];
  char operator2[2];
};
#pragma pack(pop)

// Under conversion records a foreign document's home amounts come through
// the document's conversion (here a third into GBP), its rows keep that
// conversion's rates and a rate of 0, and a currency fixed to the home
// currency has its home entries made to add up to the converted total.
TEST(PostingRows, UnderConversionRecordsTheDocumentsConversionGivesItsHomeAmounts) {
  // USD floats against the home currency, EUR is fixed to it.
  const std::string rows = std::string(company_rows) +
                           "system BASECURR \"GBP\"\ntable slinve.m\ntable cencur.m\nrow\n  0 \"     GBP  \"\n  79 2\n"
                           "row\n  0 \"     USD  \"\n  79 2\nrow\n  0 \"     EUR  \"\n  79 2\ntable cencure.m\n"
                           "row\n  cencur_key \"GBP25USD01\"\n  currency_pair_key \"GBPUSD\"\n  fixed_indicator \"N\"\n"
                           "row\n  cencur_key \"GBP25EUR01\"\n  currency_pair_key \"GBPEUR\"\n  fixed_indicator \"Y\"\n";
  for (const bool fixed : {false, true}) {
    SCOPED_TRACE(fixed ? "fixed pair" : "floating pair");
    fixture::RunCompany company(rows, fixed ? "posting_conversion_fixed" : "posting_conversion", {"DA0659"});
    PostingRun posting(company);
    invoice_run& run = *posting.run;
    std::strcpy(run.doc_curr, fixed ? "EUR" : "USD");
    run.base_curr = "GBP";
    std::strcpy(run.conv_date, "12/01/25");
    currency_conversion& conversion = run.doc_conversion;
    std::strcpy(conversion.target_currency, "GBP");
    std::strcpy(conversion.source_currency, run.doc_curr);
    conversion.target_decimals = conversion.source_decimals = 2;
    conversion.exchange_rate1 = 3;
    std::strcpy(conversion.operator1, "/");
    run.inv_gross = 20;
    run.inv_goods = 20;
    run.inv_cost = 9;
    // 10 + 10 are 6.67 GBP together, 3.33 each.
    posting.post("40-1", "G", 10);
    posting.post("40-2", "G", 10);
    write_analysis_row(run);
    post_invoice_rows(run);

    const auto written = fixture::rows_of<slinv_rec>(company.file("sl/slinv.m"));
    ASSERT_EQ(written.size(), 1u);
    const slinv_rec& row = written[0];
    EXPECT_DOUBLE_EQ(row.rate, 0);
    EXPECT_DOUBLE_EQ(row.value[0], fixed ? 3.34 : 3.33);
    EXPECT_DOUBLE_EQ(row.value[1], 3.33);
    EXPECT_DOUBLE_EQ(row.amount, fixed ? 6.67 : 6.66);
    const auto rates = fixture::rows_of<conversion_columns>(company.file("sl/slinve.m"));
    ASSERT_EQ(rates.size(), 1u);
    EXPECT_DOUBLE_EQ(rates[0].rate1, 3);
    EXPECT_STREQ(rates[0].operator1, "/");
    EXPECT_DOUBLE_EQ(cost_of_sales(customer(company, "STAT1")), 3);
    const auto history = fixture::rows_of<opsahist_rec>(company.file("op/opsahist.m"));
    ASSERT_FALSE(history.empty());
    EXPECT_DOUBLE_EQ(history[0].value, 20);  // the 60 of line 1
  }
}

// Under Australian sales tax each invoiced line's taxes are logged beside
// its history row; the order discount's row is no line and is not.
TEST(SalesHistory, UnderAustralianTaxEveryLineIsLoggedBesideItsHistory) {
  fixture::RunCompany company(std::string(company_rows) + "table opsatax.m\ntable opdtaus.m\n", "history_aus_tax",
                              {"DA0418"});
  PostingRun posting(company);
  invoice_run& run = *posting.run;
  run.inv_goods = 110;
  record_sales_history(run);
  const auto logged = fixture::rows_of<opsatax_rec>(company.file("op/opsatax.m"));
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(posting_rows_text(logged[0].history_36, 11), "INV0001   ");
  EXPECT_EQ(posting_rows_text(logged[0].order_no, 11), "ORD1      ");
  EXPECT_DOUBLE_EQ(logged[0].history_66, 60);
}

// Under the sales-tax codes (DA0460) the document's taxes are worked out
// (10 % of the lines' 120 less the order discount of 10; the second code's
// 5.50 is below its minimum), their descriptions read and each non-zero
// amount posted under its code's nominal code as a tax entry; their total
// joins the document's. A reprint reads the descriptions only.
TEST(SalesTaxes, EachCodesTaxIsPostedUnderItsNominalCode) {
  const std::string rows = std::string(company_rows) + R"(
table slcusta.m
row
  0 "CUST1"
  10 "A"
  14 "B"
table cestax.m
row
  code "A"
  description "State tax"
  nominal_code "500-0001"
  rate 10.0
row
  code "B"
  description "County tax"
  nominal_code "500-0002"
  rate 5.0
  minimum 50.0
)";
  fixture::RunCompany company(rows, "invoice_sales_taxes", {"DA0460"});
  for (const bool reprint : {false, true}) {
    SCOPED_TRACE(reprint ? "reprint" : "invoice");
    PostingRun posting(company);
    invoice_run& run = *posting.run;
    if (reprint) {
      std::snprintf(run.head_x.stax_code, 4, "A");
      run.head_x.stax_amount[0] = 11;
    }
    loop_sales_taxes(run, reprint);
    EXPECT_STREQ(run.head_x.stax_code, "A");
    EXPECT_DOUBLE_EQ(run.head_x.stax_amount[0], 11);
    EXPECT_STREQ(run.stax_desc[0], "State tax");
    EXPECT_STREQ(run.stax_desc[1], reprint ? "" : "County tax");
    EXPECT_DOUBLE_EQ(run.extra_tax, 11);
    const slinv_rec& row = run.sl_inv_row;
    EXPECT_EQ(trimmed_right(posting_rows_text(row.nominal_code[0], 16)), reprint ? "" : "500-0001");
    if (!reprint) {
      EXPECT_EQ(row.goods_vat[0][0], 'T');
    }
    EXPECT_DOUBLE_EQ(row.foreign_value[0], reprint ? 0 : 11);
    EXPECT_EQ(trimmed_right(posting_rows_text(row.nominal_code[1], 16)), "");
  }
}

// With "OPCOSADJ" a foreign document's line that keeps a number beside its
// code records its cost turned into the home currency by that number, not
// by the document's rate; a line without one takes the rate. The number
// is read whatever its decimals (a rate is stored with nine).
TEST(SalesHistory, AnAdjustedForeignCostTakesTheLinesNumber) {
  struct adjusted {
    const char* number;
    double first;
  };
  for (const adjusted& a : {adjusted{"4", 10}, adjusted{"3.125000000", 12.8}}) {
    SCOPED_TRACE(a.number);
    std::string rows = std::string("system OPCOSADJ \"YES\"\n") + company_rows;
    rows.insert(rows.find("  266 20.0"), std::string("  296 \"ORD1         1/") + a.number + "\"\n");
    fixture::RunCompany company(rows, std::string("history_cost_adjusted_") + std::to_string(a.first));
    PostingRun posting(company);
    invoice_run& run = *posting.run;
    run.qty_dec = 2;
    run.inv_goods = 110;
    std::strcpy(run.doc_curr, "USD");
    run.doc_rate = 3;
    record_sales_history(run);
    const auto history = fixture::rows_of<opsahist_rec>(company.file("op/opsahist.m"));
    ASSERT_GE(history.size(), 2u);
    EXPECT_DOUBLE_EQ(history[0].cost, a.first);  // 20 / the number for each of 2
    EXPECT_DOUBLE_EQ(history[1].cost, 8.33);     // 25 at the rate of 3
  }
}

// The list value of a foreign document is worked in the home currency's
// decimals and rounded once, after the conversion: 2 of 30.25 without tax
// and 1 of 60.50 with tax (at rate 0) are 30.25 each at the rate of 2,
// though the document's currency has no decimals.
TEST(SalesHistory, AForeignListValueIsRoundedOnceInTheHomeCurrency) {
  std::string rows = company_rows;
  rows.replace(rows.find("  226 30.0\n"), 11, "  226 30.25\n  437 \"N\"\n");
  rows.replace(rows.find("  226 60.0\n"), 11, "  226 60.5\n");
  fixture::RunCompany company(rows, "history_foreign_list");
  PostingRun posting(company);
  invoice_run& run = *posting.run;
  run.inv_goods = 110;
  std::strcpy(run.doc_curr, "JPY");
  run.doc_rate = 2;
  run.doc_dec = 0;
  record_sales_history(run);
  const auto history = fixture::rows_of<opsahist_rec>(company.file("op/opsahist.m"));
  ASSERT_GE(history.size(), 2u);
  EXPECT_DOUBLE_EQ(history[0].list_value, 30.25);
  EXPECT_DOUBLE_EQ(history[1].list_value, 30.25);
}

// Under DA0515 a unit's cost bears its MMI surcharge, the line's MMI
// percentage of its average MMI cost: line 1 costs 20 and 10 % of 30 a
// unit; line 2 has no percentage.
TEST(SalesHistory, UnderMmiTheCostBearsTheLinesSurcharge) {
  struct costing {
    const char* currency;
    double rate, first, second;
  };
  for (const costing& c : {costing{"", 0, 46, 25}, costing{"USD", 3, 19.33, 8.33}}) {
    SCOPED_TRACE(c.currency[0] ? c.currency : "home");
    fixture::RunCompany company(std::string(company_rows) + R"(
table opdmmi.m
row
  0 "ORD1         1"
  16 10.0
  41 30.0
row
  0 "ORD1         2"
  41 12.0
)",
                                "history_mmi", {"DA0515"});
    PostingRun posting(company);
    invoice_run& run = *posting.run;
    run.inv_goods = 110;
    std::strcpy(run.doc_curr, c.currency);
    run.doc_rate = c.rate;
    record_sales_history(run);
    const auto history = fixture::rows_of<opsahist_rec>(company.file("op/opsahist.m"));
    ASSERT_GE(history.size(), 2u);
    EXPECT_DOUBLE_EQ(history[0].cost, c.first);
    EXPECT_DOUBLE_EQ(history[1].cost, c.second);
  }
}

TEST(SalesHistory, ASpreadDiscountScalesTheLinesAndWritesNoDiscountRow) {
  fixture::RunCompany company(company_rows, "history_spread");
  PostingRun posting(company);
  invoice_run& run = *posting.run;
  run.split_disc = 1;
  run.inv_goods = 110;  // 120 of lines and the discount of -10
  record_sales_history(run);
  const auto history = fixture::rows_of<opsahist_rec>(company.file("op/opsahist.m"));
  ASSERT_EQ(history.size(), 2u);
  EXPECT_NEAR(history[0].value, 60 * 110.0 / 120, 1e-9);
  EXPECT_NEAR(history[1].value, 60 * 110.0 / 120, 1e-9);
  EXPECT_DOUBLE_EQ(history[0].list_value, 60);
}

// A stored "DISC" row of line 1 of ORD1: of charge type and value, scheme S1.
std::string line_discount(int sequence, const char* type, double value) {
  char text[400];
  std::snprintf(text, sizeof text,
                "row\nrepos_key1 \"%s\"\nrepos_key2 \"202501S1  0001S1  0001\"\nline_order \"L\"\n"
                "charge_type \"%s\"\nbase_curr_value %.2f\nbase_curr_qual \"GBP\"\ntran_curr_value %.2f\n",
                CGRepKey('Y', "DISC", "OPORD", "ORD1         1", CGRepSequenceText(sequence)), type, value, value);
  return text;
}

TEST(SalesHistory, TheMoneyDiscountsOfALineAreAnalysedUnderItsDetailRow) {
  // Line 1 has a money discount and free goods; line 2 none.
  const std::string rows = std::string(company_rows) + "table opsadet.m\ntable opsadisc.m\ntable cgrepos.m\n" +
                           line_discount(1, "AMT", 6) + line_discount(2, "FOC", 0) + line_discount(3, "AMT", 1.5);
  fixture::RunCompany company(rows, "history_discounts", {"DA0514"});
  PostingRun posting(company);
  record_sales_history(*posting.run);
  // Two lines and the order discount's row (not spread).
  ASSERT_EQ(detail_rows().size(), 3u);
  const auto discounts = fixture::rows_of<opsadisc_rec>(company.file("op/opsadisc.m"));
  ASSERT_EQ(discounts.size(), 2u);  // the free goods are not a money discount
  char key[64];
  for (int i = 0; i < 2; ++i) {
    std::snprintf(key, sizeof key, "%-8.8s%-2.2s%-20.20s%06ld%6s%06d", "CUST1", "W1", "PROD1", datchk("12/01/25"),
                  "1", i + 1);
    EXPECT_EQ(posting_rows_text(discounts[i].analysis_key, 49), key);
    EXPECT_EQ(posting_rows_text(discounts[i].scheme_code, 5), "S1  ");
  }
  EXPECT_DOUBLE_EQ(discounts[0].amount, 6);
  EXPECT_DOUBLE_EQ(discounts[1].amount, 1.5);
}

}  // namespace
