// Utilities: the hierarchy walk, code structure segments, the nominal coding
// context, date texts, the results form, the run values and the new-record
// switch.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/screen/field_input.h"
#include "platform/screen/screen_session.h"
#include "src/datafile/screen_hooks.h"
#include "src/datafile/tests/company_fixture.h"
#include "src/datafile/utilities.h"
#include "src/pricing/nominal/nominal_coding.h"
#include "src/pricing/nominal/nominal_coding_context.h"

using fixture::Company;

namespace {

// A hierarchy table outside the directory: parent code, code, rest.
void register_hierarchy() {
  dictionary::TableDefinition d;
  d.name = "hiertest";
  d.file = "hiertest.m";
  d.description = "Test hierarchy";
  d.record_length = 42;
  d.columns = {{"parent", 1, 0, 10}, {"code", 1, 10, 10}, {"rest", 1, 20, 22}};
  d.keys = {{"hiertest_key", {"parent", "code"}, true}, {"hiertest_code", {"code"}, false}};
  dictionary::register_table(d);
}

// The table with rows of (parent, code), open on the returned handle.
int hierarchy(const Company& company, const std::vector<std::pair<const char*, const char*>>& rows) {
  register_hierarchy();
  const std::string path = company.dir() + "/hiertest.m";
  EXPECT_GE(dictionary::create_table("hiertest", path.c_str(), true), 0);
  const int handle = dbi_open(path.c_str(), 2, 0, 0);
  for (const auto& [parent, code] : rows) {
    char row[42];
    std::memset(row, ' ', 20);
    std::memset(row + 20, 0, 22);
    std::memcpy(row, parent, std::strlen(parent));
    std::memcpy(row + 10, code, std::strlen(code));
    EXPECT_GE(dbi_write(handle, row, 42, 0), 0);
  }
  return handle;
}

}  // namespace

