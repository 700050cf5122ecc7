// Issuing an invoice's component line through the cost queues.
#include "src/discounts/bundles/bundle_component_issue.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/status.h"
#include "src/common/lines/line_discount_pct.h"
#include "src/cyclor/oi/stock/oi_invoice_stock.h"
#include "src/cyclor/oi/stock/oi_stock_effects.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/bundles/bundle_explode.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Rewrites the stored component line with what its issue left in it.
bool rewrite_component(const order_ctx* order, const opdet_rec& component) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%.14s", component.order_no);
  opdet_rec stored{};
  const int handle = order->files->opdet;
  if (ARead(handle, readmode::exact, key, 1, lockflag::lock, &stored, sizeof stored) < 0) return false;
  const bool written = ARewrite(handle, &component, sizeof component, 0) >= 0;
  dbi_unlock(handle, 0);
  return written;
}

}  // namespace

bool bundle_credit_note(const order_ctx* order) {
  return (order->mode & order_mode::credit_note) || std::strncmp(order->header->order_no, "CN", 2) == 0;
}

bool bundle_components_issued_as_lines(const order_ctx* order) {
  return !(order->mode & order_mode::sales_order) && !bundle_unattended(order) && !bundle_credit_note(order);
}

bool bundle_component_move(order_ctx* order, const line_ctx* bundle, opdet_rec& component,
                           const opdet_xstruct& extension, double moved_before) {
  if (component.line_type[0] != opdet_line_type::stock) return true;
  // The component as a line of its own: a new one (nothing moved, its key
  // the number after the work context's last line) or a stored one that
  // moved the quantity given before.
  const auto work = std::make_unique<line_ctx>(*bundle);
  work->line = component;
  work->line_ext = extension;
  work->summary = line_summary{};
  work->reading = moved_before == 0 ? 0 : -1;
  work->last_line = opdet_lineno(component) - 1;
  const auto stock = std::make_unique<stock_context>();
  set_stock_key(stock->key, component.warehouse, component.product);
  stock->line_kind = line_kind::stock_line;
  if (work->reading) {
    work->summary.line_type[0] = opdet_line_type::stock;
    work->summary.qty_moved = moved_before;
    std::snprintf(work->summary.stock_key, sizeof work->summary.stock_key, "%s", stock->key);
    std::snprintf(work->summary.unit, sizeof work->summary.unit, "%.6s", component.unit);
  }
  // The movement works on the bundle routines' own handle of the stock
  // table; the order's handle comes back after it.
  const int order_stock = order->files->stock;
  order->files->stock = FileHandle(stock_file, 2);
  const bool moved = oi_reverse_line_stock(order, work.get(), stock.get()) != 0;
  order->files->stock = order_stock;
  if (!moved) return false;
  // A component moves in full or not at all: where the issue found less
  // (the operator was told), the bundle is given up with it.
  if (amounts_differ(work->line.qty_despatched, component.qty_despatched)) return false;
  if (UsingDA0398()) line_discount_pct(&work->line);
  component = work->line;
  return true;
}

bool bundle_component_issue(order_ctx* order, const line_ctx* bundle, opdet_rec& component,
                            const opdet_xstruct& extension) {
  if (component.line_type[0] != opdet_line_type::stock || component.qty_despatched == 0) return true;
  if (!bundle_component_move(order, bundle, component, extension, 0)) return false;
  if (rewrite_component(order, component)) return true;
  bundle_tell(order, "cant_make_details", std::string(component.warehouse, 2) + std::string(component.product, 20));
  return false;
}

void bundle_rolled_back(bundle_list& list, order_ctx* order, line_ctx* line) {
  dbi_abortx();
  // The header is read again (waiting while another user holds it) before
  // the new transaction begins, so that none is open while the operator is
  // told. Without its transaction nothing more of the order could be
  // written safely: the run ends, the roll-back done.
  const int reading = line->reading;
  line->reading = 0;
  oi_reread_order_line(order, line);
  line->reading = reading;
  if (dbi_beginx() < 0) aborterr(fmsg("transaction_not_begun", dbi_error_text(), 0));
  for (bundle_node& node : list) node.allocated = 0;
}
