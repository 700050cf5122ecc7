// The job-costing lines of an invoice posting run: one line per entry with
// a job number, in the columns the job-costing batch posting reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "src/salesledger/invoice_posting/invoice_job_lines.h"
#include "tools/run_company.h"

namespace {

// Builds an invoice row with three entries, of which the second has an expense code but no job.
// The key is printed over the start of the record: 6 + 8 + 10 + 6 characters and a terminator make
// the 31 bytes allowed.
slinv_rec job_invoice_row(const char* currency) {
  slinv_rec row{};
  std::snprintf(reinterpret_cast<char*>(&row), 31, "%-6.6s%-8.8s%-10.10s%-6.6s", "SI0001", "C1", "INV1", "/001");
  std::snprintf(row.invoice_date, sizeof row.invoice_date, "10/03/25");
  std::snprintf(row.currency, sizeof row.currency, "%s", currency);
  std::snprintf(row.customer_name, sizeof row.customer_name, "Customer One");
  // Each entry has different invoice and base amounts, so the amount in a line tells which of the
  // two was used. The third has no text, which brings out the fallback to the customer name.
  const struct { const char* job; const char* expense; const char* text; double amount, base; } entries[] = {
      {"J1", "R1", "Fitting", 80, 40}, {"", "R1", "", 20, 10}, {"J2", "E1", "", 30, 15}};
  for (int n = 0; n < 3; ++n) {
    std::snprintf(row.job_code[n], sizeof row.job_code[n], "%s", entries[n].job);
    std::snprintf(row.expense_code[n], sizeof row.expense_code[n], "%s", entries[n].expense);
    std::snprintf(row.nominal_description[n], sizeof row.nominal_description[n], "%s", entries[n].text);
    row.foreign_value[n] = entries[n].amount;
    row.value[n] = entries[n].base;
  }
  return row;
}

// A file that cannot be opened gives an empty list, so the caller's check on the number of lines
// fails.
std::vector<std::string> job_file_lines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The amount takes 20 columns from 69, after job (10), expense (10), date (8), description (20)
// and the 21 columns of kind and quantity.
double job_line_amount(const std::string& line) { return std::stod(line.substr(69, 20)); }

const char* const job_codes = R"(
system JCFILESDD "jc/"
table jcexps.m
row
code "R1"
type "R"
row
code "E1"
type "E"
)";

TEST(InvoiceJobLines, EntriesWithAJobBecomeLinesAndExpenseKindsTurnTheSign) {
  // The GBP invoice writes the invoice amounts 80 and 30, the EUR invoice the base amounts 40 and
  // 15. With SLJCEXP "YES" the entry whose expense code has type "E" changes sign, 30 to -30,
  // while type "R" stays at 80.
  struct { const char* expense_kinds; const char* currency; double first, third; } cases[] = {
      {"NO", "GBP", 80, 30}, {"YES", "GBP", 80, -30}, {"NO", "EUR", 40, 15}};
  for (const auto& c : cases) {
    fixture::RunCompany company(std::string("system SLJCEXP \"") + c.expense_kinds + "\"\n" + job_codes +
                                    std::string(ledger_currency),
                                std::string("invoice-job-lines-") + c.expense_kinds + c.currency);
    invoice_posting run;
    // The run's file number becomes part of the file name, slj77.t.
    run.file_number = 77;
    invoice_job_file jobs;
    ASSERT_TRUE(invoice_job_start(run, &jobs));
    invoice_row_job_lines(job_invoice_row(c.currency), &jobs);
    // The file is closed before the failure flag is checked and the lines are read back.
    invoice_job_close(&jobs);
    EXPECT_FALSE(jobs.failed);
    const std::vector<std::string> lines = job_file_lines(company.file("slj77.t"));
    ASSERT_EQ(lines.size(), 2u) << "the entry without a job number writes no line";
    EXPECT_EQ(lines[0].size(), 109u);
    EXPECT_EQ(lines[0].substr(0, 48), "J1        R1        10/03/25Fitting             ");
    EXPECT_EQ(lines[0].substr(48, 21), "R                    ") << "sales, no quantity";
    EXPECT_EQ(lines[0].substr(89), "C1        INV1      ");
    EXPECT_EQ(lines[1].substr(28, 20), "Customer One        ") << "the invoice's description";
    EXPECT_DOUBLE_EQ(job_line_amount(lines[0]), c.first) << c.currency;
    EXPECT_DOUBLE_EQ(job_line_amount(lines[1]), c.third) << c.expense_kinds;
  }
}

}  // namespace
