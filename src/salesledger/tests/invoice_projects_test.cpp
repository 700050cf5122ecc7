// The project side of an invoice posting run: the project line of an entry
// and the remapping of an invoice's accounts by its projects.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "src/datafile/access/file_open.h"
#include "src/pricing/tests/project_posting_fixture.h"
#include "src/salesledger/invoice_posting/invoice_project_lines.h"
#include "src/salesledger/invoice_posting/invoice_project_remap.h"
#include "src/salesledger/project_postings/project_posting_line.h"
#include "tools/fixture.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Builds row /001 of invoice INV1, with entry 0 worth 100 on account 4000 under analysis code A1.
// The row starts zeroed, so the other entries have no account and no value.
slinv_rec project_invoice_row() {
  slinv_rec row{};
  // The leading key fields are written in one go as a single fixed-width string: 6 + 8 + 10 + 6 =
  // 30 characters, and 31 leaves room for the terminator. The fields set below must come after
  // this write, which runs across member boundaries.
  std::snprintf(reinterpret_cast<char*>(&row), 31, "%-6.6s%-8.8s%-10.10s%-6.6s", "SI0001", "C1", "INV1", "/001");
  std::snprintf(row.reference, sizeof row.reference, "ORD1");
  std::snprintf(row.invoice_date, sizeof row.invoice_date, "10/03/25");
  std::snprintf(row.customer_name, sizeof row.customer_name, "Invoice one");
  std::snprintf(row.period, sizeof row.period, "03");
  std::snprintf(row.year, sizeof row.year, "2025");
  std::snprintf(row.nominal_code[0], sizeof row.nominal_code[0], "4000");
  std::snprintf(row.analysis_codes[0], sizeof row.analysis_codes[0], "A1");
  row.value[0] = 100;
  return row;
}

// Runs the same entry through three rates and reads each written line back into a posting record,
// so that the test checks the layout of the line as well as the conversion. Slot 0 of the project
// row holds P2 and slot 1 is empty, which covers both the written and the skipped entry.
TEST(InvoiceProjects, LineCarriesTheEntryAndItsValueInTheNominalBaseCurrency) {
  fixture::RunCompany company("", "invoice-project-line");
  sl_proj_row_rec project{};
  std::snprintf(project.project[0], sizeof project.project[0], "P2");
  // The invoice value of 100 changes sign in the posting: 100 / 2 gives -50 and 100 * 1.5 gives
  // -150. A rate of 0 must leave the amount at -100 instead of dividing by zero.
  const struct { const char* op; double rate, value; } cases[] = {{"/", 2, -50}, {"*", 1.5, -150}, {"/", 0, -100}};
  for (const auto& c : cases) {
    exchange_rate_block rate{};
    rate.rate = c.rate;
    std::snprintf(rate.currency_operator, sizeof rate.currency_operator, "%s", c.op);
    const std::string analysis[3] = {"A1", "", ""};
    const std::string path = company.file("project.t");
    // Mode "w" empties the file for each case, so the line read back below is the one this rate
    // produced.
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    const slinv_rec row = project_invoice_row();
    // A positive return means that a line was written. The entry argument counts from 0, and the
    // same index picks the project, the account and the value.
    EXPECT_GT(invoice_project_line(row, project, 0, "0000000042", "INV1", "Fitting", analysis, rate, file, nullptr), 0);
    EXPECT_EQ(invoice_project_line(row, project, 1, "0000000042", "INV1", "", analysis, rate, file, nullptr), 0)
        << "an entry without codes has no line";
    // The file must be closed before it is read back, since the line may still sit in the stdio
    // buffer.
    std::fclose(file);
    project_posting_rec posting{};
    read_cbe_line(fixture::read_file(path).c_str(), &posting);
    EXPECT_DOUBLE_EQ(posting.value, c.value) << c.op << c.rate;
    // The fields are compared over a given length because the record holds fixed-width text, which
    // need not end where the value does.
    EXPECT_EQ(std::string(posting.project, 2), "P2");
    // The posting period joins the last two digits of the year to the period: 2025 and 03 give
    // 2503.
    EXPECT_EQ(std::string(posting.period, 4), "2503");
    EXPECT_EQ(std::string(posting.document_reference, 10), "0000000042");
    EXPECT_EQ(std::string(posting.nominal_code, 4), "4000");
    EXPECT_EQ(std::string(posting.reference1, 4), "INV1");
    EXPECT_EQ(std::string(posting.reference2, 4), "ORD1");
    // The customer is compared over its full 8 characters, so the blank padding is checked too.
    EXPECT_EQ(std::string(posting.reference3, 8), "C1      ");
    EXPECT_EQ(std::string(posting.description, 11), "Invoice one");
    EXPECT_EQ(std::string(posting.reference, 7), "Fitting");
    EXPECT_EQ(std::string(posting.source_ledger, 2), "SL");
    EXPECT_EQ(std::string(posting.analysis[0], 2), "A1");
    EXPECT_EQ(std::string(posting.date, 8), "10/03/25");
  }
}

