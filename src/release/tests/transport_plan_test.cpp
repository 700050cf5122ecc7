// The transport plan screens: checks of an entered plan, the customer's
// defaults, the vehicle-type look-up, the read-only view through the menu.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/release/tests/transport_customer.h"
#include "src/release/transport/transport_menu.h"
#include "src/release/transport/transport_plan.h"
#include "src/release/transport/transport_tables.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Vehicle types T1, T2, TRUC and TRUCK1; customer CUST1 without defaults.
constexpr const char* plan_company = R"(
table cenatype.m
row
  type "073"
  validation "v"
  code_format "U10"
table cenacode.m
row
  narr_key "073T1"
  description "Small van"
row
  narr_key "073T2"
  description "Large van"
row
  narr_key "073TRUC"
  description "Truck"
row
  narr_key "073TRUCK1"
  description "Truck with trailer"
table opordtp.m
table optrnsd.m
table tpexpb.m
table opdet.m
table slcust.m
row
  customer "CUST1"
table slcsttp.m
)";

// Giving {} for banned overrides the member's own initialiser and leaves three null pointers, not
// empty texts. set_customer_defaults allows for that.
struct CustomerDefaults {
  int priority = 0;
  const char* vehicle = "";
  const char* banned[3] = {"", "", ""};
};

// Call this after the RunCompany exists and before its customer row is damaged, because the helper
// reads the stored row, lets the lambda change it and writes it back.
void set_customer_defaults(const CustomerDefaults& defaults) {
  change_cust1_transport([&](slcust_xstruct& ext) {
    ext.def_transport_priority = defaults.priority;
    std::snprintf(ext.def_vehicle_type, sizeof ext.def_vehicle_type, "%s", defaults.vehicle);
    // The banned types lie end to end in one field, six bytes apart: type 0 at byte 0, type 1 at
    // 6, type 2 at 12. Each slot takes five characters and a terminator.
    for (int i = 0; i < 3; ++i)
      std::snprintf(ext.ban_vehicle_type + 6 * i, 6, "%s", defaults.banned[i] ? defaults.banned[i] : "");
  });
}

// Plan keys are 14 characters wide. "ORD1" is padded with ten blanks to name the order's plan,
// while "ORD1         1" already fills the width and names a line's plan. False means that no row
// was read, whatever the reason.
bool read_plan(const char* key_text, opordtp_rec* plan) {
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", key_text);
  return FileRead(opordtp_file, 1, "D", 1, key, 0, plan, 0) == 1;
}

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(TransportPlanEntry, BannedTypesEqualToTheVehicleOrAnEarlierOneAreRefused) {
  fixture::RunCompany company(plan_company, "plan_banned", {"DA0746", "DA0820"});
  // The second banned type equals the vehicle type T2, and the third repeats the first, T1, so one
  // set of defaults breaks both rules.
  set_customer_defaults({3, "T2", {"T1", "T2", "T1"}});
  // F9: two pop-ups, then the cursor waits on the last failing type; F1 leaves.
  company.script("<F9>\n<ENTER>\n<ENTER>\n<F1>\n");
  // The entry answers 0 when it is left without keeping a plan and -1 when the plan is kept.
  EXPECT_EQ(transport_plan_entry("CUST1", "ORD1         1"), 0);
  const std::string screens = company.capture();
  const auto same = screens.find("Same as the vehicle type");
  const auto twice = screens.find("Banned twice");
  ASSERT_NE(same, std::string::npos);
  ASSERT_NE(twice, std::string::npos);
  // The types are checked in slot order, so the message for the second type must appear before the
  // one for the third.
  EXPECT_LT(same, twice);
  opordtp_rec plan{};
  EXPECT_FALSE(read_plan("ORD1         1", &plan));
}

