// One invoice document printed by the driver: which lines print, the pseudo
// line of a comment-only document, the totals and the postings of its lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/output/print_form.h"
#include "platform/core/storage/dbi.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/printing/charge_print.h"
#include "src/charges/repository/charge_repository.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/file_open.h"
#include "src/invoicing/driver/invoice_document.h"
#include "src/invoicing/loop/sl_row_resets.h"
#include "src/invoicing/print/tail_section.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/tests/print_fixture.h"
#include "src/tax/excise/excise_rows.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Order SO1: a delivery comment ("di"), an internal comment and a product
// line of 100.00 at VAT code V20 (20 %).
constexpr const char* company = R"(
table opdet.m
row
order_no "SO1"
lineno "   1"
16 "C"
18 "di"
44 "Delivered by hand"
92 "Delivered by hand"
row
order_no "SO1"
lineno "   2"
16 "C"
18 "d "
44 "Internal note"
92 "Internal note"
row
order_no "SO1"
lineno "   3"
16 "P"
18 "01"
22 "WIDGET"
44 "Blue widget"
66 "EACH"
218 1.0
250 100.0
700 "V20"
704 "   "
row
order_no "SO2"
lineno "   1"
16 "P"
44 "Other order"
table slcust.m
row
customer "C1"
table cevat.m
row
0 "V20"
36 20.0
68 "VATOUT"
)";

struct DocumentRun {
  explicit DocumentRun(fixture::RunCompany& co, bool comment_only) : run(std::make_unique<invoice_run>()) {
    invoice_run& r = *run;
    EXPECT_GE(AOpen(co.file("op/opdet.m").c_str(), nullptr, 2, &r.h_opdet, 0, 0), 0);
    EXPECT_GE(AOpen(co.file("sl/slcust.m").c_str(), nullptr, 2, &r.h_slcust, 0, 0), 0);
    r.instant = true;
    std::snprintf(r.order_no, sizeof r.order_no, "SO1       ");
    std::snprintf(r.head.order_no, sizeof r.head.order_no, "SO1       ");
    std::snprintf(r.head.customer, sizeof r.head.customer, "C1      ");
    std::snprintf(r.head.customer_stat, sizeof r.head.customer_stat, "C1      ");
    r.head.status[0] = '7';
    r.head.comment_only[0] = comment_only ? 'Y' : 'N';
    std::snprintf(r.inv_no, sizeof r.inv_no, "100001");
    std::snprintf(r.doc_inv_date, sizeof r.doc_inv_date, "15/01/26");
    r.doc_dec = r.local_dec = 2;
    r.doc_rate = 1;
    std::snprintf(r.doc_fmt, sizeof r.doc_fmt, "%%20.2f");
    std::snprintf(r.doc_fmt_left, sizeof r.doc_fmt_left, "%%-20.2f");
    std::snprintf(r.def_vat_code, sizeof r.def_vat_code, "V20");
    r.def_vat_rate = 20;
    std::snprintf(r.vat_nl_code, sizeof r.vat_nl_code, "VATOUT");
    r.nl_disc = "DISC";
    r.nl_sales = r.nl_goods = "4000";
    r.nl_stock = "1400";
    r.nl_cost = "5000";
    r.stock_on = 0;
    for (auto& entry : r.vat_analysis) entry.code[0] = '}';
    sl_row_analysis_reset(r.sl_inv_row, r.cos_mode, r.def_vat_code);
  }
  std::unique_ptr<invoice_run> run;
};

}  // namespace

TEST(DriverDocument, CommentOnlyDocumentPrintsDeliveryCommentsAndTheTotalsLine) {
  fixture::RunCompany co(company, "inv_doc_comment");
  print_fixture::DocumentSpool spool;
  DocumentRun doc(co, true);
  int account_errors = 0;
  print_invoice_document(*doc.run, &account_errors, 0);
  const std::string text = spool.text();
  EXPECT_NE(text.find("Delivered by hand"), std::string::npos) << text;
  EXPECT_EQ(text.find("Internal note"), std::string::npos) << text;
  EXPECT_EQ(text.find("Blue widget"), std::string::npos) << text;  // priced lines stay off the page
  EXPECT_NE(text.find("Comment only"), std::string::npos) << text;
  EXPECT_NE(text.find("120.00"), std::string::npos) << text;       // the document's gross on the pseudo line
  EXPECT_NEAR(doc.run->inv_goods, 100, 1e-9);
  EXPECT_NEAR(doc.run->inv_vat, 20, 1e-9);
  EXPECT_EQ(doc.run->page_count_inv, 1);
}

