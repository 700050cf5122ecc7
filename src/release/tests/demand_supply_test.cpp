// Demand-supply rows of back-to-back lines: the fields taken from the order
// and the line, the required date, and the works order that covers the line.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/release/demand_supply.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Works orders for W1/WIDGET: WO0 for another customer, WO1 for line 1 of
// ORD1, WO2 for line 1 but another product.
const char* const works_orders = R"(
system BMFILESDD "bm/"
system OPSHIPDATE "YES"
table opdmsup.m
table bmwoh.m
row
order_number "WO0"
warehouse "W1"
product "WIDGET"
customer "OTHER"
row
order_number "WO1"
warehouse "W1"
product "WIDGET"
alpha_code "REF1"
customer "CUST1"
date_required "05/03/27"
quantity_required 5.75
row
order_number "WO2"
warehouse "W1"
product "GADGET"
customer "CUST1"
table bmwohso.m
row
base_key "WO0"
sales_order_line "ORD1         1"
row
base_key "WO1"
sales_order_line "ORD1         1"
row
base_key "WO2"
sales_order_line "ORD1         1"
)";

// Reads the table through a handle of its own, independent of the handles the code under test
// keeps open. The first read asks for the first row and later ones for the next, until a negative
// answer ends the loop.
std::vector<opdmsup_rec> demand_rows(const std::string& company) {
  std::vector<opdmsup_rec> rows;
  const int handle = dbi_open((company + "/op/opdmsup.m").c_str(), 0, 0, 0);
  opdmsup_rec row{};
  for (int mode = readmode::first; dbi_read(handle, mode, nullptr, 1, 0, &row, sizeof row) >= 0;
       mode = readmode::next)
    rows.push_back(row);
  dbi_close(handle, 0);
  return rows;
}

// A line whose values tell the rules apart: quantity 7.9 shows whether the row rounds or
// truncates, and the ship date 10/03/27 differs from the order's required date 01/03/27, so the
// source of the row's date is visible.
opdet_rec widget_line(int lineno) {
  opdet_rec line = opdet_new();
  opdet_set_key(line, "ORD1", lineno);
  set_row_text(line.warehouse, "W1");
  set_row_text(line.product, "WIDGET");
  set_row_text(line.unit, "EACH");
  set_row_text(line.description, "Widget");
  set_row_text(line.crsd, "10/03/27");
  line.qty_ordered = 7.9;
  return line;
}

}  // namespace

TEST(DemandSupply, RowTakesLineOrderAndCoveringWorksOrder) {
  fixture::RunCompany company(works_orders, "demand_supply_row", {"DA0746", "DA0820"});
  OrderContexts c;
  set_row_text(c.header.customer, "CUST1");
  set_row_text(c.header.date_received, "20/02/27");
  set_row_text(c.header.date_required, "01/03/27");
  // Level "1" plans by line, so the required date comes from the line's ship date; the second
  // write switches the same header to "0".
  c.header_ext.planning_level[0] = '1';
  const opdet_rec line = widget_line(1);
  write_opdmsup_row(c.header, &c.header_ext, line, c.line.line_ext, 3, demand_change::quantity_up);
  // Planned by order: the order date; no works order serves line 2.
  c.header_ext.planning_level[0] = '0';
  write_opdmsup_row(c.header, &c.header_ext, widget_line(2), c.line.line_ext, 3, demand_change::stock_key);

  const std::vector<opdmsup_rec> rows = demand_rows(company.path());
  ASSERT_EQ(rows.size(), 2u);
  const opdmsup_rec& covered = rows[0];
  // The 34 characters run on from demand_type through the fields behind it: the type "1" padded to
  // 4, the order number in 10, the line number in 4, then 16 blanks.
  EXPECT_EQ(std::string(covered.demand_type, 34), "1   ORD1         1                ");
  EXPECT_STREQ(covered.customer, "CUST1");
  EXPECT_EQ(covered.quantity, 7);  // truncated
  EXPECT_STREQ(covered.unit, "EACH");
  EXPECT_EQ(int{covered.required_day}, datchk("10/03/27"));  // the line's ship date
  EXPECT_STREQ(covered.stock_key, "W1WIDGET");
  EXPECT_STREQ(covered.supplier, "supp a/c");
  EXPECT_STREQ(covered.wo_number, "WO1");
  EXPECT_STREQ(covered.wo_reference, "REF1");
  // Truncated like the line's quantity: 5.75 gives 5.
  EXPECT_EQ(int{covered.wo_quantity}, 5);
  EXPECT_EQ(covered.wo_day, datchk("05/03/27"));
  EXPECT_EQ(covered.change_code, demand_change::quantity_up);
  EXPECT_STREQ(covered.no_works_order, "N");

  const opdmsup_rec& uncovered = rows[1];
  EXPECT_EQ(uncovered.required_day, datchk("01/03/27"));  // the order's required date
  EXPECT_STREQ(uncovered.wo_number, "");
  EXPECT_EQ(uncovered.wo_quantity, 0);
  EXPECT_EQ(int{uncovered.wo_day}, 0);
  EXPECT_EQ(int{uncovered.change_code}, demand_change::stock_key);
  // "Y" goes with the blank number, zero quantity and zero day above; the covered row has "N".
  EXPECT_STREQ(uncovered.no_works_order, "Y");
}

