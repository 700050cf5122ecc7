// The invoice run end to end: through its real caller, invoice entry's F10
// on a new invoice (status "7") invoices it: status "8", its number taken
// from the series, its sales-ledger row written and the document printed on
// a spool. A batch run over the same kind of document does the same and
// prints its totals, and with discount schemes spreads an order discount
// marked for apportioning over the lines before they are valued.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/output/language.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/resources.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/run/features.h"
#include "platform/globals/status.h"
#include "src/assets/asset_links.h"
#include "src/assets/asset_master_table.h"
#include "src/assets/fixed_assets/fa_template_row.h"
#include "src/charges/repository/charge_repository.h"
#include "src/discounts/charges/discount_sales_analysis.h"
#include "src/datafile/access/row_access.h"
#include "src/invoicing/run/invoice_print_post.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/datafile/settings/syskeys.h"
#include "src/salesledger/tables/slinv_table.h"
#include "tools/test_rows.h"
#include "src/orderentry/tests/invoice_entry_company.h"
#include "src/orderlines/tests/fa_template_fixture.h"
#include "tools/program_run.h"
#include "tools/run_company.h"

namespace {

using namespace invoice_entry_company;

// P1 in stock, selling to C1 at 12.50 on price list L; the run's settings:
// instant invoicing in batch SIINST, its ledger codes, work and spool
// directories.
const char* const run_rows = R"(
system OPINDEMAND "NOUPDATE"
system OPSUPPVAT "NO"
system PL_INSTAL "NO"
system CEMINUNIT "0"
system OPINSTINV "YES"
system OPIBATCH "SIINST"
system OPNLGDS "100-0001"
system OPNLSALES "400-0001"
system OPNLDISC "410-0001"
system WORKDD "wk/"
system SPOOLDD "spool/"
system FINPERCAL ""
system SO_INSTAL "NO"
system CK_INSTAL "YES"
table opserv.m
table slinv.m
table opsahist.m
table opsasumm.m
)";

std::string run_company() { return price_list_company(run_rows); }

// A new invoice of 2 of P1 for C1, F1 out of the lines, then F10 at the
// completion menu; the page definition accepted with F9; F1 to leave the
// menu and the program.
const std::string print_new_invoice =
    "<F6>\n<ENTER>\n<ENTER>\n<ENTER>\nC1<F9>\n<F9>\n<F9>\n01\nP1<F9>\n2<F9>\n<F9>\n<F9>\n<F1>\n<F10>\n<F9>\n<F1>\n<F1>\n";

std::string run_instant_spool_texts(const fixture::RunCompany& company) {
  std::string texts;
  const std::filesystem::path spool = company.file("spool");
  if (!std::filesystem::exists(spool)) return texts;
  for (const auto& entry : std::filesystem::directory_iterator(spool)) {
    std::stringstream text;
    text << std::ifstream(entry.path()).rdbuf();
    texts += text.str();
  }
  return texts;
}

std::size_t spool_count(const fixture::RunCompany& company) {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(company.file("spool"))) count += entry.is_regular_file();
  return count;
}

// The parameters of a batch run over order 000021, written to wk/params.t;
// the file's path.
std::string batch_params(const fixture::RunCompany& company) {
  invoice_run_params params{};
  std::snprintf(params.order_from, sizeof params.order_from, "000021");
  std::snprintf(params.order_to, sizeof params.order_to, "000021");
  for (char* to : {params.customer_to, params.territory_to, params.class_to, params.region_to, params.anal_to[0],
                   params.anal_to[1], params.anal_to[2]})
    to[0] = '~';
  params.back_to_back[0] = 'B';
  params.sort_letter[0] = 'o';
  const std::string path = company.file("wk/params.t");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(&params), sizeof params);
  return path;
}

const std::string confirm_new_invoice =
    "<F6>\n<ENTER>\n<ENTER>\n<ENTER>\nC1<F9>\n<F9>\n<F9>\n01\nP1<F9>\n2<F9>\n<F9>\n<F9>\n<F1>\n<F9>\n<F1>\n";

}  // namespace

