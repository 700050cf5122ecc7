// The deletion of an order with its lines, allocations and picking rows.
#include "src/orderentry/deletion/order_deletion.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/run/run.h"
#include "platform/core/values/strings.h"
#include "platform/core/output/sysopen.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/audit/header_audit.h"
#include "src/audit/stock_deferral.h"
#include "src/cheques/letters/letter_terms.h"
#include "src/cheques/letters/letters_installed.h"
#include "src/cyclor/oi/oi_header_routines.h"
#include "src/cyclor/oi/lines/oi_line_summary.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/cyclor/oi/stock/oi_stock_allocation.h"
#include "src/cyclor/oi/stock/oi_stock_locking.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/common/xtext/xtext_rows.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/discounts/charges/line_discounts.h"
#include "src/discounts/line_history.h"
#include "src/discounts/charges/section_charges.h"
#include "src/orderentry/credit/order_balance.h"
#include "src/orderentry/deletion/part_orders.h"
#include "src/orderentry/frame/entry_run_end.h"
#include "src/orderentry/header/order_header_write.h"
#include "src/orderlines/fa_templates/fa_templates.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/orderlines/stock/period_demand.h"
#include "src/orderentry/header/order_ec_details.h"
#include "src/orderentry/header/order_header_transport.h"
#include "src/release/order_links.h"
#include "src/release/transport/transport_replanning.h"
#include "src/release/transport/transport_tables.h"
#include "src/orderentry/lines/order_lines_stage.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/stock_row_wait.h"
#include "src/stock/updates/pending_stock_updates.h"
#include "src/tax/australian/australian_tax_rows.h"
#include "src/tax/ec/ec_extension.h"
#include "src/tax/ec/ec_rows.h"
#include "src/tax/ec/ec_trade.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

namespace {

// Gives a product line's allocation back to its stock row; the period
// demand follows the answer given once for the order (-1 update, 0 not).
// A stock row held by another user is waited for ("stock_locked" at a
// terminal, up to the bound of CYCLOR_LOCKWAIT unattended). The status: a
// row that could not be had, read or stored refuses the deletion.
int reverse_allocation(order_cycle* c, const opdet_rec& row, int demand_update) {
  line_ctx line{};
  line.line = row;
  line.reading = -1;
  line.demand_updated = demand_update;
  line.demand_ask = 0;
  const line_lp_area no_lp{};
  oi_line_to_summary(&line.summary, &line.line, c->context.mode, &no_lp, &line.line_ext);
  stock_context stock{};
  set_stock_key(stock.key, row.warehouse, row.product);
  const bool deferred = DeferStockUpdates();
  int status = dbstatus::ok;
  if (deferred) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", stock.key);
    status = ARead(c->files.stock, readmode::exact, key, 1, lockflag::none, &stock.row, sizeof stock.row);
  } else {
    status = stock_row_read_waiting(c->files.stock, stock.key, &stock.row, "stock_locked");
  }
  if (status == dbstatus::missing) return dbstatus::ok;  // no stock row holds the line's allocation
  if (status < 0) return status;
  oi_allocate_line(&c->context, &line, &stock, allocation_mode::remove);
  oi_allocate_line(&c->context, &line, &stock, allocation_mode::withdraw);
  if (deferred) return dbstatus::ok;
  return ARewrite(c->files.stock, &stock.row, sizeof stock.row, 0) < 0 ? *Geterrcode() : dbstatus::ok;
}

constexpr int line_text_type = 7;
constexpr int order_deletion_header_text_type = 5;
constexpr int opdttp_table = 1033;

// Erases the order's or line's "DISC" charges; false when one could not be
// had (held by another user) or erased, which has failed the deletion.
bool discount_charges_delete(const char* key) {
  line_discount_charges_delete(key);
  return !dbi_failedx();
}

