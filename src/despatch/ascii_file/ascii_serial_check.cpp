// The serial check of a serial-numbered line despatched from an ASCII
// despatch file.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/ascii_file/ascii_traced_check.h"
#include "src/despatch/ascii_file/ascii_traced_support.h"
#include "src/despatch/confirmation/ascii_import_context.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Matches the serial numbers a despatch file names for a line with rows of the queue table and
// moves the line's allocations onto them. serial_despatch_check compares the number of serials
// with the despatched quantity, lists the rows the line holds, marks those the file names as
// wanted and adds free rows for the rest. The tables are not written while that list is built, so
// a refusal up to then leaves no row half moved. The differences between wanted and allocated then
// go row by row to alloc_adjust. Both queue walks share one instance, so one has to end before the
// other starts.
constexpr int ascii_serial_check_walk_instance = 1;

// The serial numbers the file names for the line, in list order.
std::vector<std::string> named_serials(ascii_import_ctx& ctx, const opdet_rec& line) {
  std::vector<std::string> serials;
  ascii_serial_entry entry{};
  for (int found = list_read(&ctx.serials, "F", 0, nullptr, &entry); found == -1;
       found = list_read(&ctx.serials, "N", 0, nullptr, &entry))
    if (std::memcmp(entry.line_no, line.lineno, 4) == 0) serials.push_back(field_text(entry.serial_no, 20));
  return serials;
}

// The queue rows the line has allocated, by serial.
serial_allocations allocated_serials(const opdet_rec& line) {
  serial_allocations list;
  for_each_allocated_queue_row(line, [&](const stalloc_rec&, const stque_rec& row) {
    serial_allocation& record = list[field_text(row.serial_no, 20)];
    record.sequence = std::string(row.queue_key + kStockKeyLength, kQueueSeqLength);
    // wanted stays 0 here. A row the file does not name therefore reaches alloc_adjust as 0 wanted
    // against 1 allocated, which gives it back.
    record.allocated = 1;
  });
  return list;
}

bool sequence_listed(const serial_allocations& list, const char* sequence) {
  for (const auto& [serial, record] : list)
    if (record.sequence.compare(0, kQueueSeqLength, sequence, kQueueSeqLength) == 0) return true;
  return false;
}

}  // namespace

// Walks the rows with the line's product and this serial. When it returns 0, found and held tell
// the caller why: found set means the serial is in the warehouse but has nothing free.
int serial_find_free(const char* serial, const opdet_rec& line, stque_rec* row, int* found, int* held) {
  *found = *held = 0;
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s%-20.20s", line.product, serial);
  // The walk hands the key buffer to each read, so the comparison uses a copy of its own.
  const std::string wanted = key;
  traced_queue_handle(ascii_serial_check_walk_instance);
  for (bool read = FileReadFrom(kStqueFile, ascii_serial_check_walk_instance, 2, key, row) != 0;
       read && std::memcmp(row->product, wanted.data(), 20) == 0 &&
       std::memcmp(row->serial_no, wanted.data() + 20, 20) == 0;
       read = FileRead(kStqueFile, ascii_serial_check_walk_instance, "N", 2, key, lockflag::none, row, 0) != 0) {
    if (std::memcmp(row->queue_key, line.warehouse, 2) != 0) continue;
    // The skip comes before found is set, so a serial that sits on held rows alone ends with found
    // 0 and held 1.
    if (held_rows_count() && queue_row_held(row->queue_key)) {
      *held = 1;
      continue;
    }
    *found = 1;
    if (row->qty_free >= 1) return -1;
  }
  return 0;
}

// Rows already in the list are passed over by sequence. Their claims are not written yet, so a row
// picked for an earlier serial still shows its free quantity in the table and would otherwise be
// picked twice.
int serial_free_row(const opdet_rec& line, const serial_allocations& list, stque_rec* row) {
  char key[121];
  set_stock_key(key, line.warehouse, line.product);
  const std::string item = key;
  traced_queue_handle(ascii_serial_check_walk_instance);
  for (bool read = FileReadFrom(kStqueFile, ascii_serial_check_walk_instance, 1, key, row) != 0;
       read && std::memcmp(row->queue_key, item.data(), kStockKeyLength) == 0;
       read = FileRead(kStqueFile, ascii_serial_check_walk_instance, "N", 1, key, lockflag::none, row, 0) != 0)
    if (row->qty_free >= 1 && !sequence_listed(list, row->queue_key + kStockKeyLength)) return -1;
  return 0;
}

