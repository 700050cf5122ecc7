// Cash-book lines charged to projects: the project window of each line, the
// page's allocation row, and the project posting line of a posted batch,
// run end to end through "cb:pay_receipt_entry" on a company with projects.
#include "src/cheques/cash_book/cash_book_projects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "src/cheques/cash_book/transfer_rows.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/tests/project_posting_fixture.h"
#include "src/salesledger/project_postings/project_posting_line.h"
#include "src/salesledger/tables/project_transaction_table.h"
#include "src/tables/cash_book/cash_book_keys.h"
#include "src/tables/cash_book/cash_book_tables.h"
#include "src/tables/projects/project_tables.h"
#include "src/cheques/tests/cash_book_company.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Project P2 with expense code E1-01 maps to nominal code 500-10-0001 in
// period 2501; the project postings' summaries are there to be posted. The
// allocation table prcb.m is not there: the program makes it.
std::string projects_company() {
  std::string projects = project_fixture::posting_fixture;
  projects.erase(projects.find(project_fixture::calendar()), project_fixture::calendar().size());
  projects.replace(projects.find("system PRPERIOD \"2503\""), 22, "system PRPERIOD \"2501\"");
  return std::string(cash_book_fixture::cash_book_pounds) + projects + R"(
system CBFILESDD "cb/"
system WORKDD ""
system LOCALDEC "2"
system CBYEAR "25"
system CBPERIOD "01"
system LASTPERIOD "12"
system CBCHEQREM "C"
system CECHEQNUM "6"
system CBLASTPAY "00000000"
system CBCSHPOST "NO"
system CBTRHIST "NO"
system CBNLPOST "NO"
system PRCURRSTAT "NO"
system CBLASTVPP "000000"
system CBLASTVPR "000000"
system PR_INSTAL "YES"
system NL_INSTAL "YES"
system PRSEQNUM "0000000010"
system PRTRANPOST "NO"
system PRGLRECON "YES"
system RLRATEDEC "2"
system RLFILESDD "rl/"
table prtr.m
table prsj.m
table prsg.m
table prst.m
table prse.m
table cbbank.m
row
  account_no "BANK1"
  account_name "Main account"
  nominal_code "1200"
table cbbataud.m
table cbchq.m
table cbtran.m
table cbtrnac.m
table cevat.m
row
  0 "Z"
  36 0.0
  68 "2200"
row
  0 "S"
  36 20.0
  68 "2200"
table cecaldr.m
row
  0 "FIN       202501"
  17 "FIN       "
  27 "20250101"
row
  0 "FIN       202502"
  17 "FIN       "
  27 "20250201"
table cevatreg.m
table cbbatch.m
)";
}

