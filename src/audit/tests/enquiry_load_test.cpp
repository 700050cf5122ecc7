// Calling an enquiry: loading and checking its definition (run mode "T"),
// the errors of a bad definition, and the choice of the key and the key
// range of a window's selections.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/values/strings.h"
#include "src/audit/enquiries/enquiry_load.h"
#include "src/audit/enquiries/enquiry_selections.h"
#include "src/common/general_text.h"
#include "src/audit/tests/enquiry_fixture.h"
#include "tools/capture_screens.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

using enquiry_test::WindowSpec;
using enquiry_test::definition;
using enquiry_test::LoadedWindow;
using fixture::shows;

EnquiryCall check_call(const char* enquiry) {
  EnquiryCall call;
  call.enquiry = enquiry;
  call.run_mode = 'T';
  return call;
}

}  // namespace

// A sound definition of two sequenced windows loads and checks: -1.
TEST(EnquiryLoad, RunModeTOnASoundDefinition) {
  fixture::RunCompany company(definition("E1", {{"W1", 1, "t", "T", ""}, {"W2", 2}}), "enq_load_sound");
  enquiry_test::EnquiryResources resources(company.path() + "/res");
  enquiry_test::define(enquiry_test::table_t());
  company.script("<ENTER>\n");
  EXPECT_EQ(RunEnquiry(check_call("E1")), -1) << company.capture();
}

// The prefix and the longest column name of the window's table must total
// at most 19 characters; a refusal is the pop-up list of the enquiry error.
TEST(EnquiryLoad, PrefixLengthAgainstTheLongestColumnName) {
  struct Case {
    const char* prefix;
    int longest;
    int result;
  };
  for (const Case& c : {Case{"AB", 17, -1}, Case{"AB", 18, 0}, Case{"A", 18, -1}, Case{"A", 19, 0}}) {
    const std::string table = "long" + std::to_string(c.longest);
    WindowSpec window{"W1", 1, table.c_str(), c.prefix, "l_disp"};
    fixture::RunCompany company(definition("E2", {window}), "enq_load_prefix");
    enquiry_test::EnquiryResources resources(company.path() + "/res");
    enquiry_test::define(enquiry_test::table_named_long(table, c.longest));
    company.script("<ENTER>\n");
    EXPECT_EQ(RunEnquiry(check_call("E2")), c.result) << c.prefix << " " << c.longest << company.capture();
    if (c.result == 0) {
      setapp("ce", "enqtest", 0);
      const std::vector<std::string> waits = fixture::capture_waits(company.capture());
      ASSERT_EQ(waits.size(), 1u) << company.capture();
      EXPECT_TRUE(shows(waits[0], fmsg("enquiry_error", "E2", 0))) << waits[0];
      EXPECT_TRUE(shows(waits[0], fmsg("prefix_too_long", 0))) << waits[0];
    }
  }
}

// Definitions that cannot run say why once and give 0.
TEST(EnquiryLoad, FaultsOfADefinition) {
  struct Case {
    std::string fixture;
    EnquiryCall call;
    const char* message;
  };
  EnquiryCall with_other_table = check_call("E5");
  with_other_table.caller_table = "other";
  const std::vector<Case> cases = {
      {definition("E3", {{"W1", 0}, {"W2", 0}}), check_call("E3"), "no_windows"},
      {definition("E4", {{"W1", 1}}, {}, "t"), check_call("E4"), "passed_wrong_table"},
      {definition("E5", {{"W1", 1}}, {}, "t"), with_other_table, "passed_wrong_table"},
      {definition("E6", {{"W1", 1}, {"W2", 2}},
                  {enquiry_test::column_row("E6", "W1", "k1", "W2.k1")}),
       check_call("E6"), "xref_window_too_late"},
      {definition("E7", {{"W1", 1}, {"W3", 0}},
                  {enquiry_test::column_row("E7", "W1", "k1", "W3.k1")}),
       check_call("E7"), "xref_window_detail"},
      {definition("E8", {{"W1", 1}}), check_call("NONE"), "enquiry_missing"},
  };
  for (const Case& c : cases) {
    fixture::RunCompany company(c.fixture, "enq_load_fault");
    enquiry_test::EnquiryResources resources(company.path() + "/res");
    enquiry_test::define(enquiry_test::table_t());
    company.script("<ENTER>\n<ENTER>\n");
    EXPECT_EQ(RunEnquiry(c.call), 0) << c.message;
    setapp("ce", "enqtest", 0);
    const std::string key_text = fmsg(c.message, "%", 0);
    const std::string lead = key_text.substr(0, key_text.find('%'));
    EXPECT_TRUE(shows(company.capture(), lead)) << c.message << "\n" << company.capture();
  }
}


// A header held by another user refuses a call that locks it with
// "enquiry_locked"; a locked call of a name that is not there holds no
// other header.
TEST(EnquiryLoad, AHeaderHeldElsewhereAndAMissingNameLockNothingElse) {
  fixture::RunCompany company(definition("E1", {{"W1", 1, "t", "T", ""}}), "enq_load_held");
  enquiry_test::EnquiryResources resources(company.path() + "/res");
  enquiry_test::define(enquiry_test::table_t());
  company.script("<ENTER>\n<ENTER>\n<ENTER>\n");
  const std::string table = company.path() + "/ce/ceenqh.m";
  const std::string e1_key = fit_text("E1", 21);
  EnquiryCall locked = check_call("E1");
  locked.lock_header = 1;
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(table, e1_key, [&] { EXPECT_EQ(RunEnquiry(locked), 0); });
  unsetenv("CYCLOR_LOCKWAIT");
  setapp("ce", "enqtest", 0);
  EXPECT_TRUE(shows(company.capture(), fmsg("enquiry_locked", "E1", 0))) << company.capture();

  EnquiryCall missing = check_call("E0");
  missing.lock_header = 1;
  EXPECT_EQ(RunEnquiry(missing), 0);
  EXPECT_EQ(fixture::in_child([&] { return fixture::hold_row(table, e1_key) ? 0 : 1; }), 0)
      << "the header after a missing name was left locked";
}

