// Writing, rewriting and locking an order's header with its extension
// tables, legal-paper row and audit.
#include "src/orderentry/header/order_header_write.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/salestax/salestax.h"
#include "platform/screen/popups.h"
#include "platform/core/run/run.h"
#include "src/audit/header_audit.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "platform/core/values/strings.h"
#include "src/orderentry/credit/order_balance.h"
#include "src/orderentry/cycle/order_change.h"
#include "src/orderentry/header/order_header_transport.h"
#include "src/orderentry/lines/lines_partial_release.h"
#include "src/release/order_links.h"
#include "src/release/transport/transport_replanning.h"
#include "src/tax/australian/australian_tax_rows.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

// opheadp, opheadg, opheadc, opheada and opheadas (the sales tax of DA0525),
// opheadf, ophadv, ophdlot, opheadus, ophdrpc, ophdtp.
constexpr int header_extensions[] = {179, 207, 262, 533, 634, 872, 939, 1001, 1015, 1026, 1034};
constexpr int check_instance = 3;

[[noreturn]] void write_failed(int status) {
  oi_system_error(status);
  if (UsingProject("DA0263")) DisconnectTAXHandles();
  finish(exit_status::failed);
}

// An amended order whose required date, address or postcode changed since
// it was read sends its planned items back for re-planning.
void transport_replanning(order_cycle* c) {
  const ophead_rec& h = c->order->header;
  const ophead_rec& before = c->header_before;
  char previous_address[6][34] = {};
  for (int line = 0; line < 5; ++line) std::snprintf(previous_address[line], 34, "%.33s", before.address[line]);
  std::snprintf(previous_address[5], 34, "%.33s", c->postcode_before);
  bool changed = std::strcmp(h.date_required, before.date_required) != 0 ||
                 std::strcmp(c->header_ext.postcode, c->postcode_before) != 0;
  for (int line = 0; line < 5; ++line) changed = changed || std::strcmp(h.address[line], before.address[line]) != 0;
  if (changed) order_address_date_changed(h, c->header_ext, before.date_required, previous_address);
}

// An amended order whose customer (or, under "OPSTATORD", statistical
// customer) changed: the value counted goes from the balance that holds it
// to the new account's with the header. A balance that cannot be changed
// marks the transaction failed, so that its commit refuses the header with
// the reason.
void customer_value_moved(order_cycle* c) {
  const std::string from = field_text(c->counted_account, 8);
  const std::string to = field_text(order_balance_account(c->order->header, c->settings->statement_orders), 8);
  c->customer_changed = c->amendment && !from.empty() && from != to;
  if (!c->customer_changed || !sales_mode(*c)) return;
  if (order_balance_add(cycle_customer_handle(), from.c_str(), -c->counted_value))
    order_balance_add(cycle_customer_handle(), to.c_str(), c->counted_value);
}

// An amendment's header rewritten with what follows it; the status.
int amended_header_stored(order_cycle* c) {
  ophead_rec& h = c->order->header;
  // A planning level changed on the codes goes with the header, before
  // the re-planning that follows the order's new date or address.
  if (!planning_level_change_written(c) && !dbi_failedx())
    dbi_failx("the order's planning level was not changed");
  if (transport_planning_on() && !pick_confirmation(*c)) transport_replanning(c);
  if (c->partial_release_lines && !lines_partial_release_set(cycle_line_handle(), &h, &c->header_ext))
    return *Geterrcode() < 0 ? *Geterrcode() : dbstatus::error;
  const int status = rewrite_order_header(c);
  if (status < 0) return status;
  if (UsingProject("DA0418")) aus_header_reg(&h, aus_row::rewrite, nullptr, 0, nullptr);
  customer_value_moved(c);
  return dbstatus::ok;
}

// A new order's header written with its rows; the status.
int new_header_stored(order_cycle* c) {
  ophead_rec& h = c->order->header;
  select_header_extensions();
  if (!writex(ophead_file, cycle_header_handle(), &h, &c->header_ext, 0, 0, sizeof c->header_ext))
    return *Geterrcode() < 0 ? *Geterrcode() : dbstatus::error;
  std::snprintf(c->order->header_lp.order_no, sizeof c->order->header_lp.order_no, "%-10.10s", c->order->number);
  lp_write(lp_write_new, 1, &c->order->header_lp, lp_record::order_header);
  AuditHeaderCreate(audit_kind_header, &h);
  if (UsingProject("DA0418")) aus_header_reg(&h, aus_row::write, nullptr, 0, nullptr);
  return dbstatus::ok;
}

}  // namespace

bool dropped_purchase_links_erased(order_cycle* c) {
  if (!c->purchase_links_dropped) return true;
  // The header as read again after a refusal holds the stored flag.
  std::snprintf(c->order->header.back_to_back, sizeof c->order->header.back_to_back, "N");
  char number[11];
  std::snprintf(number, sizeof number, "%-10.10s", c->order->number);
  return delete_order_xrefs(c->settings->order_dir, 1, number) && delete_b2b_links(number, 1);
}

