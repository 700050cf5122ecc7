// Tables, paths, keys and modules of other companies.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/run/companies.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/screen/screen_session.h"
#include "src/datafile/companies/company_access.h"
#include "src/datafile/companies/company_paths.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/tests/company_fixture.h"

using fixture::Company;
using fixture::Shown;

namespace {

// These tests run the calls that reach another company's directories, tables, keys and modules
// against four small companies. SetUp builds the current company AA in a temporary working
// directory and uses put_company to write one workdir row per company, so that a code can be
// looked up and its path joined to keys in that company's own sysdir.m. Some calls take no code
// and answer for the company chosen by the call before, so the order of lines inside a test
// matters. Pop-ups go to Shown instead of the screen, and calls expected to end the program run in
// a child process.
void put_company(const char* code, const char* path, const char* modules) {
  int handle = dbi_open(workdir_path(), 1, 0, 0);
  ASSERT_GE(handle, 0);
  workdir_rec row{};
  std::strcpy(row.code, code);
  std::strcpy(row.path, path);
  std::strcpy(row.title, "Title of company");
  row.module_list = modules ? 'Y' : 'N';
  if (modules) std::strcpy(row.modules, modules);
  ASSERT_GE(dbi_write(handle, &row, sizeof row, 0), 0);
  dbi_close(handle, 0);
}

// The current company AA in the test directory, BB in "bb" with its own
// keys and order headers, CC in "cc" without a sysdir.m, DD without "op".
class Companies : public testing::Test {
 protected:
  // The running test's name becomes part of the folder name. Constructing the member also makes
  // that folder the working directory, which is why SetUp can use relative paths such as
  // "bb/sysdir.m".
  Companies() : company_(testing::UnitTest::GetInstance()->current_test_info()->name()) {}

  // build() has to come before add_order(), which opens the op/ophead.m that build() makes, and
  // the workdir table has to exist before put_company writes to it.
  void SetUp() override {
    // BB stands under POPLCOMP01 and DD under POPLCMP1. The purchase group test expects only the
    // first spelling to count, so BB is a member and DD is not.
    company_.build({{"POPLCOMP01", "BB"}, {"POPLCMP1", "DD"}, {"OPTRCOST", "YES"},
                    {"STMULTCOMP", "YES"}});
    company_.add_order("AA-ORDER");
    std::strcpy(Get_wdname(), "AA");
    ASSERT_GE(dictionary::create_table("workdir", workdir_path()), 0);
    put_company("AA", ".", "op");
    // The module list is two-letter codes run together: BB has op, sl and po but no st, which the
    // CompanyHas checks rely on.
    put_company("BB", "bb", "opslpo");
    put_company("CC", "cc", "op");
    put_company("DD", "dd", "sl");
    std::filesystem::create_directories("bb/opb");
    std::filesystem::create_directories("cc");
    ASSERT_GE(dictionary::create_table("sysdir", "bb/sysdir.m"), 0);
    ASSERT_TRUE(fixture::put_syskey("bb/sysdir.m", "OPFILESDD", "opb"));
    ASSERT_TRUE(fixture::put_syskey("bb/sysdir.m", "STFILESDD", "stb"));
    // SL_INSTAL is left out on purpose, so that BB lists sl without having it installed.
    ASSERT_TRUE(fixture::put_syskey("bb/sysdir.m", "OP_INSTAL", "YES"));
    ASSERT_GE(dictionary::create_table(fixture::ophead_name(), "bb/opb/ophead.m"), 0);
    int handle = dbi_open("bb/opb/ophead.m", 1, 0, 0);
    std::vector<char> row(fixture::kOpheadLength, '\0');
    std::strcpy(row.data(), "BB-ORDER");
    ASSERT_EQ(dbi_write(handle, row.data(), fixture::kOpheadLength, 0), 0);
    dbi_close(handle, 0);
    // Capturing comes last, so each test starts with empty lists and the pop-up counts cover its
    // own calls only.
    Shown::capture();
  }

  Company company_;
};

}  // namespace

// Success is -1 and refusal is 0 here. BB's path "bb" and its OPFILESDD value "opb" give "bb/opb".
TEST_F(Companies, PathsFromTheCompanysOwnKeys) {
  char path[COMPANY_PATH_SIZE];
  char code[COMPANY_CODE_SIZE] = "BB";
  EXPECT_EQ(CompanyDirPath(code, "OPFILESDD", path), -1);
  EXPECT_STREQ(path, "bb/opb");
  EXPECT_EQ(CompanyFilePath(code, "notes.txt", path), -1);
  EXPECT_STREQ(path, "bb/notes.txt");
  // No company is passed, yet "stb" is found only in BB's sysdir.m, so the answer comes from the
  // company chosen just above. A table name that matches no directory key comes back unchanged.
  EXPECT_STREQ(CompanyTableDir("stkhst.m"), "stb/stkhst.m");
  EXPECT_STREQ(CompanyTableDir("zzfile.m"), "zzfile.m");
  EXPECT_STREQ(CompanyDirOf("OPFILESDD"), "opb");
  EXPECT_STREQ(CompanyDirOf("WORKDD"), "");

  // An empty code stands for the current company and is filled in, so the argument must be a
  // writable buffer. AA's path "." and its "op" give "./op".
  char current[COMPANY_CODE_SIZE] = "";
  EXPECT_EQ(CompanyDirPath(current, "OPFILESDD", path), -1);
  EXPECT_STREQ(current, "AA");
  EXPECT_STREQ(path, "./op");
}

