// Storing an order line.
#include "src/datafile/access/told_after.h"
#include "src/orderlines/line_store/line_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/lines/oi_line_paging.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/cyclor/oi/stock/oi_stock_effects.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/contracts/equipment_list.h"
#include "src/orderlines/stock/line_demand_change.h"
#include "src/orderlines/line_keys.h"
#include "src/orderlines/line_store/line_store_discounts.h"
#include "src/orderlines/line_store/line_store_fields.h"
#include "src/orderlines/line_store/line_store_related.h"
#include "src/orderlines/line_store/line_store_stock.h"
#include "src/orderlines/line_store/line_store_totals.h"
#include "src/orderlines/line_steps/line_transaction.h"
#include "src/orderlines/totals/line_totals_status.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/original_orders/original_order_stored_line.h"
#include "src/orderlines/line_store/price_audit.h"
#include "src/orderlines/transport_demand/line_transport_plan.h"
#include "src/orderlines/upper_calls.h"
#include "src/tax/ec/ec_extension.h"
#include "src/tax/australian/australian_tax_rows.h"
#include "src/tax/ec/ec_trade.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "src/cyclor/oi/upper_calls.h"

namespace {

constexpr int store_line_instance = 2;

bool bundle_header(const opdet_rec& row) { return row.line_type[0] == opdet_line_type::bundle; }

// Deletes the stored line of the key with its extension, memo, taxable
// value and legal-paper rows.
int delete_line(order_ctx* order, const char* key) {
  oi_queue_memo_delete(key);
  opdet_rec stored{};
  if (!line_row_delete(order->files->opdet, key, &stored)) return 0;
  aus_line_tax_row(&stored, aus_row::erase);
  lp_delete(1, key, lp_record::order_line);
  return -1;
}

// With transport planning, a sales-order line stored (change 0 new, else
// amended or removed) moves the order's transport demand.
void update_transport_plan(order_ctx* order, line_ctx* line, int change) {
  if (!UsingDA0746And0820() || !(order->mode & order_mode::sales_order)) return;
  line_transport_plan_update(order->header->order_no, *order->header, *order->header_ext, line->line,
                             line->line_ext, line->summary, change);
}

// A line row that could not be written, rewritten or deleted: the operator sees the
// status once the row's transaction is over (nobody is told in an unattended
// run) and nothing that hangs on the line is written. 0.
int write_failed(const order_ctx* order) {
  if (!(order->mode & order_mode::no_operator)) tell_system_error_after_transaction(*Geterrcode());
  return 0;
}

// A row that hangs on the line follows it (write answers -1 stored, or 0
// with the status telling why; nothing to write, or no row to rewrite, is
// no failure). When it cannot - held by another user, or its write refused -
// the open transaction is failed, so that the line is never kept without
// it: false.
bool row_follows(const order_ctx* order, const char* what, const std::function<int()>& write) {
  *Geterrcode() = dbstatus::ok;
  if (write() == -1) return true;
  const int status = *Geterrcode();
  if (status >= 0 || dbstatus::no_row(status)) return true;
  const std::string why = std::string("the ") + what + " of the line could not be kept with it";
  dbi_failx(why.c_str());
  *Geterrcode() = status;
  write_failed(order);
  return false;
}

bool store_link(const order_ctx* order, const opdet_rec& row, const char* section, int kind) {
  return row_follows(order, "cross reference", [&] { return orig_link_store(order, row, section, kind); });
}

bool store_legal_paper(const order_ctx* order, line_ctx* line, int operation) {
  return row_follows(order, "legal-paper row",
                     [&] { return lp_write(operation, 1, &line->line_lp.row, lp_record::order_line); });
}

// Rewrites the line in place. The handle is put back on the line first:
// bundle and component walks move it to other lines.
int rewrite_line(order_ctx* order, line_ctx* line) {
  const int handle = order->files->opdet;
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", line->line.order_no);
  opdet_rec stored{};
  if (!FileReadx(opdet_file, store_line_instance, handle, "D", 1, key, 1, &stored, nullptr, 0, 0, 0))
    return write_failed(order);
  FXSelect(opdet_file, -1);
  if (!FileRewritex(opdet_file, store_line_instance, handle, &line->line, &line->line_ext, nullptr, 0,
                    sizeof line->line_ext))
    return write_failed(order);
  return 1;
}

int write_line(order_ctx* order, line_ctx* line) {
  FXSelect(opdet_file, -1);
  if (!FileWritex(opdet_file, store_line_instance, order->files->opdet, &line->line, &line->line_ext, 0, 0,
                  sizeof line->line_ext))
    return write_failed(order);
  return 1;
}

// A line written under the order's next key: the row keeps that key and the
// counter never stays below its number.
void take_inserted_key(line_ctx* line) {
  char key[16];
  std::snprintf(key, sizeof key, "%.14s", line->line.order_no);
  oi_saved_fields(line->row, key, 2);
  line->last_line = std::max(line->last_line, opdet_lineno(line->line));
}

// A changed list price or price leaves a row in the price audit (a company
// without the audit table keeps none); a row that cannot be written fails
// the line's transaction rather than lose the change's trace.
bool audit_price(order_ctx* order, line_ctx* line) {
  if (!line->list_price_changed && !line->price_changed) return true;
  return row_follows(order, "price audit", [&] {
    const int handle = price_audit_open(&order->files->oppaud);
    return handle >= 0 && price_audit_write(line, handle) ? -1 : 0;
  });
}

// With service contracts the order's equipment list follows the line
// (not while the order-input library stores lines outside line entry).
void store_contract_rows(const order_ctx* order, line_ctx* line) {
  if (RBInstalled() && !(order->mode & order_mode::load_bundle)) line_contract_store(line->equipment, line->line, line->line_ext);
}

// A new line gets its row in the display sequence of the lines; a line
// without it has no place there, so a row that cannot be written fails the
// line's transaction.
void add_display_row(const opdet_rec& row) {
  if (UsingDA0514() || UsingDA0619()) row_changed(file_status(opdeth_add_line(row.order_no)), "line history");
}

// The array is drawn again from the line's row, so that a bundle line shows
// its components; the line counter never goes back below the last line.
void redraw_from_row(order_ctx* order, line_ctx* line) {
  if (line->row < order->first_row || line->row > order->last_row) return;
  const int last = line->last_line;
  char key[16];
  std::snprintf(key, sizeof key, "%.14s", line->line.order_no);
  oi_show_page(order, line, key);
  line->last_line = std::max(last, line->last_line);
}

// An existing line that is no bundle header.
int store_existing(order_ctx* order, line_ctx* line) {
  line_demand_change_write(order, line);
  update_transport_plan(order, line, 1);
  if (!rewrite_line(order, line)) return 0;
  // The discounts accepted at the line's price go with it; its free lines
  // follow them.
  if (!orderlines_upper_calls().line_discounts_store()) return 0;
  line_store_free_lines(order, line, false);
  aus_line_tax_row(&line->line, aus_row::rewrite);
  if (!store_legal_paper(order, line, lp_write_rewrite)) return 0;
  if (!store_link(order, line->line, line->section, orig_link::amended_line)) return 0;
  if (!audit_price(order, line)) return 0;
  store_contract_rows(order, line);
  line_ec_trade_update(order, line);
  // A comment carries no trade statistics.
  if (opdet_comment(line->line) && ec_trade_active() == -1) {
    char key[16];
    std::snprintf(key, sizeof key, "%.14s", line->line.order_no);
    ec_extension_delete(key, ec_kind::order_line, 0, 0, "");
  }
  return -1;
}

// An existing bundle header: its components follow its quantities, dates
// and partial release.
int store_existing_bundle(order_ctx* order, line_ctx* line, stock_context* stock) {
  opdet_rec& row = line->line;
  // The components' short fall is asked before the row's transaction
  // begins (bundle_allocate begins it once answered).
  if (!orderlines_upper_calls().bundle_allocate(order->mode, order->files->opdet, &row, line->summary.unit_qty_moved,
                                                line->summary.unit_qty_ordered, order, line, stock, 1, nullptr) ||
      !line_transaction_begin())
    return 0;
  orderlines_upper_calls().bundle_components_copy_dates(order, row);
  update_transport_plan(order, line, 1);
  if (!rewrite_line(order, line)) return 0;
  line_store_free_lines(order, line, false);
  aus_line_tax_row(&line->line, aus_row::rewrite);
  if (!store_legal_paper(order, line, lp_write_rewrite)) return 0;
  if (!store_link(order, line->line, line->section, orig_link::amended_line)) return 0;
  if (OPPartRelease() && (order->mode & order_mode::sales_order)) bundle_components_part_release(order, line);
  if (!audit_price(order, line)) return 0;
  store_contract_rows(order, line);
  redraw_from_row(order, line);
  return -1;
}

// A new line under the next line number; a bundle header is exploded into
// its components first, which take the numbers after it. A bundle typed
// into an inserted line takes the number of the empty line the insert left
// as the order's last, and rewrites that line once its components stand.
int store_new(order_ctx* order, line_ctx* line, stock_context* stock) {
  opdet_rec& row = line->line;
  const bool into_insert = UsingDA0619() && line->insert_pending == -1;
  if (opdet_bundle(row) && into_insert) {
    const int inserted = last_line_number(order->header->order_no);
    if (inserted == 0) return write_failed(order);
    line->last_line = inserted - 1;
  }
  opdet_set_key(row, order->header->order_no, line->last_line + 1);
  if (opdet_bundle(row)) {
    ++line->last_line;
    const int array_row = line->row;
    const int exploded = orderlines_upper_calls().bundle_explode(order, line, stock);
    line->row = array_row;  // the line stays on its row of the array
    if (exploded != -1) {
      --line->last_line;
      return 0;
    }
    if (!(into_insert ? rewrite_line(order, line) : write_line(order, line))) return 0;
    if (into_insert) take_inserted_key(line);
  } else if (UsingDA0619()) {
    if (!line_insert_write(order, line)) return write_failed(order);
    take_inserted_key(line);
  } else {
    if (!write_line(order, line)) return 0;
    ++line->last_line;
  }
  update_transport_plan(order, line, 0);
  add_display_row(row);
  if (!orderlines_upper_calls().line_discounts_store()) return 0;
  line_store_free_lines(order, line, true);
  aus_line_tax_row(&row, aus_row::write);
  std::memcpy(line->line_lp.row.key, row.order_no, sizeof line->line_lp.row.key);
  if (!store_legal_paper(order, line, lp_write_new)) return 0;
  if (!store_link(order, row, line->section, orig_link::new_line)) return 0;
  if (!audit_price(order, line)) return 0;
  store_contract_rows(order, line);
  if (opdet_bundle(row)) redraw_from_row(order, line);
  line_ec_trade_update(order, line);
  return -1;
}

}  // namespace