// Erases the line with its extension rows, legal-paper row, discount
// history and charges, its original-order link and its Australian taxable
// value; false when the line could not be erased.
bool erase_line(const order_cycle& c, const opdet_rec& row) {
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", row.order_no);
  const std::string line_key(key);
  if (ARead(cycle_line_handle(), readmode::exact, key, 1, lockflag::lock, nullptr, 0) < 0) return false;
  FXSelect(opdet_file, -1);
  if (!deletex(opdet_file, cycle_line_handle(), key, 1)) return false;
  lp_delete(1, key, lp_record::order_line);
  if (ec_in_use()) ec_extension_delete(key, ec_kind::order_line, 0, 0, "");
  if (UsingProject("DA0619") || UsingProject("DA0514")) line_history_delete(line_key.c_str());
  if (UsingProject("DA0514") && !discount_charges_delete(line_key.c_str())) return false;
  if (c.order->original_order) {
    // A line without a cross reference is no failure; one that cannot be
    // read or erased would stay behind the erased line.
    *Geterrcode() = dbstatus::ok;
    if (!origx_delete(FileHandle(oporigx_file, 2), line_key.c_str()) && read_failed(*Geterrcode())) return false;
  }
  aus_line_tax_row(&row, aus_row::erase);
  return true;
}

// What goes with every line whether the order is erased or marked: its
// fixed-asset templates and its texts. False when a template could not be
// erased.
bool line_attachments_delete(const opdet_rec& row) {
  const std::string line_key(row.order_no, opdet_key_length);
  if (UsingProject("DA0476") && line_fa_templates_drop(line_key.c_str()) != -1) return false;
  if (UsingProject("DA0720")) xtext_delete(line_text_type, line_key.c_str());
  return true;
}

// Every section row of the order; false (the status in the status code)
// when a row could not be read, had (another user holds it) or erased.
bool sections_delete(const char* order_no) {
  opsect_rec row{};
  char key[121];
  const int handle = FileHandle(opsect_file, 2);
  for (;;) {
    std::snprintf(key, sizeof key, "%-10.10s", order_no);
    *Geterrcode() = dbstatus::ok;  // left as it is when sections are not in use
    if (!opsect_read(2, 1, handle, key, &row)) return !read_failed(*Geterrcode());
    if (std::strncmp(row.key, order_no, 10) != 0) return true;
    if (!opsect_delete(handle, &row)) return false;
  }
}

// The transport plan of a planned item withdrawn; one the planner had goes
// back to it for re-planning.
void plan_withdrawn(const char* key, char* status) {
  const char before = status[0];
  withdraw_transport_plan(key, status);
  if (before == '2' || before == '3' || (before == '1' && SysKeyYes("OPTPLNLOCK", "01"))) mark_transport_replan(key);
}

// The order's plan, or the plans of its lines, removed.
void transport_plans_remove(order_cycle* c) {
  if (!transport_planning_on()) return;
  const char level = c->header_ext.planning_level[0];
  if (level == planning_level::by_order) {
    char key[15];
    std::snprintf(key, sizeof key, "%-10.10s    ", c->order->number);
    plan_withdrawn(key, c->header_ext.planning_status);
    return;
  }
  if (level != planning_level::by_line) return;
  for (const opdet_rec& line : cycle_order_lines(c->order->number)) {
    if (line.line_type[0] == 'C') continue;
    char key[121];
    std::snprintf(key, sizeof key, "%.14s", line.order_no);
    opdet_rec row{};
    opdet_xstruct ext{};
    FXSelect(opdet_file, opdttp_table);
    if (!FileReadx(opdet_file, 3, -1, "D", 1, key, 0, &row, &ext, 0, 0, sizeof ext)) continue;
    plan_withdrawn(key, ext.planning_status);
  }
}

// The audit slot of a part order's images: slot 0 keeps the order's own.
constexpr int part_audit_slot = 1;