TEST(InvoiceRunInstant, InvoiceEntryPrintsANewInvoiceThroughTheRun) {
  const fixture::RunCompany company(run_company(), "run-instant");
  std::filesystem::create_directories(company.file("wk"));
  std::filesystem::create_directories(company.file("spool"));
  const fixture::ProgramRun run = invoice_entry(company, "I", print_new_invoice);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(shows(run, "F10 Print invoice")) << run.capture;
  ophead_rec header{};
  ophead_xstruct extension{};
  ASSERT_TRUE(read_header("000021", &header, &extension)) << run.capture;
  EXPECT_STREQ(header.status, "8") << run.capture;
  EXPECT_STRNE(header.invoice_no, "") << run.capture;
  const std::vector<slinv_rec> ledger_rows = fixture::rows_of<slinv_rec>(company.file("sl/slinv.m"));
  ASSERT_EQ(ledger_rows.size(), 1u) << run.capture;
  EXPECT_EQ(std::string(ledger_rows[0].batch, 6), "SIINST");
  EXPECT_EQ(std::string(ledger_rows[0].customer, 2), "C1");
  EXPECT_EQ(std::string(ledger_rows[0].invoice, 6), std::string(header.invoice_no, 6));
  EXPECT_NE(run_instant_spool_texts(company).find("Product one"), std::string::npos) << run_instant_spool_texts(company);
  // The line's quantity, price and value print in their fields.
  EXPECT_NE(run_instant_spool_texts(company).find("2.00 EACH        12.50        25.00"), std::string::npos) << run_instant_spool_texts(company);
  EXPECT_NE(fixture::system_log_text().find(header.invoice_no), std::string::npos) << fixture::system_log_text();

  // Order enquiry of the invoiced order, called with its number: F10, then
  // F11 reprints the invoice through the run (its page definition F9).
  const std::size_t spools_before = spool_count(company);
  const fixture::ProgramRun enquiry = fixture::run_suite(company.path(), "op:order_enquiry 000021,000021",
                                                         "<F10>\n<F11>\n<F9>\n<F1>\n<F1>\n",
                                                         "CYCLOR_NOW='2025-03-10 11:00:00'");
  EXPECT_EQ(enquiry.status, 0) << enquiry.output << enquiry.capture;
  EXPECT_TRUE(shows(enquiry, "F11 Reprint the invoice")) << enquiry.capture;
  EXPECT_EQ(spool_count(company), spools_before + 1) << enquiry.capture;
  EXPECT_EQ(fixture::rows_of<slinv_rec>(company.file("sl/slinv.m")).size(), 1u);  // a reprint posts nothing
}

// A batch over the order range of a despatched invoice (entered and
// confirmed in invoice entry, status "7") invoices it and prints the run
// totals on the invoices' spool.
TEST(InvoiceRunBatch, ABatchRunInvoicesTheDespatchedOrderInItsRange) {
  fixture::RunCompany company(run_company(), "run-batch");
  std::filesystem::create_directories(company.file("wk"));
  std::filesystem::create_directories(company.file("spool"));
  const fixture::ProgramRun entry = invoice_entry(company, "I", confirm_new_invoice);
  ASSERT_EQ(entry.status, 0) << entry.output << entry.capture;
  ophead_rec header{};
  ophead_xstruct extension{};
  ASSERT_TRUE(read_header("000021", &header, &extension)) << entry.capture;
  ASSERT_STREQ(header.status, "7");

  const std::string path = batch_params(company);
  company.script("<F9>\n<ENTER>\n<ENTER>\n");
  setapp("op", "spool_invoices", 10);
  EXPECT_EQ(invoice_print_post("SB0001", "10/03/25", "10/03/25", path.c_str(), 0.0, -1, "I", ""),
            invoice_run_result::completed)
      << company.capture();
  ASSERT_TRUE(read_header("000021", &header, &extension));
  EXPECT_STREQ(header.status, "8") << company.capture();
  const std::string spools = run_instant_spool_texts(company);
  EXPECT_NE(spools.find("Product one"), std::string::npos) << spools;
  EXPECT_NE(spools.find("Run totals"), std::string::npos) << spools;
  const std::vector<slinv_rec> ledger_rows = fixture::rows_of<slinv_rec>(company.file("sl/slinv.m"));
  ASSERT_EQ(ledger_rows.size(), 1u);
  EXPECT_EQ(std::string(ledger_rows[0].batch, 6), "SB0001");
}

