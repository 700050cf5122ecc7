// The history rows that an order line's commitments raised in conversion
// mode write for what the line has already fulfilled: under DA0659 their
// rates are those the base value was converted at.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/globals/globals.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/purchasing/commitments/commitment_tables.h"
#include "src/purchasing/commitments/document_commitments.h"
#include "src/purchasing/commitments/projects/project_commitment_rows.h"
#include "src/purchasing/commitments/projects/project_commitment_table.h"
#include "src/purchasing/po_line_coding_table.h"
#include "src/purchasing/tests/project_summary_texts.h"
#include "src/purchasing/tests/purchase_currencies.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Order PO00000001 line 1 coded 50.00 to 7000 for project P1, expense MAT.
std::string conversion_company_text() {
  return std::string(purchase_currencies) + R"(
system POFILESDD "po/"
system LOCALDEC "2"
system POCOMMST "FINAL"
system NL_INSTAL "YES"
system NLBASECURR "GBP"
system POYEAR "26"
system POPERIOD "03"
system NLCOMMCURR "YES"
system NLCOMMGRS "YES"
system PR_INSTAL "YES"
system PRPERIOD "2601"
table nlcohis.m
table nlcohise.m
table nlcohisg.m
table nlcohsgx.m
table poinvd.m
table ponlext.m
table ponlcode.m
row
  type "O"
  reference "PO00000001   1"
  sequence "000000"
  nominal_code "7000"
  value 50.0
table prer.m
row
  code "MAT"
table prpj.m
row
  code "P1"
)" + project_summary_tables + R"(
table prco.m
table prcoe.m
table prcog.m
table prcoge.m
)";
}

// Line 1 of order PO00000001 in dollars at 1.60, 10 at 5.00 with the
// quantities received and invoiced given, its commitments raised.
void commit_dollar_line(double received, double invoiced) {
  pohead_rec header{};
  std::memcpy(header.order_no, "PO00000001", 10);
  std::memcpy(header.currency, "USD", 3);
  header.exchange_rate = 1.6;
  podet_rec line{};
  std::snprintf(line.order_no, 15, "%-10.10s%4d", "PO00000001", 1);
  line.stock_qty_outstanding = 10;
  line.unit_price = 5;
  line.qty_received = line.quantity_229 = received;
  line.qty_invoiced = line.quantity_237 = invoiced;
  ASSERT_TRUE(commit_order_line(&header, &line, nullptr, 1, "")) << fixture::system_log_text();
}

struct StoredRates {
  double rate = 0;
  double cross_rate = 0;
  std::string rate_operator, cross_operator;
};

StoredRates stored_rates(double rate, double cross_rate, const char* rate_operator, const char* cross_operator) {
  return {rate, cross_rate, std::string(rate_operator, strnlen(rate_operator, 1)),
          std::string(cross_operator, strnlen(cross_operator, 1))};
}

// The commitment rows of a table in key order, each with its stored rates.
std::vector<std::pair<nlcohis_rec, StoredRates>> conversion_rows_with_rates(const fixture::RunCompany& company,
                                                                            int file, const char* table) {
  std::vector<std::pair<nlcohis_rec, StoredRates>> rows;
  for (const nlcohis_rec& listed : fixture::rows_of<nlcohis_rec>(company.file(std::string("nl/") + table))) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", listed.key1);
    nlcohis_rec row{};
    nlcohis_ext extension{};
    FXSelect(file, -1);
    EXPECT_TRUE(FileReadx(file, 1, -1, "D", 1, key, 0, &row, &extension, 0, unsigned(nlcohis_size),
                          unsigned(nlcohis_ext_size)))
        << key;
    rows.emplace_back(row, stored_rates(extension.rate, extension.cross_rate, extension.rate_operator,
                                        extension.cross_operator));
  }
  return rows;
}

// The project commitment rows of a table in key order, each with its
// stored rates.
std::vector<std::pair<prco_rec, StoredRates>> conversion_project_rows_with_rates(const fixture::RunCompany& company,
                                                                                 bool gross) {
  std::vector<std::pair<prco_rec, StoredRates>> rows;
  for (const prco_rec& listed : fixture::rows_of<prco_rec>(company.file(gross ? "pr/prcog.m" : "pr/prco.m"))) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", listed.key1);
    prco_record record{};
    EXPECT_TRUE(project_commitment_read(gross, &record, 0, 1, 'D', key)) << key;
    rows.emplace_back(record.row,
                      stored_rates(record.rate, record.cross_rate, record.rate_operator, record.cross_operator));
  }
  return rows;
}

