// The packages and weight of a shipment asked after the lines of a pick
// confirmation ("OPSHIPTOT"): worked out again from the allocated lines on
// request, then entered.
#include <gtest/gtest.h>

#include <string>

#include "src/orderentry/tests/order_entry_company.h"

using namespace order_entry_company;

namespace {

// Order 000062 at "6": one line of 2 allocated, 1.5 a unit in weight and 3
// packages; the header holds 7 packages of 9.25 so far.
const char* const picked_order = R"(
table ophead.m
row
  order_no "000062"
  customer "C1"
  434 "n"
  747 "N"
  status "6"
  242 "15/01/26"
  date_required "15/01/26"
  511 "N"
  519 "15/01/26"
  541 "N"
  545 "Y"
  915 7
  919 9.25
table opdet.m
row
  order_no "000062"
  lineno "   1"
  16 "P"
  warehouse "01"
  product "P1"
  202 2.0
  210 2.0
  226 10.0
  234 10.0
  250 20.0
  274 1.5
  515 3.0
)";

fixture::ProgramRun pick_confirmation(const fixture::RunCompany& company, const std::string& ship_tail) {
  return fixture::run_suite(company.path(), "op:order_entry P",
                            "000062<F9>\n<F9>\n<F9>\n<F9>\n<F1>\n<F1>\n" + ship_tail + "<F9>\n<F1>\n", now);
}

}  // namespace

TEST(OrderEntryShipTail, PickConfirmationAsksForPackagesAndWeight) {
  const struct {
    const char* name;
    const char* setting;
    std::string keys;
    int packages;
    double weight;
  } cases[] = {
      {"worked out again", "YES", "<F9>\n<F9>\n", 3, 3.0},
      {"kept and entered", "YES", "<F1>\n<CLEAR>12<F9>\n", 12, 9.25},
      {"not asked", "NO", "", 7, 9.25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fixture::RunCompany company(company_text(std::string("system OPSHIPTOT \"") + c.setting + "\"\n" +
                                                   picked_order),
                                      "oe-ship-tail");
    const fixture::ProgramRun run = pick_confirmation(company, c.keys);
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    bool found = false;
    const ophead_rec header = stored_header("000062", &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(int{header.shipping_figure}, c.packages) << run.capture;
    EXPECT_DOUBLE_EQ(header.shipping_amount, c.weight) << run.capture;
  }
}
