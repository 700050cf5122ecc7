// Pick rows for unallocated, allocated and service lines.
#include "src/despatch/picking/pick_writers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/fields.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/common/units/unit_conversion.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/despatch/picking/lines/line_pick_quantity.h"
#include "src/despatch/picking/pick_queue.h"
#include "src/despatch/picking/pick_locked_read.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/picking/pick_transaction.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/stock/queues/bin_selection.h"
#include "src/stock/queues/queue_allocation.h"
#include "src/stock/rows/stock_key.h"

namespace {

// Turns the order line in run.line_row into picking-list rows, building each one in the shared
// buffer run.pick_row and adding it through write_pick_row. pl_noall writes one row from the
// line's own bin, pl_all one per batch allocation after topping up what is lacking, and pl_serv
// one for a service. The first two then let back_order_row reuse the filled buffer for the
// back-ordered part. Because the buffer and the quantities in run carry over from step to step,
// units, common fields and quantities must be set in the order the writers follow.
template <std::size_t N>
void set_text(char (&field)[N], const std::string& text) {
  // Clearing the whole field leaves nothing of the previous row in the reused buffer, and the last
  // byte stays zero because at most N - 1 bytes are copied.
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), text.size() < N - 1 ? text.size() : N - 1);
}

std::string line_warehouse(const opdet_rec& line) { return field_text_untrimmed(line.warehouse).substr(0, 2); }

const char* pick_writers_line_key(const opdet_rec& line) { return reinterpret_cast<const char*>(&line); }

// Empty unless the list is split by warehouse, so that rows of different warehouses then share one
// key prefix.
std::string row_warehouse(const pick_run& run, const std::string& warehouse) {
  return run.separate_wh_flag ? warehouse : std::string();
}

// A sequence at or past the limit goes into the key as 0; that row is never stored, because
// write_pick_row refuses the same sequence.
void key_row(pick_run& run, const std::string& bin, const std::string& product) {
  pick_row_key(run.pick_row, run.list_no.c_str(), run.warehouse.c_str(), bin.c_str(), product.c_str(),
               run.next_seq < pick_max_sequences ? run.next_seq : 0);
}

// The back-order rule of the lines: none unless back orders are picked and
// this run includes them.
const char* back_rule(const pick_run& run) {
  return run.back_orders_on && picking_statics().include_backs_flag ? run.back_pick_rule.c_str() : "";
}

// Must run before order_unit_quantity, which converts with the operator and decimals stored here.
void line_units(pick_run& run) {
  const opdet_rec& line = run.line_row;
  oppick_rec& row = run.pick_row;
  set_text(row.trans_unit, field_text_untrimmed(line.unit).substr(0, 6));
  set_text(row.conv_operator, std::string(1, line.conv_operator[0]).c_str());
  set_text(row.trans_dp, std::string(1, line.unit_qty_dec[0]).c_str());
}

// The quantity to pick on the line's own rows: the back-ordered part is left
// to the back-order row where back orders are picked.
double line_own_pick_qty(pick_run& run) {
  // This call also sets run.back_pick_qty, so it has to come before the subtraction. With 10
  // outstanding, 4 of them back-ordered, the own rows get 6 and back_order_row writes the 4.
  const double total = pick_run_outstanding(run);
  return run.back_orders_on ? total - run.back_pick_qty : total;
}

// The pick unit and its decimals from the stock record (product lines);
// false when the stock record cannot be read or names no unit.
bool pick_writers_stock_unit(pick_run& run) {
  opdet_rec& line = run.line_row;
  char key[kStockKeyLength + 1];
  set_stock_key(key, line.warehouse, line.product);
  const int read =
      ARead(run.stock_handle, readmode::exact, key, 1, lockflag::none, &run.stock_row, sizeof run.stock_row);
  pick_read_refused(read, "stock.m");
  const bool found = read >= 0 && !blank_text(run.stock_row.unit, sizeof run.stock_row.unit);
  if (found) {
    set_text(run.pick_row.pick_unit,
             run.multi_unit > 0 ? field_text_untrimmed(run.stock_row.unit) : field_text_untrimmed(line.unit));
    // A line without decimals of its own takes those of the stock record, in memory only.
    // unit_decimals_of_row reads them from the line, so it has to run after this.
    if (blank_text(line.qty_dec, 1) && !blank_text(run.stock_row.qty_decimals, 1))
      line.qty_dec[0] = run.stock_row.qty_decimals[0];
  } else {
    set_text(run.pick_row.pick_unit, field_text_untrimmed(line.unit));
  }
  return found;
}

