// The silent creation of customer product information rows and the count
// of last prices they hold.
#include "src/discounts/prices/customer_info.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/screen.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/syskeys.h"
#include "src/discounts/customer_product_rows.h"
#include "src/discounts/prices/customer_info_program.h"
#include "src/salesledger/customer_read.h"
#include "src/stock/rows/stock_table.h"

namespace {

constexpr int info_instance = 2;

}  // namespace

// Names the row as product and customer without their padding, such as "ABC/C1". The fields are
// measured by their size because they need not end in a terminator.
void custinf_write_failed(const opcustin_rec& row, int status) {
  const std::string pair = trimmed_right(std::string_view(row.product, sizeof row.product)) + "/" +
                           trimmed_right(std::string_view(row.customer, sizeof row.customer));
  // The last-price routines write inside the document's transaction: the
  // message waits for its end rather than hold its rows.
  tell_after_transaction("custinf_write_error", pair.c_str(), std::to_string(status).c_str(), 0);
}

// Zero stands for the setting being off as well as for a count that numchk does not accept; either
// way a silent customer_info creates nothing.
double last_price_default_count() {
  if (!SysKeyYes("OPLASTPR", "10")) return 0;
  double count = 0;
  return numchk(SysKeyValue("OPDEFPRICE", "10"), &count, 0) == 0 ? count : 0;
}

// Key 2 is read with the product alone, so a stock row in any one warehouse is enough.
int product_exists(const char* product) {
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", product);
  stock_rec stock{};
  return FileRead(stock_file, 1, "D", 2, key, 0, &stock, 0) ? 1 : 0;
}

int customer_exists(const char* customer) {
  slcust_rec row{};
  return customer_read(customer, &row) ? 1 : 0;
}

// Mode "A" works without a screen; any other mode, null included, sets up the screen first. 1 is
// returned only when a row was written, so 0 covers nothing to do, an unknown product or customer,
// and a failed write alike.
int customer_info(const char* mode, const char* customer, const char* product) {
  const bool silent = mode && mode[0] == 'A';
  const double to_hold = last_price_default_count();
  if (silent && to_hold == 0) return 0;
  if (!silent) {
    setapp("op", "customer_info", 0);
    blkscn();
    header("1.18", Get_wdname(), "", "");
  }
  if (blank(customer) || blank(product)) {
    if (silent) return 0;
    customer_info_program();
  }
  if (!product_exists(product) || !customer_exists(customer)) return 0;
  opcustin_rec row{};
  char pair[30];
  std::snprintf(pair, sizeof pair, "%-20.20s%-8.8s ", product, customer);
  // The copy starts at product and carries on through the customer (20 + 8 characters and a
  // blank), so it depends on these parts following one another in the record.
  std::memcpy(row.product, pair, 29);
  std::snprintf(row.customer_product, sizeof row.customer_product, "%20s", "");  // no code of the customer's yet
  // The count of prices held stays zero from the initialisation, and custinf_count_use later
  // raises it up to this limit.
  row.prices_to_hold = to_hold;
  const int handle = FileHandle(opcustin_file, info_instance);
  const int status = AWrite(handle, &row, sizeof row, 0);
  dbi_unlock(handle, 0);
  if (status < 0) {
    custinf_write_failed(row, status);
    return 0;
  }
  return 1;
}

// Counts one more price while there is room: with 2 held of 3 it stores 3 and returns 0, and the
// next call finds the row full, writes nothing and returns 1. A failed rewrite returns -1. The
// instance is unlocked on every outcome, so the caller must not rely on still holding the row.
int custinf_count_use(opcustin_rec* row) {
  const int handle = FileHandle(opcustin_file, info_instance);
  int result = 1;
  if (row->prices_held < row->prices_to_hold) {
    row->prices_held += 1;
    const int status = ARewrite(handle, row, sizeof *row, 0);
    result = 0;
    if (status < 0) {
      // Taken back so that the caller's copy does not show a price that was never stored.
      row->prices_held -= 1;
      custinf_write_failed(*row, status);
      result = -1;
    }
  }
  dbi_unlock(handle, 0);
  return result;
}
