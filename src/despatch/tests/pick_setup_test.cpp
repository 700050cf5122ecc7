// The picking-list program's settings from the system keys and the test
// start of the row sequence.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/screen/screen.h"
#include "src/despatch/picking/op_pick_list.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/picking/pick_settings.h"
#include "src/despatch/tests/picking_run_company.h"
#include "src/stock/tests/stock_fixture.h"

namespace {

// The company lives only as long as this call, so callers may use the settings in the returned run
// but no table. The check on sysdir is an EXPECT because a gtest ASSERT returns without a value
// and would not compile in a function that returns a run.
pick_run settings_of(const char* test, const stock_fixture::Keys& keys, bool weights_on) {
  stock_fixture::StockCompany company(test);
  company.build(keys);
  pick_run run;
  // Set before the settings are read: the quantity format expected below, "%-20.2f", has these 2
  // places, and none of the keys given supplies them.
  run.qty_decimals = 2;
  const int sysdir = dbi_open(company.sysdir().c_str(), 0, 0, 0);
  EXPECT_GE(sysdir, 0);
  pick_read_settings(run, sysdir, weights_on);
  dbi_close(sysdir, 0);
  return run;
}

// The 3 places of the volume format come from STVOLUMEDP, while no key here gives the weight's 5.
// "X" is not a known batch detail letter, so the mode falls back to 'A'.
TEST(PickSetup, UnitsFormatsAndBatchDetailsFromTheSystemKeys) {
  const pick_run run = settings_of("pick_setup_keys",
                                   {{"ST_INSTAL", "YES"}, {"STVOLUMEDP", "3"}, {"OPMULTUNIT", "SELL"},
                                    {"OPPLBATINF", "X"}},
                                   true);
  EXPECT_STREQ(run.qty_format, "%-20.2f");
  EXPECT_STREQ(run.weight_format, "%-20.5f");
  EXPECT_STREQ(run.volume_format, "%-20.3f");
  EXPECT_EQ(run.multi_unit, -1);
  EXPECT_EQ(run.batch_info_mode, 'A');
}

// SELL gives -1, MULTIPLE or YES gives 1 and other values give 0. ST_INSTAL is compared exactly:
// with "yes" even SELL gives 0.
TEST(PickSetup, MultipleUnitsNeedStockInstalledInCapitals) {
  const struct {
    const char* installed;
    const char* value;
    int expected;
  } cases[] = {{"YES", "SELL", -1}, {"NO", "SELL", 0}, {"yes", "SELL", 0}, {"YES", "MULTIPLE", 1},
               {"YES", "YES", 1},   {"YES", "OTHER", 0}};
  for (const auto& c : cases) {
    const pick_run run = settings_of("pick_setup_units", {{"ST_INSTAL", c.installed}, {"OPMULTUNIT", c.value}}, false);
    EXPECT_EQ(run.multi_unit, c.expected) << c.installed << " " << c.value;
    // With weights_on false the weight format stays empty.
    EXPECT_STREQ(run.weight_format, "");
  }
}

// S, N, T and A are kept as they are; a letter outside these, such as R, becomes 'A'.
TEST(PickSetup, BatchDetailLetters) {
  const struct {
    const char* value;
    char expected;
  } cases[] = {{"S", 'S'}, {"N", 'N'}, {"T", 'T'}, {"A", 'A'}, {"R", 'A'}, {"", 'A'}};
  for (const auto& c : cases)
    EXPECT_EQ(settings_of("pick_setup_batch", {{"OPPLBATINF", c.value}}, false).batch_info_mode, c.expected)
        << c.value;
}

// A leading letter adds 10000 plus 1000 for each step past A: B123 is 10000 + 1000 + 123 = 11123,
// and E alone is 14000. Without a letter the number stands as it is, reading stops at the first
// character that is not a digit (12x4 gives 12), and a negative number gives 0.
TEST(PickSetup, TestStartOfTheRowSequence) {
  const struct {
    const char* value;
    int expected;
  } cases[] = {{"B123", 11123}, {"A123", 10123}, {"A25", 10025}, {"123", 123},
               {"E", 14000},    {"", 0},         {"-5", 0},      {"12x4", 12}};
  for (const auto& c : cases) EXPECT_EQ(pick_test_start(c.value), c.expected) << c.value;
}

// The whole set-up of a run, with the test start of the row sequence.
class PickRunStart : public ::testing::Test {
 protected:
  // The environment belongs to the whole process, so PKTEST must be set before pick_run_start is
  // called and removed after each test, or later tests would start in test mode too.
  void SetUp() override { setenv("PKTEST", "B123", 1); }
  void TearDown() override {
    unsetenv("PKTEST");
    // The picking statics outlive a run; they are reset so that the next test does not inherit
    // them.
    picking_statics() = {};
  }
};

constexpr const char* setup_keys = R"(
system STVOLUMEDP "3"
system OPMULTUNIT "SELL"
system OPPLBATINF "X"
system OPBACKPICK "LINES"
)";

