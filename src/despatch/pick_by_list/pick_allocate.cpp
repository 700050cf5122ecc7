// An order line's allocation set to what was picked, and the release of what
// was not.
#include "src/despatch/pick_by_list/pick_allocate.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/oi/stock/oi_line_questions.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/despatch/ascii_file/line_decimals.h"
#include "src/despatch/confirmation/ascii_import_context.h"
#include "src/despatch/confirmation/lines/despatch_line_factor.h"
#include "src/despatch/pick_by_list/edi_pick_file.h"
#include "src/despatch/pick_by_list/held_row_read.h"
#include "src/despatch/pick_by_list/line_bo_pick_clear.h"
#include "src/despatch/pick_by_list/pick_allocate_traced.h"
#include "src/despatch/pick_by_list/pick_by_list_tables.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/stock/queues/bin_selection.h"
#include "src/stock/queues/queue_allocation.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/allocation_tables.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Moves an order line's allocation up to the picked quantity or releases it to back order, keeping
// the line, the stock row and the queue allocations in step. Both pick_allocate_line and
// pick_release_unpicked lock the order header first, then the line, then the stock row, and unlock
// at the end. The caller's transaction is relied on to hold rewritten rows and undo a half-made
// change. A null context selects messages told after the transaction, while a given one selects
// the EDI run log.
constexpr int pick_allocate_instance = pick_by_list_table::instance;
constexpr int alloc_line_key_no = 2;

// The reference is "S" and the first 14 bytes of the line record, so the record must begin with
// its key. Order "0000012345", line "0010" gives "S00000123450010".
std::string allocation_reference(const opdet_rec& line) {
  char reference[16];
  std::snprintf(reference, sizeof reference, "S%-14.14s", reinterpret_cast<const char*>(&line));
  return reference;
}

// The order number is the first 10 of the line key's 14 characters; the last 4 are the line
// number.
std::string pick_allocate_order_key(const char* line_key) {
  char key[11];
  std::snprintf(key, sizeof key, "%-10.10s", line_key);
  return key;
}

// The order header read with lock; refused with "cannot_lock_order".
bool lock_order(ascii_import_ctx* ctx, const opdet_rec& line, const char* line_key) {
  std::string key = pick_allocate_order_key(line_key);
  ophead_rec header{};
  // The header is read for its lock alone; its contents are dropped.
  if (pick_read_held(ophead_file, pick_allocate_instance, key.data(), &header) == 1) return true;
  pick_refusal(ctx, line, "cannot_lock_order", key.c_str(), nullptr);
  return false;
}

// The stock row of the line read with lock; refused with "cannot_lock_stock".
bool lock_stock(ascii_import_ctx* ctx, const opdet_rec& line, stock_rec& stock) {
  std::string key = stock_key(line.warehouse, line.product);
  if (pick_read_held(stock_file, pick_allocate_instance, key.data(), &stock) == 1) return true;
  pick_refusal(ctx, line, "cannot_lock_stock", key.c_str(), nullptr);
  return false;
}

// The line's allocation rows added up; a row of another stock item makes the
// sum 0 ("bad_batch").
double allocation_rows_sum(ascii_import_ctx* ctx, const opdet_rec& line) {
  // Without an allocation row table the sum is 0, so the whole quantity is then sought from the
  // queue.
  const int rows = AllocationRowTable(-1);
  if (rows < 0) return 0;
  const std::string reference = allocation_reference(line), stock = stock_key(line.warehouse, line.product);
  char key[121];
  std::snprintf(key, sizeof key, "%s", reference.c_str());
  double sum = 0;
  bool foreign = false;
  stalloc_rec row{};
  // The read starts at the reference and goes on in key order. A missing status does not end the
  // loop, it only moves on to the next row.
  for (int status = ARead(rows, readmode::exact, key, alloc_line_key_no, lockflag::none, &row, sizeof row);
       status >= 0 || status == dbstatus::missing;
       status = ARead(rows, readmode::next, key, alloc_line_key_no, lockflag::none, &row, sizeof row)) {
    if (status < 0) continue;
    // Rows are ordered by reference, so the first one with other leading 15 characters ends this
    // line's rows.
    if (std::memcmp(row.alloc_ref, reference.data(), 15) != 0) break;
    // The queue key starts with the stock key, so comparing that length tests warehouse and
    // product whatever the batch.
    if (std::memcmp(row.queue_key, stock.data(), stock.size()) != 0) {
      const std::string alloc_key(row.queue_key, 43);
      pick_refusal(ctx, line, "bad_batch", alloc_key.c_str(), stock.c_str());
      // The loop goes on after a foreign row, so each one is reported, but the sum is then
      // discarded.
      foreign = true;
    }
    sum += row.qty_allocated;
  }
  return foreign ? 0 : sum;
}

