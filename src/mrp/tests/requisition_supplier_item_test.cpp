// The supplier's product look-up of a requisition finds the rows as the
// supplier stock table keeps them: supplier (8) and product, or supplier,
// warehouse and product, blank-padded to the table's 30-character key.
#include <gtest/gtest.h>

#include <string>

#include "src/datafile/access/file_open.h"
#include "src/mrp/requisitions/requisition_lookups.h"
#include "tools/run_company.h"

namespace {

const char* const supplier_item_fixture = R"(
system POFILESDD "po/"
table posinf.m
row
supplier_item "SUPP1   PRODUCT-A"
row
supplier_item "SUPP1   01PRODUCT-B"
)";

}  // namespace

TEST(RequisitionSupplierItem, KeysAsTheTableKeepsThem) {
  const fixture::RunCompany company(supplier_item_fixture, "requisition_supplier_item");
  struct Case {
    const char* warehouse;
    const char* product;
    int found;
  };
  for (const Case& c : {Case{"  ", "PRODUCT-A", 1}, Case{"", "PRODUCT-A", 1}, Case{"01", "PRODUCT-A", 0},
                        Case{"01", "PRODUCT-B", 1}, Case{"02", "PRODUCT-B", 0}, Case{"  ", "PRODUCT-B", 0}})
    EXPECT_EQ(posinf_read("SUPP1", c.warehouse, c.product, nullptr), c.found) << c.warehouse << c.product;
  char found[posinf_row_size] = {};
  ASSERT_EQ(posinf_read("SUPP1", "  ", "PRODUCT-A", found), 1);
  EXPECT_EQ(std::string(found, 30), "SUPP1   PRODUCT-A             ");
  FileCloseAll();
}
