// Companies built from fixtures: read back through the table calls, and
// faults that leave nothing behind.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/run_overrides.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/storage/table_handle.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/rows/stock_table.h"
#include "tools/company_builder.h"
#include "tools/fixture.h"
#include "tools/pg_cluster.h"
#include "tools/temp_dir.h"
#include "tools/test_company.h"
#include "tools/test_rows.h"

namespace fs = std::filesystem;

namespace {

// The fixture mixes the ways of naming things: tables by file, by plain name and by number,
// columns by name and by number, and folders with and without a closing slash. The last table has
// no rows on purpose.
const char* const kSmallCompany =
    "system SLFILESDD \"sl/\"\n"
    "system STFILESDD \"st\"\n"
    "system CO \"Small Company\"\n"
    "system BAFORMAT \"\"\n"
    "table slcust.m\n"
    "row\n"
    "  customer \"CUST01\"\n"
    "  alpha \"ALPHA1\"\n"
    "  name \"First Customer Ltd\"\n"
    "  credit_limit -2.0\n"
    "  647 \"STD\"\n"
    "row\n"
    "  customer \"CUST02\"\n"
    "  alpha \"ALPHA1\"\n"
    "table stock\n"
    "row\n"
    "  0 \"01WIDGET\"\n"
    "  2 \"WIDGET\"\n"
    "  24 \"WIDGET\"\n"
    "  618 100.0\n"
    "table 319\n";

}  // namespace

TEST(CompanyBuild, SmallCompanyReadsBack) {
  fixture::TestCompany company(kSmallCompany, "small");

  const TableHandle sysdir(dbi_open(company.file("sysdir.m").c_str(), 0, 0, 0));
  ASSERT_GE(sysdir.handle(), 0);
  char value[33];
  EXPECT_GE(t_rdsys(sysdir.handle(), "CO", value, 0, 1), 0);
  EXPECT_STREQ(value, "Small Company");
  EXPECT_GE(t_rdsys(sysdir.handle(), "BAFORMAT", value, 0, 1), 0);  // present and empty
  EXPECT_STREQ(value, "");
  // A key the fixture never gave answers -2, unlike BAFORMAT above, which is there with an empty
  // value.
  EXPECT_EQ(t_rdsys(sysdir.handle(), "OPFILESDD", value, 0, 1), -2);
  EXPECT_GE(t_rdsys(sysdir.handle(), kTestCompanyKey, value, 0, 1), 0);  // added by the fixture
  EXPECT_STREQ(value, "YES");
  // Four system lines of the fixture and the test company key make five.
  EXPECT_EQ(dbi_nrecords(sysdir.handle()), 5);

  const TableHandle customers(dbi_open(company.file("sl/slcust.m").c_str(), 0, 0, 0));
  ASSERT_GE(customers.handle(), 0);
  slcust_rec c{};
  // Keys are given as stored: CUST01 is filled with blanks to eight characters.
  ASSERT_EQ(dbi_read(customers.handle(), 1, "CUST01  ", 1, 0, &c, sizeof c), 0);
  EXPECT_STREQ(c.name, "First Customer Ltd");
  // Compared over ten bytes, because a comparison as C strings would stop at the first zero and
  // miss what follows the blanks.
  EXPECT_EQ(std::string(c.customer, 10), std::string("CUST01  \0\0", 10));
  EXPECT_DOUBLE_EQ(c.credit_limit, -2.0);
  EXPECT_STREQ(c.tax_class, "STD");
  // A column the fixture leaves out reads as zero.
  EXPECT_EQ(double{c.order_balance}, 0.0);
  char key[121] = "ALPHA1  ";
  ASSERT_EQ(dbi_read(customers.handle(), 1, key, 2, 0, &c, sizeof c), 0);  // duplicates allowed on key 2
  EXPECT_EQ(std::string(c.customer, 8), "CUST01  ");
  // Both customers share ALPHA1. The read before found the first of them, and this one steps to
  // the next in key 2's order, which is CUST02.
  ASSERT_EQ(dbi_read(customers.handle(), 2, key, 2, 0, &c, sizeof c), 0);
  EXPECT_EQ(std::string(c.customer, 8), "CUST02  ");

  const TableHandle stock(dbi_open(company.file("st/stock.m").c_str(), 0, 0, 0));
  stock_rec s{};
  ASSERT_EQ(dbi_read(stock.handle(), 1, "01WIDGET              ", 1, 0, &s, sizeof s), 0);
  EXPECT_EQ(std::string(s.alpha_code, 11), std::string("WIDGET    \0", 11));
  EXPECT_DOUBLE_EQ(s.qty_in_stock, 100.0);
  // The same row is found through its third key as well, so the build filled the other indexes and
  // not just the first.
  EXPECT_EQ(dbi_read(stock.handle(), 1, "WIDGET    ", 3, 0, &s, sizeof s), 0);

  // A table named without rows is still made: it opens, and holds nothing.
  const TableHandle history(dbi_open(company.file("st/stkhst.m").c_str(), 0, 0, 0));
  ASSERT_GE(history.handle(), 0);
  EXPECT_EQ(dbi_nrecords(history.handle()), 0);
}

