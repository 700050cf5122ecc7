// The codings of purchase document lines on file: the code shown for a
// line, its project, and deleting the codings of a line or a document.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/purchasing/coding/line_codings.h"
#include "src/purchasing/coding/ponlcode_table.h"
#include "src/purchasing/po_line_coding_table.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

// Builds one row block of the company text. The block names no table, so it counts for the table
// declared last before it.
std::string coding(const char* type, const char* reference, const char* sequence, const char* code) {
  return std::string("row\ntype \"") + type + "\"\nreference \"" + reference + "\"\nsequence \"" + sequence +
         "\"\nnominal_code \"" + code + "\"\n";
}

// Order PO1: line 1 coded to 4000-100 (project PROJ1), line 2 split over
// two codes; order PO2 line 1; requisition RQ1 line 1.
std::string codings() {
  // ponlcode.m has to stay the last table named, since the coding rows follow it directly;
  // ponlext.m starts empty and gets its row from write_project. The R row carries the same
  // reference as the first O row, so a delete that ignored the type would show up.
  return "system POFILESDD \"po/\"\nsystem PR_INSTAL \"YES\"\ntable ponlext.m\ntable ponlcode.m\n" +
         coding("O", "PO1          1", "000000", "4000-100") + coding("O", "PO1          2", "000000", "5000") +
         coding("O", "PO1          2", "000001", "6000") + coding("O", "PO2          1", "000000", "7000") +
         coding("R", "PO1          1", "000000", "8000");
}

void write_project(const char* key, const char* project, const char* exprev) {
  ponlext_rec row{};
  // The 29 characters are the type (1), the reference padded to 22 and the sequence (6). They are
  // written in one go across type and the reference behind it, so the key passed in must already
  // have its padding.
  std::snprintf(row.type, sizeof row.type + sizeof row.reference, "%-29.29s", key);
  std::snprintf(row.project, sizeof row.project, "%s", project);
  std::snprintf(row.exprev, sizeof row.exprev, "%s", exprev);
  ASSERT_TRUE(FileWrite(ponlext_file, 2, &row, 0));
}

// Reads the table through its own dbi handle and shortens each key to type, first three reference
// characters and the two at offset 12: O with "PO1          1" gives "OPO1 1". The sequence is
// dropped, so a line split over two codes is listed twice.
std::vector<std::string> keys_left(const fixture::RunCompany& company) {
  std::vector<std::string> keys;
  const int handle = dbi_open(company.file("po/ponlcode.m").c_str(), 0, 0, 0);
  ponlcode_rec row{};
  // Any negative status ends the walk, the end of the table included.
  for (int status = dbi_read(handle, readmode::first, nullptr, 1, 0, &row, sizeof row); status >= 0;
       status = dbi_read(handle, readmode::next, nullptr, 1, 0, &row, sizeof row))
    keys.push_back(std::string(row.type, 1) + std::string(row.reference, 3) + std::string(row.reference + 12, 2));
  dbi_close(handle, 0);
  return keys;
}

TEST(LineCodings, TheCodeAndProjectOfALine) {
  fixture::RunCompany company(codings(), "po_line_codings");
  write_project("OPO1          1        000000", "PROJ1", "EXP1");
  EXPECT_STREQ(po_nl_code_text("PO1          1", 'O'), "4000-100");
  EXPECT_STREQ(po_nl_code_text("PO1          2", 'O'), "Several codes");
  EXPECT_STREQ(po_nl_code_text("PO1          3", 'O'), "");
  EXPECT_STREQ(po_nl_code_project("PO1          1", 'O'), "PROJ1");
  EXPECT_STREQ(po_nl_code_exprev("PO1          1", 'O'), "EXP1");
  EXPECT_STREQ(po_nl_code_project("PO1          2", 'O'), "");
}

TEST(LineCodings, DeletingALineAndADocument) {
  fixture::RunCompany company(codings(), "po_line_codings_delete");
  write_project("OPO1          1        000000", "PROJ1", "EXP1");
  // Starts at -1 so that the 0 checked below can only come from the call.
  double total = -1;
  po_nl_codes_delete("PO1          2", 'O', 1, &total);
  EXPECT_DOUBLE_EQ(total, 0);
  EXPECT_EQ(keys_left(company), (std::vector<std::string>{"OPO1 1", "OPO2 1", "RPO1 1"}));
  // The reference stops before the line number, so it takes whatever is left of the document; PO2
  // and the R row differ in reference or type and stay.
  po_nl_codes_delete_group("PO1", 'O');
  EXPECT_EQ(keys_left(company), (std::vector<std::string>{"OPO2 1", "RPO1 1"}));
  // The project row went with its coding.
  const int projects = dbi_open(company.file("po/ponlext.m").c_str(), 0, 0, 0);
  ponlext_rec project{};
  // A negative status on the first read means no row is left; write_project had stored just one.
  EXPECT_LT(dbi_read(projects, readmode::first, nullptr, 1, 0, &project, sizeof project), 0);
  dbi_close(projects, 0);
  // Type D removes the coding stored under R, here with a full line reference.
  po_nl_codes_delete_group("PO1          1", 'D');
  EXPECT_EQ(keys_left(company), (std::vector<std::string>{"OPO2 1"}));
}

// A project row another user holds while the caller's document is open is
// waited for within the bound, with no pop-up inside the transaction; the
// document then stores nothing and the operator is told once it is over.
TEST(LineCodings, AProjectRowHeldElsewhereInsideADocumentIsToldAfterIt) {
  fixture::RunCompany company(codings(), "po_line_codings_held", {}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  write_project("OPO1          1        000000", "PROJ1", "EXP1");
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  set_run_attended(true);
  fixture::while_row_held_elsewhere(company.file("po/ponlext.m"), "OPO1          1        000000", [&] {
    TransactionScope document;
    double total = 0;
    // The held row is the project's, not the coding's, yet the coding must survive too.
    po_nl_codes_delete("PO1          1", 'O', 1, &total);
    // Checked before the commit, while the transaction is still open.
    EXPECT_EQ(company.capture().find("in use by another user"), std::string::npos) << company.capture();
    EXPECT_FALSE(document.commit());
  });
  // The attended flag and the environment variable outlast this test's company, so both are put
  // back for the tests that follow.
  set_run_attended(false);
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_NE(company.capture().find("in use by another user"), std::string::npos) << company.capture();
  EXPECT_EQ(keys_left(company), (std::vector<std::string>{"OPO1 1", "OPO1 2", "OPO1 2", "OPO2 1", "RPO1 1"}));
}

TEST(LineCodings, AnUnknownTypeEndsTheRun) {
  // The statement runs in a child process, so the exit does not end the test program; the message
  // is matched against its stderr.
  EXPECT_EXIT(
      {
        fixture::RunCompany company(codings(), "po_line_codings_type");
        po_nl_codes_delete_group("PO1", 'X');
      },
      testing::ExitedWithCode(1), "Unknown transaction type");
}

}  // namespace
