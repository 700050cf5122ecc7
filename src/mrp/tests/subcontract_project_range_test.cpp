// The project range of a subcontract order run: an operation whose works
// order has a project outside the range is left unordered.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "src/datafile/access/row_access.h"
#include "src/mrp/subcontract/sc_orders.h"
#include "src/mrp/subcontract/subcontract_tables.h"
#include "src/mrp/subcontract/works_order_projects.h"
#include "src/purchasing/tests/purchase_currencies.h"
#include "tools/run_company.h"

namespace {

// Operation 010 of W1 and of W2, both for SUB1 at a fixed 250.
constexpr const char* sc_project_company = R"(
system PO_INSTAL "YES"
system PR_INSTAL "YES"
system POFILESDD "po/"
system PLFILESDD "pl/"
system SCFILESDD "sc/"
system WSFILESDD "ws/"
system BMFILESDD "bm/"
system STVALDEC "2"
system POLASTORD "000010"
table plsupp.m
row
  supplier "S1"
  name "Supplier one"
table scsupp.m
row
  supplier_code "SUB1"
  pl_supplier "S1"
table poserv.m
row
  service "PAINT"
  description "Painting"
table wswop.m
table pohead.m
table podet.m
table bmwohpr.m
table wsscwop.m
row
  op_key "W1        010 "
  subcontractor "SUB1"
  po_action "Y"
  service "PAINT"
  op_date "02/03/26"
  return_date "09/03/26"
  delivery_code "R"
  price_method "F"
  fixed_price 250
row
  op_key "W2        010 "
  subcontractor "SUB1"
  po_action "Y"
  service "PAINT"
  op_date "02/03/26"
  return_date "09/03/26"
  delivery_code "R"
  price_method "F"
  fixed_price 250
)";

// The works orders' project rows as the extension layer keys them: the
// number blank-padded to the 12-byte key field.
void sc_project_row(const char* works_order, const char* project) {
  bmwohpr_rec row{};
  char key[13];
  std::snprintf(key, sizeof key, "%-12.10s", works_order);
  std::memcpy(row.works_order, key, sizeof row.works_order);
  std::snprintf(row.project, sizeof row.project, "%-21.21s", project);
  ASSERT_TRUE(FileWrite(bmwohpr_file, 2, &row, 0));
}

TEST(SubcontractProjectRange, AnOrderOutsideTheRangeIsLeftUnordered) {
  fixture::RunCompany company(std::string(purchase_currencies) + sc_project_company, "sc_project_range");
  sc_project_row("W1", "P1");
  sc_project_row("W2", "P9");
  ASSERT_EQ(sc_orders_generate("", "", "", "", "", "", "P1", "P3", sc_mode::works_orders), 1);
  for (const char* key : {"W1        010 ", "W2        010 "}) {
    char at[121];
    std::snprintf(at, sizeof at, "%s", key);
    wsscwop_rec operation{};
    ASSERT_TRUE(FileRead(wsscwop_file, 1, "D", 1, at, 0, &operation, 0)) << key;
    EXPECT_EQ(operation.ordered[0] == 'Y', key[1] == '1') << key << " project P" << (key[1] == '1' ? 1 : 9);
  }
}

}  // namespace
