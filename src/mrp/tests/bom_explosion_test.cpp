// The costing explosion of a bill: the value of its lines on a day, the
// phantom levels, the second bill's cost lines and the lines' units.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/common/units/unit_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/syskeys.h"
#include "src/mrp/works_orders/bom_explosion.h"
#include "src/mrp/works_orders/mr_works_order_create.h"
#include "src/mrp/works_orders/wo_cost_lines.h"
#include "src/mrp/works_orders/wo_record_init.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// 01NEST takes the phantom 01OUTER (2 of the phantom 01PHAN, which takes 4
// of 01COMP2, and 1 of 01COMP1) and a line whose version valid to day 950
// is 1 of 01COMP1, then 7 of 01COMP2. 01ASSY takes 2 of 01COMP1 and 3 of
// 01PHAN; 01OLD has only an expired version.
constexpr const char* kExplosionCompany = R"(
system BMFILESDD "bm/"
system ST_INSTAL "YES"
system STCOSTTYPE "S"
system STVALDEC "2"
system STWEIGHTDP "3"
system BMLEADTIME "NO"
system BMMULTUNIT "NO"
table bmwocst.m
table bmwocstln.m
table bmmat.m
table bmassh.m
row
  assembly_key "01PHAN"
  phantom "Y"
row
  assembly_key "01OUTER"
  phantom "Y"
table bmassd.m
row
  assembly_key "01ASSY                0010999999"
  component "01COMP1"
  component_type "P"
  qty_per_bundle 2.0
row
  assembly_key "01ASSY                0020999999"
  component "01PHAN"
  component_type "P"
  qty_per_bundle 3.0
row
  assembly_key "01PHAN                0010999999"
  component "01COMP2"
  component_type "P"
  qty_per_bundle 4.0
row
  assembly_key "01NEST                0010999999"
  component "01OUTER"
  component_type "P"
  qty_per_bundle 1.0
row
  assembly_key "01NEST                0020000950"
  component "01COMP1"
  component_type "P"
  qty_per_bundle 1.0
row
  assembly_key "01NEST                0020999999"
  component "01COMP2"
  component_type "P"
  qty_per_bundle 7.0
row
  assembly_key "01OUTER               0010999999"
  component "01PHAN"
  component_type "P"
  qty_per_bundle 2.0
row
  assembly_key "01OUTER               0020999999"
  component "01COMP1"
  component_type "P"
  qty_per_bundle 1.0
row
  assembly_key "01OLD                 0010000950"
  component "01COMP1"
  component_type "P"
  qty_per_bundle 1.0
table stock.m
row
  warehouse "01"
  product "COMP1"
  average_cost 2.0
  1122 0.5
  1130 0.25
row
  warehouse "01"
  product "COMP2"
  average_cost 1.0
row
  warehouse "01"
  product "PHAN"
row
  warehouse "01"
  product "OUTER"
)";

bmwoh_rec explosion_order() {
  bmwoh_rec order;
  bmwoh_init(&order);
  std::memcpy(order.order_number, "000077    ", 10);
  std::memcpy(order.date_required, "01/01/26", 8);
  order.quantity_required = 1;
  return order;
}

struct explosion_case {
  const char* assembly;
  long day;
  int status;
  double total, labour;
  int lines;
};

void explosion_expect(const explosion_case& c) {
  expl_total total{};
  EXPECT_EQ(bmexpl(c.assembly, explosion_order(), 1, 1, c.day, &total, false, bmexpl_mode::value, "", "", 'N'),
            c.status)
      << c.assembly << " " << c.day;
  if (c.status != 0) return;
  EXPECT_EQ(total.group[0], c.total) << c.assembly << " " << c.day;
  EXPECT_EQ(total.value, c.total) << c.assembly << " " << c.day;
  EXPECT_EQ(total.group[1], c.labour) << c.assembly << " " << c.day;
  EXPECT_EQ(total.lines, c.lines) << c.assembly << " " << c.day;
  EXPECT_EQ(total.level, 0) << "back at the top";
}

