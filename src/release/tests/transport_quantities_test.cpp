// Transport quantities of order lines: weight and volume slots, the unit
// figures of "STWEIGHT" and "OPTPLVOLF", the fresh detail row and the error
// logged for a missing or unreadable stock item.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/release/tests/transport_stock.h"
#include "src/release/transport/transport_quantities.h"
#include "tools/child_exit.h"
#include "tools/run_company.h"

namespace {

// Puts the stock table first and the four system keys after it. The first two keys name the
// product types of slots 0 and 1. An empty source key is a setting of its own: mean weight, and
// volume from the dimensions.
std::string keys(const char* first, const char* second, const char* weight_source = "",
                 const char* volume_source = "") {
  return std::string(transport_stock_p1) + "system OPTPLTYP01 \"" + first + "\"\nsystem OPTPLTYP02 \"" + second +
         "\"\nsystem STWEIGHT \"" + weight_source + "\"\nsystem OPTPLVOLF \"" + volume_source + "\"\n";
}

opdet_rec p1_line(double ordered, double allocated) {
  opdet_rec line = opdet_new();
  opdet_set_key(line, "ORD1", 2);
  set_row_text(line.warehouse, "01");
  set_row_text(line.product, "P1");
  line.qty_ordered = ordered;
  line.qty_allocated = allocated;
  return line;
}

}  // namespace

TEST(TransportQuantities, WeightAndVolumeOfALineByOrderedOrAllocatedQuantity) {
  fixture::RunCompany company(keys("WEIGHT", "VOLUME"), "transport_qty");
  optrnsd_rec row{};
  const opdet_rec line = p1_line(5, 4);
  // The answer is -1 for success and 0 for failure. The last argument picks the quantity: 0 takes
  // the ordered 5, -1 the allocated 4, which gives 2 x 4 = 8 and 24 x 4 = 96 below.
  EXPECT_EQ(line_transport_quantities(line, &row, 0, 0), -1);
  EXPECT_DOUBLE_EQ(row.quantities[0], 10.0);   // mean weight 2 x 5
  EXPECT_DOUBLE_EQ(row.quantities[1], 120.0);  // 24 x 5
  EXPECT_EQ(line_transport_quantities(line, &row, 0, -1), -1);
  EXPECT_DOUBLE_EQ(row.quantities[0], 8.0);
  EXPECT_DOUBLE_EQ(row.quantities[1], 96.0);
  EXPECT_DOUBLE_EQ(row.quantities[2], 0.0);
  EXPECT_EQ(product_type_slot("WEIGHT"), 0);
  EXPECT_EQ(product_type_slot("VOLUME"), 1);
  EXPECT_EQ(product_type_slot("LENGTH"), -1);

  opdet_rec missing = line;
  set_row_text(missing.product, "NONE");
  // Neither earlier call gave 7, so finding it afterwards shows that the failed call did not write
  // the slot.
  row.quantities[0] = 7;
  EXPECT_EQ(line_transport_quantities(missing, &row, 0, 0), 0);
  EXPECT_DOUBLE_EQ(row.quantities[0], 7.0);  // untouched
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("Transport planning"), std::string::npos) << log;
  EXPECT_NE(log.find("Stock item 01NONE"), std::string::npos) << log;
}

// A stock table that cannot be read is logged as a read error, not as a
// missing item.
TEST(TransportQuantities, AnUnreadableStockTableIsNotLoggedAsAMissingItem) {
  // This fixture has no stock table, so the read itself fails; a table that merely lacks the row
  // is the missing-item case.
  fixture::RunCompany company("system OPTPLTYP01 \"WEIGHT\"\nsystem OPTPLTYP02 \"VOLUME\"\n", "transport_qty_unread");
  optrnsd_rec row{};
  EXPECT_EQ(line_transport_quantities(p1_line(5, 0), &row, 0, 0), 0);
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("Stock read error -1 on 01P1"), std::string::npos) << log;
  EXPECT_EQ(log.find("missing"), std::string::npos) << log;
}