class ProjectCashBook : public fixture::RunCompany {
 public:
  explicit ProjectCashBook(const char* tag, const std::string& more_tables = "",
                           const std::vector<std::string>& features = {})
      : fixture::RunCompany(projects_company() + more_tables, tag, features) {}
  fixture::ProgramRun run(const std::string& keys) {
    return fixture::run_suite(
        path(), "cb:pay_receipt_entry P", keys,
        "CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) + "/resources' CYCLOR_NOW='2025-01-15 09:30:00'");
  }
  // The allocation row of page 1 of document R1 of payee S1 in the batch.
  int allocation(prcb_rec* row, const char* batch = "00000001") const {
    char key[121];
    cash_book_fixture::document_key(key, batch, "R1");
    const int handle = dbi_open(file("cb/prcb.m").c_str(), 0, 0, 0);
    if (handle < 0) return -1;
    const int status = dbi_read(handle, 1, key, 1, 0, row, sizeof *row);
    dbi_close(handle, 0);
    return status >= 0 ? 1 : 0;
  }
};

std::string project_screens_tail(const fixture::ProgramRun& run) {
  return run.capture.substr(run.capture.size() > 3000 ? run.capture.size() - 3000 : 0);
}

// A cheque document of 175.00: a line on project P2, a VAT line first
// offered with the project (refused) and then without, and a line whose
// empty project codes make it a nominal line.
const char* const project_lines_keys =
    "<F6>\n"
    "C<F9>\n"
    "<F9>\n"  // no default effective date
    "BANK1<F9>\n"
    "R1\nS1\nSupplier One<F9>\n<F9>\n"
    "175.00<F9>\n"
    // line 1: project and expense code give the nominal code
    "P2\nE1-01\n100.00\nZ\nG\nSite work<F9>\n"
    // line 2: a VAT line on a project is refused ...
    "P2\nE1-01\n50.00\nZ\nV<F9>\n"
    "<ENTER>\n"
    // ... and taken once both codes are cleared: the line goes to the VAT
    // code's account
    "<CLEAR>\n<CLEAR><F9>\n"
    "<F9>\n"
    // line 3: no project codes: a nominal code is asked for, and needed
    "<ENTER>\n<ENTER>\n25.00\nZ\nG<F9>\n"
    "<F9>\n"
    "<ENTER>\n"
    "4000<F9>\n"
    // line 4: to the line choice, and out of the document
    "<F1>\n"
    "<F1>\n"
    "<F4>\n"
    "<F9>\n"
    "123456<F9>\n"
    "<F9>\n"
    "<F1>\n"
    "<F1>\n";

TEST(CashBookProjects, LinesChargedToProjectsArePostedToTheirProjects) {
  ProjectCashBook company("cash_book_projects");
  const fixture::ProgramRun run = company.run(project_lines_keys);
  ASSERT_EQ(run.status, 0) << run.output << project_screens_tail(run);
  for (const char* text : {"A VAT line cannot be charged to a project", "Enter the nominal code"})
    EXPECT_NE(run.capture.find(text), std::string::npos) << text;

  // The page's allocation row holds line 1's codes only.
  prcb_rec row{};
  ASSERT_EQ(company.allocation(&row), 1);
  EXPECT_EQ(field_text(row.projects[0], 21), "P2");
  EXPECT_EQ(field_text(row.expenses[0], 21), "E1-01");
  for (int i = 1; i < project_page_lines; ++i) EXPECT_TRUE(blank(row.projects[i], 20)) << i;

  std::vector<std::string> seen;
  const int handle = dbi_open(company.file("cb/cbnlpt.m").c_str(), 0, 0, 0);
  ASSERT_GE(handle, 0);
  cbnlpt_rec transfer{};
  char key[200] = "";
  for (int status = dbi_read(handle, 4, key, 1, 0, &transfer, sizeof transfer); status >= 0;
       status = dbi_read(handle, 2, key, 1, 0, &transfer, sizeof transfer)) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %.2f", field_text(transfer.key + 16, 16).c_str(), transfer.local_amount);
    seen.push_back(text);
  }
  dbi_close(handle, 0);
  std::sort(seen.begin(), seen.end());
  // The project line on its mapped code, the VAT line on the VAT code's.
  EXPECT_EQ(seen, (std::vector<std::string>{"1200 -175.00", "2200 50.00", "4000 25.00", "500-10-0001 100.00"}));

  // The project ledger has the project line, and only it.
  const int projects = dbi_open(company.file("pr/prtr.m").c_str(), 0, 0, 0);
  ASSERT_GE(projects, 0);
  std::vector<std::string> postings;
  prtr_rec posting{};
  char posting_key[200] = "";
  for (int status = dbi_read(projects, 4, posting_key, 1, 0, &posting, sizeof posting); status >= 0;
       status = dbi_read(projects, 2, posting_key, 1, 0, &posting, sizeof posting))
    postings.push_back(trimmed_right(std::string(posting.key1, 20)) + " " +
                       field_text(posting.expense_code, sizeof posting.expense_code));
  dbi_close(projects, 0);
  EXPECT_EQ(postings, (std::vector<std::string>{"P2 E1-01"}));
}

// A new batch with document R1 of one project line, left unposted.
const char* const one_project_line_keys =
    "<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
    "R1\nS1\nSupplier One<F9>\n<F9>\n"
    "100.00<F9>\n"
    "P2\nE1-01\n100.00\nZ\nG<F9>\n"
    "<F1>\n<F1>\n"
    "<F1>\n<F1>\n";