std::vector<std::pair<std::string, double>> explosion_cost_lines() {
  FileCloseAll();
  std::vector<std::pair<std::string, double>> found;
  const std::string path = std::string(FilePrefix(bmwocstln_file)) + FileName(bmwocstln_file);
  const int handle = dbi_open(path.c_str(), 0, 0, 0);
  char key[121] = {};
  bmwocstln_rec row;
  for (int mode = readmode::first; dbi_read(handle, mode, key, 1, 0, &row, sizeof row) >= 0; mode = readmode::next)
    found.emplace_back(std::string(row.key, 15), double{row.quantity_per});
  dbi_close(handle, 0);
  return found;
}

}  // namespace

// Each level's lines take the version valid on the day: 01NEST's second
// line is 1 of 01COMP1 up to day 950 and 7 of 01COMP2 after; through the
// phantoms 01OUTER and 01PHAN 8 of 01COMP2 and 1 of 01COMP1 (at 2.00 with
// labour 0.50). A line with no version left gives -110.
TEST(BomExplosion, ValuesTheLinesValidOnTheDay) {
  const fixture::RunCompany company(std::string(kExplosionCompany) + "system BMLEVELS \"5\"\n", "bom_explosion_days");
  for (const explosion_case& c : {explosion_case{"01NEST", 1200, 0, 17.0, 0.5, 3},
                                  explosion_case{"01NEST", 900, 0, 12.0, 1.0, 3},
                                  explosion_case{"01ASSY", 1200, 0, 16.0, 1.0, 2},
                                  explosion_case{"01OLD", 1200, wo_create::no_valid_line, 0, 0, 0}})
    explosion_expect(c);
}

// With "BMLEVELS" 1 the phantom of the top bill is exploded and the one
// inside it is shown and left out.
TEST(BomExplosion, PhantomsDeeperThanTheLevelsAreLeftOut) {
  const fixture::RunCompany company(std::string(kExplosionCompany) + "system BMLEVELS \"1\"\n", "bom_explosion_levels",
                                    {}, "<ENTER>\n");
  explosion_expect({"01NEST", 1200, 0, 9.0, 0.5, 2});
  EXPECT_NE(company.capture().find("01PHAN"), std::string::npos) << company.capture();
}

// Kind "L" with a second bill: the bill used gives "M" lines (both
// references given), the second bill "A" lines numbered on their own, its
// phantoms exploded in place with their quantities multiplied through.
TEST(BomExplosion, KindLWritesTheSecondBillsALines) {
  const fixture::RunCompany company(std::string(kExplosionCompany) + "system BMLEVELS \"5\"\n", "bom_explosion_kind_l",
                                    {"DA0501"});
  ASSERT_GE(dbi_beginx(), 0);
  ASSERT_EQ(wo_cost_create('L', "01NEST", "01ASSY", 0, "", "", explosion_order(), "01ASSY", 0, 0), 0);
  ASSERT_GE(dbi_commitx(), 0);
  using line = std::pair<std::string, double>;
  EXPECT_EQ(explosion_cost_lines(), (std::vector<line>{{"000077    0010A", 8.0},
                                                       {"000077    0010M", 2.0},
                                                       {"000077    0020A", 1.0},
                                                       {"000077    0020M", 12.0},
                                                       {"000077    0030A", 1.0}}));
}

