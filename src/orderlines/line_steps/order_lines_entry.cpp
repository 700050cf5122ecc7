// Line entry of one order: the row loop around the line-step machine.
#include "src/datafile/access/told_after.h"
#include "src/orderlines/line_steps/order_lines_entry.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/settings/combined_switches.h"
#include "platform/screen/popups.h"
#include "src/audit/header_audit.h"
#include "src/cyclor/oi/lines/oi_line_array.h"
#include "src/cyclor/oi/lines/oi_line_fetch.h"
#include "src/cyclor/oi/lines/oi_line_paging.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/settings/module_switches.h"
#include "src/orderlines/contracts/equipment_list.h"
#include "src/pricing/nominal/nominal_coding.h"
#include "src/orderlines/fa_templates/fa_templates.h"
#include "src/orderlines/ledger_step/ledger_codes_step.h"
#include "src/orderlines/line_steps/line_entry_state.h"
#include "src/orderlines/line_steps/line_step_machine.h"
#include "src/orderlines/line_steps/line_transaction.h"
#include "src/orderlines/original_orders/original_order_close.h"
#include "src/orderlines/original_orders/original_order_numbers.h"
#include "src/orderlines/original_orders/original_order_pages.h"
#include "src/stock/queues/queue_receipt.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

inline constexpr int kLocked = -8;

// Places the line context on the order: with the cross-reference, on the
// order the number now lives under.
void position_on_order(order_ctx* order, line_ctx* line) {
  if (order->orig_orders) {
    orig_order_resolve(order->files->oporigx, order->header->order_no, 1);
    orig_pages_init(line, order->files->oporigx, order->header->order_no);
    orig_order_header_read(order->files->ophead, order->header->order_no, order->header, 0);
  } else {
    oi_line_ctx_init(line, order->files->opdet, order->header);
  }
}

// The header's legal-paper row read with lock, waiting while another user
// holds it; the status of the read (no row is an order without one).
int lock_header_lp(order_ctx* order, const char* key) {
  int status;
  do {
    char lp_key[121];
    std::snprintf(lp_key, sizeof lp_key, "%s", key);
    status = lp_read(1, 0, lp_key, 1, order->header_lp, lp_record::order_header) ? 0 : *Geterrcode();
    if (status == kLocked) fpopmsg("order_locked", trimmed_right(order->header->order_no).c_str(), 0);
  } while (status == kLocked);
  return dbstatus::no_row(status) ? 0 : status;
}

// Reads the header with lock, waiting while another user holds it; the run
// ends when it cannot be read. Its legal-paper row, rewritten with it, is
// read with lock the same way, and the header's before-image is kept for
// the audit.
void lock_header(order_ctx* order) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order->header->order_no);
  int status;
  while ((status = dbi_read(order->files->ophead, 1, key, 1, 1, order->header, sizeof *order->header)) == kLocked) {
    fpopmsg("order_locked", order->header->order_no, 0);
  }
  if (status >= 0 && order->header_lp && LegalPaperMode()) {
    if (const int lp_status = lock_header_lp(order, key); lp_status < 0) status = lp_status;
  }
  if (status >= 0) {
    *Geterrcode() = status;
    AuditHeaderBefore(0, audit_kind_header, order->header);
  }
  if (status < 0) aborterr(fmsg("order_in_use", order->header->order_no, 0));
}

// The end of a row: what the row changed (its line, stock and the rows
// that hang on them), the caller's rows that follow the lines and the
// header, rewritten and audited, commit together or not at all. A row that
// changed nothing has its header rewritten in a short transaction of its
// own. A row rolled back leaves the array at the top of the order's stored
// lines.
void end_row(order_ctx* order, line_ctx* line, line_entry_settlement* settlement) {
  const bool changed = line_transaction_open();
  if (!changed && (!line_transaction_begin() || !line_transaction_open())) {
    dbi_unlock(order->files->ophead, 0);
    if (order->header_lp) lp_unlock(0, lp_record::order_header);
    return;
  }
  bool stored = !changed || !settlement || settlement->settle(order);
  if (stored) stored = line_entry_header_rewrite(order) == -1;
  if (order->header_lp) lp_unlock(0, lp_record::order_header);
  // A refused row rolls back at the commit, which keeps the reason.
  if (!stored) dbi_failx("the row's changes could not be stored with the order's header");
  stored = line_transaction_commit();
  if (changed && settlement) settlement->ended(order, stored);
  else if (!stored) oi_system_error(dbstatus::error);
  if (changed && !stored) position_on_order(order, line);
}

// The order's stored lines other than comments take their ledger codes
// afresh and are rewritten, in one transaction. Lines that cannot be read or
// rewritten are shown, and none of them is kept rewritten.
void rewrite_stored_lines(order_ctx* order, const line_ctx* line) {
  const int handle = order->files->opdet;
  std::vector<std::string> keys;
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order->header->order_no);
  opdet_rec row{};
  int status = dbi_read(handle, readmode::exact, key, 1, lockflag::none, &row, sizeof row);
  if (status < 0) status = dbi_read(handle, readmode::next, key, 1, lockflag::none, &row, sizeof row);
  for (; status >= 0 && opdet_of_order(row, order->header->order_no);
       status = dbi_read(handle, readmode::next, key, 1, lockflag::none, &row, sizeof row)) {
    if (!opdet_comment(row)) keys.push_back(opdet_key_of(row));
  }
  if (status < 0 && status != dbstatus::end_of_file && status != dbstatus::missing) {
    oi_system_error(status);
    return;
  }
  const auto work = std::make_unique<line_ctx>(*line);
  TransactionScope scope;
  for (const std::string& line_key : keys) {
    std::snprintf(key, sizeof key, "%s", line_key.c_str());
    status = dbi_read(handle, readmode::exact, key, 1, lockflag::lock, &work->line, sizeof work->line);
    if (status >= 0) {
      work->reading = -1;
      std::snprintf(work->project_text, sizeof work->project_text, "%s", oi_line_project(line_key.c_str()));
      line_ledger_codes_refresh(order, work.get());
      status = dbi_rewrt(handle, &work->line, sizeof work->line, 1);
    }
    dbi_unlock(handle, 0);
    if (status < 0) {
      scope.fail("an order line could not be rewritten");
      oi_system_error(status);
      return;
    }
  }
  if (!scope.commit()) oi_system_error(*Geterrcode());
}