TEST(DriverDocument, PricedLinesPrintValuedAndPosted) {
  fixture::RunCompany co(company, "inv_doc_lines");
  print_fixture::DocumentSpool spool;
  DocumentRun doc(co, false);
  int account_errors = 0;
  print_invoice_document(*doc.run, &account_errors, 0);
  const std::string text = spool.text();
  EXPECT_NE(text.find("Blue widget"), std::string::npos) << text;
  EXPECT_NE(text.find("Delivered by hand"), std::string::npos) << text;
  EXPECT_EQ(text.find("Internal note"), std::string::npos) << text;
  EXPECT_EQ(text.find("Other order"), std::string::npos) << text;
  EXPECT_NEAR(doc.run->inv_gross, 120, 1e-9);
  EXPECT_NEAR(doc.run->tot_inv_amount, 120, 1e-9);
  EXPECT_EQ(text.find("Order discount"), std::string::npos) << text;  // no discount, no discount line
  double vat_posted = 0;
  for (int i = 0; i < 10; ++i)
    if (doc.run->sl_inv_row.goods_vat[i][0] == 'V') vat_posted += doc.run->sl_inv_row.foreign_value[i];
  EXPECT_NEAR(vat_posted, 20, 1e-9);
}

// With distribution units the document sums its lines' quantities in each
// unit (the quantity despatched), and the units' print texts hold the
// document's totals for the tail; a blank unit's text stays empty.
TEST(DriverDocument, DistributionUnitsTotalTheLinesQuantities) {
  std::string rows = company;
  const std::string second_line = R"(row
order_no "SO1"
lineno "   4"
16 "P"
18 "01"
22 "GADGET"
44 "Red gadget"
66 "EACH"
218 2.5
250 50.0
700 "V20"
704 "   "
)";
  rows.insert(rows.find("row\norder_no \"SO2\""), second_line);
  fixture::RunCompany co(rows, "inv_doc_distribution", {"DA0743"});
  print_fixture::DocumentSpool spool;
  DocumentRun doc(co, false);
  std::memcpy(doc.run->dist_units.units[0], "EACH   ", sizeof doc.run->dist_units.units[0]);
  doc.run->dist_units.decimals[0] = 2;
  doc.run->dist_amounts[0] = 99;  // left by the previous document
  int account_errors = 0;
  print_invoice_document(*doc.run, &account_errors, 0);
  EXPECT_NEAR(doc.run->dist_amounts[0], 3.5, 1e-9);
  EXPECT_EQ(distribution_total_text(*doc.run, 0), "3.50                ");
  EXPECT_EQ(distribution_total_text(*doc.run, 1), "");
}

TEST(DriverDocument, ChargeEngineLinesPrintInTheirDisplayOrder) {
  // The line history shows the product line first, then the delivery comment;
  // the internal comment has no history row and is not read.
  const std::string history = std::string(company) + R"(
table opdeth.m
row
line_key "SO1          3"
display_key "SO1       0001"
row
line_key "SO1          1"
display_key "SO1       0002"
row
line_key "SO1          9"
display_key "SO1       0003"
)";
  fixture::RunCompany co(history, "inv_doc_display", std::vector<std::string>{"DA0619"});
  print_fixture::DocumentSpool spool;
  DocumentRun doc(co, false);
  int account_errors = 0;
  print_invoice_document(*doc.run, &account_errors, 0);
  const std::string text = spool.text();
  const auto product = text.find("Blue widget");
  const auto comment = text.find("Delivered by hand");
  ASSERT_NE(product, std::string::npos) << text;
  ASSERT_NE(comment, std::string::npos) << text;
  EXPECT_LT(product, comment) << text;
  EXPECT_NEAR(doc.run->inv_gross, 120, 1e-9);
}

TEST(DriverDocument, OrderDiscountPrintsAfterTheLinesAndCountsInTheTotals) {
  fixture::RunCompany co(company, "inv_doc_discount");
  print_fixture::DocumentSpool spool;
  DocumentRun doc(co, false);
  doc.run->head.order_discount = -10;
  int account_errors = 0;
  print_invoice_document(*doc.run, &account_errors, 0);
  const std::string text = spool.text();
  const auto line = text.find("Blue widget");
  const auto discount = text.find("Order discount");
  ASSERT_NE(discount, std::string::npos) << text;
  EXPECT_LT(line, discount) << text;
  EXPECT_NE(text.find("-10.00"), std::string::npos) << text;
  EXPECT_NEAR(doc.run->inv_goods, 90, 1e-9);
  EXPECT_NEAR(doc.run->inv_vat, 18, 1e-9);
}