// Needs the row's pick_unit already chosen for this line; otherwise it would work from the unit of
// the row before.
void unit_decimals_of_row(pick_run& run) {
  unit_decimals(run.multi_unit > 0 ? 1 : 0, run.pick_row.pick_unit, run.pick_row.qty_dp, run.line_row.qty_dec,
                run.qty_decimals);
}

void common_fields(pick_run& run) {
  const opdet_rec& line = run.line_row;
  oppick_rec& row = run.pick_row;
  // The line's key is the leading bytes of its record. The update finds a line's rows again by
  // this reference, so it must be copied in full.
  set_text(row.line_ref, std::string(pick_writers_line_key(line), opdet_key_length));
  line_units(run);
  set_text(row.description, field_text_untrimmed(line.description));
  std::memset(row.reserved, 0, sizeof row.reserved);
  row.change_qty = 0.0;
  row.created_run = run.run_number;
  // back_order_row replaces this status with its own, and therefore has to run after
  // common_fields.
  set_text(row.pick_status, std::string(1, run.update_mode ? pick_status::added_by_update : pick_status::on_new_list));
}

// The order-unit quantity of a batch or back-order row.
void order_unit_quantity(pick_run& run, double quantity) {
  oppick_rec& row = run.pick_row;
  row.conv_factor = run.line_row.conv_factor;
  if (row.conv_factor == 0.0 || row.conv_factor == 1.0) {
    row.trans_qty = quantity;
    row.conv_factor = 1.0;
  } else {
    // A blank trans_dp counts as 0 decimals here, since atoi finds no digit.
    row.trans_qty = factor_unconvert(quantity, std::atoi(row.trans_dp), row.conv_factor, row.conv_operator);
  }
}

// The line's allocated less despatched quantity in the order unit.
void line_order_unit_quantity(pick_run& run) {
  // The factor is kept as it stands, even 0, because the quantity below already is in the order
  // unit and is not converted.
  run.pick_row.conv_factor = run.line_row.conv_factor;
  run.pick_row.trans_qty = run.line_row.unit_qty_allocated - run.line_row.unit_qty_despatched;
}

// Runs last in its writer: line reference, units and description are those common_fields left in
// the buffer, and only what differs for the back-ordered part is set again.
void back_order_row(pick_run& run) {
  if (!run.back_orders_on || run.back_pick_qty <= 0.0) return;
  oppick_rec& row = run.pick_row;
  run.warehouse = row_warehouse(run, line_warehouse(run.line_row));
  key_row(run, "", field_text_untrimmed(run.line_row.product));
  // Takes away the queue sequence of the last batch row, which would otherwise tie the
  // back-ordered quantity to that batch.
  set_text(row.queue_seq, " ");
  row.list_qty = 0.0;
  row.back_order_qty = run.back_pick_qty;
  order_unit_quantity(run, row.back_order_qty);
  set_text(row.stock_wh, run.warehouse);
  row.bundle_mark = pick_row_bundle_mark(run.line_row);
  set_text(row.pick_status,
           std::string(1, run.pick_qty > 0.0 ? pick_status::back_order_with_pick : pick_status::back_order_only));
  write_pick_row(run);
}

// Reads the first (or next) allocation row of the line with lock, again at
// once while another user holds it; false past the line's rows.
bool read_allocation(pick_run& run, bool first) {
  char key[sizeof(stalloc_rec)];
  std::snprintf(key, sizeof key, "%-15.15s", run.alloc_ref.c_str());
  const int status = pick_read_bounded(run.stalloc_handle, first ? readmode::exact : readmode::next, key, 2,
                                      &run.alloc_row, sizeof run.alloc_row);
  pick_read_refused(status, "stalloc.m");
  // Key 2 runs on into the allocations of other references, so the 15-byte comparison is what ends
  // the walk. A failed read ends it too, after pick_read_refused has dealt with it.
  return status >= 0 && std::memcmp(run.alloc_row.alloc_ref, run.alloc_ref.data(), 15) == 0;
}

// Counts the line's allocations, dropping those held on another product;
// false when one of those could not be dropped.
bool count_allocations(pick_run& run) {
  bool more = read_allocation(run, true);
  while (more) {
    // Compares warehouse and product, the start of both records. run.stock_row must therefore hold
    // the line's key even when no stock record was read, which pl_all sees to.
    if (std::memcmp(run.alloc_row.queue_key, &run.stock_row, kStockKeyLength) != 0) {
      const std::string alloc_text(reinterpret_cast<const char*>(&run.alloc_row), kQueueKeyLength + 15);
      const std::string stock_key(reinterpret_cast<const char*>(&run.stock_row), kStockKeyLength);
      pick_tell(run, "bad_batch", alloc_text.c_str(), stock_key.c_str());
      run.gosub.call("drop_alloc", [&] {
        run.gosub.enter("drop_alloc");
        drop_alloc(run);
      });
      if (run.status < 0) return false;
      more = read_allocation(run, true);
      // The walk starts again at the first allocation after a drop, so the sum does too. If 5 was
      // counted before the drop, those 5 are counted again; keeping the old sum would give 10.
      run.qty_allocated = 0.0;
      continue;
    }
    run.qty_allocated += run.alloc_row.qty_allocated;
    more = read_allocation(run, false);
  }
  return true;
}

