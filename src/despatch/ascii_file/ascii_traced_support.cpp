// What the serial and batch checks of the ASCII despatch file share.
#include "src/despatch/ascii_file/ascii_traced_support.h"

#include <cstdio>
#include <cstring>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/ascii_file/ascii_line_despatch.h"
#include "src/despatch/ascii_file/ascii_run_log.h"
#include "src/despatch/confirmation/ascii_import_context.h"
#include "src/despatch/confirmation/lines/despatch_line_factor.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/stock/queues/queue_allocation.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Supplies the serial and batch checks with their common steps: reading a line's allocations,
// finding its quantity, recognising held queue rows, logging refusals and despatching beyond the
// allocation. The allocation walks find their rows by the reference from
// traced_allocation_reference and stop at the first row with another one. traced_over_despatch
// notes the line's allocations before it asks for more, so that allocations_put_back can return to
// that state if the stock does not suffice. Table positions belong to an instance, so functions
// that use the same instance must not be nested inside each other's walks.
constexpr int ascii_traced_support_locked_stock = 2;  // the stock instance of the run's locked rows
constexpr int held_instance = 1;
constexpr int put_back_instance = 2;  // the instance the allocations are made through

// Opens the table on first use. A negative result means it could not be opened, which
// queue_row_held relies on.
int open_handle(int file, int instance) {
  if (FileHandle(file, instance) < 0) FileOpen(file, instance, 0);
  return FileHandle(file, instance);
}

// Whether every queue row of the stock item is held (the walk stops at the
// first that is not).
bool all_rows_held(const stock_rec& stock) {
  char key[121];
  set_stock_key(key, stock.warehouse, stock.product);
  const std::string item = key;
  stque_rec row{};
  bool any = false;
  for (bool found = FileReadFrom(kStqueFile, 1, 1, key, &row) != 0;
       found && std::memcmp(row.queue_key, item.data(), kStockKeyLength) == 0;
       found = FileRead(kStqueFile, 1, "N", 1, key, lockflag::none, &row, 0) != 0) {
    // The held flag is in another table, so this lookup does not disturb the walk.
    if (!queue_row_held(row.queue_key)) return false;
    any = true;
  }
  // An item without queue rows gives false, so a plain shortage is not reported as held stock.
  return any;
}

}  // namespace

// Collects the rows into a map before anything is changed. allocations_put_back can then rewrite
// and delete rows through the same instance without upsetting a walk in progress.
allocation_rows line_allocation_rows(const opdet_rec& line) {
  const std::string reference = traced_allocation_reference(line);
  traced_allocation_handle(put_back_instance);
  char key[121];
  std::snprintf(key, sizeof key, "%s", reference.c_str());
  allocation_rows rows;
  stalloc_rec row{};
  for (bool found = FileReadFrom(kStallocFile, put_back_instance, 2, key, &row) != 0;
       found && std::memcmp(row.alloc_ref, reference.data(), 15) == 0;
       found = FileRead(kStallocFile, put_back_instance, "N", 2, key, lockflag::none, &row, 0) != 0)
    rows[std::string(row.queue_key, kQueueKeyLength)] = row.qty_allocated;
  return rows;
}

// Compares the line's rows now with those noted before and takes back just what was gained. A row
// that held 2 and now holds 5 returns to 2, and 3 go back to the queue row's free quantity.
void allocations_put_back(const opdet_rec& line, const allocation_rows& before) {
  const std::string reference = traced_allocation_reference(line);
  traced_queue_handle(put_back_instance);
  for (const auto& [queue_key, quantity] : line_allocation_rows(line)) {
    const auto earlier_row = before.find(queue_key);
    // A row missing from the earlier map is new and counts as 0 before, so it is deleted below.
    const double earlier = earlier_row == before.end() ? 0 : earlier_row->second;
    const double gained = vemoround(quantity - earlier, 10, 0);
    // Rounding to ten decimals keeps floating-point residue from passing as a gain.
    if (gained <= 0) continue;
    char key[121];
    std::snprintf(key, sizeof key, "%-28.28s%-15.15s", queue_key.c_str(), reference.c_str());
    stalloc_rec row{};
    stque_rec queue{};
    char queue_row_key[121];
    std::snprintf(queue_row_key, sizeof queue_row_key, "%s", queue_key.c_str());
    // Both rows are read and locked before either is changed, so a failed read leaves this pair as
    // it was.
    if (!FileRead(kStallocFile, put_back_instance, "D", 1, key, lockflag::lock, &row, 0) ||
        !FileRead(kStqueFile, put_back_instance, "D", 1, queue_row_key, lockflag::lock, &queue, 0)) {
      dbi_failx("an allocation just made could not be given back");
      return;
    }
    row.qty_allocated = earlier;
    const bool row_done = earlier > 0 ? FileRewrite(kStallocFile, put_back_instance, &row) != 0
                                      : FileDelete(kStallocFile, put_back_instance) != 0;
    const double free_qty = vemoround(queue.qty_free + gained, 10, 0);
    // The free quantity may not exceed what remains in the row: with 10 remaining and 8 free, a
    // gain of 3 gives 10, not 11.
    queue.qty_free = free_qty < queue.qty_remaining ? free_qty : double{queue.qty_remaining};
    if (!row_done || !FileRewrite(kStqueFile, put_back_instance, &queue)) {
      dbi_failx("an allocation just made could not be given back");
      return;
    }
  }
}