// Opened again, the line's codes are cleared from the line choice: the
// page's allocation row goes.
TEST(CashBookProjects, ClearingTheLastCodedLineRemovesTheAllocationRow) {
  ProjectCashBook company("cash_book_projects_clear");
  const fixture::ProgramRun first = company.run(one_project_line_keys);
  ASSERT_EQ(first.status, 0) << project_screens_tail(first);
  prcb_rec row{};
  ASSERT_EQ(company.allocation(&row), 1);

  const fixture::ProgramRun second = company.run(
      "00000001<F9>\n"
      "R1\nS1\n<F9>\n<F9>\n"
      "<F9>\n"  // the amount stands
      "<F1>\n"  // from line 1's window to the line choice
      "<F5>\n"
      "<F9>\n"  // the codes of line 1 cleared
      "<F1>\n"
      "<F1>\n<F1>\n");
  ASSERT_EQ(second.status, 0) << project_screens_tail(second);
  EXPECT_EQ(company.allocation(&row), 0);
}

// A deleted batch takes its allocation rows with it, and only its own.
TEST(CashBookProjects, ADeletedBatchTakesItsAllocationRows) {
  ProjectCashBook company("cash_book_projects_batch_delete");
  const fixture::ProgramRun first = company.run(one_project_line_keys);
  ASSERT_EQ(first.status, 0) << project_screens_tail(first);
  prcb_rec other{};
  ASSERT_EQ(company.allocation(&other), 1);
  std::memcpy(other.key, "00000002", 8);
  const int handle = dbi_open(company.file("cb/prcb.m").c_str(), 1, 0, 0);
  ASSERT_GE(handle, 0);
  ASSERT_GE(dbi_write(handle, &other, sizeof other, 0), 0);
  dbi_close(handle, 0);

  const fixture::ProgramRun deleted = company.run("00000001<F5>\n<F9>\n<F1>\n");
  ASSERT_EQ(deleted.status, 0) << project_screens_tail(deleted);
  prcb_rec row{};
  EXPECT_EQ(company.allocation(&row), 0);
  EXPECT_EQ(company.allocation(&row, "00000002"), 1);
}

}  // namespace

namespace {

// With "CBPRREMAP" "YES" the lines' project codes are mapped again before
// the batch is posted: a code that no longer passes stops the posting, a
// nominal code that changed is the one posted.
TEST(CashBookProjects, CodesAreMappedAgainBeforePosting) {
  ProjectCashBook company("cash_book_projects_remap");
  const fixture::ProgramRun first = company.run(one_project_line_keys);
  ASSERT_EQ(first.status, 0) << project_screens_tail(first);
  ASSERT_EQ(SysKeyPut("CBPRREMAP", "YES"), -1);
  const auto store = [&](const char* project, const char* code) {
    prcb_rec allocation{};
    ASSERT_EQ(company.allocation(&allocation), 1);
    std::snprintf(allocation.projects[0], sizeof allocation.projects[0], "%-20.20s", project);
    prcb_rec stored{};
    char allocation_key[121];
    std::snprintf(allocation_key, sizeof allocation_key, "%.32s", allocation.key);
    ASSERT_EQ(prcb_read(&stored, 1, 0, 'D', 1, allocation_key), 1);
    ASSERT_EQ(prcb_rewrite(&allocation, 0), 1);
    cbbatch_rec page{};
    char key[121];
    std::snprintf(key, sizeof key, "%.32s", allocation.key);
    ASSERT_EQ(cbbatch_read(&page, 1, 0, 'D', 1, key), 1);
    std::snprintf(page.codes[0], sizeof page.codes[0], "%-16.16s", code);
    ASSERT_EQ(cbbatch_rewrite(&page, 0), 1);
    FileCloseAll();
  };
  const char* const post_keys = "00000001<F9>\n<F4>\n<F9>\n123456<F9>\n<F9>\n<F1>\n<F1>\n";
  store("PZ", "500-10-0001");  // a project that is gone
  // The check's own reason, then the refusal.
  const fixture::ProgramRun refused = company.run("00000001<F9>\n<F4>\n<F9>\n<ENTER>\n<ENTER>\n<F1>\n<F1>\n");
  ASSERT_EQ(refused.status, 0) << project_screens_tail(refused);
  EXPECT_NE(refused.capture.find("Project PZ with expense code E1-01 can no longer be posted"), std::string::npos)
      << project_screens_tail(refused);
  EXPECT_FALSE(fixture::table_exists(company.file("cb/cbnlpt.m")));
  store("P2", "9999");  // a code that has changed meanwhile
  const fixture::ProgramRun posted = company.run(post_keys);
  ASSERT_EQ(posted.status, 0) << project_screens_tail(posted);
  std::vector<std::string> codes;
  const int handle = dbi_open(company.file("cb/cbnlpt.m").c_str(), 0, 0, 0);
  ASSERT_GE(handle, 0);
  cbnlpt_rec transfer{};
  char key[200] = "";
  for (int status = dbi_read(handle, 4, key, 1, 0, &transfer, sizeof transfer); status >= 0;
       status = dbi_read(handle, 2, key, 1, 0, &transfer, sizeof transfer))
    codes.push_back(field_text(transfer.key + 16, 16));
  dbi_close(handle, 0);
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(codes, (std::vector<std::string>{"1200", "500-10-0001"}));
}

}  // namespace