// The row the loop works on next: forward after r >= 1, back otherwise.
void move_row(order_ctx* order, line_ctx* line, int r) {
  if (r >= 1) {
    if (!(UsingDA0619() && line->insert_pending)) oi_next_row(order, line);
    oi_fetch_line(order, line);
    return;
  }
  const auto kept = std::make_unique<line_ctx>(*line);
  if (line->move_to_end) line->row = 1;
  if (!oi_prev_row(order, line) || !oi_fetch_row_line(order, line)) {
    *line = *kept;
    line->move_to_end = 0;
    oi_fetch_row_line(order, line);
  }
}

void row_loop(order_ctx* order, line_ctx* line, int r, line_entry_settlement* settlement) {
  do {
    move_row(order, line, r);
    lock_header(order);
    std::snprintf(line->project_text, sizeof line->project_text, "%s",
                  oi_line_project(std::string(line->line.order_no, 14).c_str()));
    line_transaction_arm(true);
    {
      // A receipt's reservation refused inside the row's transaction is
      // told once the row has ended.
      const ReservationMessagesAfter reservations;
      r = line_step_machine(order, line);
      end_row(order, line, settlement);
    }
    line_transaction_arm(false);
    if (order->orig_orders) {
      orig_order_resolve(order->files->oporigx, order->header->order_no, 1);
      orig_order_header_read(order->files->ophead, order->header->order_no, order->header, 0);
    }
  } while (r != 0);
}

}  // namespace

int line_entry_header_rewrite(order_ctx* order) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order->header->order_no);
  ophead_rec stored{};
  int status = dbi_read(order->files->ophead, readmode::exact, key, 1, lockflag::lock, &stored, sizeof stored);
  if (status >= 0) status = dbi_rewrt(order->files->ophead, order->header, sizeof *order->header, 1);
  if (status < 0) {
    tell_system_error_after_transaction(status);
  } else {
    if (order->header_lp) lp_write(lp_write_rewrite, 0, order->header_lp, lp_record::order_header);
    AuditHeaderAmend(0, audit_kind_header, order->header);
  }
  dbi_unlock(order->files->ophead, 0);
  *Geterrcode() = status;
  return status < 0 ? 0 : -1;
}

int di_line_missing(const ophead_rec* header, int line_handle, line_ctx* line) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", header->order_no);
  opdet_rec row{};
  int status = dbi_read(line_handle, readmode::exact, key, 1, lockflag::none, &row, sizeof row);
  if (status < 0) status = dbi_read(line_handle, readmode::next, key, 1, lockflag::none, &row, sizeof row);
  for (; status >= 0 && opdet_of_order(row, header->order_no);
       status = dbi_read(line_handle, readmode::next, key, 1, lockflag::none, &row, sizeof row)) {
    if (std::strncmp(row.warehouse, "di", 2) == 0) return 0;
  }
  // Lines that cannot be read are never taken for an order without one.
  (void)row_or_stop(status, "opdet.m");
  fpopmsg("must_enter_di_line", 0);
  --line->row;
  return -1;
}

void order_lines_entry(order_ctx* order, int demand_update, line_entry_settlement* settlement) {
  const auto line = std::make_unique<line_ctx>();
  line_entry_switches& state = line_entry_state();
  state = line_entry_switches{};
  state.fa_links = UsingDA0476();
  state.price_entry = price_entry_allowed(order->mode);
  line->toggle = 1;
  line->demand_ask = demand_update;
  equipment_list equipment;
  if (RBInstalled()) {
    line->equipment = &equipment;
    equipment_list_build(&equipment, order->header->order_no, order->mode);
  }
  // The nominal coding context of the ledger codes step, unless the caller
  // holds one.
  nl_coding coding{};
  const bool own_coding = order->currency->nl_installed && !order->nl_codes && order->files->sysdir;
  if (own_coding) {
    nl_open_codes(*order->files->sysdir, &coding, 1);
    order->nl_codes = &coding;
  }
  position_on_order(order, line.get());
  if (order->rewrite_lines_first) {
    rewrite_stored_lines(order, line.get());
    position_on_order(order, line.get());
  }
  if (state.fa_links && !(order->mode & order_mode::credit_note) && order->fixed_assets) {
    order_fa_links_reset(order->header->order_no);
  }
  row_loop(order, line.get(), 1, settlement);
  while (order->header->comment_only[0] == 'Y' && di_line_missing(order->header, order->files->opdet, line.get())) {
    row_loop(order, line.get(), 1, settlement);
  }
  if (own_coding) {
    nl_close_codes(&coding);
    order->nl_codes = nullptr;
  }
  if (RBInstalled()) equipment_list_check(&equipment);
}
