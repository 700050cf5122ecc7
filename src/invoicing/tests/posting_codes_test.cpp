// Ledger codes of invoice lines: which lines are checked, which codes are
// replaced by the run's defaults and reported on the system log, and the
// customer's legal-paper contra codes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "src/datafile/settings/syskeys.h"
#include "src/invoicing/posting/line_codes.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/run/invoice_run_tables.h"
#include "src/pricing/nominal/nominal_coding.h"
#include "tools/run_company.h"

namespace {

// Checks line and contra codes against a company whose nlmast.m holds exactly four codes, one for
// each default of the run. CodesRun opens the nominal tables and sets those defaults; the tests
// then pass lines to line_codes_check or a customer to contra_codes_load and compare what is left
// in the fields. The invalid codes have the same three-dash-four shape as the valid ones and
// differ in having no row here. Where an exemption row is needed, write_exemption has to run
// before the table is opened for the run.
const char* const codes = R"(
system NLCODESTR "3-4"
system NLCCSTR ""
system NLACSTR ""
system NLAUTO "YES"
table nlcode.m
table nlmast.m
row
code "GDS-0001"
row
code "SAL-0001"
row
code "STK-0001"
row
code "CST-0001"
)";

// The customer's tax exemption row: its own ICMS (valid) and discount
// (invalid) contra codes, no IPI code.
void write_exemption(fixture::RunCompany& company) {
  // The company text names no table under ce, so the directory is made here before the table is
  // created in it.
  std::filesystem::create_directories(company.file("ce"));
  const std::string path = company.file("ce/cetaxex.m");
  // A failed ASSERT leaves only this function, which must therefore return void; the calling test
  // carries on.
  ASSERT_EQ(dbi_create(path.c_str(), 0, 60, 1, 0, 0, 3, 0, 0), 0);
  char row[60] = {};
  std::memcpy(row, "EX1", 3);
  // Codes sit at fixed offsets: the one at 4 is read back as the ICMS contra, the one at 21 is the
  // discount code that gets refused. The zeros elsewhere leave the IPI code blank.
  std::memcpy(row + 4, "SAL-0001", 8);
  std::memcpy(row + 21, "BAD-9999", 8);
  const int handle = dbi_open(path.c_str(), 2, 0, 0);
  ASSERT_EQ(dbi_write(handle, row, sizeof row, 0), 0);
  dbi_close(handle, 0);
}

// Ledger code fields are 18 wide and may fill their width without a terminator, hence the bounded
// length. Trailing blanks are dropped, so a blank field compares equal to "".
std::string text(const char* field) {
  std::string value(field, strnlen(field, 18));
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

// Build it after write_exemption where a test needs that row, because the constructor opens the
// exemption table.
struct CodesRun {
  explicit CodesRun(fixture::RunCompany& company) : run(std::make_unique<invoice_run>()) {
    setapp("op", "spool_invoices", 10);
    EXPECT_EQ(nl_open_codes(SysDirHandle(1, 0), &run->nl_codes, 0), 0);
    // Each default has its own row in nlmast.m, so a replacement is itself a valid code and shows
    // which default was taken.
    run->nl_goods = "GDS-0001";
    run->nl_sales = "SAL-0001";
    run->nl_stock = "STK-0001";
    run->nl_cost = "CST-0001";
    run->h_tax_exempt = dbi_open(company.file("ce/cetaxex.m").c_str(), 0, 0, 0);
  }
  ~CodesRun() {
    nl_close_codes(&run->nl_codes);
    dbi_close(run->h_tax_exempt, 0);
  }
  // The line starts zeroed, so fields not set here are empty; each code is cut to its field's size
  // and terminated.
  opdet_rec line(char type, const char* sales, const char* stock, const char* cost) {
    opdet_rec l{};
    std::memcpy(l.order_no, "ORD1         7", 14);
    l.line_type[0] = type;
    std::snprintf(l.nl_sales_ac, sizeof l.nl_sales_ac, "%s", sales);
    std::snprintf(l.nl_stock_ac, sizeof l.nl_stock_ac, "%s", stock);
    std::snprintf(l.nl_cost_ac, sizeof l.nl_cost_ac, "%s", cost);
    return l;
  }
  std::unique_ptr<invoice_run> run;
};

TEST(LineCodes, ABundleHeaderIsCheckedWithoutTheLedgerAndAProductIsNot) {
  fixture::RunCompany company(codes, "codes_bundle");
  CodesRun codes_run(company);
  invoice_run& run = *codes_run.run;
  // With the ledger off the same invalid code is replaced on the bundle header, giving -1, but
  // stays on the product line, giving 0.
  run.nl_on = "NO";
  opdet_rec bundle = codes_run.line('B', "XXX-0000", "", "");
  EXPECT_EQ(line_codes_check(run, bundle), -1);
  EXPECT_EQ(text(bundle.nl_sales_ac), "GDS-0001");  // without cost of sales: the goods code
  opdet_rec product = codes_run.line('P', "XXX-0000", "", "");
  EXPECT_EQ(line_codes_check(run, product), 0);
  EXPECT_EQ(text(product.nl_sales_ac), "XXX-0000");
  // The product line was not checked, so these entries stem from the bundle header.
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("ORD1"), std::string::npos) << log;
  EXPECT_NE(log.find("Invalid goods account"), std::string::npos) << log;
}