void select_header_extensions() {
  for (int file : header_extensions) FXSelect(ophead_file, file);
}

int rewrite_order_header(order_cycle* c) {
  ophead_rec& h = c->order->header;
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", h.order_no);
  // Whatever stores the header carries out a level change still kept.
  if (!planning_level_change_written(c) && !dbi_failedx())
    dbi_failx("the order's planning level was not changed");
  // The routines before may have moved the handle to other rows: the
  // header (its lock held) is made its current row again.
  if (const int status = ARead(cycle_header_handle(), readmode::exact, key, 1, lockflag::lock, nullptr, 0);
      status < 0)
    return status;
  if (!dropped_purchase_links_erased(c)) return *Geterrcode() < 0 ? *Geterrcode() : dbstatus::error;
  select_header_extensions();
  const int ok = rewritex(ophead_file, cycle_header_handle(), &h, &c->header_ext, key, 0, sizeof c->header_ext);
  const int status = ok ? dbstatus::ok : (*Geterrcode() < 0 ? *Geterrcode() : dbstatus::error);
  if (status < 0) return status;
  lp_write(lp_write_rewrite, 1, &c->order->header_lp, lp_record::order_header);
  AuditHeaderAmend(0, audit_kind_header, &h);
  return status;
}

int lock_order_header(order_cycle* c) {
  ophead_rec& h = c->order->header;
  char key[121];
  // The header and its legal-paper row are taken together: while another
  // user holds either, the operator is told and the read repeats; a run
  // without operator waits a bounded while.
  LockWait wait("order " + trimmed_right(c->order->number));
  for (;;) {
    std::snprintf(key, sizeof key, "%-10.10s", c->order->number);
    select_header_extensions();
    int status = dbstatus::ok;
    if (readx(ophead_file, cycle_header_handle(), "D", 1, key, lockflag::lock, &h, &c->header_ext, 0, 0,
              sizeof c->header_ext)) {
      std::snprintf(key, sizeof key, "%-10.10s", c->order->number);
      if (!LegalPaperMode() || lp_read(1, 1, key, 1, &c->order->header_lp, lp_record::order_header)) break;
      status = *Geterrcode();
      if (dbstatus::no_row(status)) break;
      dbi_unlock(cycle_header_handle(), 0);
    } else {
      status = *Geterrcode();
    }
    if (status != dbstatus::locked) return status < 0 ? status : dbstatus::error;
    if (!run_attended()) {
      if (!wait.again()) return status;
      continue;
    }
    fpopmsg("order_locked", c->order->number, 0);
  }
  AuditHeaderBefore(0, audit_kind_header, &h);
  return dbstatus::ok;
}

bool write_order_header(order_cycle* c) {
  ophead_rec& h = c->order->header;
  std::snprintf(h.order_no, sizeof h.order_no, "%-10.10s", c->order->number);
  if (UsingProject("DA0740") && !pick_confirmation(*c))
    std::snprintf(c->header_ext.calc_date, sizeof c->header_ext.calc_date, "%.8s", h.date_required);
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", c->order->number);
  if (!c->amendment) {
    ophead_rec other{};
    if (FileRead(ophead_file, check_instance, "D", 1, key, 0, &other, 0)) {
      fpopmsg("order_just_used", c->order->number, 0);
      return false;
    }
    if (*Geterrcode() != dbstatus::missing && *Geterrcode() != dbstatus::end_of_file) write_failed(*Geterrcode());
  }
  // The header with its rows, the lines that follow its partial-release
  // flag and the value moved between customers stand or fall together.
  // Batches sent back for re-planning are told once the header stands.
  replan_notices_kept replan_notices;
  if (dbi_beginx() < 0) {
    order_change_refused(c);
    return false;
  }
  const int status = c->amendment ? amended_header_stored(c) : new_header_stored(c);
  c->partial_release_lines = false;
  if (status == dbstatus::duplicate) {  // the number was taken meanwhile
    dbi_abortx();
    fpopmsg("order_just_used", c->order->number, 0);
    return false;
  }
  if (status < 0) {
    dbi_abortx();
    write_failed(status);
  }
  if (dbi_commitx() < 0) {
    order_change_refused(c);
    return false;
  }
  replan_notices.tell();
  c->purchase_links_dropped = false;
  planning_level_stored(c);
  // A later write compares with the header as now stored.
  c->header_before = h;
  std::snprintf(c->postcode_before, sizeof c->postcode_before, "%s", c->header_ext.postcode);
  // The value now stands in this account's balance.
  std::snprintf(c->counted_account, sizeof c->counted_account, "%.8s",
                order_balance_account(h, c->settings->statement_orders));
  return true;
}