// With a company language the document is printed in it: its messages come
// from the language's files before the usual ones, and the run's own end
// texts are the operator's language again.
TEST(InvoiceRunBatch, TheDocumentIsPrintedInTheCompanysLanguage) {
  fixture::RunCompany company(price_list_company(std::string("system COMPLANG \"FR\"\n") + run_rows),
                              "run-batch-language");
  std::filesystem::create_directories(company.file("wk"));
  std::filesystem::create_directories(company.file("spool"));
  const fixture::ProgramRun entry = invoice_entry(company, "I", confirm_new_invoice);
  ASSERT_EQ(entry.status, 0) << entry.output << entry.capture;

  const std::string resources = company.file("resources");
  std::filesystem::copy(resource_root(), resources, std::filesystem::copy_options::recursive);
  std::ofstream(resources + "/messages/op/spool_invoices.FR.msg") << "original_inv = EN FRANCAIS\n";
  setenv("CYCLOR_RESOURCES", resources.c_str(), 1);
  resource_files_forget();
  messages_reload();
  const std::string path = batch_params(company);
  company.script("<F9>\n<ENTER>\n<ENTER>\n");
  setapp("op", "spool_invoices", 10);
  const int result = invoice_print_post("SB0001", "10/03/25", "10/03/25", path.c_str(), 0.0, -1, "I", "");
  EXPECT_EQ(current_language(), "");
  unsetenv("CYCLOR_RESOURCES");
  resource_files_forget();
  messages_reload();
  EXPECT_EQ(result, invoice_run_result::completed) << company.capture();
  const std::string spools = run_instant_spool_texts(company);
  EXPECT_NE(spools.find("EN FRANCAIS"), std::string::npos) << spools;
  EXPECT_EQ(spools.find("ORIGINAL"), std::string::npos) << spools;
}

// The order's discount of 5.00 (stored as the order's "DISC" row, its charge
// code marked for apportioning) comes off the one line of 2 at 12.50: net
// price 10.00, value 20.00; the header's order discount of -5.00 rises to 0;
// the order's row becomes the line's, and the invoiced line's discount is
// analysed beside its sales-analysis detail row.
TEST(InvoiceRunBatch, AnOrderDiscountMarkedForApportioningComesOffTheLinesPrices) {
  const std::string discount_rows =
      std::string("table cgchcode.m\nrow\ncharge_code \"S1  0001\"\nsplit_discount \"y\"\ntable cgrepos.m\nrow\n") +
      "repos_key1 \"" + CGRepKey('Y', "DISC", "OPORD", "000021", "0001") + "\"\n" +
      "repos_key2 \"202503S1  0001S1  0001\"\nrepos_key3 \"" + CGEntitySchemeKey("OPORD", "000021", "S1") + "\"\n" +
      "line_order \"O\"\ncharge_type \"AMT\"\ncharge_value 5.0\nbase_curr_value 5.0\ntran_curr_value 5.0\n" +
      "table opdeth.m\ntable opheadsc.m\ntable opsadet.m\ntable opsadisc.m\n";
  fixture::RunCompany company(run_company() + discount_rows, "run-apportion");
  std::filesystem::create_directories(company.file("wk"));
  std::filesystem::create_directories(company.file("spool"));
  const fixture::ProgramRun entry = invoice_entry(company, "I", confirm_new_invoice);
  ASSERT_EQ(entry.status, 0) << entry.output << entry.capture;
  {
    // The discount as the order discount window leaves it on the header.
    const int handle = dbi_open(company.file("op/ophead.m").c_str(), 2, 0, 0);
    char key[121] = "000021    ";
    ophead_rec header{};
    ASSERT_EQ(dbi_read(handle, readmode::exact, key, 1, lockflag::lock, &header, sizeof header), 0);
    header.order_discount = -5;
    ASSERT_EQ(dbi_rewrt(handle, &header, sizeof header, 0), 0);
    dbi_close(handle, 0);
  }
  std::ofstream(company.file("features")) << "DA0514\n";
  features_reload();

  const std::string path = batch_params(company);
  company.script("<F9>\n<ENTER>\n<ENTER>\n");
  setapp("op", "spool_invoices", 10);
  EXPECT_EQ(invoice_print_post("SB0001", "10/03/25", "10/03/25", path.c_str(), 0.0, -1, "I", ""),
            invoice_run_result::completed)
      << company.capture();
  ophead_rec header{};
  ophead_xstruct extension{};
  ASSERT_TRUE(read_header("000021", &header, &extension));
  EXPECT_STREQ(header.status, "8") << company.capture();
  EXPECT_NEAR(header.order_discount, 0, 1e-9);
  opdet_rec line{};
  ASSERT_TRUE(fixture::read_row(company.file("op/opdet.m"), opdet_key("000021", 1), &line, sizeof line));
  EXPECT_NEAR(line.net_price, 10, 1e-9);
  EXPECT_NEAR(line.value, 20, 1e-9);
  const std::vector<cgrepos_rec> charges = fixture::rows_of<cgrepos_rec>(company.file("ce/cgrepos.m"));
  ASSERT_EQ(charges.size(), 1u);
  EXPECT_EQ(std::string(charges[0].repos_key1),
            std::string(CGRepKey('Y', "DISC", "OPORD", opdet_key("000021", 1).c_str(), "0001")));
  EXPECT_STREQ(charges[0].lineord, "L");
  const std::vector<opsadisc_rec> analysed = fixture::rows_of<opsadisc_rec>(company.file("op/opsadisc.m"));
  ASSERT_EQ(analysed.size(), 1u);
  EXPECT_NEAR(analysed[0].amount, 5, 1e-9);
}

