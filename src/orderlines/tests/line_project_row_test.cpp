// Order entry run end to end with project reservations: the line array of a
// new order takes the project code of a line on its row, and F2 there looks
// the projects up.
#include <gtest/gtest.h>

#include <string>

#include "src/orderentry/tests/order_entry_company.h"
#include "tools/program_run.h"
#include "tools/run_company.h"

namespace {

using namespace order_entry_company;

const char* const projects = R"(
table prpj.m
row
code "PRJ1"
description "Bridge"
)";

}  // namespace

// Warehouse 01 and product P1 typed, then F2 on the project field: the
// project chosen with F9 stands on the row when the row is entered again;
// F1 leaves the lines and the order is released without any.
TEST(LineProjectRow, TheProjectIsChosenOnTheRowOfANewOrder) {
  std::string text = company_text() + projects;
  const std::string off = "system PR_INSTAL \"NO\"";
  text.replace(text.find(off), off.size(), "system PR_INSTAL \"YES\"");
  const fixture::RunCompany company(text, "line-project-row", {"DA0558"});
  const fixture::ProgramRun run =
      order_entry(company, header_keys + "01\nP1\n<F2>\n<F9>\n<F1>\n<F9>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  const std::size_t browse = run.capture.find("PRJ1");
  ASSERT_NE(browse, std::string::npos) << run.capture;
  // The row's screen after the look-up: the array with the chosen project.
  const std::size_t after = run.capture.find("--- wait", browse);
  ASSERT_NE(after, std::string::npos) << run.capture;
  const std::string row_screen = run.capture.substr(after, run.capture.find("--- wait", after + 1) - after);
  EXPECT_NE(row_screen.find("GETARRAY"), std::string::npos) << row_screen;
  EXPECT_NE(row_screen.find("PRJ1"), std::string::npos) << run.capture;
}