TEST(CompanyBuild, FaultsNameTheirLineAndLeaveNothing) {
  struct Case {
    const char* text;
    int line;
    const char* says;
  };
  // Lines count from 1, and each fault is expected where it can be put right. The repeated
  // customer is reported at 5, where its row begins, not at 6 where the key stands. A missing
  // folder key is reported at the table that needs it, a bad folder at its system line. Table 18
  // is slcust.m by number, hence given twice.
  const Case cases[] = {
      {"system SLFILESDD \"sl\"\ntable slcust.m\nrow\ncustomer \"A\"\nrow\ncustomer \"A\"\n", 5,
       "with this key is already given"},
      {"table nosuch.m\n", 1, "no table definition is registered for nosuch.m"},
      {"system SLFILESDD \"sl\"\ntable slcust.m\ntable 18\n", 3, "given twice"},
      {"table sysdir.m\n", 1, "system"},
      {"system CO \"x\"\ntable slcust.m\n", 2, "SLFILESDD"},
      {"system SLFILESDD \"/tmp/elsewhere\"\ntable slcust.m\n", 1, "inside the company"},
      {"system SLFILESDD \"sl/../..\"\ntable slcust.m\n", 1, "may not lead out"},
      {"system SLFILESDD \"sl\"\ntable slcust.m\nrow\nname 3\n", 4, "holds a text"},
  };
  const fixture::TempDir scratch("faults");
  // Every case builds to the same target, so each one also relies on the case before having left
  // nothing there.
  for (const auto& c : cases) {
    try {
      fixture::build_company(fixture::parse(c.text), scratch.file("company"));
      // Reached only when no error was thrown. The try block is written out because the error's
      // line and message are checked, which EXPECT_THROW does not offer.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const fixture::Error& e) {
      EXPECT_EQ(e.line(), c.line) << c.text;
      EXPECT_NE(e.message().find(c.says), std::string::npos) << c.text << " -> " << e.message();
    }
    // The whole scratch directory is looked at, not just the target, so a half-made company left
    // beside it under another name would be noticed too.
    EXPECT_TRUE(scratch.entries().empty()) << "left behind by: " << c.text;
  }
}

TEST(CompanyBuild, RefusesAFilledTargetAndTakesAnEmptyOne) {
  const fixture::TempDir scratch("target");
  const auto f = fixture::parse("system CO \"x\"\n");
  fs::create_directories(scratch.file("full"));
  std::ofstream(scratch.file("full/keep.txt")) << "mine";
  try {
    fixture::build_company(f, scratch.file("full"));
    ADD_FAILURE() << "a filled directory was taken";
  } catch (const fixture::Error& e) {
    EXPECT_NE(e.message().find("not an empty directory"), std::string::npos) << e.message();
  }
  // The refusal must leave the directory as it was: the file already there stays, and no system
  // table is added next to it.
  EXPECT_TRUE(fs::exists(scratch.file("full/keep.txt")));
  EXPECT_FALSE(fixture::table_exists(scratch.file("full/sysdir.m")));

  fs::create_directories(scratch.file("empty"));
  fixture::build_company(f, scratch.file("empty"));
  EXPECT_TRUE(fixture::table_exists(scratch.file("empty/sysdir.m")));
  // The two entries are full and empty; a working directory left by either build would make a
  // third.
  EXPECT_EQ(scratch.entries().size(), 2u);  // no temporary directory is left

  // Missing parent directories are not made for the caller; the build throws.
  EXPECT_THROW(fixture::build_company(f, scratch.file("no/such/parent")), fixture::Error);
}

// A company made while the process works in a company on a server is made
// in its own database: the working directory's server is not its store.
TEST(CompanyBuild, AMakingInsideACompanyOnAServerStaysInItsOwnDatabase) {
  const fixture::PgCluster* cluster = fixture::PgCluster::shared();
  if (!cluster) GTEST_SKIP() << "no PostgreSQL server for the tests: " << fixture::PgCluster::unavailable();
  // This constructor leaves the current directory alone, so the test has to enter the company
  // itself below.
  const fixture::TestCompany on_server(kSmallCompany, "build-beside-server", cluster->new_schema());
  const fixture::TempDir scratch("build-beside");
  {
    // The scope covers the build alone. The checks after it run from the earlier directory again,
    // so they find the new tables without the server's company being current.
    const fixture::InCompany in(on_server);
    fixture::build_company(fixture::parse(kSmallCompany), scratch.file("made"));
  }
  EXPECT_TRUE(fs::exists(scratch.file("made/company.db")));
  EXPECT_TRUE(fixture::table_exists(scratch.file("made/sl/slcust.m")));
  // The same fixture was built while inside this company, so rows that went to its server by
  // mistake would show here. It still has its own two.
  EXPECT_EQ(fixture::rows_of<slcust_rec>(on_server.file("sl/slcust.m")).size(), 2u);
}