// The time may be typed with or without a colon. 2400 fails because the hours end at 23, and 12:60
// because the minutes end at 59.
TEST(TransportPlanEntry, BookingInTimeMustBeATwentyFourHourTime) {
  const struct {
    const char* typed;
    bool accepted;
  } cases[] = {{"2400", false}, {"23:59", true}, {"0730", true}, {"12:60", false}};
  for (const auto& c : cases) {
    // Every case gets a new company, so a plan kept by an accepted time cannot be found by the
    // refused case after it.
    fixture::RunCompany company(plan_company, "plan_time", {"DA0746", "DA0820"});
    set_customer_defaults({3, "", {}});
    // Field 1, then the time with F9; a refusal pops up and F1 leaves.
    company.script(std::string("<ENTER>\n") + c.typed + "<F9>\n" + (c.accepted ? "" : "<ENTER>\n<F1>\n"));
    EXPECT_EQ(transport_plan_entry("CUST1", "ORD1"), c.accepted ? -1 : 0) << c.typed;
    opordtp_rec plan{};
    EXPECT_EQ(read_plan("ORD1", &plan), c.accepted) << c.typed;
    if (c.accepted) {
      // The time is stored as it was typed: "23:59" keeps its colon and "0730" gains none.
      EXPECT_STREQ(plan.bookin_time, c.typed);
      EXPECT_EQ(plan.priority, 3);
      EXPECT_STREQ(plan.key, "ORD1          ");
      EXPECT_STREQ(plan.batch, "");
    } else {
      EXPECT_TRUE(holds(company.capture(), "Enter a 24-hour time")) << c.typed;
    }
  }
}

// The first F9 meets priority 0, below the least allowed value of 1. Enter closes the message, and
// the same screen then takes 4 and the second F9.
TEST(TransportPlanEntry, ZeroDefaultPriorityIsRefusedUntilOneIsTyped) {
  fixture::RunCompany company(plan_company, "plan_priority", {"DA0746", "DA0820"});
  set_customer_defaults({0, "T1", {}});
  company.script("<F9>\n<ENTER>\n4<F9>\n");
  EXPECT_EQ(transport_plan_entry("CUST1", "ORD1         2"), -1);
  EXPECT_TRUE(holds(company.capture(), "The transport priority must be 1 to 9"));
  opordtp_rec plan{};
  ASSERT_TRUE(read_plan("ORD1         2", &plan));
  EXPECT_EQ(plan.priority, 4);
  // The refusal does not clear the other fields: the default vehicle type T1 is still there when
  // the plan is accepted.
  EXPECT_STREQ(plan.vehicle_type, "T1");
}

// A customer row that cannot be read gives no defaults: the operator is told
// and no plan is kept, rather than one typed over empty defaults.
TEST(TransportPlanEntry, UnreadableCustomerOpensNoPlan) {
  fixture::RunCompany company(plan_company, "plan_customer_damaged", {"DA0746", "DA0820"});
  set_customer_defaults({3, "T1", {}});
  // The damage must follow set_customer_defaults, which has to read the row itself. The count of 1
  // confirms that the company's single customer row was hit.
  ASSERT_EQ(fixture::damage_rows(company.file("sl/slcust.m")), 1);
  // Priority 4 and F9 would keep a plan; the pop-up waits for Enter.
  company.script("4<F9>\n<ENTER>\n");
  EXPECT_EQ(transport_plan_entry("CUST1", "ORD3"), 0);
  EXPECT_TRUE(holds(company.capture(), "The customer CUST1 cannot be read"));
  opordtp_rec plan{};
  EXPECT_FALSE(read_plan("ORD3", &plan));
}

TEST(TransportPlanEntry, LookUpEntersTheFirstFourCharactersAndExistingPlanIsRewritten) {
  fixture::RunCompany company(plan_company, "plan_lookup", {"DA0746", "DA0820"});
  set_customer_defaults({2, "", {}});
  // Down to the vehicle type, F2, down from TRUC to TRUCK1, choose, accept.
  company.script("<ENTER>\n<ENTER>\n<ENTER>\n<F2>\n<DOWN>\n<DOWN>\n<DOWN>\n<F9>\n<F9>\n");
  EXPECT_EQ(transport_plan_entry("CUST1", "ORD2"), -1);
  opordtp_rec plan{};
  ASSERT_TRUE(read_plan("ORD2", &plan));
  // TRUCK1 is chosen, but the plan takes its first four characters, TRUC, which is a vehicle type
  // in its own right and so passes the check.
  EXPECT_STREQ(plan.vehicle_type, "TRUC");
  // The plan on file, not the customer's defaults, fills the screen next time.
  company.script("7<F9>\n");
  EXPECT_EQ(transport_plan_entry("CUST1", "ORD2"), -1);
  ASSERT_TRUE(read_plan("ORD2", &plan));
  // Only the priority is typed on the second visit, so 7 replaces the earlier 2. TRUC can only
  // have come from the stored plan, since the customer's defaults do not name it.
  EXPECT_EQ(plan.priority, 7);
  EXPECT_STREQ(plan.vehicle_type, "TRUC");
}

