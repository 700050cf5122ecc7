// Checks and look-ups of usage types, meter models and models, and the
// maximum usage of a contract.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/run/appstate.h"
#include "platform/globals/globals.h"
#include "platform/screen/field_input.h"
#include "src/contracts/usage/maximum_usage.h"
#include "src/contracts/usage/usage_browses.h"
#include "src/contracts/usage/usage_checks.h"
#include "src/contracts/usage/usage_history.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Runs the usage checks, browses and history against small companies made of these rows, comparing
// results, copied codes and captured screen text. The rows are uneven so that each check has
// something to refuse: HOURS is metered with one decimal, COPIES is not metered and has none, and
// M1 is linked to HOURS alone. Each test builds its company and opens the application before it
// scripts keys, and it reads the capture after the calls that draw on the screen.
constexpr const char* usage_rows = R"(
system RBFILESDD "rb/"
table rbutype.m
row
  usage_type "HOURS"
  description "Hours worked"
  decimal_places "1"
  metered "Y"
row
  usage_type "COPIES"
  decimal_places "0"
  metered "n"
table rbausm.m
row
  model_number "M1"
  usage_type "HOURS"
table rbmod.m
row
  model_number "M1"
  description "Model one"
)";

}  // namespace

TEST(UsageTypes, ChecksAnswerByTheRowsAndTheFlags) {
  fixture::RunCompany company(usage_rows + std::string(ledger_currency), "usage_types_checks");
  ScopedApp app("rb", "contract_entry");
  company.script("<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  struct Case {
    const char* name;
    int result;
    int expected;
  };
  rbutype_rec type{};
  // The checks run here, in the order written, because a braced list is evaluated from left to
  // right; the loop below only compares stored results. The ENTERs must therefore be scripted
  // earlier, and type must already exist for the HOURS case to fill. In these calls 0 refuses with
  // a message, 1 refuses silently and 2 lets blanks pass.
  const Case cases[] = {
      {"blank type with blank allowed", usage_type_check("", 2, nullptr), -1},
      {"blank type refused", usage_type_check("", 0, nullptr), 0},
      {"missing type, silent", usage_type_check("NONE", 1, nullptr), 0},
      {"existing type", usage_type_check("HOURS", 0, &type), -1},
      {"lower-case n is not metered", metered_usage_type_check("COPIES", 0), 0},
      {"metered type", metered_usage_type_check("HOURS", 0), -1},
      {"model and type", meter_model_check("M1", "HOURS", 0), -1},
      {"model without the type", meter_model_check("M1", "COPIES", 1), 0},
      {"both blank, allowed", meter_model_check("", "", 2), -1},
      {"model", model_check("M1", 0, nullptr), -1},
      {"missing model", model_check("M9", 0, nullptr), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
  EXPECT_STREQ(type.description, "Hours worked");
  EXPECT_STREQ(model_description("M1"), "Model one");
  // A model that is not on file gives an empty text and not a null pointer; EXPECT_STREQ tells the
  // two apart.
  EXPECT_STREQ(model_description("M9"), "");
  const std::string capture = company.capture();
  for (const char* key : {"Enter a usage type", "COPIES is not metered", "Model M9 is not on file"})
    EXPECT_NE(capture.find(key), std::string::npos) << key;
  EXPECT_EQ(capture.find("NONE is not on file"), std::string::npos);  // silent
}

// A table that fails on the read is not taken for a code not on file (a
// first reading or a usage row would be passed over): the run ends.
TEST(UsageTypes, ATableThatFailsStopsTheCheck) {
  const std::string style = GTEST_FLAG_GET(death_test_style);
  // In this style the child process starts the test program anew and runs up to the expected exit,
  // instead of going on from a fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* table;
    int (*check)();
  };
  // The calls pass 1, the silent form, so the run must end even where a missing row would be
  // refused without a message. The lambdas put the call off until EXPECT_EXIT makes it in a child
  // process; called here, the first damaged table would end the test program itself.
  const Case cases[] = {
      {"rb/rbutype.m", [] { return metered_usage_type_check("HOURS", 1); }},
      {"rb/rbausm.m", [] { return meter_model_check("M1", "HOURS", 1); }},
      {"rb/rbmod.m", [] { return model_check("M1", 1, nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    fixture::RunCompany company(usage_rows + std::string(ledger_currency), "usage_types_failing");
    ScopedApp app("rb", "contract_entry");
    // At least one row must have been damaged, or the check would read a sound table and never
    // reach the exit expected next.
    ASSERT_GE(fixture::damage_rows(company.file(c.table)), 1);
    // Dropping the three characters "rb/" leaves, for example, "rbutype.m", which the error output
    // of the ended run must contain besides the exit status being 1.
    EXPECT_EXIT(c.check(), ::testing::ExitedWithCode(1), std::string(c.table).substr(3));
  }
  GTEST_FLAG_SET(death_test_style, style);
}

TEST(UsageTypes, MaximumUsageAgreesWithItsIndicatorAndType) {
  fixture::RunCompany company(usage_rows + std::string(ledger_currency), "usage_types_maximum");
  ScopedApp app("rb", "contract_entry");
  company.script("<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  struct Case {
    const char* text;
    const char* indicator;
    const char* type;
    const char* currency;
    int result;  // -1 valid, else 1 value, 2 type, 3 indicator (the test's field numbers)
    double value;
  };
  // HOURS allows one decimal, so 100.5 passes and 100.55 fails on field 1. An empty indicator
  // passes when a currency is given, while a single blank is refused with the same currency, so
  // the two must not be treated alike. With no value, a filled indicator or type is itself the
  // error, and its own field number comes back.
  const Case cases[] = {
      {"100", "V", "", nullptr, 3, 0},         // ind_must_be_Q
      {"100", "", "", nullptr, 3, 0},          // no indicator, no currency: ind_must_be_Q
      {"100", "", "", "GBP", -1, 100},         // the currency's decimals
      {"100.5", "Q", "HOURS", nullptr, -1, 100.5},
      {"100.55", "Q", "HOURS", nullptr, 1, 0},  // more decimals than the type's
      {"100", "Q", "NONE", nullptr, 2, 0},
      {"100", " ", "", "GBP", 3, 0},           // a blank indicator is refused
      {"", "Q", "", nullptr, 3, 0},            // ind_must_be_blank
      {"", "", "HOURS", nullptr, 2, 0},        // ut_must_be_blank
      {"", "", "", nullptr, -1, 0},
  };
  // The fields the check names, as a form's input list would number them.
  static char value_text[21], type_text[11], indicator_text[2];
  // The check answers with the number of the field at fault, so the three names must be bound to
  // 1, 2 and 3 before the loop; the expected results above rest on this numbering.
  AccessScreen(bindkind::input, nullptr, nullptr, 1, "maximum_usage", 0, value_text, "S20", 0, 0);
  AccessScreen(bindkind::input, nullptr, nullptr, 2, "maximum_usage_type", 0, type_text, "S10", 0, 0);
  AccessScreen(bindkind::input, nullptr, nullptr, 3, "maximum_usage_ind", 0, indicator_text, "U1", 0, 0);
  for (const Case& c : cases) {
    // Starting from -1 makes the all-blank case meaningful: it is valid and must store 0, which an
    // untouched variable would not show.
    double value = -1;
    EXPECT_EQ(MaximumUsageCheck(c.text, &value, c.indicator, c.type, c.currency), c.result)
        << c.text << "/" << c.indicator << "/" << c.type;
    if (c.result == -1) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  const std::string capture = company.capture();
  for (const char* key : {"must be a quantity", "leave its indicator blank", "leave its usage type blank"})
    EXPECT_NE(capture.find(key), std::string::npos) << key;
}

TEST(UsageTypes, BrowsesCopyTheChosenCodes) {
  fixture::RunCompany company(usage_rows + std::string(ledger_currency), "usage_types_browses");
  ScopedApp app("rb", "contract_entry");
  // The first two keys serve the usage type browse and the last F9 the meter model browse. One
  // step down gives HOURS although its row is written first, so the list stands in code order,
  // COPIES before HOURS.
  company.script("<DOWN>\n<F9>\n<F9>\n");
  char code[11] = "";
  EXPECT_EQ(usage_type_browse(code), -1);
  EXPECT_STREQ(code, "HOURS     ");
  char model[11] = "", type[11] = "";
  EXPECT_EQ(meter_model_browse(model, type), -1);
  EXPECT_STREQ(model, "M1        ");
  EXPECT_STREQ(type, "HOURS     ");
  EXPECT_GT(period_unit_text_width(), 0);
}

TEST(UsageTypes, HistoryShowsListedReadingsNewestFirstAfterTheProposedOne) {
  // The three readings share one key up to the sequence, which is right-aligned in six characters.
  // The third is the newest but has listed "N", so it must stay out while the second leads the
  // listed ones.
  fixture::RunCompany company(usage_rows + std::string(ledger_currency) + R"(
table rbuhist.m
row
  contract_number "C1"
  customer "U1"
  coverage_group "G1"
  system_number "S1"
  component_number "K1"
  usage_type "COPIES"
  usage_sequence "     1"
  quantity_used 11.0
  product "OLDPROD"
  listed "Y"
row
  contract_number "C1"
  customer "U1"
  coverage_group "G1"
  system_number "S1"
  component_number "K1"
  usage_type "COPIES"
  usage_sequence "     2"
  quantity_used 22.0
  product "NEWPROD"
  listed "Y"
row
  contract_number "C1"
  customer "U1"
  coverage_group "G1"
  system_number "S1"
  component_number "K1"
  usage_type "COPIES"
  usage_sequence "     3"
  product "UNLISTED"
  listed "N"
)",
                              "usage_types_history");
  ScopedApp app("rb", "contract_entry");
  company.script("<F8>\n<F1>\n");
  // F8 ends this browse and F1 the second one. The result is the number of the key, and the same
  // number stays in Getgotkey for callers that look there.
  EXPECT_EQ(usage_history_browse(0, 0, "", "", 0, 0, 33, "C1", "U1", "G1", "S1", "K1", "COPIES", 1, 1), 8);
  EXPECT_EQ(*Getgotkey(), 8);
  EXPECT_EQ(usage_history_browse(0, 0, "", "", 0, 0, 0, "C1", "U1", "G1", "S1", "K1", "COPIES", 0, 0), 1);
  const std::string capture = company.capture();
  // The capture holds the screen as text, so a smaller offset means that the entry was drawn
  // earlier. The proposed reading must be present first, then NEWPROD with sequence 2, then
  // OLDPROD with sequence 1.
  const std::size_t proposed = capture.find("New re"), newest = capture.find("NEWPROD"),
                    oldest = capture.find("OLDPROD");
  ASSERT_NE(proposed, std::string::npos) << capture;
  EXPECT_LT(proposed, newest);
  EXPECT_LT(newest, oldest);
  EXPECT_EQ(capture.find("UNLISTED"), std::string::npos);
  EXPECT_NE(capture.find("F8 Post"), std::string::npos);
}