// With "BMMULTUNIT" a product line in another unit is made out in its
// stock's unit; a line already in it is answered at once; a stock row
// without a unit, a service line or the setting off leave the line alone.
TEST(BomExplosion, LineUnitConvertedToTheStockUnit) {
  const fixture::RunCompany company(std::string(kExplosionCompany) + "table stunitd.m\ntable stunitc.m\n"
                                                                     "table stunitp.m\n",
                                    "bom_explosion_units", {}, "<ENTER>\n");
  for (const char* code : {"BOX", "EACH"}) {
    unit_rec unit{};
    std::snprintf(unit.unit_code, sizeof unit.unit_code, "%-6.6s", code);
    unit.no_of_decs[0] = '0';
    ASSERT_TRUE(fixture::write_row(company.path() + "/st/stunitd.m", &unit, sizeof unit));
  }
  unit_conv_rec conversion{};
  std::snprintf(conversion.key, sizeof conversion.key, "%-6.6s%-6.6s ", "BOX", "EACH");
  conversion.method[0] = '*';
  conversion.factor = 12;
  ASSERT_TRUE(fixture::write_row(company.path() + "/st/stunitc.m", &conversion, sizeof conversion));
  struct unit_case {
    bool multiple_units;
    char type;
    const char* line_unit;
    const char* stock_unit;
    int answer;
    const char* unit_after;
    double per_after;
  };
  for (const unit_case& c : {unit_case{true, 'P', "BOX", "EACH", -1, "EACH", 24.0},
                             unit_case{true, 'P', "EACH", "EACH", -1, "EACH", 2.0},
                             unit_case{true, 'P', "BOX", "", 0, "BOX", 2.0},
                             unit_case{true, 'S', "BOX", "EACH", 0, "BOX", 2.0},
                             unit_case{false, 'P', "BOX", "EACH", 0, "BOX", 2.0}}) {
    ASSERT_TRUE(SysKeySet("BMMULTUNIT", c.multiple_units ? "YES" : "NO"));
    bmassd_rec line{};
    std::snprintf(line.component, sizeof line.component, "%-22.22s", "01COMP1");
    line.component_type[0] = c.type;
    std::snprintf(line.unit, sizeof line.unit, "%-11.11s", c.line_unit);
    line.qty_decimals[0] = '2';
    line.qty_per_bundle = 2;
    stock_rec stock{};
    std::snprintf(stock.unit, sizeof stock.unit, "%-6.6s", c.stock_unit);
    stock.qty_decimals[0] = '0';
    EXPECT_EQ(bom_line_unit_convert(&line, stock), c.answer) << c.line_unit << " " << c.stock_unit;
    EXPECT_EQ(std::string(line.unit, std::strlen(c.unit_after)), c.unit_after) << c.line_unit << " " << c.stock_unit;
    EXPECT_EQ(line.qty_per_bundle, c.per_after) << c.line_unit << " " << c.stock_unit;
  }
  EXPECT_NE(company.capture().find("01COMP1"), std::string::npos) << "the row without a unit is shown";
}

// The costing of a works order runs inside its transaction: what it has to
// tell the operator (here components without a stock row, in the bill and
// inside a phantom) is shown once the transaction has ended, not while its
// rows are held.
TEST(BomExplosion, CostingNotesAreToldAfterTheTransaction) {
  const fixture::RunCompany company(std::string(kExplosionCompany) + "system BMLEVELS \"5\"\n", "bom_explosion_told",
                                    {"DA0501"}, "<ENTER>\n<ENTER>\n");
  for (const auto& [key, component] : {std::pair{"01NEST                0030999999", "01NOSTOCK"},
                                       std::pair{"01PHAN                0020999999", "01DEEPMISS"}}) {
    bmassd_rec line{};
    std::memcpy(line.bundle_key, key, 32);
    std::snprintf(line.component, sizeof line.component, "%-22.22s", component);
    std::snprintf(line.component_type, sizeof line.component_type, "P");
    line.qty_per_bundle = 1;
    ASSERT_TRUE(fixture::write_row(company.path() + "/bm/bmassd.m", &line, sizeof line));
  }
  ASSERT_GE(dbi_beginx(), 0);
  ASSERT_EQ(wo_cost_create('N', "", "", 0, "", "", explosion_order(), "01NEST", 0, 0), 0);
  const std::string inside = company.capture();
  ASSERT_GE(dbi_commitx(), 0);
  for (const char* component : {"01NOSTOCK", "01DEEPMISS"}) {
    EXPECT_EQ(inside.find(component), std::string::npos) << inside;
    EXPECT_NE(company.capture().find(component), std::string::npos) << company.capture();
  }
}