// The line's allocation set to the quantity in both units, status " ".
void set_line_allocation(opdet_rec& line, double quantity) {
  line.qty_allocated = quantity;
  line.unit_qty_allocated = factor_unconvert(quantity, 0, despatch_line_factor(line), despatch_factor_operator(line));
  line.order_line_status[0] = ' ';
}

// "line_upd_fail" for the line, told once the order's transaction has ended.
void line_update_failed(const opdet_rec& line) {
  tell_after_transaction_list("line_upd_fail", {field_text(line.order_no, 10), field_text(line.lineno, 4),
                                                field_text(line.warehouse, 2), field_text(line.product, 20)});
}

// Allocated and back-ordered quantities move in opposite directions, which keeps their total. A
// change of 3 turns 5 allocated and 10 on back order into 8 and 7; a negative change does the
// reverse.
void move_stock_allocation(stock_rec& stock, double change, int decimals) {
  stock.allocated_qty = vemoround(stock.allocated_qty + change, decimals, 0);
  stock.back_order_qty = vemoround(stock.back_order_qty - change, decimals, 0);
}

}  // namespace

void pick_refusal(ascii_import_ctx* ctx, const opdet_rec& line, const char* message_key, const char* text1,
                  const char* text2) {
  if (ctx) {
    edi_log(*ctx, 0, &line, fmsg(message_key, text1, text2, nullptr));
  } else {
    // Told once the order's transaction has ended: nobody is kept waiting
    // on a pop-up while it holds its rows.
    tell_after_transaction_list(message_key, {text1 ? text1 : "", text2 ? text2 : ""});
  }
}

// Only the shortfall is taken from the queue. With 6 in the allocation rows and 10 wanted, 4 is
// asked for; if 3 comes back the sum is 9 and the line is refused. Rows that already cover the
// quantity skip the queue. The line record is changed in memory only, and the caller rewrites it.
int pick_allocate_fifo(ascii_import_ctx* ctx, opdet_rec& line, stock_rec& stock, double quantity) {
  const int decimals = line_qty_decimals(line);
  quantity = vemoround(quantity, decimals, 0);
  double sum = allocation_rows_sum(ctx, line);
  // The stock row must be held before AllocateBatches is given it and before its quantities are
  // moved.
  if (!lock_stock(ctx, line, stock)) return 0;
  // Both sides are rounded to the line's decimals, so a stray floating-point fraction in the sum
  // is not taken for a shortage.
  if (quantity > vemoround(sum, decimals, 0)) {
    char project[22];
    std::snprintf(project, sizeof project, "%s", oi_line_project(reinterpret_cast<const char*>(&line)));
    // The bins are found as the allocation goes: no bin screen waits inside
    // the order's transaction.
    BinIssueAutomatic();
    sum +=
        AllocateBatches(allocation_reference(line).c_str(), "op", &stock, "", quantity - sum, "", "", -1, -1, project);
  }
  // A question put off stops the allocation: the order's transaction is
  // run again once it is answered, so nothing is refused for it.
  if (line_question_waiting()) {
    // The stock row is released at once on this early way out, since nothing of it will be
    // rewritten here.
    dbi_unlock(FileHandle(stock_file, pick_allocate_instance), 0);
    return 0;
  }
  if (quantity > vemoround(sum, decimals, 0)) {
    dbi_unlock(FileHandle(stock_file, pick_allocate_instance), 0);
    pick_refusal(ctx, line, "cant_allocate", stock_key(line.warehouse, line.product).c_str(), nullptr);
    return 0;
  }
  // The rewritten row stays held by the order's transaction until it ends.
  if (pick_allocation_set(line, stock, quantity) != 0 && FileRewrite(stock_file, pick_allocate_instance, &stock) != 1) return 0;
  // A change of 0 also ends here, with the stock row not rewritten by this routine.
  return 1;
}

double pick_allocation_set(opdet_rec& line, stock_rec& stock, double quantity) {
  const int decimals = line_qty_decimals(line);
  // The change is taken before the line is overwritten, because it needs the old allocation. A
  // line at 5 set to 8 gives 3, and one at 8 set to 5 gives -3.
  const double change = vemoround(quantity - line.qty_allocated, decimals, 0);
  set_line_allocation(line, vemoround(quantity, decimals, 0));
  move_stock_allocation(stock, change, decimals);
  return change;
}

