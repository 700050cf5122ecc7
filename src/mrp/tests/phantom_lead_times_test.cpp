// The day the lines of a phantom inside a phantom are wanted: the lead time
// of the phantom above counts once, in the works-order creation and in the
// costing explosion alike.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/mrp/bmwod_table.h"
#include "src/mrp/works_orders/bom_explosion.h"
#include "src/mrp/works_orders/mr_works_order_create.h"
#include "src/mrp/works_orders/wo_record_init.h"
#include "tools/run_company.h"

namespace {

// Explodes the same nested bill twice, once by creating a works order and once by costing it, and
// checks which dated version of the innermost line each picks. Both tests build their tables with
// phantom_lead_company, and the due day given here also fixes the date limit inside that data, so
// the two move together. The creation shows its choice through the stored order lines, the costing
// through the total value.
constexpr const char* kPhantomLeadDue = "01/01/25";

// 01TOP takes the phantom 01P1 (lead time 100 days), which takes the
// phantom 01P2, whose one line is 1 of 01COMP1 up to 150 days before the
// due day and 1 of 01COMP2 after. 01P2 is wanted 100 days before the due
// day: the 01COMP2 version.
std::string phantom_lead_company() {
  // The limit lies between the right answer and the wrong one. Counting the 100 days once asks for
  // the version 100 days before the due day, past the limit, so 01COMP2; counting them twice asks
  // for 200 days before, within the limit, so 01COMP1. Six digits with leading zeros fill the same
  // width as the 999999 of the open-ended lines.
  char valid_to[24];
  std::snprintf(valid_to, sizeof valid_to, "%06ld", datchk(kPhantomLeadDue) - 150);
  // The raw string is broken off inside the quoted key so that the computed limit becomes its last
  // six characters.
  return std::string(R"(
system BMFILESDD "bm/"
system BMLASTWNO "000041"
system ST_INSTAL "YES"
system STCOSTTYPE "S"
system STVALDEC "2"
system BMLEVELS "5"
system BMLEADTIME "NO"
system BMMULTUNIT "NO"
system BMCCTREFS "NO"
table bmwoh.m
table bmwod.m
table bmwocst.m
table bmwocstln.m
table bmmat.m
table bmassh.m
row
  assembly_key "01TOP"
  phantom "N"
row
  assembly_key "01P1"
  phantom "Y"
row
  assembly_key "01P2"
  phantom "Y"
table bmassd.m
row
  assembly_key "01TOP                 0010999999"
  component "01P1"
  component_type "P"
  qty_per_bundle 1.0
row
  assembly_key "01P1                  0010999999"
  component "01P2"
  component_type "P"
  qty_per_bundle 1.0
row
  assembly_key "01P2                  0010)") +
         valid_to + R"("
  component "01COMP1"
  component_type "P"
  qty_per_bundle 1.0
row
  assembly_key "01P2                  0010999999"
  component "01COMP2"
  component_type "P"
  qty_per_bundle 1.0
table stock.m
row
  warehouse "01"
  product "TOP"
row
  warehouse "01"
  product "P1"
  706 100.0
row
  warehouse "01"
  product "P2"
row
  warehouse "01"
  product "COMP1"
  average_cost 2.0
row
  warehouse "01"
  product "COMP2"
  average_cost 3.0
)";
}

TEST(PhantomLeadTimes, AWorksOrderCountsTheOuterPhantomsLeadTimeOnce) {
  const fixture::RunCompany company(phantom_lead_company(), "phantom_lead_create");
  bmwoh_rec templ;
  bmwoh_init(&templ);
  std::memcpy(reinterpret_cast<char*>(&templ) + 12, "01TOP", 5);
  std::memcpy(reinterpret_cast<char*>(&templ) + 240, kPhantomLeadDue, 8);
  templ.quantity_required = 1;
  bmwoh_xstruct extension{};
  char number[11] = {};
  int lines = 0;
  char bom_kind = 0;
  ASSERT_GE(dbi_beginx(), 0);
  ASSERT_EQ(mr_works_order_create(&templ, &extension, &lines, 0, 0, "mr_mrp_orders", number, 0, 0, 0, &bom_kind, "",
                                  "", 0, "", ""),
            0);
  ASSERT_GE(dbi_commitx(), 0);
  // The lines are read straight from the stored table, after the commit, and not from anything the
  // creation returns.
  const std::string path = std::string(FilePrefix(bmwod_file)) + FileName(bmwod_file);
  int handle = -1;
  ASSERT_GE(AOpen(path.c_str(), nullptr, 0, &handle, 0, 0), 0);
  char key[121] = {};
  bmwod_rec line;
  std::vector<std::string> components;
  // Reads from the first row onwards until ARead returns a negative value. Seven characters from
  // the warehouse field run on into the product, giving texts such as 01COMP2.
  for (int mode = readmode::first; ARead(handle, mode, key, 1, lockflag::none, &line, sizeof line) >= 0;
       mode = readmode::next)
    components.emplace_back(line.warehouse, 7);
  dbi_close(handle, 0);
  // Comparing the whole list also shows that neither phantom is left as a line of its own.
  EXPECT_EQ(components, std::vector<std::string>{"01COMP2"});
}

TEST(PhantomLeadTimes, TheCostingCountsTheOuterPhantomsLeadTimeOnce) {
  const fixture::RunCompany company(phantom_lead_company(), "phantom_lead_costing");
  bmwoh_rec order;
  bmwoh_init(&order);
  // With a quantity of 1 and 1 per bundle at each level, the total equals the unit cost of the
  // component chosen.
  order.quantity_required = 1;
  expl_total total{};
  ASSERT_EQ(bmexpl("01TOP", order, 1, 1, datchk(kPhantomLeadDue), &total, false, bmexpl_mode::value, "", "", 'N'), 0);
  // The costs tell the versions apart: 01COMP2 alone gives 3.0, 01COMP1 alone would give 2.0 and
  // both together 5.0.
  EXPECT_EQ(total.value, 3.0) << "01COMP2, the version valid 100 days before the due day";
}

}  // namespace
