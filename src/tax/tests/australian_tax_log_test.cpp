// The log row of a taxed invoice line: fields from the sales-history row,
// the order and the line, the tax negated on a credit note; bundle
// components are not logged; the print flag is created.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/datafile/settings/syskeys.h"
#include "src/tax/australian/australian_tax_log.h"
#include "src/tax/australian/australian_tax_rows.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

std::vector<opsatax_rec> log_rows(const std::string& company) {
  std::vector<opsatax_rec> rows;
  const int handle = dbi_open((company + "/op/opsatax.m").c_str(), 0, 0, 0);
  opsatax_rec row{};
  for (int mode = readmode::first; dbi_read(handle, mode, nullptr, 1, 0, &row, sizeof row) >= 0;
       mode = readmode::next)
    rows.push_back(row);
  dbi_close(handle, 0);
  return rows;
}

TEST(AusTaxLog, CreditNoteLineIsLoggedNegatedAndComponentsAreNot) {
  fixture::RunCompany company("table opsatax.m\ntable opdtaus.m\n", "aus_tax_log");
  char history[opsahist_row_size] = {};
  std::memcpy(history, "INV000001", 9);
  std::memcpy(history + 10, "AB", 2);
  std::memcpy(history + 14, "CDEF", 4);
  std::memcpy(history + 36, "CUSTOMER001", 11);
  std::memcpy(history + 48, "PRODUCT01", 9);
  const double goods = 200, gross = 220;
  std::memcpy(history + 58, &goods, sizeof goods);
  std::memcpy(history + 66, &gross, sizeof gross);

  ophead_rec header{};
  std::snprintf(header.order_no, sizeof header.order_no, "%-10.10s", "CN0001");
  std::snprintf(header.vat_type, sizeof header.vat_type, "%-10.10s", "Q1");
  header.vat_exemption[0] = 'I';
  opdet_rec line{};
  opdet_set_key(line, "CN0001", 1);
  std::snprintf(line.vat_code, sizeof line.vat_code, "T  ");
  line.vat_rate = 10;
  line.vat_amount = 20;
  aus_tax_log(history, &header, &line);
  opdet_rec component = line;
  component.bundle_link[0] = 'b';
  aus_tax_log(history, &header, &component);

  const std::vector<opsatax_rec> rows = log_rows(company.path());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_STREQ(rows[0].history_36, "CUSTOMER001");
  EXPECT_STREQ(rows[0].history_0, "INV000001");
  EXPECT_STREQ(rows[0].history_48, "PRODUCT01");
  EXPECT_STREQ(rows[0].history_text, "ABCDEF");
  EXPECT_STREQ(rows[0].order_no, "CN0001    ");
  EXPECT_STREQ(rows[0].sale_type, "I");
  EXPECT_DOUBLE_EQ(rows[0].history_58, 200);
  EXPECT_DOUBLE_EQ(rows[0].tax_rate, 10);
  EXPECT_DOUBLE_EQ(rows[0].tax_amount, -20);
  EXPECT_DOUBLE_EQ(rows[0].total, 200);
  EXPECT_STREQ(SysKeyValue("OPSTAXPRT", "10"), "NO");
}

// A log or taxable-value table that cannot be opened is not passed over as
// one the company does not keep: the run ends, naming it, rather than post
// the invoice or store the line without its row.
TEST(AusTaxLog, ATableThatCannotBeOpenedEndsTheRun) {
  fixture::RunCompany company("table opsatax.m\ntable opdtaus.m\n", "aus_tax_unopened");
  ASSERT_TRUE(fixture::damage_table(company.file("op/opsatax.m")));
  char history[opsahist_row_size] = {};
  ophead_rec header{};
  std::snprintf(header.order_no, sizeof header.order_no, "%-10.10s", "ORD1");
  opdet_rec line{};
  opdet_set_key(line, "ORD1", 1);
  EXPECT_EXIT(
      {
        aus_tax_log(history, &header, &line);
        std::exit(0);
      },
      testing::ExitedWithCode(1), "opsatax.m cannot be written");
  ASSERT_TRUE(fixture::damage_table(company.file("op/opdtaus.m")));
  EXPECT_EXIT(
      {
        aus_line_tax_amount(&line, aus_row::set, 12.5);
        aus_line_tax_amount(&line, aus_row::write, 0);
        std::exit(0);
      },
      testing::ExitedWithCode(1), "opdtaus.m cannot be written");
}

}  // namespace