int line_row_delete(int handle, const char* key, opdet_rec* stored) {
  char key_text[121];
  std::snprintf(key_text, sizeof key_text, "%.14s", key);
  opdet_rec row{};
  opdet_xstruct row_ext{};
  FXSelect(opdet_file, -1);
  if (!readx(opdet_file, handle, "D", 1, key_text, 1, &row, &row_ext, 0, 0, sizeof row_ext)) return 0;
  if (!FileDeletex(opdet_file, store_line_instance, handle, key_text, 1)) return 0;
  if (stored) *stored = row;
  return -1;
}

bool line_to_be_deleted(const order_ctx* order, const line_ctx* line) {
  if (line->reading != -1) return false;
  if (order->mode & order_mode::sales_order) return line->line.line_type[0] == opdet_line_type::deleted;
  return line->delete_mark == -1;
}

bool line_store_begins_itself(const order_ctx* order, const line_ctx* line) {
  if (!order || !line || line_to_be_deleted(order, line)) return false;
  if (line->reading != -1) return opdet_bundle(line->line);
  return bundle_header(line->line) && !(order->mode & order_mode::load_bundle);
}

int line_store(order_ctx* order, line_ctx* line, stock_context* stock) {
  opdet_rec& row = line->line;
  const bool existing = line->reading == -1;
  if (line_takes_currency_rate(order, line)) line_currency_rate(order, line);
  line_store_foc_back_order(order);
  // Lines other than product lines follow the order's last stored line.
  if (!existing && UsingDA0514() && row.line_type[0] != opdet_line_type::stock)
    line->last_line = last_line_number(order->header->order_no);
  char key[32];
  if (existing)
    std::snprintf(key, sizeof key, "%.14s", row.order_no);
  else
    set_opdet_key(key, order->header->order_no, line->last_line + 1);
  oi_saved_fields(line->row, key, 2);
  if (UsingDA0515()) line_vat_supplement(line);

  if (line_to_be_deleted(order, line)) {
    line->delete_mark = 0;
    if (!delete_line(order, key)) return write_failed(order);
    update_transport_plan(order, line, 1);
    if (!row_follows(order, "cross reference", [&] { return origx_delete(order->files->oporigx, key); }))
      return 0;
    line_store_discounts_removed(order, line);
    return -1;
  }
  if (!existing) return store_new(order, line, stock);
  if (bundle_header(row) && !(order->mode & order_mode::load_bundle)) return store_existing_bundle(order, line, stock);
  return store_existing(order, line);
}