namespace {

// The instant run of order 000021 (despatched by invoice entry) with fixed
// assets installed, its one line naming template T00001, approved and on
// file or missing; the run's result.
int instant_fa_call(const fixture::RunCompany& company) {
  setapp("op", "spool_invoices", 10);
  const int handle = dbi_open(company.file("op/ophead.m").c_str(), 2, 0, 0);
  EXPECT_GE(handle, 0);
  const int result = invoice_print_post("SIINST", "10/03/25", "INSTANT", "000021", 0.0, handle, "I", "");
  dbi_close(handle, 0);
  return result;
}

// F9 closes the check's message, or accepts the page definition (of one
// call and a second).
int run_instant_fa(fixture::RunCompany& company) {
  const fixture::ProgramRun entry = invoice_entry(company, "I", confirm_new_invoice);
  EXPECT_EQ(entry.status, 0) << entry.output << entry.capture;
  std::ofstream(company.file("features")) << "DA0476\n";
  features_reload();
  set_line_templates("000021       1", "Y", 1);
  company.script("<F9>\n<F9>\n<ENTER>\n<ENTER>\n");
  return instant_fa_call(company);
}

std::string instant_fa_rows(bool template_on_file) {
  return "system FA_INSTAL \"YES\"\ntable opdetfa.m\ntable opheadf.m\ntable slinvfa.m\ntable famast.m\n" +
         fa_template_rows({{"000021       1", "T00001", template_on_file}},
                          "fat_approved \"A\"\nfat_template_type \"N\"\n");
}

}  // namespace

// With fixed assets installed, an instant order whose line names a template
// that is not on file is refused by the fixed-asset check before anything
// is printed: the run completes, the order stays despatched, nothing is
// posted and no document is spooled. With its template on file and
// approved the order is invoiced.
TEST(InvoiceRunInstant, TheFixedAssetCheckDecidesWhetherTheOrderIsInvoiced) {
  const struct {
    bool template_on_file;
    const char* status;
    std::size_t invoices;
  } cases[] = {{false, "7", 0}, {true, "8", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.template_on_file);
    fixture::RunCompany company(run_company() + instant_fa_rows(c.template_on_file),
                                c.template_on_file ? "run-instant-fa-ok" : "run-instant-fa");
    std::filesystem::create_directories(company.file("wk"));
    std::filesystem::create_directories(company.file("spool"));
    EXPECT_EQ(run_instant_fa(company), invoice_run_result::completed) << company.capture();
    ophead_rec header{};
    ophead_xstruct extension{};
    ASSERT_TRUE(read_header("000021", &header, &extension));
    EXPECT_STREQ(header.status, c.status) << company.capture();
    EXPECT_EQ(fixture::rows_of<slinv_rec>(company.file("sl/slinv.m")).size(), c.invoices) << company.capture();
    if (!c.template_on_file) {
      EXPECT_EQ(spool_count(company), 0u) << company.capture();
    }
  }
}

