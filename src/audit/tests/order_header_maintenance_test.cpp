// Generic maintenance of the order headers with the forms the system ships:
// the suite's "rw:generic_maintenance" run with a keystroke script on a
// company of two orders made for the test, the table named by its file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/audit/tests/audit_company.h"
#include "tools/capture_screens.h"
#include "tools/key_blanks.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/table_rows.h"

namespace {

using fixture::capture_waits;
using fixture::shows;

constexpr const char* kOrders = R"(
table ophead.m
row
  order_no "ORD001"
  cust_alpha "ACME"
  customer "ACME01"
  name "Acme Ltd"
  status "1"
  date_entered "03/02/25"
  net_value 240.0
  gross_value 288.0
row
  order_no "ORD002"
  cust_alpha "BETA"
  customer "BETA02"
  name "Beta plc"
  status "5"
  net_value 40.0
  gross_value 48.0
)";

// The rows of the order headers as showrows prints them.
std::string header_rows(const fixture::RunCompany& company) {
  return fixture::table_rows_text(company.path() + "/op/ophead.m");
}

}  // namespace

// Enquiry only, by the file's name: the order is shown on its form, the
// list browse is headed by the columns' texts, nothing can be changed.
TEST(OrderHeaderMaintenance, EnquiryShowsAnOrderOnItsForm) {
  fixture::RunCompany company(kOrders, "genmnt_ophead_view");
  const std::string before = header_rows(company);
  const fixture::ProgramRun run =
      fixture::run_suite(company.path(), "rw:generic_maintenance ophead,2", "<F2>\n<F9>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<std::string> waits = capture_waits(run.capture);
  ASSERT_EQ(waits.size(), 4u) << run.capture;
  EXPECT_TRUE(shows(waits[1], "Order      Alpha    Customer Name")) << waits[1];
  EXPECT_FALSE(shows(waits[1], "%%")) << waits[1];
  EXPECT_TRUE(shows(waits[2], "Order           ORD001")) << waits[2];
  EXPECT_TRUE(shows(waits[2], "Name            Acme Ltd")) << waits[2];
  EXPECT_TRUE(shows(waits[2], "Entered         03/02/25")) << waits[2];
  EXPECT_TRUE(shows(waits[2], "Net value       240.00")) << waits[2];
  EXPECT_TRUE(shows(waits[2], "F1 Abandon  F10 Print")) << waits[2];
  EXPECT_FALSE(shows(waits[2], "F9 Accept")) << waits[2];
  EXPECT_EQ(header_rows(company), before);
}

// One run: a changed name, a new order whose alpha code (a key) is stored
// blank-padded, an order erased after its question, and F10 listing the
// headers into the spool file.
TEST(OrderHeaderMaintenance, ChangesAddsErasesAndLists) {
  fixture::RunCompany company(kOrders, "genmnt_ophead_change");
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "rw:generic_maintenance ophead.m,1",
                                                     "ORD001<F9>\n"
                                                     "<ENTER>\n<ENTER>\nAcme Trading<F9>\n"
                                                     "NEW1<F9>\n"
                                                     "ZZ\nACME01\nNew Ltd<F9>\n"
                                                     "ORD002<F9>\n<F5>\n<F9>\n"
                                                     "<F10>\n<F1>\n",
                                                     "CYCLOR_NOW='2025-02-03 09:30:00'");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<std::string> waits = capture_waits(run.capture);
  ASSERT_EQ(waits.size(), 13u) << run.capture;
  EXPECT_TRUE(shows(waits[10], "Erase sop_order_header ORD002?")) << waits[10];
  EXPECT_TRUE(shows(waits[10], "F9 delete, F1 keep")) << waits[10];

  const std::string rows = header_rows(company);
  EXPECT_TRUE(shows(rows, "order_no \"NEW1\"\n  cust_alpha \"ZZ\"\n  customer \"ACME01\"")) << rows;
  EXPECT_TRUE(shows(rows, "name \"New Ltd\"")) << rows;
  EXPECT_TRUE(shows(rows, "name \"Acme Trading\"")) << rows;
  EXPECT_FALSE(shows(rows, "ORD002")) << rows;
  EXPECT_EQ(fixture::zero_bytes_in_keys(company.path()), "");

  const std::vector<std::string> spools = audit_test::spool_texts(company.path());
  ASSERT_EQ(spools.size(), 1u) << run.output;
  EXPECT_TRUE(shows(spools[0], "Order headers")) << spools[0];
  EXPECT_TRUE(shows(spools[0], "ORD001     1 ACME01   Acme Trading")) << spools[0];
  EXPECT_TRUE(shows(spools[0], "NEW1         ACME01   New Ltd")) << spools[0];
  EXPECT_TRUE(shows(spools[0], "Headers 2")) << spools[0];
}
