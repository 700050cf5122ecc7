// The look-up windows of the reservation entry.
#include "src/stock/reservations/reservation_browses.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/screen/browse.h"
#include "src/datafile/access/file_open.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/reservations/item_reservation.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Lets the operator pick a stock item that may be reserved, or one batch of an item, from a browse
// window. Both windows tie their columns to the fields of a local row, run the browse over it, and
// copy that row to the caller only when F9 ended the window. Reservable is the row filter of the
// stock window; the batch window is limited by a key range instead.
int Reservable(char* row) { return ReservableStockCheck(reinterpret_cast<const stock_rec*>(row)) == 0; }

}  // namespace

int StockBrowseReservable(stock_rec* stock) {
  const int handle = FileHandle(stock_file, 1);
  if (handle < 0) return 0;
  stock_rec row{};
  const std::string title = fmsg("br_stock_title", 0), code = fmsg("br_stock_code", 0),
                    description = fmsg("br_stock_desc", 0), alpha = fmsg("br_stock_alpha", 0),
                    unit = fmsg("br_stock_unit", 0);
  BrTitle(title.c_str());
  // The columns hold the addresses of row's fields, so row has to stay in place until browse
  // returns.
  BrFormat(1, code.c_str(), 'S', 23, 0, row.warehouse, 0);
  BrFormat(2, description.c_str(), 'S', 21, 0, row.description, 0);
  BrFormat(3, alpha.c_str(), 'S', 11, 0, row.alpha_code, 0);
  BrFormat(4, unit.c_str(), 'S', 11, 0, row.unit, 0);
  BrSelrec(Reservable, 0);
  char key[121];
  std::snprintf(key, sizeof key, "%.22s", stock->warehouse);
  browse(4, handle, key, 24, 1, reinterpret_cast<char*>(&row), sizeof row);
  // Any other key leaves the caller's record as it was.
  if (*Getgotkey() != 9) return 0;
  *stock = row;
  return -1;
}

int BatchBrowse(stque_rec* record, int decimals) {
  const int handle = FileHandle(kStqueFile, 1);
  if (handle < 0) return 0;
  stque_rec row{};
  char low[121], high[121];
  std::snprintf(low, sizeof low, "%.22s", record->queue_key);
  // A tilde sorts behind letters and digits in ASCII, so low and high enclose the item's queue
  // keys whatever their six-character sequence.
  std::snprintf(high, sizeof high, "%.22s~~~~~~", record->queue_key);
  const std::string title = fmsg("br_stock_title", 0), key_heading = fmsg("br_batch_key", 0),
                    batch = fmsg("br_batch", 0), free = fmsg("br_free", 0);
  BrTitle(title.c_str());
  BrFormat(1, key_heading.c_str(), 'S', 29, 0, row.queue_key, 0);
  BrFormat(2, batch.c_str(), 'S', 11, 0, row.batch, 0);
  BrFormat(3, free.c_str(), 'N', 8, decimals, &row.qty_free, 0);
  brrange(low, high);
  char key[121];
  std::snprintf(key, sizeof key, "%s", low);
  browse(3, handle, key, 30, 1, reinterpret_cast<char*>(&row), sizeof row);
  if (*Getgotkey() != 9) return 0;
  *record = row;
  return -1;
}