// Invoice INV1: entry 1 maps through P2, entries 2 and 3 are refused (P5 is
// suspended), entry 4 has no project; INV2 maps through P2 alone.
std::string remap_company() {
  std::string rows = "table slinv.m\n";
  std::string projects = "table prsi.m\n";
  for (const char* number : {"INV1", "INV2"}) {
    char key[32];
    // The project row finds its invoice row through this 29-character key of 6 + 8 + 10 + 5; the
    // row number is padded to 5 here, but to 6 in account_of.
    std::snprintf(key, sizeof key, "%-6.6s%-8.8s%-10.10s%-5.5s", "SI0001", "C1", number, "/001");
    rows += std::string("row\n  batch \"SI0001\"\n  customer \"C1\"\n  invoice \"") + number +
            "\"\n  row_number \"/001\"\n  invoice_date \"10/03/25\"\n  1253 \"03\"\n  1256 \"2025\"\n";
    // The accounts of the four entries lie 18 columns apart, at 142, 160, 178 and 196. All start
    // as 4000, so any other account found later was written by the remapping.
    for (int n = 0; n < 4; ++n) rows += "  " + std::to_string(142 + 18 * n) + " \"4000\"\n";
    // Entry 1 uses columns 29 and 239. Each further entry lies 21 columns on, so entries 2 and 3
    // use 50 with 260 and 71 with 281.
    projects += std::string("row\n  invoice_row_key \"") + key + "\"\n  29 \"P2\"\n  239 \"E1-01\"\n";
    if (std::strcmp(number, "INV1") == 0) projects += "  50 \"P5\"\n  260 \"E1-01\"\n  71 \"P5\"\n  281 \"E1-01\"\n";
  }
  return "system PRCURRSTAT \"NO\"\n" + project_fixture::posting_fixture + rows + projects;
}

// INV3: entry 1 maps through P2, entry 2's project P4 has no integration
// code, so nothing gives it an account.
std::string remap_unmapped_company() {
  char key[32];
  std::snprintf(key, sizeof key, "%-6.6s%-8.8s%-10.10s%-5.5s", "SI0001", "C1", "INV3", "/001");
  std::string rows = "table slinv.m\nrow\n  batch \"SI0001\"\n  customer \"C1\"\n  invoice \"INV3\"\n"
                     "  row_number \"/001\"\n  invoice_date \"10/03/25\"\n  1253 \"03\"\n  1256 \"2025\"\n"
                     "  142 \"4000\"\n  160 \"4000\"\n";
  // P2 fills the first entry and P4 the second, so the invoice has one entry that maps before the
  // one that does not.
  std::string projects = std::string("table prsi.m\nrow\n  invoice_row_key \"") + key +
                         "\"\n  29 \"P2\"\n  239 \"E1-01\"\n  50 \"P4\"\n  260 \"E1-01\"\n";
  return "system PRCURRSTAT \"NO\"\n" + project_fixture::posting_fixture + rows + projects;
}

// INV4 of two rows, each entry 1 taking its account from P2.
std::string remap_two_rows_company() {
  std::string rows = "table slinv.m\n";
  std::string projects = "table prsi.m\n";
  // The two invoice rows differ only in their row number, and each gets a project row keyed by
  // that number. Both therefore belong to the same invoice when it is remapped by its 24-character
  // key.
  for (const char* line : {"/001", "/002"}) {
    char key[32];
    std::snprintf(key, sizeof key, "%-6.6s%-8.8s%-10.10s%-5.5s", "SI0001", "C1", "INV4", line);
    rows += std::string("row\n  batch \"SI0001\"\n  customer \"C1\"\n  invoice \"INV4\"\n  row_number \"") + line +
            "\"\n  invoice_date \"10/03/25\"\n  1253 \"03\"\n  1256 \"2025\"\n  142 \"4000\"\n";
    projects += std::string("row\n  invoice_row_key \"") + key + "\"\n  29 \"P2\"\n  239 \"E1-01\"\n";
  }
  return "system PRCURRSTAT \"NO\"\n" + project_fixture::posting_fixture + rows + projects;
}

// Reads an account back from the stored invoice row under the full 30-character key. The entry
// counts from 0, while the comments on the test companies count from 1. A row that is not found
// gives "missing", which fails the comparison with a readable message.
std::string account_of(const fixture::RunCompany& company, const char* number, int entry, const char* line = "/001") {
  char key[32];
  std::snprintf(key, sizeof key, "%-6.6s%-8.8s%-10.10s%-6.6s", "SI0001", "C1", number, line);
  slinv_rec row{};
  if (!fixture::read_row(company.file("sl/slinv.m"), key, &row, sizeof row)) return "missing";
  return row.nominal_code[entry];
}

