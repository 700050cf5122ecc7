// The purchase schedules the operator names or looks up for a planned
// purchase: the checks of a schedule number, the look-up window over
// schedules or contracts with its filters, and the status entry that asks
// for a schedule.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/values/strings.h"
#include "src/mrp/mrp_planning_tables.h"
#include "src/mrp/purchasing/schedule_browse.h"
#include "src/mrp/purchasing/schedule_checks.h"
#include "src/mrp/requisitions/requisition_status_entry.h"
#include "tools/run_company.h"

namespace {

// Schedules S1 (breaks, of SUPP1, buyer B1), S2 (lines, of SUPP2, buyer
// B2), SUSP suspended, NOSUP without a supplier; contract C1 of SUPP1.
constexpr const char* kSchedulesCompany = R"(
system POFILESDD "po/"
system PLFILESDD "pl/"
system POJUMPAUTH "0"
table plsupp.m
row
  supplier "SUPP1"
  name "First supplier"
table posched.m
row
  contract "C1"
  type "A"
  supplier "SUPP1"
  description "Steel contract"
  buyer "B1"
row
  contract "NOSUP"
  type "C"
row
  contract "S1"
  type "B"
  company "CO1"
  supplier "SUPP1"
  description "Steel bars"
  buyer "B1"
row
  contract "S2"
  type "C"
  company "CO2"
  supplier "SUPP2"
  description "Bolts"
  buyer "B2"
row
  contract "SUSP"
  type "C"
  suspended "Y"
  supplier "SUPP1"
table poschedd.m
table poschddm.m
table poschedb.m
)";

struct check_case {
  const char* number;
  const char* supplier;
  bool no_question;
  int accepted;
  const char* number_after;
  const char* supplier_after;
};

TEST(ScheduleCheck, TheNumberTheOperatorGives) {
  // Each refusal pops up its reason (one key); the question of another
  // supplier is answered F9 once, then F1.
  const check_case cases[] = {
      {"", "SUPP1", false, 1, "", "SUPP1"},        {"S9", "SUPP1", false, 0, "S9", "SUPP1"},
      {"SUSP", "SUPP1", false, 0, "SUSP", "SUPP1"}, {"NOSUP", "", false, 0, "NOSUP", ""},
      {"S1", "", false, 1, "S1", "SUPP1"},          {"S1", "SUPP1", false, 1, "S1", "SUPP1"},
      {"S1", "SUPP2", true, 0, "S1", "SUPP2"},      {"S1", "SUPP2", false, 1, "", "SUPP2"},
      {"S1", "SUPP2", false, 0, "S1", "SUPP2"},
  };
  const fixture::RunCompany company(kSchedulesCompany, "schedule_check", {},
                                    "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<F9>\n<F1>\n");
  for (const check_case& c : cases) {
    char number[11], supplier[9];
    std::snprintf(number, sizeof number, "%s", c.number);
    std::snprintf(supplier, sizeof supplier, "%s", c.supplier);
    EXPECT_EQ(schedule_check(number, supplier, c.no_question), c.accepted) << c.number << "/" << c.supplier;
    EXPECT_EQ(trimmed_right(number), c.number_after) << c.number << "/" << c.supplier;
    EXPECT_EQ(trimmed_right(supplier), c.supplier_after) << c.number << "/" << c.supplier;
  }
  const std::string capture = company.capture();
  for (const char* text : {"Purchase schedule S9 does not exist", "Purchase schedule SUSP is suspended",
                           "Purchase schedule NOSUP has no supplier",
                           "Purchase schedule S1 is for supplier SUPP1, not SUPP2"})
    EXPECT_NE(capture.find(text), std::string::npos) << text << "\n" << capture;
}

// The window shows schedules (types "B", "C") or contracts ("A"); a filter
// leaves out its rows and its column.
TEST(ScheduleBrowse, SchedulesOrContractsWithTheirFilters) {
  const fixture::RunCompany company(kSchedulesCompany, "schedule_browse", {}, "<F1>\n<F9>\n<F1>\n<F1>\n");
  char number[11] = "";
  schedule_contract_mode(false);
  EXPECT_EQ(schedule_browse(number), 0);
  schedule_contract_mode(true);
  EXPECT_EQ(schedule_browse(number), 1);
  EXPECT_EQ(trimmed_right(number), "C1");
  schedule_contract_mode(false);
  schedule_filter_supplier("SUPP1");
  schedule_filter_company("CO1");
  number[0] = '\0';
  EXPECT_EQ(schedule_browse(number), 0);
  schedule_filter_supplier(nullptr);
  schedule_filter_company(nullptr);
  schedule_filter_buyer("B2");
  EXPECT_EQ(schedule_browse(number), 0);
  schedule_filter_buyer(nullptr);

  const std::string capture = company.capture();
  std::vector<std::string> waits;
  for (std::size_t at = capture.find("--- wait"); at != std::string::npos;) {
    const std::size_t next = capture.find("--- wait", at + 1);
    waits.push_back(capture.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  ASSERT_EQ(waits.size(), 4u) << capture;
  EXPECT_NE(waits[0].find("S1"), std::string::npos) << waits[0];
  EXPECT_NE(waits[0].find("Breaks"), std::string::npos) << waits[0];
  EXPECT_NE(waits[0].find("First supplier"), std::string::npos) << waits[0];
  EXPECT_EQ(waits[0].find("C1"), std::string::npos) << "no contract among the schedules";
  EXPECT_NE(waits[1].find("C1"), std::string::npos) << waits[1];
  EXPECT_EQ(waits[1].find("S1 "), std::string::npos) << "no schedule among the contracts\n" << waits[1];
  EXPECT_NE(waits[2].find("Steel bars"), std::string::npos) << waits[2];
  EXPECT_EQ(waits[2].find("Bolts"), std::string::npos) << waits[2];
  EXPECT_EQ(waits[2].find("Supplier"), std::string::npos) << "the supplier column goes\n" << waits[2];
  EXPECT_EQ(waits[2].find("Company"), std::string::npos) << "the company column goes\n" << waits[2];
  EXPECT_NE(waits[3].find(">S2 "), std::string::npos) << waits[3];
  EXPECT_EQ(waits[3].find("S1 "), std::string::npos) << "only buyer B2's\n" << waits[3];
  EXPECT_EQ(waits[3].find("Buyer"), std::string::npos) << "the buyer column goes\n" << waits[3];
}

// The status entry for one planned purchase asks its schedule as well: a
// schedule that does not exist is refused, a blank one accepted.
TEST(ScheduleStatusEntry, AsksTheScheduleOfThePlannedPurchase) {
  const fixture::RunCompany company(kSchedulesCompany, "schedule_status", {},
                                    "2\nS9<F9>\n<ENTER>\n<CLEAR><F9>\n");
  setapp("mr", "mr_mrp_orders", 10);  // the program whose form it is
  mr_planned_record planned{};
  std::memcpy(planned.warehouse, "01", 2);
  std::memcpy(planned.supplier, "SUPP1   ", 8);
  char status[2] = "";
  char supplier[9] = "SUPP1";
  ASSERT_EQ(pq_status_entry(status, &planned, supplier), 1) << company.capture();
  EXPECT_STREQ(status, "2");
  EXPECT_TRUE(blank(planned.schedule_number, 10));
  EXPECT_NE(company.capture().find("Purchase schedule S9 does not exist"), std::string::npos) << company.capture();
}

}  // namespace
