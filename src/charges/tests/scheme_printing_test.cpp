// The prints of the scheme maintenance: rule lines in list order, and the
// charge of a simple charge.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/spool.h"
#include "src/charges/maintenance/schemes/scheme_printing.h"
#include "tools/run_company.h"

namespace {

// Reads back a whole print by the spool number its print function returned. EXPECT is used because
// ASSERT cannot stand in a function that returns a value; after a bad number the test goes on, and
// a file that does not open gives an empty text.
std::string spooled_text(int number) {
  EXPECT_GT(number, 0);
  std::ifstream in(spool_path(number));
  return std::string(std::istreambuf_iterator<char>(in), {});
}

rule_line_rec rule_line(const char* rule, const char* line_number, const char* warehouse, const char* link,
                        double quantity) {
  rule_line_rec line{};
  std::snprintf(line.rule_number, sizeof line.rule_number, "%s", rule);
  std::snprintf(line.line_number, sizeof line.line_number, "%s", line_number);
  std::snprintf(line.warehouse, sizeof line.warehouse, "%s", warehouse);
  std::snprintf(line.link, sizeof line.link, "%s", link);
  std::snprintf(line.unit, sizeof line.unit, "BOX");
  line.minimum_quantity = quantity;
  return line;
}

}  // namespace

// A rule of two lines prints two detail lines with the same rule number, the
// first with its link; a line without a minimum quantity prints none.
TEST(SchemePrinting, RuleLinesInListOrder) {
  fixture::RunCompany company("", "scheme_printing_rules");
  setapp("op", "charge_scheme_entry", 0);
  // Both lines have rule number 0001, and the list must keep both of them, in the order written,
  // for the print to show two detail lines.
  LinkedList lines{};
  lines.data_size = sizeof(rule_line_rec);
  lines.mode = 'D';
  lines.key_count = 1;
  lines.key_length[0] = 5;
  list_create(&lines);
  { const rule_line_rec line = rule_line("0001", "0001", "01", "A", 0); list_write(&lines, &line); }
  { const rule_line_rec line = rule_line("0001", "0002", "02", "S", 10); list_write(&lines, &line); }
  const std::string text = spooled_text(scheme_rules_print(&lines));
  list_free(&lines);
  const std::size_t first = text.find("0001                      01");
  const std::size_t second = text.find("0001                      02");
  ASSERT_NE(first, std::string::npos) << text;
  ASSERT_NE(second, std::string::npos) << text;
  EXPECT_LT(first, second);
  // Cut at the line end; otherwise the 10.00 of the second line would be found in the rest of the
  // text and the check for a missing quantity would fail.
  const std::string first_line = text.substr(first, text.find('\n', first) - first);
  EXPECT_EQ(first_line.find("10.00"), std::string::npos) << first_line;
  EXPECT_NE(first_line.find("BOX       A"), std::string::npos) << first_line;
  const std::string second_line = text.substr(second, text.find('\n', second) - second);
  // The quantity 10 prints with two decimals in front of the unit, and the link follows the unit.
  EXPECT_NE(second_line.find("  10.00 BOX       S"), std::string::npos) << second_line;
}

TEST(SchemePrinting, SimpleCharge) {
  fixture::RunCompany company("", "scheme_printing_simple");
  setapp("op", "charge_scheme_entry", 0);
  // The amount is handed over as text. The test looks for the qualifier and the amount, each
  // behind its label; the "N" is not checked in the print.
  const std::string text = spooled_text(simple_charge_print("PERCENTAGE", "N", "10"));
  EXPECT_NE(text.find("Rate qualifier PERCENTAGE"), std::string::npos) << text;
  EXPECT_NE(text.find("Amount/percentage 10"), std::string::npos) << text;
}