// Key 0: key 2 bound low-only on its part, key 3 bound on both sides on
// parts 1-2 is read by; a part without a selection is open both ways.
TEST(EnquirySelections, ChoosesTheKeyBoundFurthestOnBothSides) {
  LoadedWindow w({enquiry_test::column_row("ES", "W1", "k1", "A"),
                  enquiry_test::column_row("ES", "W1", "k2", "B:")});
  ASSERT_EQ(w.loaded, -1) << w.company.capture();
  EnquiryCall call;
  ASSERT_EQ(BuildKeyRange(call, w.window(), 'F', w.context), -1);
  // Key 1 (k1, k2) is bound low on 2 parts, high on 1; key 3 alike but later.
  EXPECT_EQ(w.window().key_number, 1);
  EXPECT_EQ(w.window().low_key, std::string("A  B  "));
  EXPECT_EQ(w.window().high_key.substr(0, 3), "A  ");
  EXPECT_EQ(w.window().high_key.substr(3), std::string(HighChar(3), 3));
}

TEST(EnquirySelections, KeyOfTwoSidedBoundsWinsOverLowOnly) {
  LoadedWindow w({enquiry_test::column_row("ES", "W1", "k2", "B:"),
                  enquiry_test::column_row("ES", "W1", "k1", "A:C")});
  ASSERT_EQ(w.loaded, -1) << w.company.capture();
  EXPECT_EQ(ChooseKey(w.window().table->table, "W1", w.context), 0);
  w.context.columns.at(EnquiryColumnKey("W1", "k1")).high_value.clear();
  w.context.columns.at(EnquiryColumnKey("W1", "k1")).low_value = "A";
  w.context.columns.at(EnquiryColumnKey("W1", "k2")).low_value = "B";
  w.context.columns.at(EnquiryColumnKey("W1", "k2")).high_value = "C";
  // k1 low only, k2 both sides: key 2 (k2 alone) is bound on both sides.
  EXPECT_EQ(ChooseKey(w.window().table->table, "W1", w.context), 1);
}

// "A":"M" without case reads keys "A".."m" and the row filter ignores case.
TEST(EnquirySelections, CaseInsensitiveRangeWidensTheKeys) {
  LoadedWindow w({enquiry_test::column_row("ES", "W1", "k1", "a:M", "N")}, {"W1", 1, "t", "T", "t_disp", "", "1"});
  ASSERT_EQ(w.loaded, -1) << w.company.capture();
  EnquiryCall call;
  ASSERT_EQ(BuildKeyRange(call, w.window(), 'F', w.context), -1);
  EXPECT_EQ(w.window().low_key.substr(0, 3), "A  ");
  EXPECT_EQ(w.window().high_key.substr(0, 3), "m  ");
  EnquiryTable& table = *w.window().table;
  for (const auto& [value, passes] : std::vector<std::pair<const char*, int>>{
           {"b", -1}, {"K", -1}, {"m", -1}, {"n", 0}, {"0", 0}}) {
    std::fill(table.row.begin(), table.row.end(), '\0');
    std::snprintf(table.row.data(), 3, "%s", value);
    EXPECT_EQ(RowPassesSelections(table, "W1", w.context), passes) << value;
  }
}

// A bound that begins with a digit is a value; references name a window's
// column and keep the window name alone; bad texts are refused.
TEST(EnquirySelections, ParsesValuesAndReferences) {
  LoadedWindow w({});
  ASSERT_EQ(w.loaded, -1) << w.company.capture();
  w.company.script("<ENTER>\n<ENTER>\n");
  EnquiryColumn column;
  column.column = db_findcol(w.window().table->table, "a");
  column.decimals = 2;
  EXPECT_EQ(ParseSelection(w.context, "0.5:12", column, 0, false), 1);
  EXPECT_EQ(column.low_bound, "0.5");
  EXPECT_EQ(column.low_reference, nullptr);
  EXPECT_EQ(ParseSelection(w.context, " W1 . a :", column, 0, false), 1);
  EXPECT_EQ(column.low_bound, "W1");
  EXPECT_NE(column.low_reference, nullptr);
  EXPECT_EQ(ParseSelection(w.context, "1.234", column, 0, false), 0);
  EXPECT_EQ(ParseSelection(w.context, "X9.a", column, 0, false), 0);
  setapp("ce", "enqtest", 0);
  EXPECT_TRUE(shows(w.company.capture(), fmsg("xref_window_missing", "X9", 0))) << w.company.capture();
}

// Bound values are never statement text: quotes and backslashes are data.
TEST(EnquirySelections, QuotesAndBackslashesAreData) {
  LoadedWindow w({enquiry_test::column_row("ES", "W1", "c01", "'\\\\:'\\\\")});
  ASSERT_EQ(w.loaded, -1) << w.company.capture();
  EnquiryCall call;
  ASSERT_EQ(BuildKeyRange(call, w.window(), 'F', w.context), -1);
  EnquiryTable& table = *w.window().table;
  for (const auto& [value, passes] : std::vector<std::pair<const char*, int>>{{"'\\", -1}, {"'", 0}, {"'\\x", 0}}) {
    std::fill(table.row.begin(), table.row.end(), '\0');
    std::snprintf(table.row.data() + 6, 4, "%s", value);
    EXPECT_EQ(RowPassesSelections(table, "W1", w.context), passes) << value;
  }
}
