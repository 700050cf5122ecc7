// Creating the free-of-charge lines of an entity's "FOC" discounts.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/print.h"
#include "platform/core/values/strings.h"
#include "platform/core/output/sysopen.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/charges/repository/charge_repository.h"
#include "src/cyclor/oi/stock/oi_invoice_stock.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/stock/oi_stock_allocation.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/discounts/free_lines/free_qty_lines.h"
#include "src/discounts/line_history.h"
#include "src/discounts/manual_wh_entry.h"
#include "src/orderlines/line_keys.h"
#include "src/cyclor/oi/stock/line_free_qty.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/stock_row_wait.h"
#include "src/orderlines/upper_calls.h"

namespace {

constexpr int line_instance = 2;

// The active "DISC"/"OPORD" rows of the entity that give goods, in key order.
std::vector<cgrepos_rec> free_goods_discounts(const char* entity_key) {
  std::vector<cgrepos_rec> found;
  cgrepos_rec row;
  for (int first = 1; CGRepReadNext(1, 'Y', "DISC", "OPORD", entity_key, &row, &first);)
    if (std::strncmp(row.chg_type, "FOC", 3) == 0) found.push_back(row);
  return found;
}

void log_line(const char* block, const char* field, const char* value) {
  FILE* log = sysopen();
  if (!log) return;
  useprint("sys_form", log);
  printfld(block, field, value, "date", Getsysdate(), 0);
  endprint("sys_form");
  sysclose(log);
}

// What the order allows a generated line to take from stock: nothing on a
// back-order run, else the free stock decides ("B" for what is short).
void settle_allocation(order_ctx* order, line_ctx* line, stock_context* stock) {
  opdet_rec& row = line->line;
  const std::uint32_t mode = order->mode;
  const bool invoice = mode & order_mode::direct_invoice;
  if (order->foc_back_order) {
    row.qty_allocated = 0;
    row.order_line_status[0] = opdet_line_status::back_order;
    return;
  }
  if (!(mode & order_mode::sales_order) || order->header->status[0] == '1' ||
      (mode & (order_mode::standard_order | order_mode::quotation))) {
    if (invoice) row.order_line_status[0] = opdet_line_status::despatched;
    return;
  }
  free_stock_qty(order, line, stock);
  const double free = stock->free_qty;
  if (free > 0 && free < row.qty_allocated) {
    row.qty_allocated = free;
    row.order_line_status[0] = opdet_line_status::back_order;
  } else if (free <= 0 && row.qty_allocated > 0) {
    row.qty_allocated = 0;
    row.order_line_status[0] = opdet_line_status::back_order;
  }
}

// Whether the free product has a stock row: an operator may name its
// warehouse (unless the order keeps the line's own, "OPSAMEWH" "SAME") until
// one exists or the window is left. Inside the document's transaction the
// window is not opened (its rows would stay held while it stood): the
// warehouse named stands, as under "SAME".
bool stock_found(const order_ctx* order, char* stock_key, int batch) {
  if (batch || order->same_wh == 2 || dbi_in_transaction()) return stock_exists(stock_key, batch) != 0;
  for (;;) {
    if (!manual_wh_entry(stock_key)) return false;
    if (stock_exists(stock_key, batch)) return true;
  }
}

}  // namespace

int stock_exists(const char* stock_key, int batch) {
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s", stock_key);
  stock_rec row{};
  if (FileRead(stock_file, 1, "D", 1, key, 0, &row, 0)) return -1;
  // A stock table that fails is no missing row: the document fails with it.
  if (!row_read(*Geterrcode(), "stock row of a free product")) return 0;
  const std::string shown = field_text(stock_key, 22);
  if (batch)
    log_line("stock_missing", "stock_code", shown.c_str());
  else
    tell_after_transaction("stock_missing", shown.c_str(), 0);
  return 0;
}

int stock_read_locked(order_ctx* order, stock_context* stock, const char* stock_key) {
  std::snprintf(stock->key, sizeof stock->key, "%-22.22s", stock_key);
  return stock_row_read_waiting(order->files->stock, stock_key, &stock->row, "stock_locked") >= 0 ? 1 : 0;
}