// With EC trade statistics the order discount's goods entry carries the EC
// nature and flag of the document, its first line's; its VAT entry none.
TEST(DriverDocument, TheOrderDiscountCarriesTheDocumentsEcNatureAndFlag) {
  const std::string ec = std::string(company) + R"(
system SL_INSTAL "YES"
table slcuste.m
table opdete.m
row
  0 "SO1          3"
  30 "Y"
  42 "1"
)";
  fixture::RunCompany co(ec, "inv_doc_discount_ec");
  print_fixture::DocumentSpool spool;
  DocumentRun doc(co, false);
  doc.run->head.order_discount = -10;
  int account_errors = 0;
  print_invoice_document(*doc.run, &account_errors, 0);
  const invoice_run& run = *doc.run;
  std::vector<std::string> entries;
  for (int i = 0; i < 10; ++i) {
    const std::string nominal(run.sl_inv_row.nominal_code[i], strnlen(run.sl_inv_row.nominal_code[i], 4));
    if (nominal == "DISC" || nominal == "4000")
      entries.push_back(nominal + " " + run.sl_inv_row.goods_vat[i][0] + " " + run.entry_ec_flag[i][0] +
                        run.entry_ec_nature[i][0]);
  }
  EXPECT_EQ(entries, (std::vector<std::string>{"4000 G Y1", "DISC G Y1"}));
}

// A line that cannot be read fails the document, whichever order the lines
// are taken in: the invoice is not printed and posted without it.
TEST(DriverDocument, AnUnreadableLineFailsTheDocument) {
  constexpr const char* history = R"(
table opdeth.m
row
line_key "SO1          1"
display_key "SO1       0001"
row
line_key "SO1          3"
display_key "SO1       0002"
)";
  for (const bool by_history : {false, true}) {
    SCOPED_TRACE(by_history);
    fixture::RunCompany co(std::string(company) + history, "inv_doc_unreadable",
                           by_history ? std::vector<std::string>{"DA0619"} : std::vector<std::string>{});
    ASSERT_EQ(fixture::damage_rows(co.file("op/opdet.m"), "WHERE k1 = CAST('SO1          3' AS BLOB)"), 1);
    print_fixture::DocumentSpool spool;
    DocumentRun doc(co, false);
    int account_errors = 0;
    ASSERT_GE(dbi_beginx(), 0);
    print_invoice_document(*doc.run, &account_errors, 0);
    EXPECT_NE(dbi_failedx(), nullptr);
    dbi_abortx();
  }
}

// Indian legal paper: each document posted leaves its row in the sales
// invoice tax report, keyed by the order, with the total of its lines,
// and a row of each line; a reprint writes none.
TEST(DriverDocument, IndianLegalPaperWritesTheDocumentsTaxReportRow) {
  const std::string india = "system LEGALPAPER \"INDIA\"\n" + std::string(company) + R"(
table cerephl.m
table cerepdl.m
table cetaxrph.m
table cetaxrpd.m
)";
  for (const char status : {'7', '8'}) {
    SCOPED_TRACE(status);
    fixture::RunCompany co(india, "inv_doc_tax_report");
    print_fixture::DocumentSpool spool;
    DocumentRun doc(co, false);
    invoice_run& run = *doc.run;
    ASSERT_GE(AOpen(co.file("ce/cerephl.m").c_str(), nullptr, 2, &run.h_cerephl, 0, 0), 0);
    ASSERT_GE(AOpen(co.file("ce/cerepdl.m").c_str(), nullptr, 2, &run.h_cerepdl, 0, 0), 0);
    run.head.status[0] = status;
    run.indian_legal_paper = true;
    std::snprintf(run.head.date_received, sizeof run.head.date_received, "10/01/26");
    int account_errors = 0;
    ASSERT_GE(dbi_beginx(), 0);
    print_invoice_document(run, &account_errors, 0);
    EXPECT_EQ(dbi_failedx(), nullptr) << dbi_failedx();
    ASSERT_GE(dbi_commitx(), 0);
    cetaxrph_rec row{};
    const bool written = fixture::read_row(co.file("ce/cetaxrph.m"), "SINVSO1       ", &row, sizeof row);
    EXPECT_EQ(written, status == '7');
    cetaxrpd_rec line{};
    const bool line_written = fixture::read_row(co.file("ce/cetaxrpd.m"), "SINVSO1       001", &line, sizeof line);
    EXPECT_EQ(line_written, status == '7');
    if (!written) continue;
    EXPECT_STREQ(row.first_text, "C1      ");
    EXPECT_STREQ(row.second_text, "10/01/26");
    EXPECT_DOUBLE_EQ(row.amount, 100.0);
    EXPECT_STREQ(line.stock_key, "01WIDGET              ");
    EXPECT_DOUBLE_EQ(line.net_value, 100.0);
  }
}

