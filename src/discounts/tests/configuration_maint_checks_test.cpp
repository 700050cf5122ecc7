// The configuration program's checks that stop or refuse before anything is
// written: a form whose line array it cannot work, a header another user
// holds, and the refusals of the header's document code and of the copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "src/datafile/access/row_access.h"
#include "src/discounts/configurations/config_context.h"
#include "src/discounts/tests/configuration_rows.h"
#include "tools/capture_screens.h"
#include "tools/program_run.h"

using namespace configuration_rows;

namespace {

// The program's resources copied into the company, its form "main" with the
// line array's definition replaced; the environment that runs on them.
std::string resources_with_array(const fixture::RunCompany& company, const std::string& array_line) {
  const std::filesystem::path copy = company.file("resources");
  std::filesystem::copy(std::string(CYCLOR_SOURCE_DIR) + "/resources", copy,
                        std::filesystem::copy_options::recursive);
  const std::filesystem::path form = copy / "forms/op/configuration_maint.frm";
  std::stringstream text;
  text << std::ifstream(form).rdbuf();
  std::string forms = text.str();
  const std::string shipped = "  array  warehouse 8 1 2 10\n";
  const std::size_t at = forms.find(shipped);
  EXPECT_NE(at, std::string::npos);
  forms.replace(at, shipped.size(), array_line);
  std::ofstream(form, std::ios::trunc) << forms;
  return "CYCLOR_RESOURCES='" + copy.string() + "'";
}

}  // namespace

// A line array of 21 rows, or none at all, stops the program at once: the
// code typed is never taken, so no header is made.
TEST(ConfigurationMaintChecks, AFormItCannotWorkStopsTheProgram) {
  const struct {
    const char* tag;
    const char* array_line;
  } cases[] = {{"config_setup_21_rows", "  array  warehouse 2 1 2 21\n"}, {"config_setup_no_array", ""}};
  for (const auto& c : cases) {
    const fixture::RunCompany company(std::string(company_rows) + no_configurations, c.tag);
    const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:configuration_maint", "<ENTER>\nCFG1<F9>\n",
                                                       resources_with_array(company, c.array_line));
    ASSERT_EQ(run.status, 0) << c.tag << run.output << run.capture;
    EXPECT_TRUE(fixture::shows(run.capture, "line array of the form is missing or longer than 20 rows"))
        << c.tag << run.capture;
    EXPECT_TRUE(headers(company).empty()) << c.tag << run.capture;
  }
}

// A header another user holds is refused and the code is asked again;
// nothing of it changes.
TEST(ConfigurationMaintChecks, AHeaderHeldByAnotherUserIsNotOpened) {
  const fixture::RunCompany company(std::string(company_rows) + existing_rows, "config_locked");
  char key[121] = "OLD                 ";
  ophdcon_rec held{};
  ASSERT_EQ(FileRead(ophdcon_file, config_header_instance, "D", 1, key, 1, &held, 0), 1);
  const fixture::ProgramRun run =
      fixture::run_suite(company.path(), "op:configuration_maint", "OLD<F9>\n<ENTER>\n<F1>\n");
  FileUnlock(ophdcon_file, config_header_instance);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(fixture::shows(run.capture, "is in use by another user")) << run.capture;
  EXPECT_FALSE(fixture::shows(run.capture, "Old kit")) << run.capture;
  ASSERT_EQ(headers(company).size(), 1u);
  EXPECT_STREQ(headers(company)[0].description, "Old kit");
}

// The header's document code must be blank or a document code; the copy
// refuses a blank code, a code on file, a wrong document code and wrong
// decimals, each with its message, and makes nothing.
TEST(ConfigurationMaintChecks, RefusalsOfTheHeaderAndTheCopy) {
  const fixture::RunCompany company(std::string(company_rows) + existing_rows, "config_copy_refusals");
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:configuration_maint",
                                                     "OLD<F9>\n<CLEAR>zz<F9>\n<ENTER>\n<CLEAR><F8>\n"
                                                     "<F9>\n<ENTER>\n"
                                                     "<CLEAR>OLD<F9>\n<ENTER>\n"
                                                     "<CLEAR>NEW\n<ENTER>\n<CLEAR>zz<F9>\n<ENTER>\n"
                                                     "<CLEAR>NEW\n<ENTER>\n<CLEAR><ENTER>\n<CLEAR>7<F9>\n<ENTER>\n"
                                                     "<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::size_t copy = run.capture.find("Copy from");
  ASSERT_NE(copy, std::string::npos) << run.capture;
  EXPECT_LT(run.capture.find("The document code is not valid"), copy) << run.capture;
  std::size_t at = copy;
  for (const char* text : {"Enter the code of the copy", "This configuration is on file already",
                           "The document code is not valid", "Enter the decimal places, 0 to 6"}) {
    at = run.capture.find(text, at);
    EXPECT_NE(at, std::string::npos) << text << run.capture;
    if (at == std::string::npos) break;
  }
  EXPECT_FALSE(fixture::shows(run.capture, "has been copied")) << run.capture;
  ASSERT_EQ(headers(company).size(), 1u);
  EXPECT_STREQ(headers(company)[0].code, "OLD                 ");
  EXPECT_EQ(lines(company).size(), 2u);
}

// The quantity decimals of the lines: a missing or faulty "STQTYDEC" is
// named with the default of 2 taken, and the program goes on.
TEST(ConfigurationMaintChecks, AMissingOrFaultyDecimalsKeyIsShown) {
  const struct {
    const char* tag;
    const char* setting;
    const char* shown;
  } cases[] = {{"config_qtydec_missing", "", "System key STQTYDEC is missing"},
               {"config_qtydec_faulty", "system STQTYDEC \"x\"\n", "System key STQTYDEC is missing or not valid"}};
  for (const auto& c : cases) {
    std::string rows = std::string(company_rows) + existing_rows;
    const std::string shipped = "system STQTYDEC \"0\"\n";
    rows.replace(rows.find(shipped), shipped.size(), c.setting);
    const fixture::RunCompany company(rows, c.tag);
    const fixture::ProgramRun run =
        fixture::run_suite(company.path(), "op:configuration_maint", "<ENTER>\nOLD<F9>\n<F1>\n<F1>\n");
    ASSERT_EQ(run.status, 0) << c.tag << run.output << run.capture;
    EXPECT_TRUE(fixture::shows(run.capture, c.shown)) << c.tag << run.capture;
    EXPECT_TRUE(fixture::shows(run.capture, "The default 2 is used")) << c.tag << run.capture;
    EXPECT_TRUE(fixture::shows(run.capture, "Handle with care")) << c.tag << run.capture;
  }
}