TEST_F(PickRunStart, InteractiveRunReadsItsSettingsAndOpensItsTables) {
  picking_fixture::PickingRunCompany company(setup_keys, "pick_start_interactive", {"DA0450"});
  company.script("<ENTER>\n");
  pick_run run;
  // No calling program, no order and default handles make this the interactive start, which opens
  // its own tables and shows the form.
  pick_run_start(run, nullptr, nullptr, pick_caller_handles{});
  EXPECT_STREQ(run.qty_format, "%-20.2f");
  EXPECT_STREQ(run.weight_format, "%-20.5f");
  EXPECT_STREQ(run.volume_format, "%-20.3f");
  EXPECT_EQ(run.multi_unit, -1);
  EXPECT_EQ(run.batch_info_mode, 'A');
  // PKTEST is B123, so the sequence starts at 10000 + 1000 + 123.
  EXPECT_EQ(run.next_seq, 11123);
  EXPECT_EQ(run.show_batches, 'x');
  EXPECT_EQ(run.separate_wh_flag, -1);
  EXPECT_EQ(run.stque_handle, -1);
  // Each nested call made during the start must have returned, leaving no level in use.
  EXPECT_EQ(run.gosub.depth(), 0);
  EXPECT_NE(run.run_number, 0.0);
  // The first mode is made a string so that the other two are appended; adding plain chars would
  // sum their codes.
  EXPECT_EQ(std::string(1, run.batch_mode) + run.range_mode + run.individual_mode, "bri");
  EXPECT_EQ(run.stock_dir, "st/");
  EXPECT_EQ(run.queue_method, "FIFO");
  EXPECT_EQ(run.back_pick_rule, "LINES");
  for (int handle : {run.ophead_handle, run.opdet_handle, run.opserv_handle, run.stock_handle, run.oppick_handle})
    EXPECT_GE(handle, 0);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("PK TEST MODE"), std::string::npos) << capture;
  EXPECT_NE(capture.find("11123"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Create, Delete or Reprint"), std::string::npos) << capture;
}

TEST_F(PickRunStart, AutomaticRunTakesTheCallersTablesAndOpensNoForm) {
  picking_fixture::PickingRunCompany company(setup_keys, "pick_start_automatic", {"DA0282", "DA0277"});
  company.script("<ENTER>\n");
  blkscn();  // nothing left of an earlier test's screen
  // Five different numbers, so that a handle stored in the wrong field shows up. They follow the
  // order ophead, opdet, stock, oppick, opserv.
  const pick_caller_handles caller{11, 12, 13, 14, 15};
  pick_run run;
  pick_run_start(run, "order_entry", "0000100", caller);
  EXPECT_EQ(run.ophead_handle, 11);
  EXPECT_EQ(run.opdet_handle, 12);
  EXPECT_EQ(run.stock_handle, 13);
  EXPECT_EQ(run.oppick_handle, 14);
  EXPECT_EQ(run.opserv_handle, 15);
  EXPECT_EQ(run.links_on, 0);
  EXPECT_EQ(run.sections_on, 0);
  EXPECT_EQ(run.oporigx_handle, -1);
  EXPECT_EQ(run.caller_buffer, "0000100");
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("PK TEST MODE"), std::string::npos) << capture;
  // The test mode message found above proves that the screen was captured, so the missing form
  // title means that no form was shown.
  EXPECT_EQ(capture.find("Create, Delete or Reprint"), std::string::npos) << capture;
}

TEST(PickRunNesting, ANinthNestedCallEndsTheRun) {
  pick_run run;
  const std::string text = fmsg("call_nesting", nullptr);
  // A std::function, because the lambda has to call itself by name. Each level makes one call and
  // enters it, and level 9 goes no deeper.
  std::function<void(int)> nest = [&](int level) {
    run.gosub.call("nested", [&] {
      run.gosub.enter("nested");
      if (level < 9) nest(level + 1);
    });
  };
  // The run ends the process, so gtest executes this in a child and checks exit code 1 and the
  // message on stderr. Were nine levels allowed, nest would return and the check would fail.
  EXPECT_EXIT(nest(1), ::testing::ExitedWithCode(1), text);
}

}  // namespace
