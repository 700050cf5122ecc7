// The demonstration company: built from tools/demo/demo_company.fix once
// every table it names has a registered definition.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/storage/table_handle.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/rows/stock_table.h"
#include "tools/company_builder.h"
#include "tools/fixture.h"
#include "tools/fixture_rows.h"
#include "tools/test_company.h"

namespace {

const std::string kDemoFixture = std::string(CYCLOR_SOURCE_DIR) + "/tools/demo/demo_company.fix";

std::string bytes(const std::string& row, int offset, int length) { return row.substr(offset, length); }

double real_at(const std::string& row, int offset) {
  double v;
  std::memcpy(&v, row.data() + offset, sizeof v);
  return v;
}

// The row of a key, as raw bytes of the table's record length.
std::string row_of(int handle, const std::string& key, int length) {
  std::string row(length, '\0');
  if (dbi_read(handle, 1, key.c_str(), 1, 0, row.data(), length) != 0) return "";
  return row;
}

}  // namespace

TEST(DemoCompany, FixtureNamesEveryTableAndItsRowsFit) {
  const auto f = fixture::parse_file(kDemoFixture);
  EXPECT_EQ(f.system_keys.size(), 143u);
  std::vector<std::string> names;
  for (const auto& t : f.tables) names.push_back(t.name);
  const std::vector<std::string> expected = {
      "ophead.m", "opdet.m", "opdetpr.m", "opserv.m", "oplist.m", "opmem.m", "oppick.m", "opheadn.m",
      "opdetn.m", "opsahist.m", "opsasumm.m", "oppaud.m", "opcustin.m", "stshist.m", "ophdcon.m", "opdtcon.m",
      "opcos.m", "slcust.m", "slitem.m", "slinv.m", "slanal.m", "slbataud.m", "stkwh.m", "stock.m", "stmem.m",
      "stkhst.m", "cencur.m", "cerate.m", "cevat.m", "ceregs.m", "cevatreg.m", "cevatmat.m", "cecaldr.m",
      "cg_option_groups", "cg_scheme_groups", "cg_schemes", "cg_scheme_rules", "cg_charge_codes",
      "cg_charge_details", "cg_rate_codes", "cg_rate_details", "cg_base_calcs", "cg_base_lines",
      "cg_criteria", "cg_tokens", "cg_token_xref", "tpexpb.m", "opordtp.m", "optrnsd.m", "ophdtp.m",
      "opdttp.m", "slcsttp.m", "pohead.m", "podet.m", "ponlext.m", "poinvd.m", "poinvh.m", "cbbank.m",
      "cbbatch.m", "cbbataud.m", "cbchq.m", "cbtran.m", "cbtrnac.m"};
  EXPECT_EQ(names, expected);
  // The rows of the tables already defined fit their definitions.
  for (const auto& t : f.tables) {
    const auto* d = fixture::find_definition(t.name);
    if (!d) continue;
    for (const auto& r : t.rows) {
      EXPECT_NO_THROW(fixture::build_row(*d, r)) << t.name << " line " << r.line;
    }
  }
}

TEST(DemoCompany, BuildsAndReadsBack) {
  const auto f = fixture::parse_file(kDemoFixture);
  const auto missing = fixture::missing_definitions(f);
  if (!missing.empty()) {
    std::string list;
    for (const auto& m : missing) list += (list.empty() ? "" : ", ") + m;
    GTEST_SKIP() << "no table definition registered yet for: " << list;
  }
  fixture::TestCompany company(fixture::read_file(kDemoFixture), "demo");

  const TableHandle sysdir(dbi_open(company.file("sysdir.m").c_str(), 0, 0, 0));
  char value[33];
  EXPECT_GE(t_rdsys(sysdir.handle(), "OPLASTORD", value, 0, 1), 0);
  EXPECT_STREQ(value, "000100");
  EXPECT_GE(t_rdsys(sysdir.handle(), "STLIFOFIFO", value, 0, 1), 0);
  EXPECT_STREQ(value, "");

  const TableHandle headers(dbi_open(company.file("op/ophead.m").c_str(), 0, 0, 0));
  const std::string std001 = row_of(headers.handle(), "STD001    ", 1059);
  ASSERT_FALSE(std001.empty());
  EXPECT_EQ(bytes(std001, 22, 8), "CUST01  ");
  EXPECT_EQ(bytes(std001, 242, 9), std::string("01/01/25\0", 9));
  EXPECT_EQ(bytes(std001, 338, 1), "S");
  EXPECT_EQ(bytes(std001, 489, 6), std::string("MONTH\0", 6));
  EXPECT_EQ(dbi_nrecords(headers.handle()), 2);

  const TableHandle lines(dbi_open(company.file("op/opdet.m").c_str(), 0, 0, 0));
  const std::string line = row_of(lines.handle(), "STD001       1", 899);
  ASSERT_FALSE(line.empty());
  EXPECT_EQ(bytes(line, 18, 24), std::string("01\0\0WIDGET              ", 24));
  EXPECT_DOUBLE_EQ(real_at(line, 202), 5.0);
  EXPECT_DOUBLE_EQ(real_at(line, 242), -10.0);
  EXPECT_EQ(dbi_nrecords(lines.handle()), 4);

  const TableHandle prices(dbi_open(company.file("op/oplist.m").c_str(), 0, 0, 0));
  const std::string price = row_of(prices.handle(), "A01WIDGET                CUST01  ", 120);
  ASSERT_FALSE(price.empty());
  EXPECT_DOUBLE_EQ(real_at(price, 62), 11.0);

  const TableHandle customers(dbi_open(company.file("sl/slcust.m").c_str(), 0, 0, 0));
  slcust_rec c{};
  ASSERT_EQ(dbi_read(customers.handle(), 1, "CUST02  ", 1, 0, &c, sizeof c), 0);
  EXPECT_STREQ(c.address[1], "Southtown");

  const TableHandle stock(dbi_open(company.file("st/stock.m").c_str(), 0, 0, 0));
  stock_rec s{};
  ASSERT_EQ(dbi_read(stock.handle(), 1, "01WIDGET              ", 1, 0, &s, sizeof s), 0);
  EXPECT_DOUBLE_EQ(s.average_cost, 6.0);

  const TableHandle currencies(dbi_open(company.file("ce/cencur.m").c_str(), 0, 0, 0));
  const std::string gbp = row_of(currencies.handle(), "     GBP  ", 112);
  ASSERT_FALSE(gbp.empty());
  std::int32_t decimals;
  std::memcpy(&decimals, gbp.data() + 79, sizeof decimals);
  EXPECT_EQ(decimals, 2);

  for (const char* empty : {"op/opdetpr.m", "op/opmem.m", "op/opcos.m", "sl/slitem.m", "st/stmem.m"}) {
    const TableHandle table(dbi_open(company.file(empty).c_str(), 0, 0, 0));
    EXPECT_EQ(dbi_nrecords(table.handle()), 0) << empty;
  }
}
