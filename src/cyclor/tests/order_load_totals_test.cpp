// The order load's end of an order on the demonstration company: the
// recounted totals in the header and the credit check that stops an order.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/tests/program_runner.h"
#include "tools/fixture.h"
#include "tools/recurring_company.h"
#include "tools/test_company.h"

namespace {

// The clock is pinned so that the load's date-dependent results are the same on every day the
// tests run.
constexpr const char* kRunDate = "CYCLOR_NOW='2025-01-31 09:30:00'";
// Multiplier 2, month FEB, then F9. The totals expected below hold for this multiplier, so a
// change here changes them too.
constexpr const char* kGenerateKeys = "2\nFEB<F9>\n";

// The demonstration company with each (text, replacement) applied once.
std::string demo_with(std::initializer_list<std::pair<const char*, const char*>> changes) {
  std::string text = fixture::demo_company_text();
  // The pairs are applied in order, each to the first match in the text as the earlier pairs left
  // it. A text that is not found fails the test but leaves the company unchanged at that point, so
  // later failures may only follow from that one.
  for (const auto& [from, to] : changes) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, std::strlen(from), to);
  }
  return text;
}

// A failed read is recorded against the order number without ending the test, and a header is
// still returned; the checks that follow then fail as well.
ophead_rec header_of(const fixture::TestCompany& company, const char* order_no) {
  ophead_rec header{};
  const int handle = dbi_open(company.file("op/ophead.m").c_str(), 0, 0, 0);
  EXPECT_GE(dbi_read(handle, readmode::exact, ophead_key(order_no).c_str(), 1, lockflag::none,
                     &header, sizeof header),
            0)
      << order_no;
  dbi_close(handle, 0);
  return header;
}

// Joins every spool file, whatever its name and in no fixed order, so callers should search only
// for text within one line. Iterating throws if there is no spool directory, hence the call comes
// after a run whose status was asserted.
std::string load_report(const fixture::TestCompany& company) {
  std::string text;
  for (const auto& entry : std::filesystem::directory_iterator(company.path() + "/spool")) {
    std::stringstream in;
    in << std::ifstream(entry.path()).rdbuf();
    text += in.str();
  }
  return text;
}

// The status text printed on the order block of the order.
bool order_block_says(const std::string& report, const char* order_no, const char* status) {
  std::istringstream in(report);
  std::string line;
  // Number and status must stand on the same line, otherwise the status of another order in the
  // report would count as a match.
  while (std::getline(in, line))
    if (line.find(order_no) != std::string::npos && line.find(status) != std::string::npos)
      return true;
  return false;
}

// Loads in order mode and changes the company's own tables, so the headers and the spool are read
// from the same company afterwards.
ProgramRun order_load_totals_load(const fixture::TestCompany& company) {
  return run_cyclor(company.path(), "op:opogen O", kGenerateKeys, kRunDate);
}

}  // namespace

TEST(OrderLoadTotals, LoadedOrdersAreRecountedIntoTheirHeaders) {
  fixture::TestCompany company(demo_with({}), "load-totals");
  const ProgramRun run = order_load_totals_load(company);
  ASSERT_EQ(run.status, 0) << run.output;
  const struct {
    const char* order_no;
    // Gross is net plus 20%: 90 * 1.2 = 108 and 140 * 1.2 = 168. The base values must equal the
    // order's own.
    double net, gross, cost;
  } orders[] = {{"000101", 90, 108, 60}, {"000102", 140, 168, 64}};
  for (const auto& o : orders) {
    SCOPED_TRACE(o.order_no);
    const ophead_rec h = header_of(company, o.order_no);
    EXPECT_NEAR(h.net_value, o.net, 1e-9);
    EXPECT_NEAR(h.gross_value, o.gross, 1e-9);
    EXPECT_NEAR(h.order_cost, o.cost, 1e-9);
    EXPECT_NEAR(h.net_value_base, o.net, 1e-9);
    EXPECT_NEAR(h.gross_value_base, o.gross, 1e-9);
    EXPECT_NEAR(h.order_cost_base, o.cost, 1e-9);
    EXPECT_DOUBLE_EQ(h.discount_base, 0);
  }
}

TEST(OrderLoadTotals, AnOrderOverTheCreditLimitIsStopped) {
  fixture::TestCompany company(
      demo_with({{"system OLCREDCHK \"NO\"", "system OLCREDCHK \"YES\""},
                 {"credit_limit -2.0       # no credit check", "credit_limit 50.0"}}),
      "load-credit-stop");
  const ProgramRun run = order_load_totals_load(company);
  // A credit stop is a normal outcome of the load and not an error in the report, so the run still
  // ends with 0.
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(header_of(company, "000101").status[0], '2');
  EXPECT_EQ(header_of(company, "000102").status[0], '5');  // CUST02 is not checked
  const std::string report = load_report(company);
  EXPECT_TRUE(order_block_says(report, "000101", "Credit Stopped")) << report;
}

// With stock cut from 100 to 5 a line falls short while the limit of 50 is still exceeded. The two
// conditions share one status, '3', instead of the '2' of a credit stop alone.
TEST(OrderLoadTotals, AStoppedOrderWithABackOrderedLine) {
  fixture::TestCompany company(
      demo_with({{"system OLCREDCHK \"NO\"", "system OLCREDCHK \"YES\""},
                 {"credit_limit -2.0       # no credit check", "credit_limit 50.0"},
                 {"qty_in_stock 100.0", "qty_in_stock 5.0"}}),
      "load-credit-back-order");
  const ProgramRun run = order_load_totals_load(company);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(header_of(company, "000101").status[0], '3');
  const std::string report = load_report(company);
  EXPECT_TRUE(order_block_says(report, "000101", "Cr Stop/Back Order")) << report;
}

// The limit of 50 is below the order's net 90, as in the stopped case, so only the switch left at
// NO keeps the status at '5'.
TEST(OrderLoadTotals, WithoutTheCheckSwitchNoOrderIsStopped) {
  fixture::TestCompany company(
      demo_with({{"credit_limit -2.0       # no credit check", "credit_limit 50.0"}}),
      "load-credit-off");
  const ProgramRun run = order_load_totals_load(company);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(header_of(company, "000101").status[0], '5');
}

// With the open orders counted, the check weighs the customer's order
// balance as it stood before this order: the order's own value is written to
// the balance before the check and taken off again by it, never twice.
TEST(OrderLoadTotals, TheCheckCountsTheOpenOrdersBeforeThisOne) {
  const struct {
    const char* customer;  // CUST01's limit and order balance
    char status;
  } cases[] = {
      {"credit_limit 100.0\n  order_balance 20.0", '2'},  // 20 open + 90 of this order over 100
      {"credit_limit 100.0\n  order_balance 0.0", '5'},   // 90 within 100
  };
  // The second case guards both the double count and the value used: 90 counted twice would make
  // 180, and the gross 108 would also pass 100, yet the order must stay at '5'.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.customer);
    // Each case loads into a newly built company, because a load adds orders and moves the
    // balance. The replaced text spans two lines, so the case texts must keep the line break and
    // the indent.
    fixture::TestCompany company(
        demo_with({{"system OLCREDCHK \"NO\"", "system OLCREDCHK \"YES\""},
                   {"system OPOUTORD \"NO\"", "system OPOUTORD \"YES\""},
                   {"credit_limit -2.0       # no credit check\n  order_balance 0.0", c.customer}}),
        "load-credit-open-orders");
    const ProgramRun run = order_load_totals_load(company);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(header_of(company, "000101").status[0], c.status);
  }
}