int pick_allocate_line(ascii_import_ctx* ctx, const char* line_key, const char* quantity_text, bool traced,
                       bool keep_stock_lock) {
  char key[opdet_key_length + 1];
  std::snprintf(key, sizeof key, "%-14.14s", line_key);
  opdet_rec line{};
  // The key is copied into the empty record so that a refusal before the line is read can still
  // name the order and line.
  std::memcpy(&line, key, opdet_key_length);
  if (!lock_order(ctx, line, key)) return 0;
  int done = 0;
  stock_rec stock{};
  if (pick_read_held(opdet_file, pick_allocate_instance, key, &line) == 1) {
    // The whole text is the quantity: "1O" is no number, never 1.
    double quantity = 0;
    // Negative quantities are refused like text that is no number, while 0 is accepted and takes
    // the line's allocation to nothing.
    if (numchk(quantity_text, &quantity, line_qty_decimals(line)) != 0 || quantity < 0) {
      pick_refusal(ctx, line, "pick_qty_not_number", trimmed_right(quantity_text).c_str(), nullptr);
    } else {
      // The serials and batches live in the context, so without one a traced line is allocated in
      // queue order.
      done = traced && ctx ? pick_allocate_traced(*ctx, line, stock, quantity)
                           : pick_allocate_fifo(ctx, line, stock, quantity);
    }
    // The line is written only after the stock side succeeded, as the allocation routines change
    // it in memory alone.
    if (done && FileRewrite(opdet_file, pick_allocate_instance, &line) != 1) done = 0;
    // This must follow the line's rewrite: it reads the row afresh and writes it back, so it has
    // to find the new allocation there.
    if (done && UsingProject("DA0609") && !line_bo_pick_clear(key)) done = 0;
  }
  // A waiting question is no failure, because the order is run again after the answer, so nothing
  // is told.
  if (!done && !line_question_waiting()) {
    const std::string warehouse = field_text(line.warehouse, 2), product = field_text(line.product, 20);
    if (ctx) {
      edi_log(*ctx, 0, &line, fmsg("line_alloc_fail", warehouse.c_str(), product.c_str(), nullptr));
    } else {
      line_update_failed(line);
    }
  }
  // With keep_stock_lock the caller takes over releasing the stock table; the line and header
  // locks are dropped either way.
  if (!keep_stock_lock) dbi_unlock(FileHandle(stock_file, pick_allocate_instance), 0);
  dbi_unlock(FileHandle(opdet_file, pick_allocate_instance), 0);
  dbi_unlock(FileHandle(ophead_file, pick_allocate_instance), 0);
  return done;
}

double pick_kept_quantity(double allocated, double picked) {
  const double kept = allocated > picked ? 0 : allocated - picked;
  return std::clamp(kept, 0.0, std::max(allocated, 0.0));
}

int pick_release_unpicked(const char* line_key, double picked) {
  char key[opdet_key_length + 1];
  std::snprintf(key, sizeof key, "%-14.14s", line_key);
  opdet_rec line{};
  std::memcpy(&line, key, opdet_key_length);
  if (!lock_order(nullptr, line, key)) return 0;
  int done = 0;
  stock_rec stock{};
  if (pick_read_held(opdet_file, pick_allocate_instance, key, &line) == 1) {
    const int decimals = line_qty_decimals(line);
    const double release = vemoround(line.qty_allocated - pick_kept_quantity(line.qty_allocated, picked), decimals, 0);
    std::string stock_row_key = stock_key(line.warehouse, line.product);
    // A bundle header may have no stock row of its own: its line alone changes.
    const bool has_stock = release > 0 && pick_read_held(stock_file, pick_allocate_instance, stock_row_key.data(), &stock) == 1;
    // Nothing to release counts as done, and neither line nor stock row is written.
    if (release <= 0) {
      done = 1;
    } else if (!has_stock && *Geterrcode() != dbstatus::missing) {
      // Only a missing stock row is tolerated. With another status the row may exist, and changing
      // the line alone would put the two out of step.
      pick_refusal(nullptr, line, "cannot_lock_stock", stock_row_key.c_str(), nullptr);
    } else {
      // The queue gives up its allocation before the line and stock row are rewritten, and the
      // stock row is already held by then.
      if (has_stock) DeallocateBatches(allocation_reference(line).c_str(), "op", &stock, "", release, "", "", -1, -1);
      set_line_allocation(line, vemoround(line.qty_allocated - release, decimals, 0));
      // This has to come after set_line_allocation, which blanks the status.
      line.order_line_status[0] = 'B';
      done = FileRewrite(opdet_file, pick_allocate_instance, &line) == 1;
      if (done && has_stock) {
        // The release is passed as a negative change: releasing 6 turns 20 allocated and 2 on back
        // order into 14 and 8.
        move_stock_allocation(stock, -release, decimals);
        done = FileRewrite(stock_file, pick_allocate_instance, &stock) == 1;
      }
    }
  }
  // This message comes in addition to a stock lock refusal told above; a failed header lock has
  // already returned with its own.
  if (!done) line_update_failed(line);
  dbi_unlock(FileHandle(stock_file, pick_allocate_instance), 0);
  dbi_unlock(FileHandle(opdet_file, pick_allocate_instance), 0);
  dbi_unlock(FileHandle(ophead_file, pick_allocate_instance), 0);
  return done;
}
