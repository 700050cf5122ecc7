// The create options: the form "create" and its refusals, the ranges on
// "create_ranges", a batch of orders and one chosen order with its lines.
#include "src/despatch/picking/create/pick_create_options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "src/despatch/tests/picking_orders.h"
#include "src/despatch/tests/picking_print.h"

namespace {

using namespace picking_fixture;

// 0000130 is on list 000007, whose row the test writes.
std::string pick_create_options_orders() {
  // Orders 0000120, 0000250 and 0000300 have a header but no line, so they suit the range and
  // batch tests. The tests that choose one order need lines to confirm, which 0000100 (6 of P1)
  // and 0000130 (2 of P1) have.
  return "table ophead.m\n" + header_text("0000100", "5") + header_text("0000120", "5") +
         header_text("0000130", "5", "", "000007") + header_text("0000250", "5") + header_text("0000300", "5") +
         "table opdet.m\n" + line_text("0000100", 1, "P", "W1", "P1", "B1", 6) +
         line_text("0000130", 1, "P", "W1", "P1", "B1", 2);
}

// A new list 000042, then the print options: list "d", no despatch notes,
// sequence "o", no service lines.
const std::string list_and_print = "000042<F9>\nd\nn\no\nn<F9>\n";

// What one run of the options leaves behind, copied out so that a test can still check it after
// the next run has started: the last function key, the run with its answers, the statics and the
// screens shown.
struct Create {
  int key;
  pick_run run;
  pick_statics statics;
  std::string capture;
};

// get_create run from the keys; prepare changes the run before it starts.
template <class Prepare>
Create create(PickingRunCompany& company, const std::string& keys, Prepare prepare) {
  Create result{};
  pick_run& run = result.run;
  // The run is started before prepare is called, so what prepare sets overrides the starting
  // values, and prepare can already write through the run's file handles.
  pick_run_start(run, nullptr, nullptr, pick_caller_handles{});
  run.action = 'C';
  prepare(run);
  company.script(keys);
  run.gosub.call("get_create", [&] { get_create(run); });
  result.key = *Getfnkey();
  result.capture = company.capture();
  // The statics outlive the run. They are copied for the test and then reset, so a range typed in
  // one call is not offered in the next. The reset comes after the run and not before it, as
  // prepare may have set statics for this run.
  result.statics = picking_statics();
  picking_statics() = {};
  return result;
}

// Enter pressed n times: the input moves on n fields.
std::string fields_on(int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += "<ENTER>\n";
  return keys;
}

// For tests that need nothing changed between the start of the run and its first screen.
Create create(PickingRunCompany& company, const std::string& keys) {
  return create(company, keys, [](pick_run&) {});
}

TEST(PickCreateOptions, RefusedOptionsAreAskedAgainAndF1Leaves) {
  PickingRunCompany company(pick_create_options_orders(), "pick_create_refused");
  const struct {
    const char* keys;
    const char* message;
  } cases[] = {
      {"x<F9>\n", "Answer r, b or i"},
      {"r\nq<F9>\n", "Separate warehouses: answer Y or N"},
      {"r\nn<F9>\n", "Show batches: answer Y or N"},  // still "x" from the set-up
      {"r\nn\nY\ny<F9>\n", "Answer y or n"},           // services take lower case only
  };
  for (const auto& c : cases) {
    // After the refusal, ENTER answers the message and F1 leaves the form, which is asked again.
    // The key left is therefore the abandon checked below, whichever answer was refused.
    const Create result = create(company, std::string(c.keys) + "<ENTER>\n<F1>\n");
    EXPECT_EQ(result.key, fkey::abandon) << c.keys;
    EXPECT_NE(result.capture.find(c.message), std::string::npos) << c.keys << result.capture;
  }
}

TEST(PickCreateOptions, RangesAreCheckedAndAcceptedWithTheirDayNumbers) {
  PickingRunCompany company(pick_create_options_orders(), "pick_create_ranges");
  // The form's answers in field order: mode, separate warehouses, services, show batches. The last
  // F9 accepts the form and brings up the ranges.
  const std::string options = "r\nY\ny\nY<F9>\n";  // upper-case Y accepted for warehouses and batches
  // Each script types a first value above its last one. fields_on counts the fields passed over
  // before the pair: the orders are fields 0 and 1, the dates 2 and 3, the warehouses 4 and 5, the
  // customers 18 and 19. A field added to the screen ahead of a pair shifts its count.
  const struct {
    std::string keys;
    const char* message;
  } refusals[] = {
      {"0000200\n0000100<F9>\n", "The first order number is after the last"},
      {fields_on(2) + "02/01/25\n01/01/25<F9>\n", "The first date is after the last"},
      {fields_on(4) + "W2\nW1<F9>\n", "The first warehouse is after the last"},
      {fields_on(18) + "C2\nC1<F9>\n", "The first customer is after the last"},
  };
  for (const auto& c : refusals) {
    // ENTER answers the message, the first F1 leaves the ranges and the second leaves the form.
    const Create result = create(company, options + c.keys + "<ENTER>\n<F1>\n<F1>\n");
    EXPECT_EQ(result.key, fkey::abandon) << c.keys;
    EXPECT_NE(result.capture.find(c.message), std::string::npos) << c.keys << result.capture;
    // Day 0 to 999999 is the range with no dates given. The dates typed in the second refusal must
    // not stay in the run once the ranges are left.
    EXPECT_EQ(result.run.start_day, 0) << "F1 on the ranges";
    EXPECT_EQ(result.run.end_day, 999999);
  }
  Create result = create(company, options + "0000100<F9>\n" + list_and_print);
  EXPECT_EQ(result.key, fkey::accept);
  EXPECT_EQ(result.run.list_no, "000042");
  EXPECT_EQ(result.run.print_list, 'd');
  EXPECT_EQ(result.run.start_order, "0000100");
  EXPECT_EQ(result.run.end_order, "") << "an empty end is accepted";
  // A "Y" for separate warehouses is held as -1, and an "n" as 0.
  EXPECT_EQ(result.run.separate_wh_flag, -1);
  EXPECT_EQ(result.run.start_day, 0);
  EXPECT_EQ(result.run.end_day, 999999);
  result = create(company, options + fields_on(2) + "01/01/25\n02/01/25<F9>\n" + list_and_print);
  EXPECT_EQ(result.key, fkey::accept);
  // The dates are read day first: 01/01/25 to 02/01/25 is one day apart, where month first would
  // give 31.
  EXPECT_EQ(result.run.end_day - result.run.start_day, 1);
  result = create(company, options + "<F9>\n<F1>\n");
  EXPECT_EQ(result.key, fkey::abandon) << "F1 on the list number after the ranges leaves the options";
}

TEST(PickCreateOptions, WithoutAQueueMethodBatchesAreNotAsked) {
  PickingRunCompany company(pick_create_options_orders(), "pick_create_no_queue");
  // The form has only three fields here, so the first F9 follows the services answer and the
  // second accepts the ranges as they stand.
  const Create result =
      create(company, "r\nn\ny<F9>\n<F9>\n" + list_and_print, [](pick_run& run) { run.queue_method.clear(); });
  EXPECT_EQ(result.key, fkey::accept);
  // The answer is set to "n" although it was not asked; the set-up's "x" would be refused.
  EXPECT_EQ(result.run.show_batches, 'n');
  EXPECT_EQ(result.run.separate_wh_flag, 0);
  EXPECT_EQ(result.capture.find("Show batches"), std::string::npos) << result.capture;
}

TEST(PickCreateOptions, TheDeliveryMethodRangeResumesAtItsStart) {
  PickingRunCompany company(pick_create_options_orders(), "pick_create_delivery", {"DA0277", "DA0282"});
  const Create result =
      create(company, "r\nn\ny\nn<F9>\n<F9>\n<ENTER>\nA<F9>\n" + list_and_print, [](pick_run&) {
        // B to A is already the wrong way round, so accepting the untouched ranges is refused.
        // After ENTER the cursor stands on the start, and the A typed there makes the range A to
        // A, which passes.
        picking_statics().delivery_method_st = "B";
        picking_statics().delivery_method_end = "A";
      });
  EXPECT_EQ(result.statics.delivery_method_st, "A") << "typed over at its start";
  EXPECT_NE(result.capture.find("The first delivery method is after the last"), std::string::npos);
  EXPECT_EQ(result.key, fkey::accept) << result.capture;
}

TEST(PickCreateOptions, ProductGroupsWantAnEndUnderRequestTypes) {
  PickingRunCompany company(pick_create_options_orders(), "pick_create_groups", {"DA0432"});
  Create result = create(company, "r\nn\ny\nn\nI<F9>\n" + fields_on(26) + "G1<F9>\n<ENTER>\n<F1>\n<F1>\n");
  EXPECT_NE(result.capture.find("The first product group is after the last"), std::string::npos)
      << result.capture;
  EXPECT_EQ(result.key, fkey::abandon);
  result = create(company, "r\nn\ny\nn\nQ<F9>\n<ENTER>\n<F1>\n");
  EXPECT_NE(result.capture.find("Answer E, I or B"), std::string::npos) << result.capture;
}

TEST(PickCreateOptions, ABatchGivesItsLowestAndHighestOrder) {
  PickingRunCompany company(pick_create_options_orders(), "pick_create_batch");
  // The orders are typed out of sequence, so the lowest, 0000120, and the highest, 0000300, can't
  // simply be the first and last typed.
  const std::string batch = "b\nn\ny\nn<F9>\n0000300\n0000120\n0000250<F9>\n";
  Create result = create(company, batch + list_and_print);
  EXPECT_EQ(result.key, fkey::accept);
  EXPECT_EQ(result.run.list_no, "000042");
  EXPECT_EQ(result.run.batch_count, 3);
  EXPECT_EQ(result.run.start_order, "0000120");
  EXPECT_EQ(result.run.end_order, "0000300");
  result = create(company, "b\nn\ny\nn<F9>\n<F1>\n<F1>\n");
  EXPECT_EQ(result.key, fkey::abandon) << "F1 on the batch goes back to the form, F1 there leaves";
  result = create(company, batch + "<F1>\n<F1>\n");
  EXPECT_EQ(result.key, fkey::abandon);
  // The search starts from the last list number prompt, because the form was also shown before the
  // batch and an earlier match would prove nothing.
  const std::size_t list_form = result.capture.rfind("Picking list number");
  ASSERT_NE(list_form, std::string::npos) << result.capture;
  EXPECT_NE(result.capture.find("Create by range", list_form), std::string::npos)
      << "F1 on the list number goes back to the form: " << result.capture;
}

TEST(PickCreateOptions, OneOrderIsChosenAndTakesItsOwnListOrANewOne) {
  PickingRunCompany company(pick_create_options_orders(), "pick_create_individual");
  const auto list_of_0000130 = [](pick_run& run) {
    oppick_rec row = print_row("  ", "B1", "P1", 0, "0000130", 1, 2);
    std::memcpy(row.list_no, "000007", 6);
    // Written by the first create that asks for it; the later ones find it.
    const int status = dbi_write(run.oppick_handle, &row, sizeof row, 0);
    EXPECT_TRUE(status >= 0 || status == dbstatus::duplicate) << status;
  };
  const std::string mode = "i\nn\ny\nn<F9>\n";
  // The order, its confirmation, the lines (F9) and their confirmation.
  const auto chosen = [](const char* order) { return std::string(order) + "<F9>\n<F9>\n<F9>\n<F9>\n"; };
  Create result = create(company, mode + chosen("0000100") + list_and_print, list_of_0000130);
  EXPECT_EQ(result.key, fkey::accept);
  EXPECT_EQ(result.run.list_no, "000042");
  // A chosen order is both ends of the range and is padded with spaces to 10 characters, unlike
  // the 7 typed for a range or batch.
  EXPECT_EQ(result.run.start_order, "0000100   ");
  EXPECT_EQ(result.run.end_order, "0000100   ");
  EXPECT_NE(result.capture.find("P1"), std::string::npos) << result.capture;
  // The script goes straight from the lines' confirmation to the print options. If a list number
  // were asked, the "d" would land in that field.
  result = create(company, mode + chosen("0000130") + "d\nn\no\nn<F9>\n", list_of_0000130);
  EXPECT_EQ(result.key, fkey::accept) << result.capture;
  EXPECT_EQ(result.run.list_no, "000007") << "the order's own list, no number asked";
  EXPECT_EQ(result.run.start_order, "0000130   ");
  result = create(company, mode + "0000100<F9>\n<F9>\n<F9>\n<F1>\n<F1>\n<F1>\n");
  EXPECT_EQ(result.key, fkey::abandon) << "F1 at the lines' confirmation, then F1 on the order and the form";
}

// The mode is taken in either case, as the action menu's letters are.
TEST(PickCreateOptions, TheModeIsTakenInUpperCase) {
  PickingRunCompany company(pick_create_options_orders(), "pick_create_upper");
  const struct {
    const char* keys;
    char mode;
  } cases[] = {{"I\nn\ny\nn<F9>\n0000100<F9>\n<F9>\n<F9>\n<F9>\n", 'i'},
               {"R\nn\ny\nn<F9>\n0000100<F9>\n", 'r'},
               {"B\nn\ny\nn<F9>\n0000120<F9>\n", 'b'}};
  for (const auto& c : cases) {
    const Create result = create(company, c.keys + list_and_print);
    EXPECT_EQ(result.key, fkey::accept) << c.keys << result.capture;
    // The mode is kept in lower case however it was typed.
    EXPECT_EQ(result.run.all_or_selected, c.mode) << c.keys;
    EXPECT_EQ(result.capture.find("Answer r, b or i"), std::string::npos) << c.keys;
  }
}

}  // namespace