// Allocates what the line still lacks from the product's batches; a
// missing stock record allocates nothing.
void allocate_missing(pick_run& run) {
  char key[kStockKeyLength + 1];
  std::snprintf(key, sizeof key, "%-22.22s", reinterpret_cast<const char*>(&run.stock_row));
  // The stock record is read with lock and held while the batches are allocated, until the unlock
  // at the end.
  const int status = pick_read_bounded(run.stock_handle, readmode::exact, key, 1, &run.stock_row,
                                      sizeof run.stock_row);
  pick_read_refused(status, "stock.m");
  if (status < 0) return;
  if (picking_statics().da0771_on && SysKeyYes("STBINISS", "00")) BinIssueAutomatic();
  char project[22];
  std::snprintf(project, sizeof project, "%s", oi_line_project(pick_writers_line_key(run.line_row)));
  char required[11];
  std::snprintf(required, sizeof required, "%-.10s", run.header_row.date_required);
  // Only the shortfall is asked for, and what was really allocated is added. With 10 to pick and 6
  // allocated it asks for 4; if 3 are found the sum is 9 and pl_all reports the line as short.
  run.qty_allocated += AllocateBatches(run.alloc_ref.c_str(), "op", &run.stock_row, "", run.pick_qty - run.qty_allocated,
                                       required, "", run.stque_handle, run.stalloc_handle, project);
  dbi_unlock(run.stock_handle, 0);
}

// The stock record's quantity decimals; the system's when it holds no digit.
int pick_writers_stock_decimals(const pick_run& run) {
  const char digit = run.stock_row.qty_decimals[0];
  return digit >= '0' && digit <= '9' ? digit - '0' : run.qty_decimals;
}

// The queue entry's bin; blank when there is no such entry.
std::string queue_bin(pick_run& run) {
  char key[kQueueKeyLength + 1];
  std::snprintf(key, sizeof key, "%-28.28s", run.alloc_row.queue_key);
  const int status =
      ARead(run.stque_handle, readmode::exact, key, 1, lockflag::none, &run.queue_row, sizeof run.queue_row);
  pick_read_refused(status, "stque.m");
  // The batch row is still written when its queue entry is missing, only without a bin.
  if (status < 0) return std::string();
  return field_text_untrimmed(run.queue_row.bin);
}

// Walks the allocations from the first again, so that those allocate_missing has just added get
// rows as well.
void batch_rows(pick_run& run) {
  bool more = read_allocation(run, true);
  while (more && run.next_seq < pick_max_sequences) {
    oppick_rec& row = run.pick_row;
    const std::string bin = queue_bin(run);
    const std::string alloc_wh(run.alloc_row.queue_key, 2);
    run.warehouse = row_warehouse(run, alloc_wh);
    // The queue key holds the warehouse in bytes 0 and 1, the product in the next 20 and the queue
    // sequence after them.
    key_row(run, bin, std::string(run.alloc_row.queue_key + 2, 20));
    set_text(row.queue_seq, std::string(run.alloc_row.queue_key + kStockKeyLength, kQueueSeqLength));
    row.list_qty = run.alloc_row.qty_allocated;
    order_unit_quantity(run, row.list_qty);
    // Set even when the key's warehouse is left empty: check_batch rebuilds the allocation key
    // from stock_wh, product and queue_seq, and expects list_qty to equal the allocated quantity.
    set_text(row.stock_wh, alloc_wh);
    row.bundle_mark = pick_row_bundle_mark(run.line_row);
    if (row.list_qty > 0.0) write_pick_row(run);
    more = read_allocation(run, false);
  }
}

}  // namespace

// Replaces run.back_pick_qty at each call, so the value belongs to the line last asked about.
double pick_run_outstanding(pick_run& run) {
  return line_pick_quantity(run.line_row, run.line_ext, back_rule(run), &run.back_pick_qty);
}

// Also used by the update after it has changed a row's list_qty, to bring the order-unit quantity
// in line with it.
void pick_row_order_unit(pick_run& run, double quantity) {
  line_units(run);
  order_unit_quantity(run, quantity);
}