int traced_queue_handle(int instance) { return open_handle(kStqueFile, instance); }
int traced_allocation_handle(int instance) { return open_handle(kStallocFile, instance); }

// visit runs in the middle of the walk and must not read the allocation table through instance 1,
// or the next "N" read would continue from the wrong place. Allocations whose queue row cannot be
// read are passed over.
void for_each_allocated_queue_row(const opdet_rec& line,
                                  const std::function<void(const stalloc_rec&, const stque_rec&)>& visit) {
  constexpr int allocation_instance = 1;
  constexpr int queue_instance = 2;
  const std::string reference = traced_allocation_reference(line);
  traced_allocation_handle(allocation_instance);
  traced_queue_handle(queue_instance);
  char key[121];
  std::snprintf(key, sizeof key, "%s", reference.c_str());
  stalloc_rec allocation{};
  for (bool found = FileReadFrom(kStallocFile, allocation_instance, 2, key, &allocation) != 0;
       found && std::memcmp(allocation.alloc_ref, reference.data(), 15) == 0;
       found = FileRead(kStallocFile, allocation_instance, "N", 2, key, lockflag::none, &allocation, 0) != 0) {
    char queue_key[121];
    std::snprintf(queue_key, sizeof queue_key, "%-28.28s", allocation.queue_key);
    stque_rec row{};
    if (FileRead(kStqueFile, queue_instance, "D", 1, queue_key, lockflag::none, &row, 0)) visit(allocation, row);
  }
}

std::string traced_allocation_reference(const opdet_rec& line) {
  char reference[16];
  std::snprintf(reference, sizeof reference, "S%-14.14s", line.order_no);
  return reference;
}

// Returns 0 in both cases so that a check can return the call itself. For a bundle the entry is
// logged against the header line, and the second text names the component's warehouse and product,
// which the header would not show.
int traced_refusal(ascii_import_ctx& ctx, const opdet_rec& line, const opdet_rec* bundle_header,
                   const char* plain_key, const char* bundle_key, const char* argument) {
  if (!bundle_header) {
    ascii_log(ctx, 1, &line, fmsg(plain_key, argument, nullptr), nullptr);
    return 0;
  }
  // Kept in a string of its own because fmsg is called again for the second text.
  const std::string text = fmsg(bundle_key, argument, nullptr);
  const std::string warehouse = field_text(line.warehouse, 2), product = field_text(line.product, 20);
  ascii_log(ctx, 1, bundle_header, text.c_str(), fmsg("stock_record", warehouse.c_str(), product.c_str(), nullptr));
  return 0;
}

// A component's quantity comes from the file's details, looked up by line number. A component
// without a detail entry counts as 0; with no serials named either, the serial check accepts it
// and gives back the serials it had allocated.
double traced_quantity(ascii_import_ctx& ctx, const opdet_rec& line, const opdet_rec* bundle_header) {
  if (!bundle_header) return line.qty_despatched;
  char key[5];
  std::snprintf(key, sizeof key, "%-4.4s", line.lineno);
  ascii_detail_entry detail{};
  return list_read(&ctx.details, "D", 0, key, &detail) == -1 ? detail.despatch_unit_qty : 0;
}

bool held_rows_count() { return UsingDA0812() && UsingDA0545(); }