// A directory key of the other company that cannot be read is not taken
// for a missing one, which would look for its tables in the base directory.
TEST_F(Companies, UnreadableDirectoryKeyEndsTheRun) {
  // The child exits with 2 if the damage did not hit exactly one row and with 0 if the call
  // returns, so only the intended end gives code 1.
  EXPECT_EXIT(
      {
        if (fixture::damage_rows("bb/sysdir.m", "WHERE CAST(k1 AS TEXT) LIKE 'OPFILESDD%'") != 1) std::exit(2);
        char path[COMPANY_PATH_SIZE] = "";
        char code[COMPANY_CODE_SIZE] = "BB";
        CompanyDirPath(code, "OPFILESDD", path);
        std::exit(0);
      },
      testing::ExitedWithCode(1), "Table sysdir.m cannot be read");
}

// BB is accepted first so that the refusal of CC can be seen to drop it: CompanyDirOf then gives
// an empty string and not BB's "opb". ZZ fails earlier, having no workdir row at all.
TEST_F(Companies, CompanyWithoutSysdirIsRefused) {
  char path[COMPANY_PATH_SIZE];
  char code[COMPANY_CODE_SIZE] = "BB";
  ASSERT_EQ(CompanyDirPath(code, "OPFILESDD", path), -1);
  std::strcpy(code, "CC");
  EXPECT_EQ(CompanyDirPath(code, "OPFILESDD", path), 0);
  EXPECT_EQ(*Geterrcode(), -1);
  EXPECT_STREQ(CompanyDirOf("OPFILESDD"), "");
  std::strcpy(code, "ZZ");
  EXPECT_EQ(CompanyDirPath(code, "OPFILESDD", path), 0);
  int handle = 5;
  EXPECT_EQ(CompanyAOpen("CC", nullptr, "ophead.m", 0, &handle, 0, 0), -1);
}

TEST_F(Companies, OpensTablesOfAnotherCompany) {
  int handle = -1;
  EXPECT_GE(CompanyAOpen("BB", nullptr, "ophead.m", 0, &handle, 0, 0), 0);
  char key[121] = "";
  std::vector<char> row(fixture::kOpheadLength);
  ASSERT_GE(dbi_read(handle, 4, key, 1, 0, row.data(), fixture::kOpheadLength), 0);
  // The eight letters of the order number come back filled with blanks to ten, the width before
  // the closing null.
  EXPECT_STREQ(row.data(), "BB-ORDER  ");
  // Opening by handle leaves no other company selected, so later calls work on AA again.
  EXPECT_EQ(ForeignCompany(), 0);
  int missing = -1;
  EXPECT_LT(CompanyAOpen("BB", nullptr, "opdet.m", 0, &missing, 0, 0), 0);
  EXPECT_EQ(missing, -1);

  // By file number: the instance reaches BB's table until it is closed.
  EXPECT_GE(CompanyFileOpen("BB", 44, 1, 0), 0);
  // The read names only file 44 and instance 1, and still gets BB's row because the open tied that
  // instance to BB. FilePrefix keeps answering "op/" for AA meanwhile.
  ASSERT_EQ(FileRead(44, 1, "F", 1, key, 0, row.data(), 0), 1);
  EXPECT_STREQ(row.data(), "BB-ORDER  ");
  EXPECT_STREQ(FilePrefix(44), "op/");
  EXPECT_STREQ(CompanySelectedForOpening(), "");
  FileClose(44, 1);
  // After the close the same read opens the table by itself, this time AA's, which proves the tie
  // to BB ended with FileClose.
  ASSERT_EQ(FileRead(44, 1, "F", 1, key, 0, row.data(), 0), 1);
  EXPECT_STREQ(row.data(), "AA-ORDER  ");
}

