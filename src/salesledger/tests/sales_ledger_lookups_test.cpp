// The sales ledger's look-ups by composite key and the item row clearing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/salesledger/customer_product_lock.h"
#include "platform/core/values/strings.h"
#include "src/common/browses/address_browse.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/discounts/customer_product_info.h"
#include "src/salesledger/lookups/sales_ledger_lookups.h"
#include "src/salesledger/tables/slitem_table.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

// Checks the sales ledger's look-ups against small seeded tables: customer and supplier product
// texts, a locked read, the clearing of an item row, and two browse windows driven by scripted
// keys. Each test builds its company first, since the look-ups open tables inside it, and then
// judges the return value, the caller's buffers and, for windows and messages, the captured
// screen. The return conventions differ between the look-ups, so a found row is 1 in one and -1 in
// another.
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
  // The texts come back padded to their column width, hence the trimming before each comparison.
  EXPECT_EQ(trimmed_right(text1), "THEIR-W1");
  EXPECT_EQ(trimmed_right(text2), "Widget");
  EXPECT_EQ(trimmed_right(text3), "The customer's widget");
  // The row found is unlocked here by the caller, through the table's handle, before the next
  // look-up.
  dbi_unlock(FileHandle(opcustin_file, 2), 0);
  // Absent but followed by another customer's row: nothing.
  EXPECT_EQ(customer_product_codes("WIDGET", "CUST0000", text1, text2, text3), 0);
  EXPECT_STREQ(text1, "");
}

// A pair held by another user is waited on up to the bound, asking nobody,
// inside a document's transaction (which fails) or with nobody there; the
// operator is told once the transaction has ended.
TEST(SalesLedgerLookups, AHeldCustomerProductRowIsAwaitedWithinItsBound) {
  for (const bool in_transaction : {true, false}) {
    SCOPED_TRACE(in_transaction ? "in a transaction" : "unattended");
    fixture::RunCompany company(lookup_rows, "sl_lookups_custin_held", {}, "<ENTER>\n<ENTER>\n");
    // The two cases keep the operator out for different reasons: in the transaction someone is
    // there but must not be asked, in the other nobody is there.
    set_run_attended(in_transaction);
    setenv("CYCLOR_LOCKWAIT", "0.2", 1);
    int read = 1;
    std::string inside;
    const char* failed = nullptr;
    // The holder needs the row's full key, including the customer's product code; the read below
    // gives only product and customer.
    fixture::while_row_held_elsewhere(company.file("op/opcustin.m"), "WIDGET              CUST0001 THEIR-W1            ", [&] {
      if (in_transaction) {
        // A failure here leaves the callback, not the test; the read result then stays 1 and fails
        // the check for -1.
        ASSERT_EQ(dbi_beginx(), 0);
      }
      opcustin_rec row{};
      read = custinf_read_locked(&row, "WIDGET              CUST0001");
      // The screen and the failure mark are taken while the transaction is still open, because the
      // message may appear only after the abort that follows.
      inside = company.capture();
      failed = dbi_failedx();
      if (in_transaction) dbi_abortx();
    });
    unsetenv("CYCLOR_LOCKWAIT");
    // The attended state is global and would otherwise carry over into later tests.
    set_run_attended(false);
    EXPECT_EQ(read, -1);
    if (in_transaction) {
      EXPECT_EQ(inside.find("in use by another user"), std::string::npos) << inside;
      EXPECT_NE(failed, nullptr);
      EXPECT_NE(company.capture().find("in use by another user"), std::string::npos) << company.capture();
    }
  }
}

