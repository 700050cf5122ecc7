// The sales ledger's look-ups by composite key and the item row clearing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/core/values/strings.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/discounts/customer_product_info.h"
#include "src/salesledger/lookups/sales_ledger_lookups.h"
#include "src/salesledger/tables/slitem_table.h"
#include "tools/run_company.h"

namespace {

const char* const lookup_rows = R"(
system POFILESDD "po/"
table opcustin.m
row
product "WIDGET"
customer "CUST0001"
customer_product "THEIR-W1"
short_description "Widget"
long_description "The customer's widget"
row
product "WIDGET"
customer "CUST0002"
customer_product "OTHER"
table posinf.m
row
supplier_item "SUPP1   01BOLT"
text_34 "SB-1"
description "Bolt"
second_text "Zinc"
)";

TEST(SalesLedgerLookups, CustomerProductTextsByTheirCutKey) {
  fixture::RunCompany company(lookup_rows, "sl_lookups_custin");
  char text1[21], text2[21], text3[41];
  // A customer of ten characters is cut to the key's eight.
  ASSERT_EQ(customer_product_codes("WIDGET", "CUST0001XX", text1, text2, text3), 1);
  EXPECT_EQ(trimmed_right(text1), "THEIR-W1");
  EXPECT_EQ(trimmed_right(text2), "Widget");
  EXPECT_EQ(trimmed_right(text3), "The customer's widget");
  dbi_unlock(FileHandle(opcustin_file, 2), 0);
  // Absent but followed by another customer's row: nothing.
  EXPECT_EQ(customer_product_codes("WIDGET", "CUST0000", text1, text2, text3), 0);
  EXPECT_STREQ(text1, "");
}

TEST(SalesLedgerLookups, SupplierTextsAndItemClearing) {
  fixture::RunCompany company(lookup_rows, "sl_lookups_posinf");
  char text1[22] = "x", text2[22] = "x", text3[22] = "x";
  ASSERT_EQ(posinf_read("01", "BOLT", "SUPP1", text1, text2, text3), -1);
  EXPECT_STREQ(text1, "SB-1");
  EXPECT_STREQ(text2, "Bolt");
  EXPECT_STREQ(text3, "Zinc");
  char none[22] = "kept";
  EXPECT_EQ(posinf_read("02", "BOLT", "SUPP1", none, text2, text3), 0);
  EXPECT_STREQ(none, "kept");

  slitem_rec item;
  std::memset(&item, 'x', sizeof item);
  item_row_clear(&item);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&item);
  EXPECT_EQ(bytes[19], 'x');
  for (std::size_t i = 20; i < sizeof item; ++i) ASSERT_EQ(bytes[i], 0) << i;
}

}  // namespace