// A part order's header: marked "9" or erased, with its legal-paper row and
// the audit; false when it could not be stored.
bool part_header_remove(const std::string& number, bool mark) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", number.c_str());
  ophead_rec part{};
  const int handle = FileHandle(ophead_file, 2);
  const int status = ARead(handle, readmode::exact, key, 1, lockflag::lock, &part, sizeof part);
  if (status == dbstatus::missing) return true;
  if (status < 0) return false;
  AuditHeaderBefore(part_audit_slot, audit_kind_header, &part);
  if (mark) {
    part.status[0] = '9';
    if (ARewrite(handle, &part, sizeof part, 0) < 0) return false;
    opheadl_rec lp{};
    std::snprintf(key, sizeof key, "%-10.10s", number.c_str());
    if (lp_read(1, 1, key, 1, &lp, lp_record::order_header)) {
      if (!lp_write(lp_write_rewrite, 1, &lp, lp_record::order_header)) return false;
    } else if (LegalPaperMode() && read_failed(*Geterrcode())) {
      return false;
    }
    AuditHeaderAmend(part_audit_slot, audit_kind_header, &part);
  } else {
    select_header_extensions();
    if (!deletex(ophead_file, handle, key, 1)) return false;
    lp_delete(1, key, lp_record::order_header);
  }
  AuditHeaderDelete(part_audit_slot, audit_kind_header);
  return true;
}

// Makes the order's own header the current row of its handle again: the
// part orders were read on the same handle.
bool position_on_header(const char* order_no) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  return ARead(cycle_header_handle(), readmode::exact, key, 1, lockflag::lock, nullptr, 0) >= 0;
}

// The deletion could not be stored: nothing of it stays, and the operator
// is told why.
deletion_result deletion_failed(order_cycle* c, const char* why) {
  dbi_failx(why);
  if (DeferStockUpdates()) EndStockUpdates();  // drops what was not applied yet
  release_order_locks();
  putfield("main", "progress_message", "", 0);
  if (dbi_commitx() >= 0) return deletion_result::refused;  // not reached: the transaction has failed
  entry_document_refused(c->order->number);
  return deletion_result::refused;
}

// The reason of a failed step with its status.
std::string failed_step(const char* what, int status) { return std::string(what) + " (" + std::to_string(status) + ")"; }