// Needs the wanted marks of the named serials already set, as an entry with wanted 0 counts as one
// to take over. With A and B allocated and A and C named, B's row is listed again under C with
// wanted 1, allocated 1 and new_serial set: no quantity moves, but the row gets serial C.
int serial_assign_out(ascii_import_ctx& ctx, const opdet_rec& line, serial_allocations& list) {
  const std::vector<std::string> serials = named_serials(ctx, line);
  for (const std::string& serial : serials) {
    if (list.count(serial)) continue;
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->second.wanted != 0) continue;
      serial_allocation taken = it->second;
      list.erase(it);
      taken.wanted = 1;
      taken.new_serial = true;
      list[serial] = taken;
      // The erase has ended the iterator's life, so the loop must stop here.
      break;
    }
  }
  // Serials still unlisted found no allocated row to take over and need a free one, which adds 1
  // to the line's allocation.
  for (const std::string& serial : serials) {
    if (list.count(serial)) continue;
    stque_rec row{};
    if (!serial_free_row(line, list, &row)) return 0;
    serial_allocation& record = list[serial];
    record.sequence = std::string(row.queue_key + kStockKeyLength, kQueueSeqLength);
    record.wanted = 1;
    record.new_serial = true;
  }
  return -1;
}

int serial_despatch_check(ascii_import_ctx& ctx, stock_rec& stock, opdet_rec& line, const opdet_rec* bundle_header,
                          const ophead_xstruct& header_ext) {
  const std::vector<std::string> serials = named_serials(ctx, line);
  const double quantity = traced_quantity(ctx, line, bundle_header);
  const double count = static_cast<double>(serials.size());
  const bool over_despatch = UsingDA0812();
  // For 3 despatched and 2 serials named, the line is refused here without over-despatch. With it,
  // a line of its own goes on with matched false: the serial work is skipped and
  // traced_over_despatch allocates the shortfall.
  if (!over_despatch && quantity != count)
    return traced_refusal(ctx, line, bundle_header, "serials_dont_match", "serials_dont_matchB", nullptr);
  if (over_despatch && bundle_header && quantity != bundle_header->unit_qty_ordered)
    return traced_refusal(ctx, line, bundle_header, "serials_dont_matchB", "serials_dont_matchB", nullptr);
  const bool matched = !over_despatch || quantity == count;
  if (matched) {
    serial_allocations list = allocated_serials(line);
    const bool recorded_at_despatch = std::strcmp(SysKeyValue("OPALLOCSER", "01"), "OUT") == 0;
    for (const std::string& serial : serials) {
      if (auto it = list.find(serial); it != list.end()) {
        it->second.wanted = 1;
        continue;
      }
      stque_rec row{};
      int found = 0, held = 0;
      if (serial_find_free(serial.c_str(), line, &row, &found, &held)) {
        serial_allocation& record = list[serial];
        record.sequence = std::string(row.queue_key + kStockKeyLength, kQueueSeqLength);
        record.wanted = 1;
        continue;
      }
      // A serial unknown to the warehouse is left for serial_assign_out. One that was found but
      // has nothing free is refused even when serials are recorded at despatch.
      if (!found && recorded_at_despatch) continue;
      if (!bundle_header && over_despatch && UsingDA0545() && held)
        return traced_refusal(ctx, line, nullptr, "batches_held", "batches_held",
                              stock_key(line.warehouse, line.product).c_str());
      return traced_refusal(ctx, line, bundle_header, "serial_not_available", "serial_not_availB", serial.c_str());
    }
    if (recorded_at_despatch && !serial_assign_out(ctx, line, list))
      return traced_refusal(ctx, line, bundle_header, "not_enough_serials", "not_enough_serialsB", nullptr);
    // Entries with wanted equal to allocated need no write, unless their row takes a new serial.
    for (const auto& [serial, record] : list)
      if (record.wanted != record.allocated || record.new_serial)
        alloc_adjust(record.wanted, record.allocated, record.sequence, record.new_serial ? serial.c_str() : nullptr,
                     stock, line);
  }
  // With matched true this call can log an excess but not refuse, so no refusal follows the moves
  // made above.
  if (over_despatch) return traced_over_despatch(ctx, stock, line, header_ext, quantity, matched);
  return -1;
}
