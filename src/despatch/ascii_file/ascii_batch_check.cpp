// The batch check of a batch-traced line despatched from an ASCII despatch
// file.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/ascii_file/ascii_run_log.h"
#include "src/despatch/ascii_file/ascii_traced_check.h"
#include "src/despatch/ascii_file/ascii_traced_support.h"
#include "src/despatch/ascii_file/line_decimals.h"
#include "src/despatch/confirmation/ascii_import_context.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Decides whether a batch-traced line can be despatched with the batches the file names for it,
// and moves the line's allocations to match. batch_despatch_check gathers the line's entries from
// ctx.batches and compares their sum with the line's quantity; batch_cover_check then covers each
// entry, first from stock already allocated to the line, then from free stock. Both work on one
// list keyed by batch and queue sequence, which sets wanted against allocated quantities. The
// adjustments start only after every entry is covered, so a shortage found here leaves the
// allocations as they were.
constexpr int walk_instance = 1;
constexpr int batch_length = 10;

std::vector<ascii_batch_entry> named_batches(ascii_import_ctx& ctx, const opdet_rec& line) {
  std::vector<ascii_batch_entry> batches;
  ascii_batch_entry entry{};
  for (int found = list_read(&ctx.batches, "F", 0, nullptr, &entry); found == -1;
       found = list_read(&ctx.batches, "N", 0, nullptr, &entry))
    if (std::memcmp(entry.line_no, line.lineno, 4) == 0) batches.push_back(entry);
  return batches;
}

// Pads or cuts to exactly ten characters, so that equal batches compare equal and a list key can
// be split at position 10.
std::string batch_of(const char* batch) {
  char text[batch_length + 1];
  std::snprintf(text, sizeof text, "%-10.10s", batch);
  return text;
}

// The line's allocation rows by batch and queue sequence.
batch_allocations allocated_batches(const opdet_rec& line) {
  batch_allocations list;
  for_each_allocated_queue_row(line, [&](const stalloc_rec& allocation, const stque_rec& row) {
    batch_allocation& record =
        list[batch_of(row.batch) + std::string(row.queue_key + kStockKeyLength, kQueueSeqLength)];
    record.allocated += allocation.qty_allocated;
  });
  return list;
}

}  // namespace

int batch_cover_check(const ascii_batch_entry& entry, const opdet_rec& line, batch_allocations& list, int* held) {
  *held = 0;
  const int decimals = line_qty_decimals(line);
  const std::string batch = batch_of(entry.batch);
  double need = vemoround(entry.despatched_qty, decimals, 0);
  // Keys begin with the padded batch, so its records lie together from lower_bound on. With 8
  // needed and records of 5 and 6 allocated, wanted becomes 5 and 3.
  for (auto it = list.lower_bound(batch); it != list.end() && it->first.compare(0, batch_length, batch) == 0 &&
                                          need > 0;
       ++it) {
    it->second.wanted = std::min(it->second.allocated, need);
    // Rounding after each subtraction keeps binary residue from counting as need: 0.8 - 0.7 - 0.1
    // leaves about 8e-17 instead of 0.
    need = vemoround(need - it->second.wanted, decimals, 0);
  }
  if (need <= 0) return 1;
  char key[121];
  set_stock_key(key, line.warehouse, line.product);
  const std::string item = key;
  traced_queue_handle(walk_instance);
  stque_rec row{};
  for (bool read = FileReadFrom(kStqueFile, walk_instance, 1, key, &row) != 0;
       read && need > 0 && std::memcmp(row.queue_key, item.data(), kStockKeyLength) == 0;
       read = FileRead(kStqueFile, walk_instance, "N", 1, key, lockflag::none, &row, 0) != 0) {
    if (batch_of(row.batch) != batch) continue;
    // Held rows are not drawn on; *held lets the caller report held batches instead of a shortage.
    if (held_rows_count() && queue_row_held(row.queue_key)) {
      *held = 1;
      continue;
    }
    if (row.qty_free <= 0) continue;
    if (held_rows_count()) *held = 0;
    const double taken = std::min(double{row.qty_free}, need);
    // Adds to a record that may already cover part of the need: 5 wanted from the allocation and 3
    // taken from free stock make 8 against 5 allocated, a difference the caller passes to
    // alloc_adjust.
    list[batch + std::string(row.queue_key + kStockKeyLength, kQueueSeqLength)].wanted += taken;
    need = vemoround(need - taken, decimals, 0);
  }
  return need <= 0 ? 1 : 0;
}

int batch_despatch_check(ascii_import_ctx& ctx, stock_rec& stock, opdet_rec& line, const opdet_rec* bundle_header,
                         const ophead_xstruct& header_ext) {
  const int decimals = line_qty_decimals(line);
  const std::vector<ascii_batch_entry> batches = named_batches(ctx, line);
  double sum = 0;
  for (const ascii_batch_entry& entry : batches) sum += entry.despatched_qty;
  const double quantity = traced_quantity(ctx, line, bundle_header);
  const bool matched = vemoround(sum, decimals, 0) == vemoround(quantity, decimals, 0);
  const bool over_despatch = UsingDA0812();
  if (!over_despatch && !matched)
    return traced_refusal(ctx, line, bundle_header, "batch_quantities_not", "batch_quantities_B", nullptr);
  // Over-despatch does not extend to lines linked with B or b: they may not exceed the quantity
  // ordered.
  if (over_despatch && (line.bundle_link[0] == 'B' || line.bundle_link[0] == 'b') && quantity > line.qty_ordered) {
    const std::string warehouse = field_text(line.warehouse, 2), product = field_text(line.product, 20);
    const std::string text = fmsg("cannot_over_desp", nullptr);
    ascii_log(ctx, 1, &line, text.c_str(), fmsg("stock_record", warehouse.c_str(), product.c_str(), nullptr));
    return 0;
  }
  if (!over_despatch || matched) {
    batch_allocations list = allocated_batches(line);
    for (const ascii_batch_entry& entry : batches) {
      int held = 0;
      if (batch_cover_check(entry, line, list, &held)) continue;
      if (!bundle_header && over_despatch && UsingDA0545() && held)
        return traced_refusal(ctx, line, nullptr, "batches_held", "batches_held",
                              stock_key(line.warehouse, line.product).c_str());
      const std::string batch = field_text(entry.batch, batch_length);
      return traced_refusal(ctx, line, bundle_header, "not_enough_batch", "not_enough_batchB", batch.c_str());
    }
    // Records the batches did not touch are still at wanted 0 and are passed on with that figure;
    // the part of the key after the batch is the queue sequence.
    for (const auto& [key, record] : list)
      if (record.wanted != record.allocated)
        alloc_adjust(record.wanted, record.allocated, key.substr(batch_length), nullptr, stock, line);
  }
  // With over-despatch on, an unmatched sum arrives here with no batch covered or adjusted;
  // matched tells traced_over_despatch which case it has.
  if (over_despatch) return traced_over_despatch(ctx, stock, line, header_ext, quantity, matched);
  return -1;
}