// What hangs on the erased header: history, discount charges, header
// charges and texts. False when its discount charges could not be erased.
bool header_attachments_delete(const char* order_no) {
  char number[11];
  std::snprintf(number, sizeof number, "%-10.10s", order_no);
  if (UsingProject("DA0619") || UsingProject("DA0514")) line_history_delete(number);
  if (UsingProject("DA0514")) {
    if (!discount_charges_delete(number)) return false;
    if (UsingProject("DA0864")) opheadsc_delete(number, 1);
  }
  if (UsingProject("DA0720")) xtext_delete(order_deletion_header_text_type, trimmed_right(number).c_str());
  return true;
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

const char* order_deletion_refusal(const ophead_rec& header, bool original_order) {
  if (header.status[0] == '6' && oi_order_has_despatched_line(header)) return "part_despatched";
  if (original_order && orders_hold_goods(part_order_numbers(header.order_no))) return "product_or_services";
  return nullptr;
}

deletion_result delete_order(order_cycle* c) {
  ophead_rec& h = c->order->header;
  if (const char* refusal = order_deletion_refusal(h, c->order->original_order)) {
    fpopmsg(refusal, 0);
    return deletion_result::refused;
  }
  fkeys("", 0);
  if (!AConfDel(cycle_header_handle(), 0, nullptr)) return deletion_result::declined;
  order_context_setup(c);
  std::vector<std::string> orders{c->order->number};
  int scanned = dbstatus::ok;
  const std::vector<std::string> parts =
      c->order->original_order ? part_order_numbers(c->order->number, &scanned) : std::vector<std::string>{};
  if (scanned < 0) {
    oi_system_error(scanned);
    return deletion_result::refused;
  }
  orders.insert(orders.end(), parts.begin(), parts.end());
  std::vector<opdet_rec> lines;
  for (const std::string& number : orders) {
    // Lines that cannot all be read would leave some of them behind the
    // erased header.
    int read = dbstatus::ok;
    const std::vector<opdet_rec> own = cycle_order_lines(number.c_str(), &read);
    if (read < 0) {
      oi_system_error(read);
      return deletion_result::refused;
    }
    lines.insert(lines.end(), own.begin(), own.end());
  }
  const auto reversed = [c](const opdet_rec& line) {
    return sales_mode(*c) && c->settings->modules.stock && line.line_type[0] == 'P';
  };
  // The period demand of the lines: one answer for the whole order, asked
  // when it has a product line whose stock is given back.
  const bool products = std::any_of(lines.begin(), lines.end(), reversed);
  const int demand_update =
      products && !standard_or_quotation(*c) ? ask_demand_update(c->settings->demand_mode) : 0;
  putfield("main", "progress_message", fmsg("delete_in_progress", 0), 0);
  const bool mark = c->settings->mark_deleted;
  const bool deferred = DeferStockUpdates();
  // The operator's answers are in: the whole deletion is one transaction.
  // Batches sent back for re-planning are told once it stands.
  replan_notices_kept replan_notices;
  if (dbi_beginx() < 0) {
    oi_system_error(dbstatus::error);
    putfield("main", "progress_message", "", 0);
    return deletion_result::refused;
  }
  if (deferred) StartStockUpdates();
  transport_plans_remove(c);
  for (const opdet_rec& line : lines) {
    if (reversed(line)) {
      if (const int status = reverse_allocation(c, line, demand_update); status < 0)
        return deletion_failed(c, failed_step("a line's stock row could not be had or stored", status).c_str());
    }
    if (!mark && !erase_line(*c, line))
      return deletion_failed(c, failed_step("a line could not be erased", *Geterrcode()).c_str());
    if (!line_attachments_delete(line))
      return deletion_failed(c, failed_step("a line's fixed-asset template could not be erased", *Geterrcode()).c_str());
  }
  if (!mark && !sections_delete(c->order->number))
    return deletion_failed(c, failed_step("a section of the order could not be erased", *Geterrcode()).c_str());
  if (deferred) {
    if (ApplyStockUpdates() < 0) return deletion_failed(c, fmsg("stock_update_failed", 0));
    EndStockUpdates();
  }
  if (sales_mode(*c)) oi_mark_pick_rows(c->order->number, c->settings->order_dir);
  for (const std::string& number : parts)
    if (!part_header_remove(number, mark))
      return deletion_failed(c, failed_step("a part order could not be removed", *Geterrcode()).c_str());
  if (!parts.empty() && !position_on_header(c->order->number))
    return deletion_failed(c, failed_step("the order's header could not be read again", *Geterrcode()).c_str());
  if (mark) {
    h.status[0] = '9';
    const int status = rewrite_order_header(c);
    if (status < 0) return deletion_failed(c, failed_step("the order's header could not be stored", status).c_str());
    AuditHeaderDelete(0, audit_kind_header);
  } else {
    char key[121];
    std::snprintf(key, sizeof key, "%-10.10s", c->order->number);
    select_header_extensions();
    if (!deletex(ophead_file, cycle_header_handle(), key, 1))
      return deletion_failed(c, failed_step("the order's header could not be erased", *Geterrcode()).c_str());
    lp_delete(1, key, lp_record::order_header);
    AuditHeaderDelete(0, audit_kind_header);
    if (UsingProject("DA0418")) aus_header_reg(&h, aus_row::erase, nullptr, 0, nullptr);
    if (!header_attachments_delete(c->order->number))
      return deletion_failed(c, "the order's discount charges could not be erased");
    order_ec_details_drop(c->order->number);
    if (cm_installed() && delete_letter_terms(c->order->number) != 0)
      return deletion_failed(c, "the order's letter terms could not be erased");
  }
  c->totals.net_value = 0;
  if (sales_mode(*c) && !order_balance_add(cycle_customer_handle(), c->counted_account, -c->counted_value))
    return deletion_failed(c, "the customer's order balance could not be changed");
  if (SysKeyYes("OPPOBACK", "01")) {
    if (!delete_order_xrefs(c->settings->order_dir, 1, c->order->number) || !delete_b2b_links(c->order->number, 1))
      return deletion_failed(c, "the order's back-to-back links could not be erased");
  }
  release_order_locks();
  if (dbi_commitx() < 0) {
    entry_document_refused(c->order->number);
    putfield("main", "progress_message", "", 0);
    return deletion_result::refused;
  }
  replan_notices.tell();
  c->counted_value = 0;
  log_deletion(c->order->number);
  putfield("main", "progress_message", "", 0);
  return deletion_result::deleted;
}
