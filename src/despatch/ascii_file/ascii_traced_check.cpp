// The serial and batch checks of a traced line: the choice by line, the
// bundle's components, and the move of one queue row's allocation.
#include "src/despatch/ascii_file/ascii_traced_check.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/syskeys.h"
#include "src/despatch/ascii_file/ascii_line_despatch.h"
#include "src/despatch/ascii_file/ascii_run_log.h"
#include "src/despatch/ascii_file/ascii_traced_support.h"
#include "src/despatch/confirmation/ascii_import_context.h"
#include "src/despatch/confirmation/lines/despatch_line_factor.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Chooses the serial or batch check for a traced line, applies it to the components of a bundle,
// and carries out the resulting changes in the queue and allocation tables. The checks decide how
// much of a queue row a line should have; alloc_adjust turns one such decision into writes that
// succeed or fail together. The bundle walk and the run share the order-line instance, so
// traced_line_check puts the position back before it returns.
constexpr int line_instance = 2;  // the order-line instance of the run
// The serial walks read the queue table through instance 1, so locking and rewriting a row here
// does not move their position.
constexpr int adjust_instance = 2;
constexpr int ascii_traced_check_stock_instance = 2;

std::string line_key_text(const opdet_rec& line) { return std::string(line.order_no, opdet_key_length); }


// Serial-numbered stock counts in whole units. Otherwise a digit in the stock row decides, and a
// field without one falls back to the system setting.
int stock_decimals(const stock_rec& stock) {
  if (stock.serial_flag[0] == 'S') return 0;
  if (stock.qty_decimals[0] >= '0' && stock.qty_decimals[0] <= '9') return stock.qty_decimals[0] - '0';
  return SysKeyInt("STQTYDEC", "00");
}

}  // namespace

int traced_line_check(ascii_import_ctx& ctx, stock_rec& stock, opdet_rec& line, const ophead_xstruct& header_ext) {
  int result;
  if (despatch_bundle_header(line))
    result = bundle_traced_check(ctx, line, header_ext);
  else if (line.serial_ind[0] == 'S')
    result = serial_despatch_check(ctx, stock, line, nullptr, header_ext);
  else
    result = batch_despatch_check(ctx, stock, line, nullptr, header_ext);
  // bundle_traced_check reads on through this instance and leaves it past the header. Without the
  // reposition, a caller reading the next line would carry on from there.
  ascii_walk_reposition(line_instance, line);
  return result;
}

// The direct read of the header sets the position for the "N" reads that follow. The walk ends at
// the first line of another order or with another link, so it relies on components standing
// directly after their header.
int bundle_traced_check(ascii_import_ctx& ctx, const opdet_rec& header, const ophead_xstruct& header_ext) {
  std::string key = line_key_text(header);
  opdet_rec component{};
  if (!FileRead(opdet_file, line_instance, "D", 1, key.data(), lockflag::none, &component, 0)) return -1;
  while (FileRead(opdet_file, line_instance, "N", 1, key.data(), lockflag::none, &component, 0) &&
         std::memcmp(component.order_no, header.order_no, sizeof header.order_no) == 0 &&
         std::memcmp(component.bundle_link + 1, header.lineno, sizeof header.lineno) == 0) {
    // Other line types inside the bundle are passed over without ending the walk.
    if (component.line_type[0] != opdet_line_type::stock) continue;
    char stock_key[121];
    set_stock_key(stock_key, component.warehouse, component.product);
    stock_rec stock{};
    if (!FileRead(stock_file, ascii_traced_check_stock_instance, "D", 1, stock_key, lockflag::none, &stock, 0)) {
      const std::string warehouse = field_text(component.warehouse, 2), product = field_text(component.product, 20);
      ascii_log(ctx, 1, &component, fmsg("stock_missingB", warehouse.c_str(), product.c_str(), nullptr), nullptr);
      return 0;
    }
    // Stock that is not traced has no serials or batches to check.
    if (stock.batch_flag[0] == 'N') continue;
    const int accepted = component.serial_ind[0] == 'S'
                             ? serial_despatch_check(ctx, stock, component, &header, header_ext)
                             : batch_despatch_check(ctx, stock, component, &header, header_ext);
    // Components accepted before this one may already have had their allocations moved.
    if (!accepted) return 0;
  }
  return -1;
}