TEST(TransportQuantities, UnitFiguresFollowTheSourceKeysAndRounding) {
  // Weight source H takes 3 a unit, L takes 1 and empty the mean 2. Volume source MIN gives 1 a
  // unit and MAX 3, the same numbers as the low and high weight, while empty gives 2 x 3 x 4 = 24.
  // Rounding applies to the product, not to the quantity: 1.25 x 2 = 2.5 becomes 3, and 1.25 x 24
  // stays 30.
  const struct {
    const char* weight_source;
    const char* volume_source;
    double ordered;
    int rounded;
    double weight, volume;
  } cases[] = {
      {"H", "", 5, 0, 15.0, 120.0},    {"L", "MIN", 5, 0, 5.0, 5.0},
      {"", "MAX", 5, 0, 10.0, 15.0},   {"", "", 1.25, 0, 2.5, 30.0},
      {"", "", 1.25, 1, 3.0, 30.0},    {"L", "MIN", 2.4, 1, 2.0, 2.0},
  };
  for (const auto& k : cases) {
    // The slot keys stay the same in every case because slots are read once per run. Only the
    // source keys vary, and the cases pass only if those are followed anew for each company.
    fixture::RunCompany company(keys("WEIGHT", "VOLUME", k.weight_source, k.volume_source), "transport_units");
    optrnsd_rec row{};
    ASSERT_EQ(line_transport_quantities(p1_line(k.ordered, 0), &row, k.rounded, 0), -1);
    EXPECT_DOUBLE_EQ(row.quantities[0], k.weight) << k.weight_source << " " << k.ordered << " " << k.rounded;
    EXPECT_DOUBLE_EQ(row.quantities[1], k.volume) << k.volume_source << " " << k.ordered << " " << k.rounded;
  }
}

TEST(TransportQuantities, FreshDetailRowByPlanningLevel) {
  fixture::RunCompany company(keys("WEIGHT", "VOLUME"), "transport_detail");
  ophead_rec header{};
  set_row_text(header.order_no, "ORD1");
  ophead_xstruct header_ext{};
  const opdet_rec line = p1_line(1, 0);
  optrnsd_rec row{};
  // Level 1 plans by line, so the key is the order number padded to 10 characters plus the line
  // number right-aligned in 4. The batch fills the first 8 of 19 characters, and load and drop
  // stay blank.
  header_ext.planning_level[0] = '1';
  init_transport_detail("A", header, header_ext, &line, "00000007", &row);
  EXPECT_STREQ(row.key, "ORD1         2");
  EXPECT_STREQ(row.planning_level, "1");
  EXPECT_STREQ(row.batch_load_drop, "00000007           ");
  EXPECT_STREQ(row.action, "A");
  EXPECT_STREQ(row.type_names[0], "Weight");
  EXPECT_STREQ(row.type_names[1], "Volume");
  EXPECT_STREQ(row.type_names[2], "");
  header_ext.planning_level[0] = '0';
  init_transport_detail("C", header, header_ext, &line, "00000008", &row);
  EXPECT_STREQ(row.key, "ORD1          ");
  header_ext.planning_level[0] = '2';
  // Level 2 is unplanned and leaves the key as it was, so the marker text must survive the call.
  set_row_text(row.key, "KEPT");
  init_transport_detail("C", header, header_ext, &line, "00000008", &row);
  EXPECT_STREQ(row.key, "KEPT");
  EXPECT_STREQ(transport_detail_key(header, "  12"), "ORD1        12");
}

// The slots are read once per run: each configuration runs in a run of its own.
TEST(TransportQuantitiesDeathTest, SlotConfiguration) {
  // Packs both slots into one exit code, 50 + 10 x (weight slot + 1) + (volume slot + 1), which
  // stays clear of the 1 used for refused configurations. Googletest runs suites named DeathTest
  // first, so a forked child does not inherit slots another test has already read.
  const auto slots_of = [](const char* first, const char* second) {
    fixture::RunCompany company(keys(first, second), "transport_slots");
    fixture::exit_child(50 + 10 * (product_type_slot("WEIGHT") + 1) + product_type_slot("VOLUME") + 1);
  };
  EXPECT_EXIT(slots_of("VOLUME", ""), testing::ExitedWithCode(51), "");  // weight -1, volume 0
  // Weight in slot 1 and volume in slot 0: 50 + 20 + 1 = 71.
  EXPECT_EXIT(slots_of("VOLUME", "WEIGHT"), testing::ExitedWithCode(71), "");
  EXPECT_EXIT(slots_of("WEIGHT", "WEIGHT"), testing::ExitedWithCode(1), "name the same product type");
  EXPECT_EXIT(slots_of("VOLUME", "VOLUME"), testing::ExitedWithCode(1), "name the same product type");
  // An unknown type in a key ends the run, whereas looking up an unconfigured type merely answers
  // -1.
  EXPECT_EXIT(slots_of("LENGTH", "VOLUME"), testing::ExitedWithCode(1), "system key OPTPLTYP01");
}
