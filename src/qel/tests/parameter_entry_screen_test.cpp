// Parameters entered on the standard form with a keystroke script: values
// checked by type, the list of allowed values, abandoning, and the values
// as stored afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/qel/parameter_entry.h"
#include "tools/run_company.h"

namespace {

qel::formal_param entry_record(char type, const char* name, const char* prompt, const char* fallback) {
  qel::formal_param r;
  r.type = type;
  r.name = name;
  r.prompt = prompt;
  r.default_text = fallback;
  return r;
}

const std::string entry_nines(30, '9');

TEST(ParameterEntryScreen, ValuesAreCheckedByTypeAndStored) {
  fixture::RunCompany company("", "qelentry");
  // An empty integer with the largest-value default, a time refused once
  // for its hours, a duration in words.
  company.script("<ENTER>\n24:00\n<ENTER>\n12:30\n2 hours 1 day<F9>\n");
  std::vector<qel::formal_param> records = {entry_record('I', "count", "Count", entry_nines.c_str()),
                                            entry_record('T', "at", "Start time", "08:00"),
                                            entry_record('E', "span", "Duration", "1h")};
  EXPECT_EQ(qel::enter_parameters("rw", "report_writer", 3, nullptr, records.data(), nullptr, nullptr, false), 0);
  EXPECT_STREQ(records[0].answer, "2147483646");
  EXPECT_STREQ(records[1].answer, "12:30");
  EXPECT_STREQ(records[2].answer, "1d2h");
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("Start time"), std::string::npos);
  EXPECT_NE(screens.find("Hours must be from 00 to 23"), std::string::npos);
}

TEST(ParameterEntryScreen, ChoicesComeFromTheListOrAreRefused) {
  fixture::RunCompany company("", "qelchoice");
  const char* const allowed[] = {"r.a", "r.b"};
  std::vector<qel::formal_param> records = {entry_record('C', "which", "Field", "r.a")};
  records[0].allowed_count = 2;
  records[0].allowed = allowed;
  // A typed value not allowed is refused; F2 lists the values and F9 takes
  // the one chosen.
  company.script("zz<F9>\n<ENTER>\n<F2>\n<DOWN>\n<F9>\n<F9>\n");
  EXPECT_EQ(qel::enter_parameters("rw", "report_writer", 1, nullptr, records.data(), nullptr, nullptr, false), 0);
  EXPECT_STREQ(records[0].answer, "r.b");
  EXPECT_NE(company.capture().find("not one of those allowed"), std::string::npos);
}

TEST(ParameterEntryScreen, TheListOfValuesPagesAndWraps) {
  fixture::RunCompany company("", "qelpages");
  std::vector<std::string> texts;
  for (int i = 1; i <= 20; ++i) texts.push_back("v" + std::to_string(i));
  std::vector<const char*> allowed;
  for (const std::string& t : texts) allowed.push_back(t.c_str());
  std::vector<qel::formal_param> records = {entry_record('C', "which", "Value", "v1"),
                                            entry_record('C', "other", "Other", "v1")};
  for (qel::formal_param& r : records) {
    r.allowed_count = 20;
    r.allowed = allowed.data();
  }
  // The list holds 16 rows: F6 shows v17 to v20, F6 again the first page.
  company.script("<F2>\n<F6>\n<DOWN>\n<F9>\n<DOWN>\n<F2>\n<F6>\n<F6>\n<DOWN>\n<F9>\n<F9>\n");
  EXPECT_EQ(qel::enter_parameters("rw", "report_writer", 2, nullptr, records.data(), nullptr, nullptr, false), 0);
  EXPECT_STREQ(records[0].answer, "v18");
  EXPECT_STREQ(records[1].answer, "v2");
}

TEST(ParameterEntryScreen, TheReportsOwnFormBindsFieldsByName) {
  fixture::RunCompany company("", "qelownform");
  // The standard form stands in for a report's own: its fields "value"
  // and "report_no" take the parameters named after them, less the
  // prefixes; a time is still checked.
  company.script("25:00\n<ENTER>\n10:15\n42<F9>\n");
  std::vector<qel::formal_param> records = {entry_record('T', "_param_value", "Start", "08:00"),
                                            entry_record('I', "_hci_report_no", "Report", "1")};
  EXPECT_EQ(qel::enter_parameters("rw", "rw_parameters", 2, "parameter_entry", records.data(), nullptr, nullptr, false),
            0);
  EXPECT_STREQ(records[0].answer, "10:15");
  EXPECT_STREQ(records[1].answer, "42");
  EXPECT_NE(company.capture().find("Hours must be from 00 to 23"), std::string::npos);
}

TEST(ParameterEntryScreen, AbandoningAndTakingDefaults) {
  fixture::RunCompany company("", "qelabandon");
  std::vector<qel::formal_param> records = {entry_record('I', "count", "Count", "99999999999"),
                                            entry_record('D', "day", "Day", "")};
  // F1 abandons the form; the pop-up of the missing form below takes the
  // second key.
  company.script("<F1>\n<ENTER>\n");
  EXPECT_EQ(qel::enter_parameters("rw", "report_writer", 2, nullptr, records.data(), nullptr, nullptr, false), 1);

  // Without prompting: the defaults, clamped but not otherwise rewritten.
  EXPECT_EQ(qel::enter_parameters("rw", "report_writer", 2, nullptr, records.data(), nullptr, nullptr, true), 0);
  EXPECT_STREQ(records[0].answer, "2147483646");
  EXPECT_STREQ(records[1].answer, "");
  // A form the screen file does not hold counts as abandoned.
  EXPECT_EQ(qel::enter_parameters("rw", "report_writer", 2, "no_such_form", records.data(), nullptr, nullptr, false), 1);
  EXPECT_NE(company.capture().find("cannot be opened"), std::string::npos);
}

TEST(ParameterEntryScreen, MoreParametersThanRowsAreEnteredAPageAtATime) {
  fixture::RunCompany company("", "qelmany");
  std::vector<std::string> names;
  for (int i = 1; i <= 20; ++i) names.push_back("p" + std::to_string(i));
  std::vector<qel::formal_param> records;
  for (const std::string& name : names) records.push_back(entry_record('S', name.c_str(), name.c_str(), "d"));
  // The first page (eighteen rows) is accepted as it stands; on the second
  // the nineteenth parameter is typed.
  company.script("<F9>\nnineteen<F9>\n");
  EXPECT_EQ(qel::enter_parameters("rw", "report_writer", 20, nullptr, records.data(), nullptr, nullptr, false), 0);
  EXPECT_STREQ(records[17].answer, "d");
  EXPECT_STREQ(records[18].answer, "nineteen");
  EXPECT_STREQ(records[19].answer, "d");
  EXPECT_NE(company.capture().find("p20"), std::string::npos);

  // Abandoning the second page abandons the entry.
  company.script("<F9>\n<F1>\n");
  EXPECT_EQ(qel::enter_parameters("rw", "report_writer", 20, nullptr, records.data(), nullptr, nullptr, false), 1);
}

}  // namespace