// The plan is written straight to its table, past the entry checks, so it can hold T9, which is
// not among the vehicle types. The view must report that type and still show the rest of the plan.
TEST(TransportEnquiry, OrderPlanShownReadOnlyAndUnplannedLevelRefused) {
  fixture::RunCompany company(plan_company, "plan_enquiry", {"DA0746", "DA0820"});
  opordtp_rec plan{};
  std::snprintf(plan.key, sizeof plan.key, "%-14.14s", "ORD3");
  plan.priority = 5;
  std::snprintf(plan.plan_zone, sizeof plan.plan_zone, "NORTH");
  std::snprintf(plan.vehicle_type, sizeof plan.vehicle_type, "T9");
  ASSERT_TRUE(FileWrite(opordtp_file, 2, &plan, 0));
  // Menu: choose the plan; the invalid vehicle type pops up; the view waits.
  company.script("<F9>\n<ENTER>\n<F9>\n<ENTER>\n");
  ophead_xstruct ext{};
  ext.planning_level[0] = planning_level::by_order;
  ext.planning_status[0] = '1';
  order_transport_enquiry("ORD3", &ext);
  // Only the level changes between the two calls. The planning status stays '1', so the refusal
  // must come from the level.
  ext.planning_level[0] = planning_level::none;
  order_transport_enquiry("ORD3", &ext);
  const std::string screens = company.capture();
  EXPECT_TRUE(holds(screens, "Transport plan"));
  EXPECT_TRUE(holds(screens, "NORTH"));
  EXPECT_TRUE(holds(screens, "Invalid vehicle type"));
  EXPECT_TRUE(holds(screens, "The order is not transport planned"));
}

// ORD4 is stored and then damaged, while ORD6 is never written. Each view shows one message and
// uses one Enter of the script. The check that ORD4 is not called missing guards against treating
// every failed read as an absent plan.
TEST(TransportPlanView, AMissingPlanAndAnUnreadableOneAreToldApart) {
  fixture::RunCompany company(plan_company, "plan_view_unreadable", {"DA0746", "DA0820"});
  opordtp_rec plan{};
  std::snprintf(plan.key, sizeof plan.key, "%-14.14s", "ORD4");
  ASSERT_TRUE(FileWrite(opordtp_file, 2, &plan, 0));
  ASSERT_EQ(fixture::damage_rows(company.file("op/opordtp.m")), 1);
  company.script("<ENTER>\n<ENTER>\n");
  transport_plan_view("ORD4");
  transport_plan_view("ORD6");
  const std::string screens = company.capture();
  EXPECT_TRUE(holds(screens, "The transport plan ORD4 cannot be read")) << screens;
  EXPECT_FALSE(holds(screens, "There is no transport plan for ORD4")) << screens;
  EXPECT_TRUE(holds(screens, "There is no transport plan for ORD6")) << screens;
}

// Both menu calls draw on one script: the first uses the keys up to 8 and F9, the second starts at
// the down key to reach the details. Priority 8 has to be typed because the default of 0 would be
// refused.
TEST(TransportMenu, FromLineEntryOpensThePlanEntryAndDetailsWithDefaultStatus) {
  fixture::RunCompany company(plan_company, "plan_menu_live", {"DA0746", "DA0820"});
  set_customer_defaults({0, "", {}});
  module_switches modules{};
  ophead_rec header{};
  ophead_xstruct header_ext{};
  std::snprintf(header.customer, sizeof header.customer, "CUST1");
  order_ctx order{};
  // The order context holds pointers to the local header and switches, so these must outlive both
  // menu calls.
  order.header = &header;
  order.modules = &modules;
  order.mode = transport_menu_live;
  auto line = std::make_unique<line_ctx>();
  char status[2] = "";
  // The plan: priority 8, accepted; then the details of a line without a row.
  company.script("<F9>\n8<F9>\n<DOWN>\n<F9>\n<F9>\n");
  transport_menu(&order, line.get(), &header, &header_ext, "ORD5         1", status, order.mode, 0, 0, "main");
  opordtp_rec plan{};
  ASSERT_TRUE(read_plan("ORD5         1", &plan));
  EXPECT_EQ(plan.priority, 8);
  transport_menu(&order, line.get(), &header, &header_ext, "ORD5         1", status, order.mode, 0, 0, "main");
  // The line has no stored transport details, so its planning status starts at "0".
  EXPECT_STREQ(line->line_ext.planning_status, "0");
  EXPECT_TRUE(holds(company.capture(), "Transport details"));
}