namespace {

// A stored order discount of the charge engine: its scheme and amount.
void store_order_discount(const char* order, int sequence, const char* scheme, double value) {
  cgrepos_rec row{};
  std::memcpy(row.repos_key1, CGRepKey('Y', "DISC", "OPORD", order, CGRepSequenceText(sequence)),
              sizeof row.repos_key1);
  char code[9];
  std::snprintf(code, sizeof code, "%-4.4s0001", scheme);
  std::memcpy(row.repos_key2, CGRepPeriodKey("2025", "06", scheme, "0001", code), sizeof row.repos_key2);
  std::memcpy(row.repos_key3, CGEntitySchemeKey("OPORD", order, scheme), sizeof row.repos_key3);
  std::snprintf(row.chg_type, sizeof row.chg_type, "PCT");
  for (char* currency : {row.basequal, row.chg_qual, row.basecurrqual, row.trancurrqual})
    std::snprintf(currency, 4, "GBP");
  row.trancurrval = row.basecurrval = row.chg_value = value;
  const char* codes[4] = {"DISC", "PG1", scheme, ""};
  for (int n = 0; n < 4; ++n) std::snprintf(row.print_totals[n], sizeof row.print_totals[n], "%-10.10s", codes[n]);
  ASSERT_TRUE(FileWrite(cgrepos_file, 2, &row, 0));
}

}  // namespace

// The order's charge sections (DA0514) that fill the page go on after the
// new page from the section that did not fit: each prints once.
TEST(DriverDocument, OrderChargeSectionsThatFillThePageGoOnWhereTheyStopped) {
  const std::string charges = std::string(ledger_currency) + company + R"(
system OPZERODISC "NO"
table opdeth.m
row
line_key "SO1          3"
display_key "SO1       0001"
table cgpfldx.m
row
charge_class "DISC"
print_name "L1"
column_name ""
level 1
row
charge_class "DISC"
print_name "L3"
column_name ""
level 3
row
charge_class "DISC"
print_name "amount"
column_name "tran_curr_value"
level 4
table cgsrule.m
row
scheme_code "S1"
rule_number "0001"
description "Volume discount"
charge_code "S1  0001"
table cgchgsch.m
row
scheme_code "S1"
table cgrepos.m
)";
  fixture::RunCompany co(charges, "inv_doc_charges", std::vector<std::string>{"DA0514"});
  // The run's forms, on short pages, with two order charge sections at the
  // start of the line form (only a form's first ten blocks carry charges).
  std::stringstream forms;
  forms << std::ifstream(std::string(CYCLOR_SOURCE_DIR) + "/resources/prints/op/spool_invoices.prt").rdbuf();
  std::string text = forms.str();
  // The first page ends after the first section.
  for (std::size_t at = text.find("page 60"); at != std::string::npos; at = text.find("page 60", at))
    text.replace(at, 7, "page 26");
  text.insert(text.find("block ", text.find("form print_form3\n")),
              "block cgsubtot_1\n|Discounts\nfield CG_DISC_L1_amount 1 22 20\n"
              "block cgsubtot_2\n|Scheme\nfield CG_S1_L3_amount 1 22 20\n");
  const std::filesystem::path res = co.file("res");
  std::filesystem::create_directories(res / "prints" / "op");
  std::filesystem::create_directory_symlink(std::string(CYCLOR_SOURCE_DIR) + "/resources/messages", res / "messages");
  std::ofstream(res / "prints" / "op" / "spool_invoices.prt") << text;
  setenv("CYCLOR_RESOURCES", res.c_str(), 1);
  print_forms_reload();
  store_order_discount("SO1       ", 1, "S1", 5);
  std::string printed;
  {
    print_fixture::DocumentSpool spool;
    DocumentRun doc(co, false);
    doc.run->charge_classes = CGCreateClassList();
    CGAddClass(doc.run->charge_classes, "DISC");
    int account_errors = 0;
    print_invoice_document(*doc.run, &account_errors, 0);
    printed = spool.text();
    CGPrintChargeLines("FREE_CHARGE", "", "", nullptr, "", "", nullptr, nullptr);
    CGFreeClassList(doc.run->charge_classes);
  }
  unsetenv("CYCLOR_RESOURCES");
  print_forms_reload();
  EXPECT_EQ(print_fixture::occurrences(printed, "Discounts"), 1) << printed;
  EXPECT_EQ(print_fixture::occurrences(printed, "Scheme"), 1) << printed;
  EXPECT_LT(printed.find("Discounts"), printed.find("Page: 2")) << printed;
  EXPECT_GT(printed.find("Scheme"), printed.find("Page: 2")) << printed;
}