// Drives project_remap through its three steps: 1 starts the run, 2 handles one invoice and 3 ends
// it. In step 2, -1 means that the invoice was remapped and 0 that it was refused. The handle and
// the error list must be the same ones throughout, as the list carries the refusals from call to
// call.
TEST(InvoiceProjects, RemappingTakesTheProjectsAccountsAndListsARefusedInvoiceOnce) {
  fixture::RunCompany company(remap_company(), "invoice-project-remap");
  const int handle = FileOpenInstance(slinv_file, 2, 1);
  ASSERT_GE(handle, 0);
  LinkedList errors{};
  EXPECT_EQ(project_remap(1, handle, nullptr, &errors), -1);
  slinv_rec row{};
  // Only the first 24 characters are set: batch (6), customer (8) and invoice (10), each padded
  // with blanks. Without a row number the key stands for the whole invoice.
  std::memcpy(&row, "SI0001C1      INV2      ", 24);
  EXPECT_EQ(project_remap(2, handle, &row, &errors), -1) << "INV2 is remapped whole";
  std::memcpy(&row, "SI0001C1      INV1      ", 24);
  EXPECT_EQ(project_remap(2, handle, &row, &errors), 0);
  EXPECT_EQ(project_remap(2, handle, &row, &errors), 0) << "the same invoice again is not done twice";
  // The refusal is looked up by the same 24-character key, blanks included. The tests here ask
  // before step 3 ends the run.
  EXPECT_TRUE(project_remap_refused(&errors, "SI0001C1      INV1      "));
  EXPECT_FALSE(project_remap_refused(&errors, "SI0001C1      INV2      "));
  EXPECT_EQ(project_remap(3, handle, nullptr, &errors), 0);
  FileCloseInstance(slinv_file, 2);

  EXPECT_EQ(account_of(company, "INV2", 0), "500-10-0001");
  // A refusal over a project does not undo the entries already mapped: entry 1 of INV1 has its new
  // account although the invoice is refused.
  EXPECT_EQ(account_of(company, "INV1", 0), "500-10-0001") << "the accounts written stay";
  EXPECT_EQ(account_of(company, "INV1", 1), "4000") << "a refused entry keeps its account";
  EXPECT_EQ(account_of(company, "INV1", 3), "4000") << "an entry without codes keeps its account";
}

// A project whose integration codes give no account refuses the invoice
// (it would else be posted on the account the project should replace).
TEST(InvoiceProjects, AnEntryTheProjectGivesNoAccountRefusesTheInvoice) {
  fixture::RunCompany company(remap_unmapped_company(), "invoice-project-unmapped");
  const int handle = FileOpenInstance(slinv_file, 2, 1);
  ASSERT_GE(handle, 0);
  LinkedList errors{};
  ASSERT_EQ(project_remap(1, handle, nullptr, &errors), -1);
  slinv_rec row{};
  std::memcpy(&row, "SI0001C1      INV3      ", 24);
  EXPECT_EQ(project_remap(2, handle, &row, &errors), 0);
  EXPECT_TRUE(project_remap_refused(&errors, "SI0001C1      INV3      "));
  project_remap(3, handle, nullptr, &errors);
  FileCloseInstance(slinv_file, 2);
  // The first entry was mapped through P2 before P4 gave no account, and it keeps the new account
  // in spite of the refusal.
  EXPECT_EQ(account_of(company, "INV3", 0), "500-10-0001");
  EXPECT_EQ(account_of(company, "INV3", 1), "4000");
}

// Another user holds the invoice's second row: the invoice is refused whole
// (its first row keeps its account, so that its accounts never stand half
// remapped).
TEST(InvoiceProjects, ARowHeldElsewhereRefusesTheInvoiceWhole) {
  fixture::RunCompany company(remap_two_rows_company(), "invoice-project-held");
  // The hold must be in place before the remapping starts. The key has the full 30 characters,
  // with the row number padded to 6, so it names row /002 alone.
  fixture::RowHeldElsewhere held(company.file("sl/slinv.m"), "SI0001C1      INV4      /002  ");
  // Without the hold both rows could be remapped and the test would say nothing about a held row,
  // so it stops here.
  ASSERT_TRUE(held.held());
  const int handle = FileOpenInstance(slinv_file, 2, 1);
  ASSERT_GE(handle, 0);
  LinkedList errors{};
  ASSERT_EQ(project_remap(1, handle, nullptr, &errors), -1);
  slinv_rec row{};
  std::memcpy(&row, "SI0001C1      INV4      ", 24);
  EXPECT_EQ(project_remap(2, handle, &row, &errors), 0);
  EXPECT_TRUE(project_remap_refused(&errors, "SI0001C1      INV4      "));
  project_remap(3, handle, nullptr, &errors);
  FileCloseInstance(slinv_file, 2);
  // The other process lets go of the row before both rows are read back.
  held.release();
  // Row /001 was free and P2 would have given it 500-10-0001. That it still has 4000 shows that a
  // held row stops the invoice before an account is changed, unlike a refusal over a project.
  EXPECT_EQ(account_of(company, "INV4", 0), "4000");
  EXPECT_EQ(account_of(company, "INV4", 0, "/002"), "4000");
}

}  // namespace
