// The EC statistics row of an invoiced line.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/core/run/appstate.h"
#include "src/invoicing/driver/line_valuation.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/tax/ec/statistics/ec_stat_rows.h"
#include "src/tax/tests/ec_fixture.h"

namespace {

// Order SO1 of a customer in FR, two lines of 150.00 sent from GB.
const std::string statistics_company = R"(
table opheade.m
row
  doc_key "SO1"
  client_ssd_state "FR"
table opdete.m
row
  line_key "SO1          1"
  stat_ind "Y"
  item_filled "1"
  our_ssd_state "GB"
  commodity_code "84719000"
  weight 2.0
table opdet.m
row
  order_no "SO1"
  lineno "   1"
  16 "P"
  value 150.0
row
  order_no "SO1"
  lineno "   2"
  16 "P"
  value 150.0
)";

std::unique_ptr<invoice_run> invoiced_line() {
  auto run = std::make_unique<invoice_run>();
  run->is_on = 1;
  run->doc_dec = run->local_dec = 2;
  run->doc_rate = 1;
  std::snprintf(run->doc_fmt, sizeof run->doc_fmt, "%%20.2f");
  std::snprintf(run->doc_fmt_left, sizeof run->doc_fmt_left, "%%-20.2f");
  for (auto& entry : run->vat_analysis) entry.code[0] = '}';
  std::snprintf(run->inv_no, sizeof run->inv_no, "INV7");
  std::snprintf(run->doc_inv_date, sizeof run->doc_inv_date, "15/01/25");
  std::snprintf(run->head.order_no, sizeof run->head.order_no, "SO1");
  std::snprintf(run->head.customer, sizeof run->head.customer, "CUST01");
  run->head.status[0] = '7';
  opdet_set_key(run->line, "SO1", 1);
  run->line.line_type[0] = 'P';
  std::snprintf(run->line.warehouse, sizeof run->line.warehouse, "01");
  std::snprintf(run->line.product, sizeof run->line.product, "WIDGET");
  std::snprintf(run->line.unit, sizeof run->line.unit, "EACH  ");
  run->line.qty_despatched = 3;
  run->line.value = 150;
  return run;
}

}  // namespace

// Each invoiced line goes to the statistics as a despatch, its value less
// its share of the order discount; a consolidated document of instant
// invoicing takes the value as it stands, and without the statistics
// module nothing is written.
TEST(DriverLineStatistics, AnInvoicedLineIsADespatchOfItsDiscountedValue) {
  setapp("op", "spool_invoices", 10);
  struct {
    const char* name;
    bool statistics, instant;
    char status;
    long rows;
    double value;
  } const cases[] = {
      {"batch", true, false, '7', 1, 135},
      {"instant consolidated", true, true, 'C', 1, 150},
      {"no statistics module", false, false, '7', 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ec_fixture::EcCompany company(statistics_company, std::string("inv-line-stat-") + c.name);
    auto run = invoiced_line();
    run->is_on = c.statistics ? 1 : 0;
    run->instant = c.instant;
    run->head.status[0] = c.status;
    run->head.order_discount = -30;
    double lp_total = 0;
    ASSERT_EQ(value_invoice_line(*run, &lp_total), 0);
    ASSERT_EQ(company.count("is/isstat.m"), c.rows);
    if (c.rows == 0) continue;
    const auto row = company.row_by<isstat_rec>("is/isstat.m", 1, "");
    EXPECT_EQ(row.flow[0], 'D');
    EXPECT_STREQ(row.source, "OP");
    EXPECT_STREQ(row.partner_state, "FR");
    EXPECT_STREQ(row.document, "INV7");
    EXPECT_STREQ(row.account, "CUST01");
    EXPECT_STREQ(row.item, "WIDGET");
    EXPECT_DOUBLE_EQ(row.net_mass, 6.0);
    EXPECT_DOUBLE_EQ(row.value, c.value);
  }
}