TEST(SalesLedgerLookups, SupplierTextsAndItemClearing) {
  fixture::RunCompany company(lookup_rows, "sl_lookups_posinf");
  char text1[22] = "x", text2[22] = "x", text3[22] = "x";
  // The arguments are joined into the stored key: supplier SUPP1 padded to 8 characters, then 01,
  // then BOLT.
  ASSERT_EQ(posinf_read("01", "BOLT", "SUPP1", text1, text2, text3), -1);
  EXPECT_STREQ(text1, "SB-1");
  EXPECT_STREQ(text2, "Bolt");
  EXPECT_STREQ(text3, "Zinc");
  char none[22] = "kept";
  EXPECT_EQ(posinf_read("02", "BOLT", "SUPP1", none, text2, text3), 0);
  // With no match this look-up leaves the caller's buffer alone, unlike the customer one, which
  // empties it.
  EXPECT_STREQ(none, "kept");

  slitem_rec item;
  std::memset(&item, 'x', sizeof item);
  item_row_clear(&item);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&item);
  // Clearing starts at byte 20. Byte 19 is the last that must survive, and every byte from 20 to
  // the end of the record must be zero.
  EXPECT_EQ(bytes[19], 'x');
  for (std::size_t i = 20; i < sizeof item; ++i) ASSERT_EQ(bytes[i], 0) << i;
}

// A table of interest categories as a caller keeps one.
const dictionary::Registration lookups_interest_definition({
    -1, "slintcat", "slintcat.m", "SLFILESDD", "Interest categories of the look-up test", 'S',
    sizeof(interest_category_rec),
    {{"category", 1, offsetof(interest_category_rec, category), 3},
     {"description", 1, offsetof(interest_category_rec, description), 21},
     {"latitude_days", 3, offsetof(interest_category_rec, latitude_days), 4}},
    {{"slintcat_key", {"category"}, true}},
    {}});

TEST(SalesLedgerLookups, InterestCategoryChosenWithF9) {
  fixture::RunCompany company(R"(
table slintcat.m
row
category "A"
description "Thirty days"
latitude_days 30
row
category "B"
description "Sixty days"
latitude_days 60
)",
                              "sl_lookups_interest", {}, "<DOWN><F9>\n");
  // The browse works on a handle that the caller opens and closes.
  const int handle = dbi_open("sl/slintcat.m", 0, 0, 0);
  ASSERT_GE(handle, 0);
  char category[4] = "";
  EXPECT_EQ(interest_category_browse(category, handle), 9);
  dbi_close(handle, 0);
  // The code is returned padded to its three characters.
  EXPECT_STREQ(category, "B  ");
  EXPECT_NE(company.capture().find("      60"), std::string::npos) << company.capture();
}

const char* const address_rows = R"(
table ceaddr.m
row
code "HQ"
description "Head office, by the river"
name "Main Office"
row
code "WH"
description "Warehouse"
name "Depot"
)";

// The window starts at the buffer's code; F9 gives the code and the row
// chosen, under the caller's title; F1 leaves the code as it was.
TEST(SalesLedgerLookups, AddressChosenWithF9UnderTheCallersTitle) {
  // One case chooses the second address, the other leaves the window. The buffer starts as KEEP,
  // which is no address in the table, so finding it unchanged proves that leaving wrote nothing.
  struct { const char* keys; bool chosen; const char* code; } cases[] = {
      {"<DOWN><F9>\n", true, "WH        "}, {"<F1>\n", false, "KEEP"}};
  for (const auto& c : cases) {
    fixture::RunCompany company(address_rows, "sl_lookups_address", {}, c.keys);
    char code[11] = "KEEP";
    ceaddr_rec row{};
    std::snprintf(row.code, sizeof row.code, "HQ");
    bool chosen = false;
    {
      // The caller's application is in force only inside this block, so it has ended before the
      // screen is checked and the next case begins.
      ScopedApp caller("sy", "shipping");
      chosen = address_browse(code, &row, "shippers");
    }
    EXPECT_EQ(chosen, c.chosen) << c.keys;
    EXPECT_STREQ(code, c.code) << c.keys;
    const std::string shown = company.capture();
    EXPECT_NE(shown.find("Shippers"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Description"), std::string::npos) << shown;
    // The name stands before the description in the window, though the table's rows give them the
    // other way round.
    EXPECT_NE(shown.find("Main Office                      Head office"), std::string::npos) << shown;
    if (c.chosen) {
      // The whole row is filled in as well as the code, so the caller needs no second read for the
      // name.
      EXPECT_EQ(trimmed_right(row.name), "Depot");
    }
  }
}

}  // namespace