TEST(LineCodes, StockAndCostCodesAreCheckedOnlyWithCostOfSales) {
  fixture::RunCompany company(codes, "codes_cost");
  CodesRun codes_run(company);
  invoice_run& run = *codes_run.run;
  run.nl_on = "YES";
  // One line is checked twice. The first check must leave both invalid codes in place, or the
  // second would have nothing to replace.
  opdet_rec line = codes_run.line('P', "SAL-0001", "XXX-0000", "YYY-0000");
  EXPECT_EQ(line_codes_check(run, line), 0);
  EXPECT_EQ(text(line.nl_stock_ac), "XXX-0000");
  // Cost of sales brings the stock and cost codes into the check; the valid sales code is kept
  // while the other two take their defaults.
  std::strcpy(run.cos_mode, "YES");
  EXPECT_EQ(line_codes_check(run, line), -1);
  EXPECT_EQ(text(line.nl_sales_ac), "SAL-0001");
  EXPECT_EQ(text(line.nl_stock_ac), "STK-0001");
  EXPECT_EQ(text(line.nl_cost_ac), "CST-0001");
}

TEST(LineCodes, ContraCodesTakeTheCustomersValidCodesOnly) {
  fixture::RunCompany company(codes, "codes_contra");
  write_exemption(company);
  CodesRun codes_run(company);
  invoice_run& run = *codes_run.run;
  run.lp_icms_contra = "ICMS-DEF";
  run.lp_disc_contra = "DISC-DEF";
  run.lp_ipi_contra = "IPI-DEF";
  contra_codes_load(run, "EX1");
  EXPECT_EQ(text(run.doc_icms_contra), "SAL-0001");
  EXPECT_EQ(text(run.doc_disc_contra), "DISC-DEF");  // invalid: not taken
  EXPECT_EQ(text(run.doc_ipi_contra), "IPI-DEF");    // blank: the default stays
  // A customer without a row must bring the defaults back, otherwise the codes of the customer
  // loaded before, here SAL-0001, would carry over to the next document.
  contra_codes_load(run, "NONE");
  EXPECT_EQ(text(run.doc_icms_contra), "ICMS-DEF");
}

// Under legal paper the run opens the customers' exemption table with its
// other legal-paper tables, so that a document's contra codes are the
// customer's own where it has valid ones.
TEST(LineCodes, TheRunOpensTheExemptionTableForTheContraCodes) {
  fixture::RunCompany company(codes, "codes_contra_run");
  write_exemption(company);
  setapp("op", "spool_invoices", 10);
  // CodesRun is not used here because it opens the exemption table itself, and the test has to
  // show that invoice_run_open_tables does.
  auto run = std::make_unique<invoice_run>();
  EXPECT_EQ(nl_open_codes(SysDirHandle(1, 0), &run->nl_codes, 0), 0);
  // Set before the tables are opened, as the exemption table belongs to the legal-paper ones.
  run->legal_paper = true;
  run->lp_icms_contra = "ICMS-DEF";
  // The order lines and customers the run cannot do without.
  run->op_dir = company.file("op/");
  run->sl_dir = company.file("sl/");
  for (const char* table : {"op/opdet.m", "sl/slcust.m"}) {
    std::filesystem::create_directories(std::filesystem::path(company.file(table)).parent_path());
    ASSERT_GE(dbi_create(company.file(table).c_str(), 0, 64, 0, 1, 0, 8), 0);
  }
  ASSERT_EQ(invoice_run_open_tables(*run), 0);
  EXPECT_GE(run->h_tax_exempt, 0);
  contra_codes_load(*run, "EX1");
  EXPECT_EQ(text(run->doc_icms_contra), "SAL-0001");
  invoice_run_close_tables(*run);
  nl_close_codes(&run->nl_codes);
}

}  // namespace

