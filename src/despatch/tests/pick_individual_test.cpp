// The choice of one order on the form "individual": typed, stepped to, or
// taken from the look-up window, and the orders that are refused.
#include "src/despatch/picking/create/pick_individual.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "src/despatch/picking/op_pick_list.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/tests/picking_run_company.h"

namespace {

using picking_fixture::PickingRunCompany;

// Only 0000100 and 0000110 can be picked by default. 0000120 is a back order, and 0000130 and
// 0000140 are held, one with "H" and one with "h", so that both cases of the letter are tried.
// 0000110 also names a list, 000077, for which there are no rows.
constexpr const char* orders = R"(
table ophead.m
row
  0 "0000100"
  12 "ACME"
  22 "C1"
  338 "5"
row
  0 "0000110"
  12 "BETA"
  22 "C2"
  338 "5"
  436 "000077"
row
  0 "0000120"
  12 "GAMMA"
  338 "4"
row
  0 "0000130"
  338 "5"
  340 "H"
row
  0 "0000140"
  338 "6"
  340 "h"
)";

// Holds copies of what the tests check, since the run and the company end with choose.
struct Choice {
  int key;
  std::string order;
  int update_mode;
  std::string capture;
};

Choice choose(const char* tag, const std::string& keys, int include_backs = 0) {
  PickingRunCompany company(orders, tag);
  pick_run run;
  pick_run_start(run, nullptr, nullptr, pick_caller_handles{});
  // The flag lives in statics shared beyond this run, so it is set for each choice and cleared
  // again below; left set, it would let a later test choose back orders.
  picking_statics().include_backs_flag = include_backs;
  company.script(keys);
  run.gosub.call("get_so", [&] { get_so(run); });
  picking_statics() = {};
  // Exactly seven characters are taken, which leaves out the padding after the order number.
  return {*Getfnkey(), std::string(run.header_row.order_no, 7), run.update_mode, company.capture()};
}

TEST(PickIndividual, OrdersThatCannotBePickedAreRefused) {
  const struct {
    const char* order;
    const char* message;
  } cases[] = {{"0000120", "That order is not awaiting despatch"},  // back order
               {"0000130", "That order is not awaiting despatch"},  // held "H"
               {"0000140", "That order is not awaiting despatch"},  // held "h"
               {"0000999", "There is no such sales order"}};
  for (const auto& c : cases) {
    // F9 enters the order, ENTER answers the refusal and F1 leaves the form, so the key left
    // behind is abandon.
    const Choice choice = choose("pick_individual_refused", std::string(c.order) + "<F9>\n<ENTER>\n<F1>\n");
    EXPECT_EQ(choice.key, fkey::abandon) << c.order;
    EXPECT_NE(choice.capture.find(c.message), std::string::npos) << c.order << choice.capture;
    // The refusal has to come before the confirmation is ever shown.
    EXPECT_EQ(choice.capture.find("Pick this order"), std::string::npos) << c.order;
  }
}

TEST(PickIndividual, BackOrdersAreChosenWhenIncluded) {
  // The first F9 takes the order and the second confirms it; -1 switches the back orders on.
  const Choice choice = choose("pick_individual_backs", "0000120<F9>\n<F9>\n", -1);
  EXPECT_EQ(choice.key, fkey::accept);
  EXPECT_EQ(choice.order, "0000120");
  EXPECT_NE(choice.capture.find("Back order"), std::string::npos) << choice.capture;
}

// The first two orders are offered and turned down with F1. The four ENTERs that follow answer
// three refusals and then "End of file", after which one more empty entry starts again at 0000100,
// and F9 confirms it.
TEST(PickIndividual, AnEmptyEntryStepsToTheNextOrderAndRoundAfterTheEnd) {
  // 0000100, then 0000110; 0000120 to 0000140 are refused on the way.
  const Choice choice = choose("pick_individual_step",
                               "<F9>\n<F1>\n<CLEAR><F9>\n<F1>\n<CLEAR><F9>\n<ENTER>\n<CLEAR><F9>\n<ENTER>\n"
                               "<CLEAR><F9>\n<ENTER>\n<CLEAR><F9>\n<ENTER>\n<CLEAR><F9>\n<F9>\n");
  EXPECT_EQ(choice.key, fkey::accept);
  EXPECT_EQ(choice.order, "0000100");
  EXPECT_NE(choice.capture.find("End of file"), std::string::npos) << choice.capture;
  EXPECT_NE(choice.capture.find("Awaiting despatch"), std::string::npos) << choice.capture;
}

TEST(PickIndividual, LookUpByAlphaCodeShowsTheAlphaCodeFirst) {
  // The "a/" before the code makes F2 look up by alpha code; the two F9s then take the row and
  // confirm the order.
  const Choice choice = choose("pick_individual_alpha", "a/BETA<F2>\n<F9>\n<F9>\n");
  EXPECT_EQ(choice.key, fkey::accept);
  EXPECT_EQ(choice.order, "0000110");
  EXPECT_EQ(choice.update_mode, 0);  // its list has no rows
  const std::size_t heading = choice.capture.find("Alpha");
  ASSERT_NE(heading, std::string::npos) << choice.capture;
  // The search starts 40 characters before "Alpha", so an "Order" heading standing just to its
  // left would be found first and fail the check.
  EXPECT_LT(heading, choice.capture.find("Order", heading - 40)) << choice.capture;
}

TEST(PickIndividual, LookUpByOrderNumberLeavesOutOrdersThatCannotBePicked) {
  const Choice choice = choose("pick_individual_window", "<F2>\n<F1>\n<F1>\n");
  EXPECT_EQ(choice.key, fkey::abandon);
  EXPECT_NE(choice.capture.find("0000100"), std::string::npos) << choice.capture;
  EXPECT_EQ(choice.capture.find("0000130"), std::string::npos) << choice.capture;
  // GAMMA is the customer of back order 0000120, which the window must leave out just as it does
  // the held order above.
  EXPECT_EQ(choice.capture.find("GAMMA"), std::string::npos) << choice.capture;
}

}  // namespace
