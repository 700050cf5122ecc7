// The distribution-unit quantities of despatch-note lines (DA0743).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

#include "platform/core/dbi.h"
#include "src/common/units/unit_tables.h"
#include "src/despatch/tests/note_lines_company.h"
#include "tools/run_company.h"

namespace {

using namespace note_lines_fixture;

// Units EA (0 decimals) and BOX of two (1 decimal); the third distribution
// unit is not on file and prints nothing.
const char* const distribution_units = R"(
system OPCOMUNIT1 "EA"
system OPCOMUNIT2 "BOX"
system OPCOMUNIT3 "CRATE"
system STCHECKDEC "N"
table stunitd.m
table stunitc.m
)";

// The widget's first batch (3 of the 10 ordered) in each unit, and its
// ordered quantity; the service line prints none.
TEST(NoteDistributionUnits, DespatchAndOrderedQuantityInEachUnit) {
  fixture::RunCompany company(company_text(distribution_units), "note_distribution_units", {"DA0743"});
  const int units = dbi_open(company.file("st/stunitd.m").c_str(), 1, 0, 0);
  for (const auto& [code, decimals] : {std::pair{"EA", '0'}, std::pair{"BOX", '1'}}) {
    unit_rec row{};
    std::snprintf(row.unit_code, sizeof row.unit_code, "%-6.6s", code);
    row.no_of_decs[0] = decimals;
    ASSERT_GE(dbi_write(units, &row, sizeof row, 0), 0);
  }
  dbi_close(units, 0);
  unit_conv_rec conversion{};
  std::snprintf(conversion.key, sizeof conversion.key, "%-6.6s%-6.6s ", "EA", "BOX");
  conversion.method[0] = '/';
  conversion.factor = 2;
  const int conversions = dbi_open(company.file("st/stunitc.m").c_str(), 1, 0, 0);
  ASSERT_GE(dbi_write(conversions, &conversion, sizeof conversion, 0), 0);
  dbi_close(conversions, 0);
  const std::string note = printed(company, "", 1);
  const std::string widget = line_with(note, "Blue widget");
  ASSERT_FALSE(widget.empty()) << note;
  EXPECT_EQ(column(widget, 264, 10), "3") << widget;
  EXPECT_EQ(column(widget, 275, 10), "1.5");
  EXPECT_EQ(column(widget, 286, 10), "10");
  EXPECT_EQ(column(widget, 297, 10), "5.0");
  EXPECT_EQ(column(line_with(note, "Fitting service"), 264, 50), "");
}

}  // namespace