TEST_F(Companies, KeysAndModulesOfAnotherCompany) {
  char value[32] = "";
  EXPECT_EQ(CompanyKeyValue("BB", "OP_INSTAL", value, -1), -1);
  EXPECT_STREQ(value, "YES");
  // The last argument -1 asks for a pop-up when the key is missing. The count of one also shows
  // that the key found above raised none.
  EXPECT_EQ(CompanyKeyValue("BB", "SL_INSTAL", value, -1), 0);
  EXPECT_EQ(Shown::popups().size(), 1u);

  // A key that cannot be read is no key missing.
  ASSERT_TRUE(fixture::put_syskey("bb/sysdir.m", "LOCALDEC", "2"));
  // The damage is done to the file and can outlast the child, so it is aimed at a row of its own
  // and OP_INSTAL stays readable for the checks below.
  EXPECT_EXIT(
      {
        if (fixture::damage_rows("bb/sysdir.m", "WHERE CAST(k1 AS TEXT) LIKE 'LOCALDEC%'") != 1) std::exit(2);
        CompanyKeyValue("BB", "LOCALDEC", value, 0);
        std::exit(0);
      },
      testing::ExitedWithCode(1), "Table sysdir.m cannot be read");

  workdir_rec bb{}, dd{};
  ASSERT_EQ(ReadComp("BB", &bb), 1);
  ASSERT_EQ(ReadComp("DD", &dd), 1);
  EXPECT_EQ(ReadComp("QQ", &dd), 0);
  EXPECT_EQ(CompanyHasOP(&bb), 1);
  EXPECT_EQ(CompanyHasSL(&bb), 0);  // listed, but SL_INSTAL is missing
  EXPECT_EQ(CompanyHasST(&bb), 0);  // not listed
  EXPECT_EQ(CompanyHasOP(&dd), 0);
  EXPECT_STREQ(gwdtitle(&bb), "Title of company");

  EXPECT_GE(OpenOPTableOfCompany("BB", "ophead.m", -1), 0);
  EXPECT_EQ(OpenOPTableOfCompany("DD", "ophead.m", -1), -1);
  // The missing SL_INSTAL has already left a pop-up in the list, so the newest one is compared.
  EXPECT_EQ(Shown::popups().back()[0], fmsg("invalid_company_sop", "DD", 0));
}

TEST_F(Companies, PurchaseGroupAndCostingSettings) {
  // AA is named by no group key and belongs because it is the current company.
  EXPECT_TRUE(InPOCompanyGroup("AA"));
  EXPECT_TRUE(InPOCompanyGroup("BB"));
  EXPECT_FALSE(InPOCompanyGroup("DD"));
  workdir_rec bb{};
  ASSERT_EQ(ReadComp("BB", &bb), 1);
  EXPECT_EQ(POCompanyAllowed(&bb), 1);

  EXPECT_TRUE(MultiCompanyCosting(-1));
  // Costing is on through OPTRCOST and STMULTCOMP from SetUp. Adding OPAMENDCST turns it off at
  // the next call, so the answer is not kept from the first one.
  ASSERT_TRUE(fixture::put_syskey(company_.sysdir(), "OPAMENDCST", "YES"));
  EXPECT_FALSE(MultiCompanyCosting(0));
  EXPECT_TRUE(Shown::popups().empty());
  EXPECT_FALSE(MultiCompanyCosting(-1));
  EXPECT_EQ(Shown::popups().size(), 1u);
}

// The sixth argument set to 1 turns the -1 of a refused open into the end of the program, with one
// message for an unusable company and another for a missing table.
TEST_F(Companies, DeathOfRefusedCompanyWhenAsked) {
  int handle = -1;
  EXPECT_EXIT(CompanyAOpen("CC", nullptr, "ophead.m", 0, &handle, 1, 0),
              testing::ExitedWithCode(1), "Company CC cannot be used");
  EXPECT_EXIT(CompanyAOpen("BB", nullptr, "opdet.m", 0, &handle, 1, 0),
              testing::ExitedWithCode(1), "Company BB has no table opdet.m");
}

TEST_F(Companies, BrowseChoosesACompanyOnTheScreen) {
  // Each browse takes its keys in turn: DOWN and F9 choose the second row, BB; the next F9 alone
  // takes the first row of the checked list, again BB; F1 leaves the third browse with 0 and the
  // code untouched.
  std::ofstream("script.keys") << "<DOWN>\n<F9>\n<F9>\n<F1>\n";
  std::string error;
  ASSERT_TRUE(screen_start({"script.keys", "capture.txt"}, error)) << error;
  char code[COMPANY_CODE_SIZE] = "";
  EXPECT_EQ(BrowseCompanies(code, nullptr), -1);
  EXPECT_STREQ(code, "BB");
  // Only companies the check accepts are offered.
  std::strcpy(code, "");
  EXPECT_EQ(BrowseCompanies(code, POCompanyAllowed), -1);
  EXPECT_STREQ(code, "BB");
  std::strcpy(code, "AA");
  EXPECT_EQ(BrowseCompanies(code, nullptr), 0);
  EXPECT_STREQ(code, "AA");
}

TEST_F(Companies, StartUpInTheRunsCompany) {
  const struct {
    const char* code;
    int known;
  } cases[] = {{"AA", 1}, {"", 1}, {"QQ", 0}};
  for (const auto& c : cases) {
    std::strcpy(Get_wdname(), c.code);
    // The quotes make the empty code visible in a failure message.
    EXPECT_EQ(getco("OE", 0, 1), c.known) << '"' << c.code << '"';
  }
}