int linestep_store(order_ctx* order, line_ctx* line, stock_context* stock) {
  opdet_rec& row = line->line;
  line_totals_update(order, line, stock);
  const bool has_history = line->reading == -1 && UsingDA0514() && opdeth_exists(row.order_no);
  if (line->ordered_qty_kept != -1 && !has_history) {
    row.qty_ordered = row.qty_despatched;
    row.unit_qty_ordered = row.unit_qty_despatched;
  }
  return line_store(order, line, stock) ? line_step::stored : line_step::back_four;
}

int linestep_store_line(order_ctx* order, line_ctx* line, stock_context* stock) {
  if (!line_to_be_deleted(order, line)) line_service_cost(order, line);
  line_store_discount_pct(line->line);
  if (!line_store(order, line, stock)) return line_step::back_four;
  if (!(order->mode & order_mode::load_bundle)) order_line_totals_status(order, line, stock->line_kind);
  if (order->modules && order->modules->stock) dbi_unlock(order->files->stock, 0);
  line_cost_queue_allocation(order, line, stock);
  line_stock_update(order, line, stock);
  return line_step::stored;
}

int linestep_store_last(order_ctx* order, line_ctx* line, stock_context* stock) {
  return (order->mode & order_mode::sales_order) ? linestep_store_line(order, line, stock)
                                                  : linestep_store(order, line, stock);
}

namespace {
// Provided to the order-input library: the last line-entry step.
[[maybe_unused]] const bool linestep_store_last_provided_to_oi =
    oi_upper_calls().linestep_store_last.provide(linestep_store_last);
}  // namespace
