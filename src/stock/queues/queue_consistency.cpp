// Checking a stock record's quantity against its cost queue.
#include "src/stock/queues/queue_consistency.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/run/files.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/storage/table_handle.h"
#include "platform/core/values/times.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "platform/screen/popups.h"
#include "src/datafile/settings/syskeys.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/stock_app.h"
#include "src/stock/rows/stock_table.h"

namespace {

// The placeholders must stay in step with the arguments of append_entry: label and value pairs,
// except that the third line takes a label and two values (date and time), then four quantities
// and the closing note. A line holding only # ends each entry.
constexpr char kEntryFormat[] =
    "%-20s: %s\n%-20s: %s\n%-20s: %s, %s\n%-20s: %s\n%-20s: %s\n%-20s: %f\n%-20s: %f\n%-20s: %f\n%-20s: %f\n%s\n#\n";

// Sums qty_remaining over the queue records of the stock key. False when
// the queue cannot be read to the end of the stock key's records: a part
// sum, or none, is no quantity to compare.
bool queue_quantity(int queue, const char* padded_key, double& sum, bool& found) {
  // The reads get a copy of their own, so padded_key stays fixed as the text the loop compares
  // against.
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", padded_key);
  stque_rec row;
  sum = 0;
  found = false;
  int status = dbi_read(queue, readmode::exact, key, 1, 0, &row, sizeof row);
  if (read_failed(status)) return false;
  // A queue key is the stock key followed by six more characters, so the exact read on the stock
  // key alone can miss. The next read then steps to the first record behind that position. A
  // failed table has already returned above and is not mistaken for a miss.
  if (status < 0) status = dbi_read(queue, readmode::next, key, 1, 0, &row, sizeof row);
  while (status >= 0 && std::strncmp(row.queue_key, padded_key, kStockKeyLength) == 0) {
    sum += row.qty_remaining;
    found = true;
    status = dbi_read(queue, readmode::next, key, 1, 0, &row, sizeof row);
  }
  // The loop also ends on a negative status, which may be the end of the table or a failure; only
  // a failure makes the sum unusable.
  return !read_failed(status);
}

void append_entry(const char* path, const discrepancy_rec& d) {
  // The path is the operator's setting: it goes only through the path
  // mapping to an owner-only append or create, never to a shell.
  const std::string mapped = rmc(path);
  FILE* file = topen(mapped.c_str(), "a", 0);
  // Create is tried only after append has failed, because opening for writing first would discard
  // the entries already there.
  if (!file) file = topen(mapped.c_str(), "w", 0);
  if (!file) {
    StockShow("audit_error", path);
    return;
  }
  std::fprintf(file, kEntryFormat, "Program", d.program, "Transaction", d.transaction, "At", d.date, d.time,
               "User", d.user, "Stock key", d.stock_key, "Queue free", d.queue_free, "Stock free",
               d.stock_free, "Queue quantity", d.queue_qty, "Stock quantity", d.stock_qty,
               d.queue_records_exist ? "Queue records exist" : "* No queue records exist *");
  tclose(file);
}

}  // namespace

const char* MovementName(char letter) {
  switch (letter) {
    case 'A': return "Adjustment";
    case 'C': return "Customer return";
    case 'G': return "Goods received";
    case 'I':
    case 'J': return "Goods issued";
    case 'P': return "Production receipt";
    case 'W': return "Warehouse transfer";
    default: return "Unknown transaction";
  }
}

void CheckQueueConsistency(const char* stock_key, const char* movement_letter) {
  const char* path = std::getenv("STTRANVAL");
  if (!path || !*path || std::strcmp(path, "OFF") == 0) return;
  const std::string file_path = path;
  const std::string program = getprog();  // the caller's, before the stock program is current
  const StockAppScope stock_app;
  std::string method = SysKeyValue("STLIFOFIFO", "01");
  // An empty setting and one of blanks alone both end the check here, before a table is opened.
  if (method.find_first_not_of(' ') == std::string::npos) return;
  if (!stock_key || !*stock_key) return;

  // The tables of the stock directory, opened for this check only.
  const TableHandle queue(dbi_open(buildpath("STFILESDD", "stque.m"), 0, 0, 0));
  const TableHandle stock(dbi_open(buildpath("STFILESDD", "stock.m"), 0, 0, 0));
  if (queue.handle() < 0 || stock.handle() < 0) {
    StockShow("open_failed", queue.handle() < 0 ? "stque.m" : "stock.m");
    return;
  }
  char key[121] = {};
  // The precision stops reading after 22 characters, so QueueReceipt can pass the start of its
  // stock row, and a shorter key is padded with blanks to the full width.
  std::snprintf(key, sizeof key, "%-22.22s", stock_key);
  stock_rec stock_row;
  if (dbi_read(stock.handle(), readmode::exact, key, 1, 0, &stock_row, sizeof stock_row) < 0) {
    StockShow("stock_error", key);
    return;
  }
  const double stock_qty = stock_row.qty_in_stock;

  const bool operator_present = StockOperatorPresent();
  if (operator_present) popup(fmsg("validating_stock", 0), 0);
  bool found = false;
  double queue_qty = 0;
  if (!queue_quantity(queue.handle(), key, queue_qty, found)) {
    // The popup is taken down before the message, and every path after it was shown must do the
    // same.
    if (operator_present) popdown();
    StockShow("queue_error", key);
    return;
  }
  if (queue_qty != stock_qty) {
    discrepancy_rec d{};
    // Must run before the date and time are copied below, as it sets the shared texts they come
    // from.
    gettime(Getsyspdate(), Getsystime(), Getsysdate());
    std::snprintf(d.program, sizeof d.program, "%s", program.c_str());
    const char letter = movement_letter ? movement_letter[0] : '\0';
    std::snprintf(d.transaction, sizeof d.transaction, "%s", MovementName(letter));
    std::snprintf(d.date, sizeof d.date, "%s", Getsysdate());
    std::snprintf(d.time, sizeof d.time, "%s", Getsystime());
    std::snprintf(d.user, sizeof d.user, "%s", ch_getuser());
    std::snprintf(d.stock_key, sizeof d.stock_key, "%.*s", int(sizeof d.stock_key) - 1, key);
    // Tells an empty queue from records that add up to 0: with 5 in stock and no records, the
    // entry shows queue quantity 0 and the note that none exist.
    d.queue_records_exist = found ? 1 : 0;
    d.queue_qty = queue_qty;
    d.stock_qty = stock_qty;
    StockShow("found_discrepancy", d.transaction, d.stock_key);
    append_entry(file_path.c_str(), d);
  }
  if (operator_present) popdown();
}