bool write_pick_row(pick_run& run) {
  // A full list returns false without touching run.status, so the status alone does not show that
  // the row was left out.
  if (run.next_seq < 0 || run.next_seq >= pick_max_sequences) return false;
  pick_sequence_text(run.next_seq, run.pick_row.seqno);
  run.status = pick_written(AWrite(run.oppick_handle, &run.pick_row, pick_row_size, 1),
                            "a row of the picking list could not be written");
  // A failed write leaves next_seq as it was, so the sequence is not used up.
  if (run.status < 0) return false;
  ++run.next_seq;
  ++run.row_count;
  return true;
}

void pl_noall(pick_run& run) {
  oppick_rec& row = run.pick_row;
  const opdet_rec& line = run.line_row;
  run.warehouse = row_warehouse(run, line_warehouse(line));
  key_row(run, field_text_untrimmed(line.bin), field_text_untrimmed(line.product));
  set_text(row.queue_seq, "");
  run.pick_qty = line_own_pick_qty(run);
  row.list_qty = run.pick_qty;
  row.back_order_qty = 0.0;
  row.service_mark = 0.0;
  common_fields(run);
  pick_writers_stock_unit(run);
  unit_decimals_of_row(run);
  set_text(row.stock_wh, line_warehouse(line));
  line_order_unit_quantity(run);
  row.bundle_mark = pick_row_bundle_mark(line);
  // A line that is back-ordered in full gets no row of its own: with 4 outstanding and 4
  // back-ordered pick_qty is 0, and back_order_row writes the only row, marked back_order_only.
  if (row.list_qty > 0.0) write_pick_row(run);
  back_order_row(run);
}

void pl_all(pick_run& run) {
  oppick_rec& row = run.pick_row;
  char ref[16];
  // "S" and the 14-character line key; check_batch builds the same reference to find the
  // allocation again.
  std::snprintf(ref, sizeof ref, "%-1.1s%-14.14s", "S", pick_writers_line_key(run.line_row));
  run.alloc_ref = ref;
  run.qty_allocated = 0.0;
  if (!pick_writers_stock_unit(run)) {
    // Without a stock record the buffer may still hold another product's key, and
    // count_allocations would then drop this line's own allocations as foreign.
    std::memcpy(run.stock_row.warehouse, run.line_row.warehouse, 2);
    std::memcpy(run.stock_row.product, run.line_row.product, 20);
  }
  unit_decimals_of_row(run);
  common_fields(run);
  row.service_mark = row.back_order_qty = row.change_qty = 0.0;
  if (!count_allocations(run)) {
    dbi_unlock(run.stalloc_handle, 0);
    return;
  }
  run.pick_qty = line_own_pick_qty(run);
  const int decimals = pick_writers_stock_decimals(run);
  if (d_compare(run.qty_allocated, run.pick_qty, decimals) < 0) allocate_missing(run);
  // Tested again after allocating. A line still short is reported, yet the batches it did get are
  // listed.
  if (d_compare(run.qty_allocated, run.pick_qty, decimals) < 0) {
    const std::string stock_key(reinterpret_cast<const char*>(&run.stock_row), kStockKeyLength);
    pick_tell(run, "cant_allocate", stock_key.c_str());
  }
  batch_rows(run);
  // The allocation reads take locks, so they are released once the last batch row is written.
  run.status = dbi_unlock(run.stalloc_handle, 0);
  back_order_row(run);
}

void pl_serv(pick_run& run) {
  oppick_rec& row = run.pick_row;
  const opdet_rec& line = run.line_row;
  char key[21];
  std::snprintf(key, sizeof key, "%-20.20s", line.product);
  const int read =
      ARead(run.opserv_handle, readmode::exact, key, 1, lockflag::none, &run.service_row, sizeof run.service_row);
  pick_read_refused(read, "opserv.m");
  const bool found = read >= 0;
  const std::string service_unit = found ? field_text_untrimmed(run.service_row.unit).substr(0, 6) : std::string();
  set_text(row.pick_unit, found && run.multi_unit > 0 && !blank_text(service_unit.c_str(), 6)
                              ? service_unit
                              : field_text_untrimmed(line.unit));
  unit_decimals_of_row(run);
  // Filled in even when the list is not split by warehouse, unlike in the other two writers.
  run.warehouse = line_warehouse(line);
  key_row(run, field_text_untrimmed(line.bin), field_text_untrimmed(line.product));
  set_text(row.queue_seq, "");
  // The full outstanding quantity, back-ordered part included, since no separate back-order row
  // follows for a service.
  row.list_qty = pick_run_outstanding(run);
  row.back_order_qty = 0.0;
  row.service_mark = -1.0;
  common_fields(run);
  line_order_unit_quantity(run);
  set_text(row.stock_wh, line_warehouse(line));
  row.bundle_mark = pick_row_bundle_mark(line);
  // Written without a test of the quantity, so a service line gets its row even at 0.
  write_pick_row(run);
}
