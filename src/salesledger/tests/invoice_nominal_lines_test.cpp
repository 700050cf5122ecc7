// The nominal lines of an invoice posting run: credit lines per entry and
// the control lines of the batch summary, in the per-period files.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/globals/globals.h"
#include "src/salesledger/invoice_posting/invoice_nominal_lines.h"
#include "tools/run_company.h"

namespace {

// Builds a row of batch SI0001 with two entries, goods on 4000 and VAT on 2200, so the debt is
// goods plus vat: 80 and 20 make the 100 that the first test expects on the control side. Tests
// that need another year, period or analysis codes overwrite the fields afterwards.
slinv_rec nominal_invoice_row(const char* number, double goods, double vat, const char* customer = "C1") {
  slinv_rec row{};
  // The key is written through the start of the record as batch, customer, number and row suffix.
  // The widths 6, 8, 10 and 6 make 30 characters, and the 31st byte takes the terminator, so this
  // comes before the named fields are filled.
  std::snprintf(reinterpret_cast<char*>(&row), 31, "%-6.6s%-8.8s%-10.10s%-6.6s", "SI0001", customer, number, "/001");
  std::snprintf(row.invoice_date, sizeof row.invoice_date, "10/03/25");
  std::snprintf(row.currency, sizeof row.currency, "GBP");
  row.rate = 1;
  std::snprintf(row.period, sizeof row.period, "03");
  // The row's year has four digits while the run's settings hold two, "2025" against "25"; both
  // mean the same year here.
  std::snprintf(row.year, sizeof row.year, "2025");
  std::snprintf(row.tax_point_date, sizeof row.tax_point_date, "12/03/25");
  std::snprintf(row.control_account, sizeof row.control_account, "1100");
  const struct { const char* account; const char* kind; double amount; } entries[] = {
      {"4000", "G", goods}, {"2200", "V", vat}};
  for (int n = 0; n < 2; ++n) {
    std::snprintf(row.nominal_code[n], sizeof row.nominal_code[n], "%s", entries[n].account);
    std::snprintf(row.goods_vat[n], sizeof row.goods_vat[n], "%s", entries[n].kind);
    // With a rate of 1 the base and the foreign value are the same amount.
    row.value[n] = row.foreign_value[n] = entries[n].amount;
  }
  return row;
}

// A file that can't be opened gives an empty vector, so a wrong file name shows up as a failed
// line count.
std::vector<std::string> file_lines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string account(const std::string& line) { return line.substr(0, 16); }
std::string reference(const std::string& line) { return line.substr(16, 10); }
// The amount sits in the 20 columns from 54, counted from zero. std::stod skips the leading blanks
// and keeps the sign, but throws when the columns hold no number.
double base_amount(const std::string& line) { return std::stod(line.substr(54, 20)); }

TEST(InvoiceNominalLines, EntriesCreditTheirAccountsAndTheSummaryDebitsControl) {
  for (const char* control_posting : {"BATCH", "INVOICE"}) {
    // SLNLCONTRL names 1199 while the rows carry 1100, so the account on the control line tells
    // which of the two was used.
    fixture::RunCompany company(std::string("system NLYEAR \"25\"\nsystem NLPERIOD \"03\"\nsystem SLCONTPOST \"") +
                                    control_posting + "\"\nsystem SLNLCONTRL \"1199\"\n" + std::string(ledger_currency),
                                std::string("nominal-lines-") + control_posting);
    setapp("sl", "invoice_entry", 0);
    invoice_posting run;
    run.batch = "SI0001";
    run.settings.sl_period = "03";
    run.settings.sl_year = "25";
    run.group_number = "0000000042";
    invoice_nominal_files files;
    ASSERT_TRUE(invoice_nominal_start(run, &files));
    invoice_row_nominal_lines(run, nominal_invoice_row("INV1", 80, 20), &files);
    // The second invoice is another customer's: a batch's control line
    // serves both.
    invoice_row_nominal_lines(run, nominal_invoice_row("INV2", 100, 20, "C2"), &files);
    // This follows both rows because the batch control line is their sum, 100 + 120 = 220.
    invoice_control_lines(run, &files);
    EXPECT_FALSE(files.failed);
    // The count covers the two credit lines of each invoice and leaves out the header and the
    // control lines, which the file size below does include.
    EXPECT_EQ(files.lines, 4);
    // The name is copied before the close, so the reading below doesn't depend on what the close
    // leaves in files.
    const std::string name = files.base_name + ".T03";
    invoice_nominal_close(&files);

    const std::vector<std::string> lines = file_lines(company.file(name));
    const bool batch = std::string(control_posting) == "BATCH";
    // One header, four credit lines, then one control line for BATCH or two for INVOICE. The
    // assertion also guards the fixed indexes used below.
    ASSERT_EQ(lines.size(), batch ? 6u : 7u) << control_posting;
    EXPECT_EQ(lines[0].substr(0, 16), "HEADERSI0001    ");
    EXPECT_EQ(account(lines[1]), "4000            ");
    EXPECT_EQ(reference(lines[1]), "INV1      ");
    EXPECT_DOUBLE_EQ(base_amount(lines[1]), -80);
    EXPECT_DOUBLE_EQ(base_amount(lines[2]), -20);
    EXPECT_EQ(lines[1].substr(92, 7), "NSI0303") << "posting period and the nominal period";
    EXPECT_EQ(lines[1].substr(139, 8), "12/03/25") << "the invoice's posting date";
    EXPECT_DOUBLE_EQ(base_amount(lines[3]), -100);
    EXPECT_EQ(account(lines[5]), "1100            ") << "the invoice's control account";
    if (batch) {
      EXPECT_EQ(reference(lines[5]), "SI0001    ");
      EXPECT_DOUBLE_EQ(base_amount(lines[5]), 220);
      EXPECT_EQ(lines[5].substr(26, 8), std::string(Getsysdate()).substr(0, 8)) << "dated today";
    } else {
      EXPECT_EQ(reference(lines[5]), "INV1      ");
      EXPECT_EQ(lines[5].substr(26, 8), "10/03/25") << "the invoice's document date";
      EXPECT_EQ(lines[5].substr(139, 8), "12/03/25") << "the invoice's posting date";
      // Without batch totals the invoices keep separate control lines: 80 + 20 = 100 for INV1 and
      // 100 + 20 = 120 for INV2.
      EXPECT_DOUBLE_EQ(base_amount(lines[5]), 100);
      EXPECT_EQ(reference(lines[6]), "INV2      ");
      EXPECT_DOUBLE_EQ(base_amount(lines[6]), 120);
    }
  }
}

// An entry's own analysis codes, kept under the customer, the document and
// the entry's sequence, replace the invoice's codes one by one on its line;
// the control line keeps the invoice's.
TEST(InvoiceNominalLines, AnEntrysOwnAnalysisCodesGoOnItsLine) {
  // The analysis row ends its key in sequence 1, the VAT entry. It fills only the codes at 25 and
  // 47, leaving the one between them blank so that the invoice's second code has to show through.
  fixture::RunCompany company("system NLYEAR \"25\"\nsystem NLPERIOD \"03\"\nsystem SLCONTPOST \"INVOICE\"\n"
                              "system SLNLCONTRL \"1199\"\n" + std::string(ledger_currency) +
                                  "table slanal.m\nrow\n  0 \"C1        INV1         1\"\n  25 \"AN1\"\n  47 \"AN3\"\n",
                              "nominal-lines-analysis");
  setapp("sl", "invoice_entry", 0);
  invoice_posting run;
  run.batch = "SI0001";
  run.settings.sl_period = "03";
  run.settings.sl_year = "25";
  run.group_number = "0000000042";
  invoice_nominal_files files;
  ASSERT_TRUE(invoice_nominal_start(run, &files));
  slinv_rec row = nominal_invoice_row("INV1", 80, 20);
  const char* invoice_codes[] = {"INVA", "INVB", "INVC"};
  for (int k = 0; k < 3; ++k) std::snprintf(row.analysis_codes[k], sizeof row.analysis_codes[k], "%s", invoice_codes[k]);
  invoice_row_nominal_lines(run, row, &files);
  invoice_control_lines(run, &files);
  EXPECT_FALSE(files.failed);
  const std::string name = files.base_name + ".T03";
  invoice_nominal_close(&files);
  const std::vector<std::string> lines = file_lines(company.file(name));
  ASSERT_EQ(lines.size(), 4u);
  // The three codes take ten columns each from 177, ending at 207. A shorter line is returned
  // whole, so the failed comparison prints it.
  const auto codes = [](const std::string& line) { return line.size() >= 207 ? line.substr(177, 30) : line; };
  EXPECT_EQ(codes(lines[1]), "INVA      INVB      INVC      ") << "entry 0 has no codes of its own";
  EXPECT_EQ(codes(lines[2]), "AN1       INVB      AN3       ") << "entry 1 (line suffix /001)";
  EXPECT_EQ(codes(lines[3]), "INVA      INVB      INVC      ") << "the control line";
}

// Two invoices of one run must end in different files: the one of 2026 under .N03, the one of the
// run's own year under .T03.
TEST(InvoiceNominalLines, LinesOfAnotherYearGoToTheirOwnFile) {
  fixture::RunCompany company(std::string("system NLYEAR \"25\"\nsystem NLPERIOD \"03\"\nsystem SLCONTPOST \"\"\n") +
                                  "system SLNLCONTRL \"1199\"\n" + std::string(ledger_currency),
                              "nominal-lines-years");
  setapp("sl", "invoice_entry", 0);
  invoice_posting run;
  run.batch = "SI0001";
  run.settings.sl_period = "03";
  run.settings.sl_year = "25";
  invoice_nominal_files files;
  ASSERT_TRUE(invoice_nominal_start(run, &files));
  slinv_rec next_year = nominal_invoice_row("INV3", 10, 0);
  std::snprintf(next_year.year, sizeof next_year.year, "2026");
  invoice_row_nominal_lines(run, next_year, &files);
  slinv_rec no_period = nominal_invoice_row("INV4", 10, 0);
  // Only the period is blanked; the year stays 2025, so this row belongs with the current year's
  // lines.
  std::snprintf(no_period.period, sizeof no_period.period, "%s", "");
  invoice_row_nominal_lines(run, no_period, &files);
  invoice_control_lines(run, &files);
  EXPECT_FALSE(files.failed);
  const std::string base = files.base_name;
  invoice_nominal_close(&files);
  // Each: the header, the goods and (zero) VAT credit lines, one control line.
  EXPECT_EQ(file_lines(company.file(base + ".N03")).size(), 4u);
  EXPECT_EQ(file_lines(company.file(base + ".T03")).size(), 4u) << "a line without period takes SLPERIOD";
}

}  // namespace