TEST(Utilities, HierarchyWalksParentsUpward) {
  Company company("UtilitiesHierarchy");
  company.build();
  // P2 under P1, P3 under P2; Q has two parents (P3 and R); S is its own
  // parent; T and U are each other's parent; P1 and R are top rows; V lies
  // under W, and W and X are each other's parent.
  const int handle = hierarchy(company, {{"", "P1"}, {"P1", "P2"}, {"P2", "P3"}, {"", "R"},
                                         {"P3", "Q"}, {"R", "Q"}, {"S", "S"}, {"T", "U"},
                                         {"U", "T"}, {"W", "V"}, {"X", "W"}, {"W", "X"}});
  ASSERT_GE(handle, 0);
  struct Case {
    const char* code;
    const char* target;
    int result;
  } cases[] = {{"P3", "P1", -1}, {"P3", "P2", -1}, {"P3", "P4", 0}, {"P1", "P3", 0},
               {"Q", "P1", -1},  {"Q", "R", -1},   {"S", "P1", 0},  {"S", "S", -1},
               {"T", "P1", 0},   {"NONE", "P1", 0}, {"P1", "", -1}, {"V", "X", -1},
               {"V", "P1", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(IsInHierarchy(c.code, c.code, c.target, handle), c.result) << c.code << " " << c.target;
  dbi_close(handle, 0);
}

TEST(Utilities, StructureSegmentsReadOnce) {
  Company company("UtilitiesSegments");
  company.build({{"NLCODESTR", "4-2-3"}, {"NLACSTR", "6"}, {"NLCCSTR", "2-2"}});
  EXPECT_EQ(NLCodeSegment(2), 3);
  EXPECT_EQ(NLCodeSegment(0), 4);
  EXPECT_EQ(NLCodeSegment(3), 0);
  EXPECT_EQ(NLCodeSegment(5), 0);
  EXPECT_EQ(NLAccountSegment(0), 6);
  EXPECT_EQ(NLCostCentreSegment(1), 2);
  fixture::put_syskey(company.sysdir(), "NLCODESTR", "1-1-1");
  EXPECT_EQ(NLCodeSegment(2), 3);
}

TEST(Utilities, DateTexts) {
  EXPECT_STREQ(YymmddToDate("250131"), "31/01/25");
  EXPECT_STREQ(DateToYymmdd("31/01/25"), "250131");
  EXPECT_STREQ(YymmddToDate("25"), "  /  /25");
  EXPECT_STREQ(DateToYymmdd(""), "      ");
}

TEST(Utilities, RunValuesAreIndependent) {
  SetRunValue1(1);
  SetRunValue2(2);
  SetRunValue3(3);
  EXPECT_EQ(RunValue1(), 1);
  EXPECT_EQ(RunValue2(), 2);
  EXPECT_EQ(RunValue3(), 3);
  EXPECT_EQ(RunValue3Access(4, 9), 9);
  EXPECT_EQ(RunValue3Access(1, 5), 9);
  EXPECT_EQ(RunValue1(), 1);
}

// The context is loaded from the company's keys on first use, its switches
// and text kept until it is loaded again.
TEST(Utilities, NominalCodingContext) {
  Company company("UtilitiesNominal");
  company.build({{"NLFILESDD", "nl"}, {"NLCODESTR", "4-2-3"}, {"NLCCSTR", "3-2"},
                 {"NLACSTR", "4-0-2"}, {"NLAUTO", "YES"}});
  EXPECT_EQ(NLCostCentreCodeLength(), 6);
  EXPECT_EQ(NLAccountCodeLength(), 7);
  nl_coding* context = ResetNLContext();
  EXPECT_STREQ(context->directory, "nl");
  EXPECT_EQ(context->code_structure[2], 3);
  EXPECT_EQ(context->posting_lookup, 0);
  EXPECT_EQ(context->direct_posting_check, -1);
  EXPECT_EQ(context->no_creation, 0);  // "NLAUTO" "YES"
  EXPECT_EQ(SwapNLContextFlag(-1), 0);
  EXPECT_EQ(NLContextFlag(), -1);
  SetNLContextText(std::string(150, 'x').c_str());
  EXPECT_EQ(std::string(NLContextText()), std::string(99, 'x'));
  EXPECT_EQ(NLCodingContext(2), nullptr);
  EXPECT_EQ(NLCodingContext(0), context);  // loaded again, cleared
  EXPECT_EQ(NLContextFlag(), 0);
  EXPECT_STREQ(NLContextText(), "");
}

TEST(Utilities, CodeLengthCountsSeparatorsOfTheFirstFourSegments) {
  const struct {
    std::int32_t lengths[5];
    int expected;
  } cases[] = {{{3, 2, 0, 0, 0}, 6}, {{4, 0, 2, 0, 0}, 7}, {{0, 0, 0, 0, 0}, 0},
               {{1, 1, 1, 1, 9}, 7}};
  for (const auto& c : cases) EXPECT_EQ(code_segments_length(c.lengths, 4), c.expected);
  const std::int32_t spread[5] = {4, 0, 3, 0, 0};
  EXPECT_EQ(code_segments_length(spread, 5), 8);
}

// The switch changes only on a change of state: -1 switches it on, any other
// value off; the flag always takes the value.
TEST(Utilities, NewRecordFlag) {
  int flag = 0;
  const struct {
    int value, on;
  } steps[] = {{0, 0}, {-1, 1}, {-1, 1}, {1, 0}, {-1, 1}, {0, 0}};
  for (const auto& step : steps) {
    SetNewRecordFlag(&flag, step.value);
    EXPECT_EQ(flag, step.value);
    EXPECT_EQ(NewRecordMessageOn(), step.on) << step.value;
  }
}

namespace {

void fill_results(int* count, void* value) {
  AccessScreen(bindkind::display, nullptr, nullptr, ++*count, "result", 1, static_cast<char*>(value),
               "S40", 0, 0);
}

}  // namespace

// The results stay on the screen until F1; other keys are refused.
TEST(Utilities, ResultsFormWaitsForF1) {
  Company company("UtilitiesResults");
  company.build();
  std::ofstream("script.keys") << "<F9>\n<F1>\n";
  std::string error;
  ASSERT_TRUE(screen_start({"script.keys", "capture.txt"}, error)) << error;
  char text[] = "42 orders loaded";
  ShowResults(text, fill_results);
  std::ifstream capture("capture.txt");
  const std::string screens((std::istreambuf_iterator<char>(capture)), std::istreambuf_iterator<char>());
  EXPECT_NE(screens.find("42 orders loaded"), std::string::npos);
  EXPECT_NE(screens.find(fmsg("f1_continue", 0)), std::string::npos);
  EXPECT_NE(screens.find("GETKEY"), std::string::npos);
}