// With 5 wanted and 3 allocated the difference is 2: the row's free quantity falls by 2 and the
// allocation row grows by 2. A negative difference gives stock back the same way. With no
// difference the call can still change the serial number.
void alloc_adjust(double wanted, double allocated, const std::string& sequence, const char* serial,
                  const stock_rec& stock, const opdet_rec& line) {
  const int decimals = stock_decimals(stock);
  const double difference = vemoround(wanted - allocated, decimals, 0);
  char queue_key[121];
  std::snprintf(queue_key, sizeof queue_key, "%s",
                stock_queue_key(line.warehouse, line.product, sequence.c_str()).c_str());
  const int queue = traced_queue_handle(adjust_instance);
  const int rows = traced_allocation_handle(adjust_instance);
  // The free quantity and the allocation row describe the same stock, so both writes belong to one
  // transaction; one without the other would leave the tables in disagreement.
  TransactionScope together;
  stque_rec row{};
  // Held by another user: waited for within the run's bound (past it the
  // wait fails the order's transaction).
  LockWait wait(std::string("queue row ") + queue_key);
  bool read;
  // A lock is the one failure worth repeating. Any other status ends the loop and fails the move.
  while (!(read = FileRead(kStqueFile, adjust_instance, "D", 1, queue_key, lockflag::lock, &row, 0)) &&
         *Geterrcode() == dbstatus::locked && wait.again()) {
  }
  if (!read) {
    together.fail(fmsg("queue_row_not_moved", queue_key, nullptr));
    return;
  }
  row.qty_free = vemoround(row.qty_free - difference, decimals, 0);
  if (serial) {
    char product_and_serial[41];
    // Same padding as the search key in serial_find_free, so the row can be found by its new
    // serial.
    std::snprintf(product_and_serial, sizeof product_and_serial, "%-20.20s%-20.20s", line.product, serial);
    std::memcpy(row.product, product_and_serial, 20);
    std::memcpy(row.serial_no, product_and_serial + 20, 20);
  }
  bool written = FileRewrite(kStqueFile, adjust_instance, &row) != 0;
  if (written && difference != 0) {
    char allocation_key[121];
    // The key is the queue row's key (28), the letter S and 14 characters from the order number
    // on, 43 in all. The last 15 equal traced_allocation_reference, which the walks over a line's
    // allocations search by.
    std::snprintf(allocation_key, sizeof allocation_key, "%-28.28s%c%-14.14s", queue_key, 'S', line.order_no);
    stalloc_rec allocation{};
    if (FileRead(kStallocFile, adjust_instance, "D", 1, allocation_key, lockflag::lock, &allocation, 0)) {
      allocation.qty_allocated = vemoround(allocation.qty_allocated + difference, decimals, 0);
      // An allocation that falls to zero is deleted, so 1 allocated and a difference of -1 leave
      // no row behind.
      written = allocation.qty_allocated == 0 ? FileDelete(kStallocFile, adjust_instance) != 0
                                              : FileRewrite(kStallocFile, adjust_instance, &allocation) != 0;
    } else if (*Geterrcode() == dbstatus::missing) {
      allocation = stalloc_rec{};
      // The record begins with its key, so the 43 characters fill the key fields in one copy.
      std::memcpy(&allocation, allocation_key, 43);
      allocation.qty_allocated = difference;
      written = FileWrite(kStallocFile, adjust_instance, &allocation, 0) != 0;
    } else {
      written = false;
    }
  }
  if (written)
    together.commit();
  else
    together.fail(fmsg("queue_row_not_moved", queue_key, nullptr));
  dbi_unlock(queue, 0);
  dbi_unlock(rows, 0);
}
