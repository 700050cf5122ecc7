// The customer's transport-planning defaults: when they apply, the log of a
// customer without them, and the plan made from them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/datafile/access/row_access.h"
#include "src/release/planning_batches/customer_plan_defaults.h"
#include "src/release/tests/transport_customer.h"
#include "src/release/transport/transport_tables.h"
#include "tools/run_company.h"

namespace {

// Customers CUST1 and CUST2, without transport-planning rows.
std::string defaults_company(const char* blank_orders) {
  // The setting's value is spliced in by the case. slcsttp.m starts without rows, so a customer
  // has defaults only once a test writes them.
  return std::string("system OPTPLBLNKO \"") + blank_orders + R"("
table opordtp.m
table slcust.m
row
  customer "CUST1"
row
  customer "CUST2"
table slcsttp.m
)";
}

// Writes CUST1's transport-planning row.
void cust1_defaults() {
  // The banned types lie end to end in slots of 6 characters, five and a terminator, so the second
  // code starts at offset 6. The plan test reads them back as banned_types[0] and banned_types[1].
  change_cust1_transport([](slcust_xstruct& ext) {
    ext.def_transport_priority = 6;
    std::snprintf(ext.def_vehicle_type, sizeof ext.def_vehicle_type, "V1");
    std::snprintf(ext.ban_vehicle_type, 6, "B1");
    std::snprintf(ext.ban_vehicle_type + 6, 6, "B2");
    std::snprintf(ext.plan_zone, sizeof ext.plan_zone, "SOUTH");
    std::snprintf(ext.def_bookin_time, sizeof ext.def_bookin_time, "08:15");
  });
}

}  // namespace

TEST(CustomerPlanDefaults, ApplyOnlyWithTheSettingAndARow) {
  // Only CUST1 gets a row. "NO" with CUST1 shows that the setting alone stops the defaults, and
  // without a log entry; "YES" with CUST2 shows that a missing row stops them and is logged.
  const struct {
    const char* setting;
    const char* customer;
    int answer;
    bool logged;
  } cases[] = {{"YES", "CUST1", -1, false}, {"NO", "CUST1", 0, false}, {"YES", "CUST2", 0, true}};
  for (const auto& c : cases) {
    fixture::RunCompany company(defaults_company(c.setting), "tp_defaults", {"DA0746", "DA0820"});
    cust1_defaults();
    slcust_xstruct row{};
    EXPECT_EQ(customer_tp_defaults(c.customer, &row), c.answer) << c.setting << c.customer;
    const std::string logged = "No transport details for customer " + std::string(c.customer);
    // Checked in both directions: the message must also be absent where the defaults apply or are
    // switched off.
    EXPECT_EQ(fixture::system_log_text().find(logged) != std::string::npos, c.logged)
        << c.setting << c.customer;
    if (c.answer) {
      EXPECT_EQ(int{row.def_transport_priority}, 6);
      EXPECT_STREQ(row.plan_zone, "SOUTH");
    }
  }
}

TEST(CustomerPlanDefaults, PlanWrittenFromTheDefaults) {
  fixture::RunCompany company(defaults_company("YES"), "tp_default_plan", {"DA0746", "DA0820"});
  cust1_defaults();
  slcust_xstruct row{};
  ASSERT_EQ(customer_tp_defaults("CUST1", &row), -1);
  ASSERT_TRUE(plan_from_customer_defaults("ORD1", row));
  // The plan is looked up at order level: the order number padded to 10 characters, then four
  // blanks where a line number would stand.
  char key[121] = "ORD1          ";
  opordtp_rec plan{};
  ASSERT_TRUE(FileRead(opordtp_file, 1, "D", 1, key, 0, &plan, 0));
  EXPECT_EQ(plan.priority, 6);
  EXPECT_STREQ(plan.vehicle_type, "V1");
  EXPECT_STREQ(plan.banned_types[0], "B1");
  EXPECT_STREQ(plan.banned_types[1], "B2");
  EXPECT_STREQ(plan.bookin_time, "08:15");
  EXPECT_STREQ(plan.plan_zone, "SOUTH");
  // A plan made from the defaults belongs to no planning batch yet.
  EXPECT_STREQ(plan.batch, "");
}
