// The transport demand of an order kept in step with a stored line.
#include "src/orderlines/transport_demand/line_transport_plan.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/orderlines/row_status.h"
#include "src/orderlines/upper_calls.h"
#include "src/release/transport/transport_tables.h"

namespace {

constexpr int update_instance = 2;
constexpr int header_planning_table = 1034;  // ophdtp.m

bool planned(const opdet_xstruct& line_ext) { return line_ext.planning_required[0] == 'Y'; }

bool removed(const opdet_rec& line) { return line.line_type[0] == opdet_line_type::deleted; }

// The line as it was read: old ordered quantity, warehouse and product.
opdet_rec line_as_before(const opdet_rec& line, const line_summary& before) {
  opdet_rec old = line;
  old.qty_ordered = before.qty_ordered;
  std::snprintf(old.warehouse, sizeof old.warehouse, "%.2s", before.stock_key);
  std::snprintf(old.product, sizeof old.product, "%.20s", before.stock_key + 2);
  return old;
}

bool line_transport_plan_stock_key_changed(const opdet_rec& line, const line_summary& before) {
  const opdet_rec old = line_as_before(line, before);
  return std::strncmp(old.warehouse, line.warehouse, sizeof line.warehouse) != 0 ||
         std::strncmp(old.product, line.product, sizeof line.product) != 0;
}

// The weight and volume the line brings (nothing when its stock row is missing).
optrnsd_rec figures_of(const opdet_rec& line) {
  optrnsd_rec figures{};
  orderlines_upper_calls().line_transport_quantities(line, &figures, 0, 0);
  return figures;
}

// The row of the key taken with lock. It is read inside the line's
// transaction: another user's hold is waited for a bounded while, asking
// nothing. False when there is no row, or when it could not be had or read
// (the open transaction is then failed).
bool row_locked(int file, char* key, void* row, void* extension, const char* what) {
  if (FileLockRow(file, update_instance, key, row, extension, lockwait::bounded, 0)) return true;
  row_read(*Geterrcode(), what);
  return false;
}

// The stored header takes the status "3" when it still exists.
void rewrite_header_status(const char* order_number, const char* status) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order_number);
  ophead_rec stored{};
  ophead_xstruct stored_ext{};
  FXSelect(ophead_file, header_planning_table);
  if (!row_locked(ophead_file, key, &stored, &stored_ext, "order header")) return;
  std::memcpy(stored_ext.planning_status, status, sizeof stored_ext.planning_status);
  FXSelect(ophead_file, header_planning_table);
  const bool rewritten =
      FileRewritex(ophead_file, update_instance, -1, &stored, &stored_ext, nullptr, 0, sizeof stored_ext) != 0;
  FileUnlock(ophead_file, update_instance);
  // The line's store goes with its order's planning status, or not at all.
  if (!rewritten) {
    const std::string why = "the planning status of order " + std::string(key, 10) + " could not be rewritten";
    dbi_failx(why.c_str());
  }
}

// One demand row for the whole order: the line's figures go in, come out or
// are exchanged for its old ones.
void order_level_update(const char* order_number, const ophead_rec& header, ophead_xstruct& header_ext,
                        const opdet_rec& line, const opdet_xstruct& line_ext, const line_summary& before,
                        int change) {
  if (!planned(line_ext)) return;
  const bool quantity_changed = line.qty_ordered != before.qty_ordered;
  if (change != 0 && !removed(line) && !quantity_changed && !line_transport_plan_stock_key_changed(line, before)) return;
  char key[121];
  std::snprintf(key, sizeof key, "%s", orderlines_upper_calls().transport_detail_key(header, ""));
  optrnsd_rec demand{};
  if (!row_locked(optrnsd_file, key, &demand, nullptr, "transport demand of the order")) return;
  const optrnsd_rec added = change == 0 || !removed(line) ? figures_of(line) : optrnsd_rec{};
  const optrnsd_rec taken = change != 0 ? figures_of(line_as_before(line, before)) : optrnsd_rec{};
  for (int slot = 0; slot < transport_slots; ++slot)
    demand.quantities[slot] += added.quantities[slot] - taken.quantities[slot];
  const bool rewritten =
      row_changed(file_status(FileRewrite(optrnsd_file, update_instance, &demand)), "transport demand of the order");
  FileUnlock(optrnsd_file, update_instance);
  if (rewritten && orderlines_upper_calls().send_back_for_replanning(header_ext.planning_status)) {
    rewrite_header_status(order_number, header_ext.planning_status);
    orderlines_upper_calls().mark_transport_replan(key);
  }
}

// The line's own demand row: withdrawn when the line leaves planning,
// refilled when what it brings or its plan changed.
void line_level_update(const opdet_rec& line, opdet_xstruct& line_ext, const line_summary& before) {
  const std::string key(line.order_no, opdet_key_length);
  const bool was_planned = before.ext_text[0] == 'Y';
  if ((removed(line) && planned(line_ext)) || (!planned(line_ext) && was_planned)) {
    orderlines_upper_calls().withdraw_transport_plan(key.c_str(), line_ext.planning_status);
    if (line_ext.planning_status[0] == planning_status::replan)
      orderlines_upper_calls().mark_transport_replan(key.c_str());
    if (!planned(line_ext)) set_row_text(line_ext.planning_status, "0");
    return;
  }
  if (!planned(line_ext)) return;
  char key_text[121];
  std::snprintf(key_text, sizeof key_text, "%s", key.c_str());
  opordtp_rec plan{};
  // A missing plan row reads as an empty one; a table that fails is not
  // "no plan" (the open transaction is failed).
  if (!FileRead(opordtp_file, 1, "D", 1, key_text, 0, &plan, 0)) {
    if (!no_row_of(opordtp_file, 1)) {
      row_read(*Geterrcode(), "transport plan of the line");
      return;
    }
    plan = opordtp_rec{};
  }
  const bool plan_changed = std::memcmp(&plan, before.order_type_row, sizeof plan) != 0;
  if (line.qty_ordered == before.qty_ordered && !plan_changed) return;
  optrnsd_rec demand{};
  if (!row_locked(optrnsd_file, key_text, &demand, nullptr, "transport demand of the line")) return;
  orderlines_upper_calls().line_transport_quantities(line, &demand, 1, 0);
  const bool rewritten =
      row_changed(file_status(FileRewrite(optrnsd_file, update_instance, &demand)), "transport demand of the line");
  FileUnlock(optrnsd_file, update_instance);
  if (rewritten && orderlines_upper_calls().send_back_for_replanning(line_ext.planning_status))
    orderlines_upper_calls().mark_transport_replan(key.c_str());
}

}  // namespace

void line_transport_plan_update(const char* order_number, const ophead_rec& header, ophead_xstruct& header_ext,
                                const opdet_rec& line, opdet_xstruct& line_ext, const line_summary& before,
                                int change) {
  const char level = header_ext.planning_level[0];
  if (level == planning_level::by_order)
    order_level_update(order_number, header, header_ext, line, line_ext, before, change);
  else if (level == planning_level::by_line && change != 0)
    line_level_update(line, line_ext, before);
}
