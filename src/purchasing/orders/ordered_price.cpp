// The price a purchase-order line was ordered at.
#include "src/purchasing/orders/ordered_price.h"

#include <cstdio>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/core/run/paths.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/purchasing/orders/podetc_table.h"

namespace {

// Keeps the price a line was ordered at in a table of its own, one row per line.
// po_ordered_price_record decides whether the line is still untouched, opens the table and hands
// the handle to podetc_write, which stores the row.
constexpr int update_mode = 1;

// A blank or other non-digit counts as no decimals.
int digit_or_zero(char digit) { return digit >= '0' && digit <= '9' ? digit - '0' : 0; }

}  // namespace

int podetc_write(int handle, const podet_rec* line) {
  podetc_rec row{};
  std::snprintf(row.line_key, sizeof row.line_key, "%-14.14s", line->order_no);
  row.unit_price = line->unit_price;
  int status = AWrite(handle, &row, int(podetc_size), 0);
  // The insert is tried first; only a duplicate key leads to the locked read and rewrite. The held
  // row is read for its lock alone, as the new row replaces it whole.
  if (status == dbstatus::duplicate) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", row.line_key);
    podetc_rec held{};
    status = ARead(handle, readmode::exact, key, 1, lockflag::lock, &held, int(podetc_size));
    if (status >= 0) status = ARewrite(handle, &row, int(podetc_size), 0);
    dbi_unlock(handle, 0);
  }
  return status;
}

void po_ordered_price_record(const char* directory, const podet_rec* line, int decimals) {
  const int qty_decimals = digit_or_zero(line->qty_decimals);
  // Rounding comes first so that a tiny remainder does not count: with 2 decimals, 0.001 received
  // still passes as nothing.
  if (vemoround(line->qty_received, qty_decimals, 0) != 0 || vemoround(line->qty_invoiced, qty_decimals, 0) != 0 ||
      vemoround(line->amount, decimals, 0) != 0)
    return;
  char path[512];
  evalpath(path, directory, "podetc.m");
  int handle = -1;
  AOpen(path, nullptr, update_mode, &handle, 0, 0);
  if (handle < 0) return;
  // The line is not whole without its ordered price: a row that cannot be
  // written fails the caller's document.
  if (podetc_write(handle, line) < 0) dbi_failx("the ordered price of a purchase line could not be written");
  *Geterrcode() = dbi_close(handle, 0);
}
