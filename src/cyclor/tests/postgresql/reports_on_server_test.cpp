// The report language's selects on a company kept on the server: with the
// SQL path asked for they run there as one statement each and print what
// the native engine prints, and what they print on table files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "src/cyclor/tests/postgresql/statement_company.h"
#include "src/qel/tests/qel_runner.h"

namespace {

constexpr const char* kOrders = R"(system RWSQL "ENABLED"
table ophead.m
row
 order_no "ORD1"
 customer "C1"
 status "6"
 net_value 120.5
 smt_days 30
row
 order_no "ORD2"
 customer "C2"
 status "6"
 net_value 80
 smt_days 0
row
 order_no "ORD3"
 customer "C1"
 status "5"
 net_value 99.25
 smt_days 14
row
 order_no "STD1"
 customer "C3"
 status "S"
 net_value 0
 smt_days 7
table opdet.m
row
 order_no "ORD1"
 lineno "   1"
 product "BOLT"
 qty_ordered 5
 value 50
row
 order_no "ORD1"
 lineno "   2"
 product "NUT"
 qty_ordered 1
 value 70.5
row
 order_no "ORD3"
 lineno "   1"
 product "AXLE"
 qty_ordered 2
 value 99.25
)";

std::string program(const std::string& input, const std::string& print) {
  return "input r " + input + " end input program while read r print " + print + " end while end program";
}

// Each report read natively and by SQL in the company; what each printed.
struct Printed {
  std::vector<std::string> native, by_sql;
};

Printed run_reports(const std::string& directory, const std::vector<std::vector<std::string>>& reports) {
  Printed printed;
  const std::string trace = directory + "/statements.trace";
  for (const auto& arguments : reports) {
    setenv("NORWSQL", "1", 1);
    const qel_test::QelRun native = qel_test::run_qel(directory, arguments);
    unsetenv("NORWSQL");
    EXPECT_EQ(native.status, 0) << native.err;
    printed.native.push_back(native.out);
    std::filesystem::remove(trace);
    setenv("CYCLOR_SQL_TRACE", trace.c_str(), 1);
    const qel_test::QelRun by_sql = qel_test::run_qel(directory, arguments);
    unsetenv("CYCLOR_SQL_TRACE");
    EXPECT_EQ(by_sql.status, 0) << by_sql.err;
    EXPECT_EQ(by_sql.err, "") << arguments.back();  // no fall-back to the native engine
    std::stringstream statements;
    statements << std::ifstream(trace).rdbuf();
    EXPECT_NE(statements.str().find("prepare: select "), std::string::npos) << arguments.back();
    EXPECT_EQ(statements.str().find("ORD"), std::string::npos) << "values are bound: " << statements.str();
    printed.by_sql.push_back(by_sql.out);
  }
  return printed;
}

TEST(ReportsOnServer, SelectsRunOnTheServerPrintWhatTheyPrintOnFiles) {
  const std::vector<std::vector<std::string>> reports = {
      // Rows in key order without an order list; a text compared without
      // its trailing blanks.
      {"-l", "-e", program("select order_no, net_value from sop_order_header where customer = \"C1\"",
                           "r.order_no clipped, \" \", r.net_value")},
      {"-l", "-e", program("select order_no, customer from sop_order_header where net_value >= 80 and smt_days < 30 "
                           "or status = \"S\" order by customer decreasing",
                           "r.order_no clipped, \" \", r.customer clipped")},
      // A join, and an outer group that keeps the orders without lines.
      {"-l", "-e", program("select customer, product, qty_ordered from sop_order_header, sop_order_detail "
                           "where sop_order_header.order_no = sop_order_detail.order_no and qty_ordered > 1 "
                           "order by product",
                           "r.customer clipped, \" \", r.product clipped, \" \", r.qty_ordered")},
      {"-l", "-e", program("select net_value, product from sop_order_header, outer sop_order_detail "
                           "where sop_order_header.order_no = sop_order_detail.order_no order by net_value",
                           "r.net_value, \" \", r.product clipped")},
      // A parameter is a value, never part of the statement.
      {"-l", "-e", "parameter p char(12) " + program("select order_no from sop_order_header where order_no = p",
                                                     "r.order_no clipped"),
       "p=ORD2"},
      {"-l", "-e", "parameter p char(12) " + program("select order_no from sop_order_header where order_no = p",
                                                     "r.order_no clipped"),
       "p=ORD2' or 'a'='a"},
      // Ordered by a column of the outer group: its nulls come first up
      // and last down, as the native sort puts them.
      {"-l", "-e", program("select customer, product from sop_order_header, outer sop_order_detail "
                           "where sop_order_header.order_no = sop_order_detail.order_no order by product",
                           "r.customer clipped, \" \", r.product clipped")},
      {"-l", "-e", program("select customer, product from sop_order_header, outer sop_order_detail "
                           "where sop_order_header.order_no = sop_order_detail.order_no order by product decreasing",
                           "r.customer clipped, \" \", r.product clipped")},
  };
  std::vector<Printed> stores;
  for (const bool on_server : {false, true}) {
    StatementCompany company(kOrders, "reports", on_server);
    if (on_server && !company.copied()) {
      if (!fixture::PgCluster::shared()) GTEST_SKIP() << fixture::PgCluster::unavailable();
      FAIL() << "copied to the server: " << company.failure();
    }
    stores.push_back(run_reports(company.company().path(), reports));
  }
  const Printed& files = stores[0];
  const Printed& server = stores[1];
  EXPECT_EQ(files.by_sql[0], "\"ORD1 120.500000\"\n\"ORD3 99.250000\"\n");
  // An order without lines prints as null (its product is).
  EXPECT_EQ(files.by_sql[3], "`null'\n`null'\n\"99.250000 AXLE\"\n\"120.500000 BOLT\"\n\"120.500000 NUT\"\n");
  EXPECT_EQ(files.by_sql[5], "");
  EXPECT_EQ(files.native[6].find("`null'\n`null'\n"), 0u) << files.native[6];
  EXPECT_EQ(files.native[7].rfind("`null'\n`null'\n"), files.native[7].size() - 14) << files.native[7];
  for (std::size_t n = 0; n < reports.size(); ++n) {
    EXPECT_EQ(files.by_sql[n], files.native[n]) << reports[n][2];
    EXPECT_EQ(server.native[n], files.native[n]) << reports[n][2];
    EXPECT_EQ(server.by_sql[n], files.native[n]) << reports[n][2];
  }
}

}  // namespace