bool same_rates(const StoredRates& one, const StoredRates& other) {
  return one.rate == other.rate && one.cross_rate == other.cross_rate && one.rate_operator == other.rate_operator &&
         one.cross_operator == other.cross_operator;
}

void expect_rates(const StoredRates& rates, const StoredRates& expected, const std::string& which) {
  EXPECT_DOUBLE_EQ(rates.rate, expected.rate) << which;
  EXPECT_DOUBLE_EQ(rates.cross_rate, expected.cross_rate) << which;
  EXPECT_EQ(rates.rate_operator, expected.rate_operator) << which;
  EXPECT_EQ(rates.cross_operator, expected.cross_operator) << which;
}

// An order in dollars at 1.60: the commitment rows keep the rates they were
// raised at, which are not 1.60 divided, while each history row of what is
// fulfilled, and its project history row, keeps the rates its base value was
// converted at: the commitment's 1.60, divided.
TEST(ConversionPostings, HistoryRowsKeepTheRatesOfTheirBaseValues) {
  fixture::RunCompany company(conversion_company_text(), "po_conversion_rates", {"DA0269", "DA0585", "DA0659"});
  ponlext_rec link{};
  std::snprintf(link.type, 30, "%s", "OPO00000001   1        000000");
  std::snprintf(link.project, sizeof link.project, "P1");
  std::snprintf(link.exprev, sizeof link.exprev, "MAT");
  std::snprintf(link.period, sizeof link.period, "2603");
  ASSERT_TRUE(FileWrite(ponlext_file, 2, &link, 0));
  // 10 at 5.00 with 4 received and 2 invoiced: 20.00 fulfilled in the
  // currency table, 10.00 in the gross one.
  commit_dollar_line(4, 2);

  const StoredRates at_commitment{1.6, 0, "/", ""};
  struct Table {
    const char* name;
    int file;
    bool gross;
    double fulfilled;
  };
  const Table tables[] = {{"nlcohis.m", nlcohis_file, false, 20}, {"nlcohisg.m", nlcohisg_file, true, 10}};
  for (const Table& table : tables) {
    const auto rows = conversion_rows_with_rates(company, table.file, table.name);
    ASSERT_EQ(rows.size(), 2u) << table.name;
    EXPECT_STREQ(rows[0].first.key1, "7000            2PO00000001   1     0     1");
    EXPECT_FALSE(same_rates(rows[0].second, at_commitment)) << table.name << " commitment";
    EXPECT_STREQ(rows[1].first.key1, "7000            2PO00000001   1     0     2");
    EXPECT_DOUBLE_EQ(rows[1].first.value, -table.fulfilled);
    EXPECT_DOUBLE_EQ(rows[1].first.base_value, -table.fulfilled / 1.6) << table.name;
    expect_rates(rows[1].second, at_commitment, std::string(table.name) + " history");

    const auto projects = conversion_project_rows_with_rates(company, table.gross);
    ASSERT_EQ(projects.size(), 2u) << table.name;
    EXPECT_FALSE(same_rates(projects[0].second, at_commitment)) << table.name << " project commitment";
    EXPECT_DOUBLE_EQ(projects[1].first.base_value, -table.fulfilled / 1.6) << table.name;
    expect_rates(projects[1].second, at_commitment, std::string(table.name) + " project history");
  }
}


// Raised under DA0659 in a ledger year the rate tables hold, a commitment
// row keeps the rate of the table (GBP to USD 1.25), each of the type, year
// and period keys read for the conversion as it stands.
TEST(ConversionPostings, ACommitmentRowKeepsTheRateOfItsLedgerYear) {
  std::string text = conversion_company_text();
  text.replace(text.find("system POYEAR \"26\""), std::string("system POYEAR \"26\"").size(), "system POYEAR \"15\"");
  fixture::RunCompany company(text, "po_commitment_rate", {"DA0269", "DA0659"});
  commit_dollar_line(0, 0);
  const auto rows = conversion_rows_with_rates(company, nlcohis_file, "nlcohis.m");
  ASSERT_FALSE(rows.empty());
  EXPECT_DOUBLE_EQ(rows[0].second.rate, 1.25);
}

}  // namespace
