// The further ranges of a planning batch: their look-ups on the screen and
// the product groups D to F of the lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/release/planning_export/planning_selection.h"
#include "src/release/transport/transport_tables.h"
#include "tools/program_run.h"
#include "tools/run_company.h"

namespace {

const std::vector<std::string> planning_with_groups = {"DA0746", "DA0820", "DA0512"};

constexpr const char* kGroups = R"(
system OPTPLLASTB "00000099"
table tpexpb.m
table optrnsd.m
table stkpg.m
row
group "GRPA"
description "Alpha group"
row
group "GRPB"
description "Beta group"
)";

bool planning_further_ranges_holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(PlanningFurtherRanges, LookUpsFillTheFieldsOfTheSecondScreen) {
  const fixture::RunCompany company(kGroups, "planning_lookups", planning_with_groups);
  // F6 numbers a new batch, F6 opens the further ranges; F2 on the required
  // date has no look-up; twelve fields down F2 on product group A lists the
  // groups, F9 takes the first; F1 three times leaves.
  const fixture::ProgramRun run = fixture::run_suite(
      company.path(), "op:dps_export",
      "<F6>\n<F6>\n<F2>\n<ENTER>\n"
      "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n"
          "<F2>\n<F9>\n<F1>\n<F1>\n<F1>\n",
      "CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) + "/resources'");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(planning_further_ranges_holds(run.capture, "There is no look-up on this field")) << run.capture;
  EXPECT_TRUE(planning_further_ranges_holds(run.capture, "Product group D")) << run.capture;
  EXPECT_TRUE(planning_further_ranges_holds(run.capture, "Beta group")) << "the groups listed: " << run.capture;
  EXPECT_TRUE(planning_further_ranges_holds(run.capture, "Product group A    GRPA")) << run.capture;
}

TEST(PlanningFurtherRanges, ProductGroupsDToFSelectLines) {
  const fixture::RunCompany company("", "planning_groups", planning_with_groups);
  opdet_rec line{};
  char key[opdet_key_length + 1];
  std::snprintf(key, sizeof key, "%-10.10s%4d", "ORD1", 1);
  std::memcpy(line.order_no, key, opdet_key_length);
  opdet_xstruct groups{};
  std::snprintf(groups.dtanald, sizeof groups.dtanald, "D1");
  std::snprintf(groups.dtanale, sizeof groups.dtanale, "E5");
  const struct {
    int group;
    const char* from;
    const char* to;
    bool selected;
  } cases[] = {
      {0, "D1", "D1", true}, {0, "D2", "", false}, {1, "E1", "E4", false},
      {1, "E1", "E9", true}, {2, "", "F0", true},   // a blank group lies below any "to"
  };
  for (const auto& c : cases) {
    tplan_selection selection{};
    clear_selection(&selection);
    std::snprintf(selection.further_group[c.group].from, sizeof selection.further_group[c.group].from, "%s", c.from);
    std::snprintf(selection.further_group[c.group].to, sizeof selection.further_group[c.group].to, "%s", c.to);
    EXPECT_EQ(order_line_selected(line, &groups, planning_level::by_order, selection, false), c.selected)
        << c.group << c.from << c.to;
    // Without the line's groups (the feature off) the ranges are not asked.
    EXPECT_TRUE(order_line_selected(line, nullptr, planning_level::by_order, selection, false));
    // An inverted range is refused at its own "from" field.
    std::snprintf(selection.further_group[c.group].from, sizeof selection.further_group[c.group].from, "ZZ");
    std::snprintf(selection.further_group[c.group].to, sizeof selection.further_group[c.group].to, "AA");
    const range_fault fault = more_ranges_fault(selection);
    EXPECT_STREQ(fault.message, "start_after_end_rng");
    EXPECT_STREQ(fault.field, further_group_field(c.group, false));
  }
}