void free_qty_line_fill(order_ctx* order, line_ctx* line, stock_context* stock, const cgrepos_rec& discount) {
  const char* key = next_line_key(order->header->order_no);
  opdet_rec& row = line->line;
  row = opdet_new();
  opdet_set_key(row, order->header->order_no, std::atoi(key + 10));
  line->last_line = std::atoi(key + 10) - 1;
  row.line_type[0] = opdet_line_type::stock;
  std::snprintf(row.warehouse, sizeof row.warehouse, "%-2.2s", stock->row.warehouse);
  std::snprintf(row.product, sizeof row.product, "%-20.20s", stock->row.product);
  std::snprintf(row.description, sizeof row.description, "%s", stock->row.description);
  std::memset(row.bundle_link, ' ', sizeof row.bundle_link - 1);
  row.order_line_status[0] = opdet_line_status::allocated;
  std::snprintf(row.unit, sizeof row.unit, "%.10s", discount.rateval);
  row.qty_ordered = row.unit_qty_ordered = discount.baseval;
  const std::uint32_t mode = order->mode;
  if (mode & order_mode::direct_invoice)
    row.qty_despatched = row.unit_qty_despatched = discount.baseval;
  else if (order->header->status[0] != '1' && !(mode & (order_mode::standard_order | order_mode::quotation)))
    row.qty_allocated = discount.baseval;
  settle_allocation(order, line, stock);
  row.unit_qty_allocated = row.qty_allocated;
  // Nothing to pay: prices and value stay at zero.
  row.list_price = row.net_price = row.value = 0;
  row.unit_list_price = row.unit_net_price = 0;
}

int free_qty_line_make(order_ctx* order, int* line_counter, const char* stock_key, char* new_key,
                       const cgrepos_rec& discount) {
  line_ctx line{};
  line.demand_updated = line.demand_ask = -1;
  stock_context stock{};
  if (!stock_read_locked(order, &stock, stock_key)) return 0;
  stock.line_kind = line_kind::stock_line;
  free_qty_line_fill(order, &line, &stock, discount);
  // A line whose stock was not moved (the row not rewritten, the stock work
  // begun again) is not written: it would stand without its stock.
  const bool stocked = (order->mode & order_mode::direct_invoice)
                           ? oi_reverse_line_stock(order, &line, &stock) != 0
                           : oi_allocate_line(order, &line, &stock, allocation_mode::allocate) == 1;
  dbi_unlock(order->files->stock, 0);
  if (!stocked) return 0;
  FXSelect(opdet_file, -1);
  // The stock is allocated already: a line that cannot be written fails the
  // document, so that the allocation goes back with it.
  if (!row_changed(file_status(FileWritex(opdet_file, line_instance, -1, &line.line, &line.line_ext, 0, 0,
                                          sizeof line.line_ext)),
                   "free line"))
    return 0;
  std::snprintf(new_key, 15, "%.14s", line.line.order_no);
  if (line_counter) *line_counter = line.last_line + 1;
  if (order->open_lines) ++*order->open_lines;
  if (opdet_back_order(line.line) && order->back_order_lines) ++*order->back_order_lines;
  return 1;
}

int free_qty_lines_create(order_ctx* order, const char* entity_key, const char* default_warehouse, int* created,
                          int batch, int* line_counter, line_ctx* line, int order_level) {
  const std::string earning = order_level == 1 ? order_earning_key(entity_key) : std::string(entity_key);
  int made = 0;
  for (const cgrepos_rec& discount : free_goods_discounts(entity_key)) {
    char stock_key[23];
    const char* warehouse = blank(discount.ratequal, 2) ? default_warehouse : discount.ratequal;
    set_stock_key(stock_key, warehouse, discount.ratequal + 2);
    char new_key[15] = "";
    if (!stock_found(order, stock_key, batch) || !free_qty_line_make(order, line_counter, stock_key, new_key, discount)) {
      const std::string shown = field_text(entity_key, 40);
      if (!batch) tell_after_transaction("free_qty_not_created", shown.c_str(), 0);
      log_line("free_qty_not_created", "entity", shown.c_str());
      continue;
    }
    // Without its history row the line would pass for one the operator typed.
    if (!row_changed(file_status(line_history_add(earning.c_str(), new_key)), "history row of a free line"))
      return made;
    ++made;
    if (order_level == 0 && created) *created = -1;
    if (line) {
      line->row = line->row >= order->last_row ? 1 : line->row + 1;
      oi_saved_fields(line->row, new_key, 2);
    }
  }
  return made;
}

namespace {
// Provided to the order lines: the free lines of a line made.
[[maybe_unused]] const bool free_qty_lines_create_provided_to_orderlines =
    orderlines_upper_calls().free_qty_lines_create.provide(free_qty_lines_create);
}  // namespace