// An invoiced order is printed again (a reprint) though the asset of its
// template has been made since: only an order to be invoiced is checked.
TEST(InvoiceRunInstant, AReprintIsNotRefusedForTheAssetItsTemplateMade) {
  fixture::RunCompany company(run_company() + instant_fa_rows(true), "run-instant-fa-reprint");
  std::filesystem::create_directories(company.file("wk"));
  std::filesystem::create_directories(company.file("spool"));
  {
    // The template reserves asset 0000000001.
    const int handle = dbi_open(company.file("fa/fatemp.m").c_str(), 2, 0, 0);
    char key[121] = "T00001    ";
    fatemp_rec row{};
    ASSERT_EQ(dbi_read(handle, readmode::exact, key, 1, lockflag::lock, &row, sizeof row), 0);
    std::snprintf(row.asset_no, sizeof row.asset_no, "%-14.14s", "0000000001");
    ASSERT_EQ(dbi_rewrt(handle, &row, sizeof row, 0), 0);
    dbi_close(handle, 0);
  }
  ASSERT_EQ(run_instant_fa(company), invoice_run_result::completed) << company.capture();
  ophead_rec header{};
  ophead_xstruct extension{};
  ASSERT_TRUE(read_header("000021", &header, &extension));
  ASSERT_STREQ(header.status, "8") << company.capture();
  {
    // The asset the posting of the template makes.
    famast_rec asset{};
    std::memcpy(asset.asset_no, AssetLinkKey("0000000001"), sizeof asset.asset_no);
    const int handle = dbi_open(company.file("fa/famast.m").c_str(), 2, 0, 0);
    ASSERT_EQ(dbi_write(handle, &asset, sizeof asset, 0), 0);
    dbi_close(handle, 0);
  }
  const std::size_t spools = spool_count(company);
  EXPECT_EQ(instant_fa_call(company), invoice_run_result::completed) << company.capture();
  EXPECT_EQ(spool_count(company), spools + 1) << company.capture();
  EXPECT_EQ(fixture::rows_of<slinv_rec>(company.file("sl/slinv.m")).size(), 1u);  // a reprint posts nothing
}

// A header that cannot be read is not taken for an order still to be
// invoiced: with fixed assets installed the instant run refuses it with
// its message, rather than check its lines and report the run completed.
TEST(InvoiceRunInstant, AnUnreadableHeaderIsRefusedBeforeTheFixedAssetCheck) {
  fixture::RunCompany company(run_company() + instant_fa_rows(false), "run-instant-fa-unreadable");
  std::filesystem::create_directories(company.file("wk"));
  std::filesystem::create_directories(company.file("spool"));
  const fixture::ProgramRun entry = invoice_entry(company, "I", confirm_new_invoice);
  ASSERT_EQ(entry.status, 0) << entry.output << entry.capture;
  std::ofstream(company.file("features")) << "DA0476\n";
  features_reload();
  set_line_templates("000021       1", "Y", 1);
  ASSERT_EQ(fixture::damage_rows(company.file("op/ophead.m"), "WHERE k1 = CAST('000021    ' AS BLOB)"), 1);
  company.script("<ENTER>\n<ENTER>\n<ENTER>\n");
  EXPECT_EQ(instant_fa_call(company), invoice_run_result::refused) << company.capture();
  EXPECT_NE(company.capture().find("Order 000021 cannot be read"), std::string::npos) << company.capture();
  EXPECT_EQ(spool_count(company), 0u);
}