bool queue_row_held(const char* queue_key) {
  // A table that cannot be opened, a missing extension row and a flag other than a small "y" all
  // mean not held.
  if (open_handle(kStqueaFile, held_instance) < 0) return false;
  char key[121];
  std::snprintf(key, sizeof key, "%-28.28s", queue_key);
  stquea_rec extension{};
  return FileRead(kStqueaFile, held_instance, "D", 1, key, lockflag::none, &extension, 0) &&
         extension.stock_held_flag[0] == 'y';
}

// With sums_matched the caller has already moved the queue rows, and the excess is worked out for
// the log alone. Otherwise the stock row is locked first and the shortfall is allocated here; the
// exits after that lock release it.
int traced_over_despatch(ascii_import_ctx& ctx, stock_rec& stock, opdet_rec& line, const ophead_xstruct& header_ext,
                         double quantity, bool sums_matched) {
  const std::string item = stock_key(line.warehouse, line.product);
  double excess = 0;
  if (sums_matched) {
    excess = quantity - line.qty_allocated;
  } else {
    char key[121];
    std::snprintf(key, sizeof key, "%s", item.c_str());
    if (!FileRead(stock_file, ascii_traced_support_locked_stock, "D", 1, key, lockflag::lock, &stock, 0)) {
      ascii_log(ctx, 1, &line, fmsg("cant_allocate", item.c_str(), nullptr), nullptr);
      return 0;
    }
    // A negative total is a failure, not a quantity, and ends the line before anything is asked of
    // the queues.
    double total = ascii_line_allocations(ctx, line, stock);
    if (total < 0) {
      dbi_unlock(FileHandle(stock_file, ascii_traced_support_locked_stock), 0);
      return 0;
    }
    const std::string reference = traced_allocation_reference(line);
    // Must be noted before AllocateBatches runs, or a refusal could not tell the new allocations
    // from the old.
    const allocation_rows held = line_allocation_rows(line);
    // Only the shortfall is asked of the queues: what the line holds stays.
    if (quantity > total) {
      char project[23];
      std::snprintf(project, sizeof project, "%s", oi_line_project(std::string(line.order_no, 14).c_str()));
      // The result is added to the total and may be less than was asked. For a quantity of 10 with
      // 6 held, 4 are requested; if 3 come, the total is 9, the 3 are put back and the line is
      // refused.
      total += AllocateBatches(reference.c_str(), "op", &stock, "", quantity - total, "", "",
                               traced_queue_handle(put_back_instance), traced_allocation_handle(put_back_instance),
                               project);
    }
    // The small tolerance keeps a sum of fractions that falls short by rounding from being
    // refused.
    if (quantity > total + 1e-9) {
      allocations_put_back(line, held);
      dbi_unlock(FileHandle(stock_file, ascii_traced_support_locked_stock), 0);
      const char* refusal = UsingDA0545() && all_rows_held(stock) ? "batches_held" : "cant_allocate";
      ascii_log(ctx, 1, &line, fmsg(refusal, item.c_str(), nullptr), nullptr);
      return 0;
    }
    excess = quantity - line.qty_allocated;
    // An excess raises the line's allocation to the quantity. A smaller quantity lowers it just in
    // the "D" case: 4 despatched of 6 allocated gives an excess of -2, which also takes 2 off the
    // stock row's allocated quantity.
    if (excess > 0 || (UsingDA0683() && header_ext.partial_release[0] == 'D')) {
      line.qty_allocated = quantity;
      // The unit quantity is derived from the new allocation so that both figures on the line
      // describe the same amount.
      line.unit_qty_allocated =
          factor_unconvert(quantity, 0, despatch_line_factor(line), despatch_factor_operator(line));
      line.order_line_status[0] = opdet_line_status::allocated;
      if (excess != 0) {
        stock.allocated_qty += excess;
        // The line goes with the order's other rows: a stock row that cannot
        // follow fails the order's transaction.
        if (!FileRewrite(stock_file, ascii_traced_support_locked_stock, &stock))
          dbi_failx("the stock row of an over-despatched line could not be written");
      }
    }
    dbi_unlock(FileHandle(stock_file, ascii_traced_support_locked_stock), 0);
  }
  if (excess > 0) {
    char amount[32];
    std::snprintf(amount, sizeof amount, "%10.5f", excess);
    // The line is accepted all the same; the entry records by how much it went beyond its
    // allocation.
    ascii_log(ctx, 1, &line, fmsg("been_over_despatched", item.c_str(), amount, nullptr), nullptr);
  }
  return -1;
}
