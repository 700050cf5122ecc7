// The print options: the answers accepted and refused field by field, the
// switches that add fields and letters, and the analysis-code order.
#include "src/despatch/picking/pick_print_options.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "src/despatch/tests/picking_orders.h"

namespace {

using namespace picking_fixture;

// The cases fill this by position: {1, 1, 0} means da0450_on and zones_on without da0349_on, so
// the order of the fields matters to them.
struct switches {
  int da0450_on = 0;
  int zones_on = 0;
  int da0349_on = 0;
};

struct outcome {
  int key;
  std::string capture;
  char zone;
};

// The options asked on a run with the switches, from the keys. The form
// opens on print_list "n", sep_by_order "n", print_despatch "n", sequence
// "o" and services empty.
outcome ask(const char* keys, switches on, pick_run& run) {
  PickingRunCompany company("", "pick_print_options");
  company.script(keys);
  start_list(run);
  run.da0450_on = on.da0450_on;
  run.da0349_on = on.da0349_on;
  picking_statics().zones_on = on.zones_on;
  // The zone outlives a pick_run, so it is emptied first; a letter in the outcome then comes from
  // this call of get_opts and not from an earlier test.
  picking_statics().zone[0] = '\0';
  run.gosub.call("get_opts", [&] { get_opts(run); });
  const char zone = picking_statics().zone[0];
  // The zone is copied out on the line above because this reset wipes it, along with the switches.
  picking_statics() = {};
  return {*Getfnkey(), company.capture(), zone};
}

// With the switches off four fields are asked: list, despatch, sequence and services. D and y are
// kept as typed, and a bare <ENTER> leaves the opening value.
TEST(PickPrintOptions, AnswersInEitherCaseAreAccepted) {
  pick_run run;
  const outcome o = ask("D\n<ENTER>\n<ENTER>\ny<F9>\n", {}, run);
  EXPECT_EQ(o.key, fkey::accept);
  EXPECT_EQ(run.print_list, 'D');
  EXPECT_EQ(run.print_despatch, 'n');
  EXPECT_EQ(run.sequence, 'o');
  EXPECT_EQ(run.services, 'y');
}

TEST(PickPrintOptions, ARefusedAnswerIsTypedAgainAtItsField) {
  const struct {
    const char* keys;
    switches on;
    const char* message;
  } cases[] = {
      // services refused: input resumes at services, where "n" goes.
      {"d\n<ENTER>\n<ENTER>\nx<F9>\n<ENTER>\nn<F9>\n", {}, "Print service lines: answer Y or N"},
      {"x<F9>\n<ENTER>\nd\n<ENTER>\n<ENTER>\nn<F9>\n", {}, "Print the list: answer N, D or S"},
      {"d\n<ENTER>\nc\nn<F9>\n<ENTER>\no<F9>\n", {}, "Sequence: answer A or O"},
      {"d\n<ENTER>\nl\nn<F9>\n<ENTER>\no<F9>\n", {0, 0, 1}, "Sequence: answer A, O or C"},
      {"d\nq\n<ENTER>\n<ENTER>\nn<F9>\n<ENTER>\nn<F9>\n", {1, 0, 0}, "Separate by order: answer Y or N"},
      // order separation with zone order z, then o
      {"d\ny\n<ENTER>\n<ENTER>\nn\nz<F9>\n<ENTER>\no<F9>\n", {1, 1, 0},
       "A list separated by order can only take the pick zone order O"},
  };
  for (const auto& c : cases) {
    pick_run run;
    const outcome o = ask(c.keys, c.on, run);
    EXPECT_EQ(o.key, fkey::accept) << c.keys << o.capture;
    EXPECT_NE(o.capture.find(c.message), std::string::npos) << c.keys << o.capture;
    // A form that restarted at its first field would put the "n" or "o" of the correction into
    // print_list, so the 'd' shows that input resumed at the refused field.
    EXPECT_EQ(run.print_list, 'd') << c.keys;
  }
}

TEST(PickPrintOptions, CustomerSequenceOnlyWithItsSwitch) {
  pick_run run;
  EXPECT_EQ(ask("d\n<ENTER>\nC\nn<F9>\n", {0, 0, 1}, run).key, fkey::accept);
  EXPECT_EQ(run.sequence, 'C');
}

// The script has four answers, since the zone field needs da0450_on as well as zones_on. The zone
// is empty beforehand and F9 is accepted all the same.
TEST(PickPrintOptions, ZonesWithoutWeightsAskNoZoneAndCheckNone) {
  pick_run run;
  const outcome o = ask("d\n<ENTER>\n<ENTER>\nn<F9>\n", {0, 1, 0}, run);
  EXPECT_EQ(o.key, fkey::accept) << o.capture;
}

TEST(PickPrintOptions, AnEmptyZoneIsNoZone) {
  pick_run run;
  PickingRunCompany company("", "pick_print_zone");
  company.script("d\n<ENTER>\n<ENTER>\n<ENTER>\nn\n<CLEAR><F9>\n");
  start_list(run);
  run.da0450_on = 1;
  picking_statics().zones_on = 1;
  run.gosub.call("get_opts", [&] { get_opts(run); });
  EXPECT_EQ(*Getfnkey(), fkey::accept) << company.capture();
  EXPECT_EQ(picking_statics().zone[0], ' ');
  picking_statics() = {};
}

TEST(PickPrintOptions, AZoneInUpperCaseIsTakenAsItsLetter) {
  pick_run run;
  const outcome o = ask("d\nn\n<ENTER>\n<ENTER>\nn\nZ<F9>\n", {1, 1, 0}, run);
  EXPECT_EQ(o.key, fkey::accept) << o.capture;
  EXPECT_EQ(o.capture.find("Pick zone order: answer"), std::string::npos) << o.capture;
  EXPECT_EQ(run.sep_by_order, 'n');
  // The zone is folded to lower case, unlike print_list and sequence, which keep the D or C that
  // was typed.
  EXPECT_EQ(o.zone, 'z');
}

TEST(PickPrintOptions, TheAnalysisOrderIsAskedForSequenceA) {
  pick_run run;
  // Answers count from 1 and are stored from 0: after the 5 is refused, 2, 3 and 1 become 1, 2 and
  // 0.
  const outcome o = ask("d\n<ENTER>\na\nn<F9>\n5\n<ENTER>\n<ENTER>\n<F9>\n<ENTER>\n2\n3\n1<F9>\n", {}, run);
  EXPECT_EQ(o.key, fkey::accept) << o.capture;
  EXPECT_NE(o.capture.find("Answer 0 to 3"), std::string::npos) << o.capture;
  EXPECT_EQ(run.analysis_order[0], 1);
  EXPECT_EQ(run.analysis_order[1], 2);
  EXPECT_EQ(run.analysis_order[2], 0);

  // A wrong second index is typed again at its own field.
  pick_run again;
  // The 9 is refused, <ENTER> answers the message and 3 takes its place, while the 2 and 1 around
  // it stand: 1, 2, 0 once stored.
  const outcome second = ask("d\n<ENTER>\na\nn<F9>\n2\n9\n1<F9>\n<ENTER>\n3<F9>\n", {}, again);
  EXPECT_EQ(second.key, fkey::accept) << second.capture;
  EXPECT_EQ(again.analysis_order[0], 1);
  EXPECT_EQ(again.analysis_order[1], 2);
  EXPECT_EQ(again.analysis_order[2], 0);

  // F1 in the analysis questions gives up the options as a whole, though the first form was
  // already accepted with F9.
  pick_run abandoned;
  EXPECT_EQ(ask("d\n<ENTER>\na\nn<F9>\n<F1>\n", {}, abandoned).key, fkey::abandon);
}

TEST(PickPrintOptions, F1AbandonsTheOptions) {
  pick_run run;
  EXPECT_EQ(ask("s\n<F1>\n", {}, run).key, fkey::abandon);
}

}  // namespace
