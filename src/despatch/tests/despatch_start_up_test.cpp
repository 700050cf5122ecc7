// The start of a despatch-confirmation run: the results of the file mode,
// the refusals that end the other modes, and the settings a started run
// holds.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "src/despatch/confirmation/despatch_start_up.h"
#include "src/despatch/tests/despatch_confirmation_company.h"

namespace {

using despatch_fixture::DespatchCompany;

// Runs despatch_start_up on small companies built from system keys and feature lists, and checks
// the ways a start can end. In file mode "A" a refusal comes back as a negative result; in the
// other modes it ends the process with an exit status. A start that goes on returns no value and
// leaves its settings in the despatch_run. Two helpers take tables of cases, with a new company
// and a new run for each case, so nothing held in a run passes from one case to the next.
struct ascii_case {
  const char* keys;
  int result;
  const char* logged;  // what the program log holds afterwards, or none
};

// Feature switches are held for the process, and so is its program log in the
// first company's work directory: one test per set of features, the logged
// case first.
void expect_file_mode_results(std::initializer_list<ascii_case> cases, const std::vector<std::string>& features) {
  for (const ascii_case& c : cases) {
    DespatchCompany company(c.keys, "desp_start_ascii", features);
    despatch_run run;
    // No case creates none.txt, so a -3, -4 or -5 here also shows that the feature and settings
    // are refused ahead of the failed open, which gives -1.
    EXPECT_EQ(despatch_start_up(run, "A", "", "none.txt"), c.result) << c.keys;
    // A null skips the search. The log still holds the text of earlier cases, so finding it again
    // would prove nothing about this one.
    if (c.logged) {
      EXPECT_NE(fixture::run_log_text().find(c.logged), std::string::npos) << fixture::run_log_text();
    }
    EXPECT_EQ(run.ascii_file, nullptr);
  }
}

// OPALLOCSER is acceptable here, so the -3 comes from the absence of DA0414, which the other
// file-mode tests switch on.
TEST(DespatchStartUp, FileModeNeedsItsFeature) {
  expect_file_mode_results({{"system OPALLOCSER \"IN\"\n", -3, "called with an invalid parameter"}}, {});
}

TEST(DespatchStartUp, FileModeNeedsSerialAllocationInOrOut) {
  expect_file_mode_results({{"system OPALLOCSER \"BOTH\"\n", -4, "\"OPALLOCSER\" set to IN or OUT"},
                            {"system OPALLOCSER \"\"\n", -4, nullptr}},
                           {"DA0414"});
}

TEST(DespatchStartUp, FileModeWithoutItsFile) {
  expect_file_mode_results({{"system OPALLOCSER \"IN\"\n", -1, "despatch file cannot be opened: none.txt"}},
                           {"DA0414"});
}

// OPALLOCSER at OUT gets past the -4 refusal, which leaves the two cost keys, both YES, to give
// -5.
TEST(DespatchStartUp, FileModeRefusesBothCostKeys) {
  expect_file_mode_results(
      {{"system OPALLOCSER \"OUT\"\nsystem OPAMENDCST \"YES\"\nsystem OPTRCOST \"YES\"\n", -5, nullptr}},
      {"DA0414", "DA0398"});
}

TEST(DespatchStartUp, FileModeWithItsFileGoesOn) {
  DespatchCompany company("system OPALLOCSER \"OUT\"\n", "desp_start_file", {"DA0414"});
  std::ofstream(company.file("desp.txt")) << "HEADER\n";
  despatch_run run;
  EXPECT_FALSE(despatch_start_up(run, "A", "", company.file("desp.txt").c_str()).has_value());
  // Fatal on failure, because the fclose below must not be given a null pointer. A started run
  // leaves the file open, and here the test closes it.
  ASSERT_NE(run.ascii_file, nullptr);
  std::fclose(run.ascii_file);
  EXPECT_EQ(run.first_confirm, -1);
}

TEST(DespatchStartUp, NamedOrderModesAndTheSettingsHeld) {
  // Mode "P" is held as "N", so after the start only the back-order pair tells them apart: 2 and 4
  // for "P", 1 and 3 for "N".
  const struct {
    const char* mode;
    const char* held_mode;
    int back_order_mode, back_order_source;
  } cases[] = {{"N", "N", 1, 3}, {"P", "N", 2, 4}, {"I", "I", 1, 3}, {"", "", 1, 3}};
  for (const auto& c : cases) {
    DespatchCompany company("system OPWTCOST \"YES\"\nsystem OPINDEMAND \"SOMETIMES\"\nsystem OPPLPOINT \"\"\n",
                            "desp_start_modes");
    despatch_run run;
    ASSERT_FALSE(despatch_start_up(run, c.mode, "0000000100", "").has_value()) << c.mode;
    EXPECT_EQ(run.run_mode, c.held_mode);
    EXPECT_EQ(run.back_order_mode, c.back_order_mode) << c.mode;
    EXPECT_EQ(run.back_order_source, c.back_order_source) << c.mode;
    EXPECT_EQ(run.multi_unit, 1);
    // A setting at YES is held as -1, while multi_unit above is 1, so a flag is better tested
    // against zero than against 1.
    EXPECT_EQ(run.weighted_cost, -1);
    EXPECT_EQ(run.back_order_allowed, 0);
    // The OPINDEMAND key was given as SOMETIMES, which the run holds as ASK.
    EXPECT_EQ(run.demand_update, "ASK");
    EXPECT_EQ(run.price_list_point, ' ');
    EXPECT_STREQ(run.qty_format, "N20.2");
    EXPECT_GE(run.ophead_handle, 0);
    EXPECT_GE(run.stock_handle, 0);
  }
}

struct refusal_case {
  const char* mode;
  const char* order;
  const char* keys;
  const char* shown;
  int status;  // 2 a refused argument, 1 a setting the run cannot work with
};

// Each refusal shows its message and ends the run with its status.
void expect_refusals(std::initializer_list<refusal_case> cases, const std::vector<std::string>& features) {
  for (const refusal_case& c : cases) {
    DespatchCompany company(c.keys, "desp_start_refused", features);
    // The statement runs in a child process, so its run and key script are gone afterwards. The
    // empty pattern accepts any error output; the message is looked for in the company's screen
    // capture instead. A start that returned would fail the case.
    EXPECT_EXIT(
        {
          company.script("<ENTER>\n");
          despatch_run run;
          despatch_start_up(run, c.mode, c.order, "");
        },
        ::testing::ExitedWithCode(c.status), "")
        << c.mode;
    EXPECT_NE(company.capture().find(c.shown), std::string::npos) << company.capture();
  }
}

TEST(DespatchStartUp, RefusedModesAndSettingsEndTheRun) {
  expect_refusals({{"Z", "0000000100", "", "called with an invalid parameter", 2},
                   {"I", "", "", "called with an invalid parameter", 2},
                   {"P", "", "", "called with an invalid parameter", 2},
                   {"N", "0000000100", "system STPRODCONV \"YES\"\nsystem OPMULTUNIT \"SELL\"\n", "need multiple units", 1},
                   {"N", "0000000100", "system STPRODCONV \"YES\"\nsystem OPMULTUNIT \"\"\n", "need multiple units", 1}},
                  {});
}

// Stands apart from the other refusals because expect_refusals takes one feature list for its
// whole table, and DA0740 belongs to this case alone.
TEST(DespatchStartUp, BulkModeRefusedWithLots) {
  expect_refusals({{"B", "", "", "Bulk despatch is not available", 2}}, {"DA0740"});
}

}  // namespace
