// The keepers of the ledger item and price-list tables, the reads through
// them and the open-item look-up.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "tools/run_company.h"
#include "src/pricing/prices/price_tables.h"
#include "src/salesledger/tables/slitem_table.h"
#include "src/tables/item_browse.h"
#include "src/tables/item_keepers.h"

namespace {

// INV2 is the one closed item, and each amount is different, so that a test can look for "20.25"
// or "30.75" in the screen text and know which row was drawn.
const char* const items = R"(
system LOCALDEC "2"
table slitem.m
row
account "C1"
reference "INV1"
invoice_date "01/02/25"
56 10.5
open_indicator "O"
row
account "C1"
reference "INV2"
56 20.25
open_indicator "C"
row
account "C2"
reference "INV3"
56 30.75
open_indicator "O"
table oplist.m
row
list_code "L1"
product "BOLT"
price 1.5
)";

TEST(ItemKeepers, ReadsThroughTheKeptHandles) {
  fixture::RunCompany company(items, "item_keepers");
  // Mode 3 asks for the kept handle without opening the table: -1 here, and the same handle once
  // mode 1 has opened it.
  EXPECT_EQ(slitem_file(3, 0), -1);
  const int handle = slitem_file(1, 0);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(slitem_file(3, 0), handle);

  slitem_rec row{};
  // The key is the account padded to 8 characters and the reference padded to 10.
  char key[121] = "C1      INV2      ";
  EXPECT_EQ(slitem_read(key, 1, 0, &row), 1);
  EXPECT_EQ(row.open_indicator[0], 'C');
  // The next row belongs to C2, so a plain read-on does not stop at a change of account.
  EXPECT_EQ(slitem_read_next(0, &row), 1);
  EXPECT_EQ(std::string(row.reference, 4), "INV3");
  // At the end: false with -4, and the handle stands before the first row.
  EXPECT_EQ(slitem_read_next(0, &row), 0);
  EXPECT_EQ(*Geterrcode(), -4);
  EXPECT_EQ(slitem_read_next(0, &row), 1);
  EXPECT_EQ(std::string(row.reference, 4), "INV1");
  char position[121] = "C2      INV3      ";
  EXPECT_EQ(slitem_position(position, 1), 1);
  // INV3 is the last row, so positioning on it leaves nothing to read after it.
  EXPECT_EQ(slitem_read_next(0, &row), 0);

  // Closing answers -1 as well, so the error code of 0 is what tells it from a failure.
  EXPECT_EQ(slitem_file(2, 0), -1);
  EXPECT_EQ(*Geterrcode(), 0);
  EXPECT_EQ(slitem_read(key, 1, 0, &row), 0);  // a closed keeper reads nothing
  EXPECT_EQ(slitem_file(4, handle), handle);    // adopting a handle

  ASSERT_GE(oplist_file(1, 0), 0);
  price_list_rec entry{};
  char list_key[121] = "L1 BOLT                                ";
  // The list code takes three characters and the product follows; the terminator cuts the padding
  // so that the key is 33 characters long.
  list_key[33] = '\0';
  EXPECT_EQ(oplist_read(list_key, 1, 0, &entry), 1);
  EXPECT_DOUBLE_EQ(entry.price, 1.5);
  oplist_file(2, 0);
}

TEST(ItemBrowse, OpenItemsOfEveryAccountOrOfOne) {
  // The first browse uses up DOWN and F9, moving from INV1 to INV3 and choosing it; the second is
  // left with the last F9, which takes its first row.
  fixture::RunCompany company(items, "item_browse", {}, "<DOWN>\n<F9>\n<F9>\n");
  const int handle = slitem_file(1, 0);
  char reference[11] = "";
  char account[9] = "";
  EXPECT_EQ(item_browse(handle, reference, account), 1);
  EXPECT_STREQ(reference, "INV3      ");
  EXPECT_STREQ(account, "C2      ");
  std::string shown = company.capture();
  EXPECT_NE(shown.find("Choose an item"), std::string::npos) << shown;
  EXPECT_NE(shown.find("10.50"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("20.25"), std::string::npos) << shown;  // not open

  // The first call has filled both buffers with its choice, so they are set again before the
  // second.
  std::strcpy(account, "C1");
  reference[0] = '\0';
  // The capture holds the output of the whole run; cutting off what was already seen leaves the
  // second browse alone.
  const std::size_t seen = shown.size();
  EXPECT_EQ(item_browse(handle, reference, account), 1);
  EXPECT_STREQ(reference, "INV1      ");
  shown = company.capture().substr(seen);
  EXPECT_EQ(shown.find("30.75"), std::string::npos) << shown;  // another account
  slitem_file(2, 0);
}

}  // namespace
