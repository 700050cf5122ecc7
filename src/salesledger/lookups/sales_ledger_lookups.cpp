// Small look-ups of the sales ledger.
#include "src/salesledger/lookups/sales_ledger_lookups.h"

#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "src/common/browses/browse_columns.h"
#include "src/datafile/access/row_access.h"
#include "src/discounts/customer_product_rows.h"
#include "src/purchasing/supplier_stock_info.h"
#include "src/salesledger/customer_product_lock.h"
#include "src/salesledger/tables/slitem_table.h"

namespace {

// Serves a selection window over interest categories, the blanking of an item row behind its key,
// and two reads of descriptive texts by composite key. The reads build fixed-width, blank-padded
// keys and copy texts out only when a row is found.
constexpr int item_key_length = 20;

void interest_category_code(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%-3.3s", reinterpret_cast<const interest_category_rec*>(row)->category);
}

void interest_category_days(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%8d", reinterpret_cast<const interest_category_rec*>(row)->latitude_days);
}

}  // namespace

int interest_category_browse(char* category, int handle) {
  ScopedApp app("sl", "system");
  interest_category_rec shown{};
  // The one record serves as the starting key, the row buffer handed to the browse and the source
  // of the description column.
  std::snprintf(shown.category, sizeof shown.category, "%-3.3s", category);
  int at = browse_column_fmt(1, "category", 11, interest_category_code);
  at = browse_column(at, "description", 20, shown.description);
  at = browse_column_fmt(at, "latitude_days", 8, interest_category_days);
  BrTitle(fmsg("interest_cats", 0));
  BrNodupl(3);
  // Each column call hands back the next column number, so after three columns at is 4 and at - 1
  // gives the count.
  browse(at - 1, handle, shown.category, 3, 1, reinterpret_cast<char*>(&shown), static_cast<int>(sizeof shown));
  const int got_key = *Getfnkey();
  // Any other key leaves the caller's category as it was.
  if (got_key == fkey::accept) std::snprintf(category, 4, "%-3.3s", shown.category);
  return got_key;
}

void item_row_clear(void* item_row) {
  // With a 443-byte row this zeroes the 423 bytes from offset 20, so the key survives.
  std::memset(static_cast<char*>(item_row) + item_key_length, 0, sizeof(slitem_rec) - item_key_length);
}

int customer_product_codes(const char* product, const char* customer, char* text1, char* text2, char* text3) {
  char key[121];
  // Padding keeps the customer at offset 20 however short the product is; a null part becomes
  // blanks.
  std::snprintf(key, sizeof key, "%-20.20s%-8.8s", product ? product : "", customer ? customer : "");
  opcustin_rec row{};
  // Emptied before the read, so a miss leaves no old text behind.
  text1[0] = text2[0] = text3[0] = '\0';
  if (custinf_read_locked(&row, key) != 1) return 0;
  // The bounds are the row's field sizes, so the caller's buffers must be at least that large.
  std::snprintf(text1, sizeof row.customer_product, "%s", row.customer_product);
  std::snprintf(text2, sizeof row.short_description, "%s", row.short_description);
  std::snprintf(text3, sizeof row.long_description, "%s", row.long_description);
  return 1;
}

int posinf_read(const char* warehouse, const char* product, const char* supplier, char* text1, char* text2,
                char* text3) {
  char key[121];
  // The key starts with the supplier, unlike the parameter order, and is 30 characters long.
  std::snprintf(key, sizeof key, "%-8.8s%-2.2s%-20.20s", supplier ? supplier : "", warehouse ? warehouse : "",
                product ? product : "");
  posinf_rec row{};
  if (!FileRead(posinf_file, 1, "D", 1, key, 0, &row, 0)) return 0;
  std::snprintf(text1, sizeof row.text_34, "%s", row.text_34);
  std::snprintf(text2, sizeof row.description, "%s", row.description);
  std::snprintf(text3, sizeof row.second_text, "%s", row.second_text);
  return -1;
}
