// The deletion of an order with its lines, allocations and picking rows.
#include "src/orderentry/deletion/order_deletion.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/dbi.h"
#include "platform/core/messages.h"
#include "platform/core/print.h"
#include "platform/core/run.h"
#include "platform/core/sysopen.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/audit/header_audit.h"
#include "src/audit/stock_deferral.h"
#include "src/cheques/letter_terms.h"
#include "src/cheques/letters_installed.h"
#include "src/cyclor/oi/oi_customer_balance.h"
#include "src/cyclor/oi/oi_header_routines.h"
#include "src/cyclor/oi/oi_line_summary.h"
#include "src/cyclor/oi/oi_pick_rows.h"
#include "src/cyclor/oi/oi_stock_allocation.h"
#include "src/cyclor/oi/oi_stock_locking.h"
#include "src/cyclor/oi/stock_context.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/orderentry/header/order_header_write.h"
#include "src/orderentry/lines/order_lines_stage.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/updates/pending_stock_updates.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

// Gives a product line's allocation back to its stock row.
void reverse_allocation(order_cycle* c, const opdet_rec& row) {
  line_ctx line{};
  line.line = row;
  line.reading = -1;
  line.demand_updated = -1;
  line.demand_ask = -1;
  const line_lp_area no_lp{};
  oi_line_to_summary(&line.summary, &line.line, c->context.mode, &no_lp, &line.line_ext);
  stock_context stock{};
  set_stock_key(stock.key, row.warehouse, row.product);
  const bool deferred = DeferStockUpdates();
  if (!deferred && !oi_lock_stock(c->files.stock, &stock.row, stock.key, 0)) return;
  if (deferred) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", stock.key);
    if (ARead(c->files.stock, readmode::exact, key, 1, lockflag::none, &stock.row, sizeof stock.row) < 0) return;
  }
  oi_allocate_line(&c->context, &line, &stock, allocation_mode::remove);
  oi_allocate_line(&c->context, &line, &stock, allocation_mode::withdraw);
  if (!deferred) ARewrite(c->files.stock, &stock.row, sizeof stock.row, 0);
}

void erase_line(const opdet_rec& row) {
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", row.order_no);
  if (ARead(cycle_line_handle(), readmode::exact, key, 1, lockflag::lock, nullptr, 0) < 0) return;
  AErase(cycle_line_handle());
  lp_delete(1, key, lp_record::order_line);
}

void log_deletion(const char* order_no) {
  FILE* log = sysopen();
  if (!log) return;
  useprint("sys_form", log);
  printfld("deleted", "deleted_order", order_no, "deleted_date", Getsysdate(), 0);
  sysclose(log);
  endprint("sys_form");
}

}  // namespace

const char* order_deletion_refusal(const ophead_rec& header) {
  if (header.status[0] == '6' && oi_order_has_despatched_line(header)) return "part_despatched";
  return nullptr;
}

deletion_result delete_order(order_cycle* c) {
  ophead_rec& h = c->order->header;
  if (const char* refusal = order_deletion_refusal(h)) {
    fpopmsg(refusal, 0);
    return deletion_result::refused;
  }
  fkeys("", 0);
  if (!AConfDel(cycle_header_handle(), 0, nullptr)) return deletion_result::declined;
  order_context_setup(c);
  putfield("main", "progress_message", fmsg("delete_in_progress", 0), 0);
  const bool mark = c->settings->mark_deleted;
  const bool deferred = DeferStockUpdates();
  dbi_beginx();
  if (deferred) StartStockUpdates();
  for (const opdet_rec& line : cycle_order_lines(c->order->number)) {
    if (sales_mode(*c) && c->settings->modules.stock && line.line_type[0] == 'P') reverse_allocation(c, line);
    if (!mark) erase_line(line);
  }
  if (deferred) {
    if (ApplyStockUpdates() < 0) aborterr(fmsg("stock_update_failed", 0));
    EndStockUpdates();
  }
  if (sales_mode(*c)) oi_mark_pick_rows(c->order->number, c->settings->order_dir);
  if (mark) {
    h.status[0] = '9';
    rewrite_order_header(c);
    AuditHeaderDelete(0, audit_kind_header);
  } else {
    char key[121];
    std::snprintf(key, sizeof key, "%-10.10s", c->order->number);
    select_header_extensions();
    deletex(ophead_file, cycle_header_handle(), key, 1);
    lp_delete(1, key, lp_record::order_header);
    AuditHeaderDelete(0, audit_kind_header);
    if (cm_installed()) delete_letter_terms(c->order->number);
  }
  c->totals.net_value = 0;
  if (sales_mode(*c)) {
    int first_time = 0;
    oi_customer_balance(cycle_customer_handle(), &c->customer, &h, &first_time, 0, c->counted_value,
                        c->settings->statement_orders ? 1 : 0);
  }
  release_order_locks();
  dbi_commitx();
  log_deletion(c->order->number);
  putfield("main", "progress_message", "", 0);
  return deletion_result::deleted;
}
