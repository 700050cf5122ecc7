// Writing memo allocation rows.
#include "src/stock/memo_allocations.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "platform/core/dbi.h"
#include "platform/core/paths.h"
#include "src/audit/outbound_publish.h"
#include "src/audit/outbound_tables.h"
#include "src/stock/queue_records.h"
#include "src/stock/stmem_table.h"
#include "src/stock/stock_app.h"

namespace {

// Writes a terminator after the padded text, so the record must have width + 1 bytes from the
// field on. A null value gives blanks.
void put_text(char* field, std::size_t width, const char* value) {
  std::snprintf(field, width + 1, "%-*.*s", static_cast<int>(width), static_cast<int>(width), value ? value : "");
}

// The next counter of the queue record's memo rows: 999999 for its first row,
// else one below the lowest one it has; -1 when they are used up.
long next_counter(int handle, const char* queue_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%.28s", queue_key);
  stmem_rec row{};
  // The second read is tried only when the first finds nothing; when both fail, the numbering
  // starts at the top.
  if (dbi_read(handle, 1, key, 1, 0, &row, sizeof row) < 0 &&
      dbi_read(handle, 2, key, 1, 0, &row, sizeof row) < 0)
    return 999999;
  // The row found may belong to another queue record, so its 28-character key decides whether its
  // counter applies.
  if (std::memcmp(row.queue_key, queue_key, 28) != 0) return 999999;
  const long lowest = std::strtol(std::string(row.counter, 6).c_str(), nullptr, 10);
  // Counters run downwards: 999999 is followed by 999998, and 1 by 0. Once 0 is taken the result
  // is -1.
  return lowest > 0 ? lowest - 1 : -1;
}

}  // namespace

// The first two letters of the module, in either case, choose the table: "op" the order table,
// "bm" the production table, anything else the stock table. Returns -1 for a quantity not above 0,
// or when the open or the write fails. Used-up counters show a message and return 0 although no
// row is written, so 0 does not prove that a row exists.
int WriteMemoAllocation(const char* module, const stque_rec* queue, double quantity, const char* date,
                        const char* account, const char* reference, const char* batch_text, const char* memo_text) {
  if (quantity <= 0) {
    StockShow("bad_memo_qty");
    return -1;
  }
  const bool order = strncasecmp(module, "op", 2) == 0, production = strncasecmp(module, "bm", 2) == 0;
  const char* path = order        ? buildpath("OPFILESDD", "opmem.m")
                     : production ? buildpath("BMFILESDD", "bmmem.m")
                                  : buildpath("STFILESDD", "stmem.m");
  const int handle = dbi_open(path, 2, 0, 0);
  if (handle < 0) return -1;
  const long counter = next_counter(handle, queue->queue_key);
  if (counter < 0) {
    char key[29];
    std::snprintf(key, sizeof key, "%.28s", queue->queue_key);
    StockShow("no_more_queue", key);
    dbi_close(handle, 0);
    return 0;
  }
  stmem_rec row{};
  char key[48];
  // The zero-padded counter makes the key exactly 34 characters and keeps text order equal to
  // number order. The copy below fills the queue key and the counter together.
  std::snprintf(key, sizeof key, "%-28.28s%06ld", queue->queue_key, counter % 1000000);
  std::memcpy(row.queue_key, key, 34);
  put_text(row.account, 10, account);
  put_text(row.reference, 14, reference);
  put_text(row.memo_text, 10, memo_text);
  put_text(row.lot_no, 10, queue->lot_no);
  put_text(row.movement_date, 8, date);
  put_text(row.batch, 8, batch_text);
  put_text(row.serial_no, 20, queue->serial_no);
  std::memcpy(row.blank_130, "   ", 3);
  row.quantity = quantity;
  std::memset(row.spaces_142, ' ', 48);
  const int status = dbi_write(handle, &row, sizeof row, 0);
  dbi_close(handle, 0);
  // Only order rows are published, and only after a successful write. The table is already closed
  // by then, and a publication does not change the result.
  if (status >= 0 && order && OutboundInstalled()) PublishIfChanged(ouppm_file, &row, nullptr, -1);
  return status >= 0 ? 0 : -1;
}