TEST(DemandSupply, UnreadableWorksOrdersWriteNoRow) {
  fixture::RunCompany company(works_orders, "demand_supply_unreadable", {"DA0746", "DA0820"});
  OrderContexts c;
  set_row_text(c.header.customer, "CUST1");
  // Files left open by the set-up are closed first, so the damaged table is met when the code
  // opens it again.
  FileCloseAll();
  ASSERT_TRUE(fixture::damage_table(company.file("bm/bmwoh.m")));
  // The write runs inside a transaction of the test's own, which shows that the failure marks the
  // transaction as failed: a reason is on record and the commit is refused.
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_FALSE(write_opdmsup_row(c.header, &c.header_ext, widget_line(1), c.line.line_ext, 3,
                                 demand_change::quantity_up));
  EXPECT_NE(dbi_failedx(), nullptr);
  EXPECT_LT(dbi_commitx(), 0);
  // A line without a works order does get a row, marked "Y". An unreadable table must not end up
  // looking like that case.
  EXPECT_TRUE(demand_rows(company.path()).empty()) << "not taken for a line no works order serves";
}

// The supply side reads the row's bytes: check them as bytes.
TEST(DemandSupply, RowBytesAsTheSupplySideReadsThem) {
  fixture::RunCompany company("system BMFILESDD \"bm/\"\ntable opdmsup.m\ntable bmwoh.m\n", "demand_supply_bytes");
  OrderContexts c;
  set_row_text(c.header.customer, "CUST1");
  const opdet_rec line = widget_line(1);
  write_opdmsup_row(c.header, &c.header_ext, line, c.line.line_ext, 0, demand_change::quantity_down);
  // The same change written twice must give two rows; the second write does not replace the first.
  write_opdmsup_row(c.header, &c.header_ext, line, c.line.line_ext, 0, demand_change::quantity_down);
  const std::vector<opdmsup_rec> rows = demand_rows(company.path());
  ASSERT_EQ(rows.size(), 2u);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&rows[0]);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 34), "1   ORD1         1                ");
  // Puts a 4-byte integer together with the lowest byte first, so the check does not depend on the
  // struct's declaration. The quantity 7 at offset 48 is stored as the bytes 7, 0, 0, 0.
  const auto int_at = [&](int offset) {
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | bytes[offset + 3] << 24;
  };
  EXPECT_EQ(int_at(48), 7);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 108), 8), "supp a/c");
  EXPECT_EQ(int_at(188), 2);
  EXPECT_EQ(bytes[212], 'Y');
  // These bytes must be zero, not blanks or leftovers. Offsets 34 and 35, for example, directly
  // follow the 34 characters checked above.
  for (int offset : {34, 35, 76, 107, 166, 170, 183, 184, 187}) EXPECT_EQ(bytes[offset], 0) << offset;
}