namespace {

// Under the VAT registers F4 on the line choice shows a gross line of
// 120.00 at 20% VAT as 100.00 until a key, then as entered again.
TEST(CashBookProjects, F4OnTheLineChoiceShowsTheLinesNetOfVat) {
  ProjectCashBook company("cash_book_projects_net", "table cbbatchg.m\n", {"DA0370"});
  const fixture::ProgramRun run = company.run(
      "<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
      "R1\nS1\nSupplier One<F9>\n<F9>\n"
      "120.00\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n15/01/25\n<F9>\n"
      "P2\nE1-01\n120.00\nS\nG<F9>\n"
      "<F1>\n"
      "<F4>\n"
      "<ENTER>\n"
      "<F1>\n<F1>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << project_screens_tail(run);
  const std::size_t shown = run.capture.find("The amounts without their VAT");
  ASSERT_NE(shown, std::string::npos) << project_screens_tail(run);
  const std::size_t screen_start = run.capture.rfind("--- wait", shown);
  EXPECT_NE(run.capture.find("100.00", screen_start), std::string::npos) << project_screens_tail(run);
  // After the key the line choice shows the stored amounts again.
  const std::size_t legend = run.capture.find("F4 net  F5 clear", shown);
  ASSERT_NE(legend, std::string::npos) << project_screens_tail(run);
  const std::size_t choice = run.capture.rfind("--- wait", legend);
  const std::string again = run.capture.substr(choice, legend - choice);
  EXPECT_NE(again.find("120.00"), std::string::npos) << again;
  EXPECT_EQ(again.find("100.00"), std::string::npos) << again;
}

}  // namespace

namespace {

// A project line of a payment batch is a "PMT" line and one of a receipt
// batch a "REC" line under DA0589; without it the kind stays blank.
TEST(CashBookProjects, UnderDocumentTextsTheProjectLineNamesItsKindOfBatch) {
  struct kind_case {
    bool texts;
    char mode;
    const char* kind;
  };
  for (const kind_case& c : {kind_case{true, 'P', "PMT"}, kind_case{true, 'R', "REC"}, kind_case{false, 'P', ""}}) {
    SCOPED_TRACE(std::string(c.texts ? "DA0589 " : "") + c.mode);
    fixture::RunCompany company("", "cash_book_project_kind",
                                c.texts ? std::vector<std::string>{"DA0589"} : std::vector<std::string>{});
    prcb_rec allocation{};
    std::snprintf(allocation.projects[0], sizeof allocation.projects[0], "%-20.20s", "P2");
    std::snprintf(allocation.expenses[0], sizeof allocation.expenses[0], "%-20.20s", "E1-01");
    cbbatch_rec document{};
    const project_posting_source source{&document, "500-10-0001", "TR1", "Site work", "25", "01", "G1", c.mode,
                                        100.0};
    const std::string path = company.file("projects.cbe");
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(write_project_posting(file, 1, allocation, source));
    std::fclose(file);
    std::ifstream in(path);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    project_posting_rec posting{};
    read_cbe_line(line.c_str(), &posting);
    EXPECT_EQ(trimmed_right(std::string(posting.document_kind, strnlen(posting.document_kind, 3))), c.kind);
    EXPECT_EQ(trimmed_right(std::string(posting.project, 20)), "P2");
  }
}

}  // namespace
