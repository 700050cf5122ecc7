// The messages of the requisition and schedule codes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "src/mrp/mrp_planning_tables.h"
#include "src/mrp/purchasing/schedule_errors.h"
#include "tools/run_company.h"

namespace {

// A planned purchase with blank-padded fields is turned into one message per code, starting with
// its order number and showing the field values without their padding. The second argument decides
// whether the message also pops up. The table of codes runs with it false, and one last call with
// it true uses the single scripted ENTER.
mr_planned_record schedule_errors_planned() {
  mr_planned_record planned{};
  std::memcpy(planned.warehouse, "01", 2);
  std::memcpy(planned.product, "P1                  ", 20);
  std::memcpy(planned.supplier, "SUPP1   ", 8);
  std::memcpy(planned.order_number, "MR00000042", 10);
  std::memcpy(planned.schedule_number, "S1        ", 10);
  return planned;
}

TEST(ScheduleErrors, EachCodeNamesTheOrderAndItsDetail) {
  fixture::RunCompany company("", "schedule_errors", {}, "<ENTER>\n");
  setapp("mr", "mr_mrp_orders", 0);
  const mr_planned_record planned = schedule_errors_planned();
  struct Case {
    int code;
    const char* text;
  };
  // Codes without a wording of their own, here -99, share the unspecified error. Code 0 falls
  // there too, so a caller must not ask for the text of a success.
  const Case cases[] = {
      {-1, "MR00000042: the buyer is no longer a purchasing user"},
      {-3, "MR00000042: supplier SUPP1 is not on file"},
      {-4, "MR00000042: product P1 has no supplier"},
      {-6, "MR00000042: stock record 01 P1 is not on file"},
      {-10, "MR00000042: the value takes the schedule past its value limit"},
      {-14, "MR00000042: purchase schedule S1 is in use by another user"},
      {-16, "MR00000042: purchase schedule S1 has expired"},
      {-99, "MR00000042: an unspecified error"},
      {0, "MR00000042: an unspecified error"},
  };
  for (const Case& c : cases) EXPECT_EQ(schedule_error_text(c.code, false, planned), c.text) << c.code;
  // This has to come before the call that pops up, because that call puts the same order number
  // into the capture.
  EXPECT_EQ(company.capture().find("MR00000042"), std::string::npos) << "nothing popped up";
  EXPECT_EQ(schedule_error_text(-15, true, planned), "MR00000042: purchase schedule S1 is suspended");
  EXPECT_NE(company.capture().find("MR00000042: purchase schedule S1 is suspended"), std::string::npos);
}

}  // namespace
