// Forward orders: whole lines moved between forward order and allocation.
#include "src/cyclor/oi/oi_forward_orders.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/audit/header_audit.h"
#include "src/cyclor/oi/upper_calls.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/common/units/unit_conversion.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/cyclor/oi/stock/oi_stock_effects.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/stock/updates/alloc_diagnostics.h"
#include "src/stock/queues/project_reservations.h"
#include "src/stock/updates/free_stock.h"
#include "src/stock/queues/queue_allocation.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/stock_row_wait.h"
#include "src/stock/stock_settings.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

constexpr const char* diagnostics_source = "opoifns";
// The bundle allocation of a forward order's release: a stored order's
// allocation (256) with short components back-ordered (1024).
constexpr std::uint32_t bundle_release_mode = 0x0500;

// The setting is read once, on the first call, and kept for the life of the process, so a change
// made during a run is not noticed.
bool diagnostics_on() {
  static const bool on = AllocDiagOn();
  return on;
}

// Callers pass the quantities themselves, so the order of this call against the change to the
// stock row decides whether an entry shows the figure before or after it.
void log_allocation(const stock_rec& stock, int event, int sign, double first, double second) {
  if (diagnostics_on()) AllocDiagLog(&stock, diagnostics_source, Getc_appid(), event, sign, first, second);
}

// Reads the line's stock row with lock, waiting while another user holds
// it; any other failure ends the run.
void read_stock_locked(int stock_handle, const opdet_rec& line, stock_rec* stock) {
  char key[121];
  set_stock_key(key, line.warehouse, line.product);
  const int status = stock_row_read_waiting(stock_handle, key, stock, "stock_locked");
  if (status < 0) oi_upper_calls().stock_error_exit(status);
}

// A digit stored on the line wins: "2" gives 2 decimals whatever the unit says. Any other
// character, a blank for instance, leaves the choice to the stock row's unit and settings, with
// the caller's default handed on.
int line_decimals(const opdet_rec& line, const stock_rec& stock, int unit_mode, int default_decimals) {
  if (line.qty_dec[0] >= '0' && line.qty_dec[0] <= '9') return line.qty_dec[0] - '0';
  char text[2] = "";
  return unit_decimals(unit_mode >= 1, stock.unit, text, stock.qty_decimals, default_decimals);
}

// Replaces an unusable conversion factor by a multiplication by one, setting factor and operator
// together so that they cannot disagree. Zero is replaced for each caller; a negative factor is
// replaced only where the caller asks for it, as the release does.
void unit_factor_of_one(opdet_rec& line, bool below_zero_too) {
  if (line.conv_factor == 0 || (below_zero_too && line.conv_factor < 0)) {
    line.conv_factor = 1;
    set_row_text(line.conv_operator, "*");
  }
}

// The reservation that free stock leaves aside (free_stock_deduction),
// from the row's reservation columns when reservations are in use. A read
// that fails fails the order: the stock would pass for free.
double reservation_of(const stock_rec& stock) {
  // With neither switch on there is no reservation to leave aside, and the second read of the
  // stock row is saved.
  if (!UsingDA0481() && !UsingDA0558()) return 0;
  stock_rec row{};
  stock_xstruct reservations{};
  if (!stock_row_with_reservations(stock, &row, &reservations)) {
    // The 0 returned next is no real answer: this call has already failed the order, so the free
    // stock worked out from it must not be relied on.
    row_read(*Geterrcode(), "stock reservations");
    return 0;
  }
  return free_stock_deduction(reservations.proj_res_qty, reservations.reserved_qty);
}

// On hand less allocated, less the reservation in use, plus the stock
// reserved for the line's project, less stock awaiting inspection where
// inspection is compulsory.
double free_stock(const stock_rec& stock, const opdet_rec& line, const char* inspection, int decimals) {
  // With 100 on hand, 30 allocated and 10 reserved this gives 60. The result may fall below zero
  // when more is allocated than is on hand; it is not cut off at zero, and callers compare it as
  // it stands.
  double free = vemoround(stock.qty_in_stock - stock.allocated_qty - reservation_of(stock), decimals, 0);
  if (UsingProject("DA0558")) {
    const std::string line_key = opdet_key_of(line);
    char stock_key[23];
    set_stock_key(stock_key, stock.warehouse, stock.product);
    free += oi_project_reserved(stock_key, oi_line_project(line_key.c_str()));
  }
  // Only the first letter counts, and a null or empty setting leaves the inspection stock in the
  // free figure.
  if (inspection && inspection[0] == 'F') free = vemoround(free - stock.inspection_qty, decimals, 0);
  return free;
}

// Walks the order's lines with lock on the handle, each with its
// legal-paper record; the visitor answers whether it rewrote the line.
template <class Visit>
void each_line(int line_handle, const char* order_no, opdet_rec* line, line_lp_area* line_lp, Visit visit) {
  // The order number is padded with blanks to ten characters, the width compared below. Without
  // the padding, order "A12" would also take in the lines of "A123".
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", order_no);
  char key[121];
  std::snprintf(key, sizeof key, "%s", order);
  // A line that cannot be read or is held ends the walk: the order's
  // transaction is failed.
  int status = dbi_read(line_handle, 1, key, 1, 0, nullptr, 0);
  // The read before the loop only positions the handle and takes no record, so finding no exact
  // match there is no error; just a real failure keeps the loop from starting. Each further read
  // continues from the handle's current position, so a visitor that moves this handle must put it
  // back on its line.
  while (!read_failed(status) && (status = dbi_read(line_handle, 2, key, 1, 1, line, sizeof *line)) >= 0) {
    // The first line of the next order has been read with lock by the time it is recognised; the
    // unlock after the loop lets it go.
    if (std::strncmp(line->order_no, order, 10) != 0) break;
    // Fourteen characters are taken from a ten-character order number on purpose: the copy runs on
    // into the line number stored right behind it, which together make the line's key.
    char line_key[16];
    std::snprintf(line_key, sizeof line_key, "%.14s", line->order_no);
    lp_read(1, 1, line_key, 1, &line_lp->row, lp_record::order_line);
    if (visit()) {
      // The legal-paper record follows only a line that was really stored, so the two do not drift
      // apart when the rewrite fails.
      if (row_changed(dbi_rewrt(line_handle, line, sizeof *line, 1), "order line"))
        lp_write(lp_write_rewrite, 1, &line_lp->row, lp_record::order_line);
    } else {
      // An unchanged line is released at once together with its legal-paper record, as no rewrite
      // follows for either.
      dbi_unlock(line_handle, 0);
      lp_unlock(1, lp_record::order_line);
    }
  }
  row_read(status, "order lines");
  dbi_unlock(line_handle, 0);
}

}  // namespace

// Changes the line in memory and leaves storing it to the caller; only the stock row is written
// here. Comment lines (type "C") pass untouched, and services or products without stock control
// count as fully allocated without a stock row being read.
void oi_allocate_from_free(opdet_rec* line, stock_rec* stock, const char* alloc_letter, const char* inspection,
                           int stock_handle, int stock_installed, int default_qty_decimals, int* qty_decimals,
                           int required_day, int horizon_day, int* alloc_result, double* free, int unit_mode) {
  const char type = line->line_type[0];
  if (type == 'C') return;
  if (type == 'S' || (type == 'P' && !stock_installed)) {
    line->qty_allocated = line->qty_ordered;
    line->unit_qty_allocated = line->unit_qty_ordered;
    return;
  }
  // Lets go of a row still held on this handle before waiting for the line's own row.
  dbi_unlock(stock_handle, 0);
  read_stock_locked(stock_handle, *line, stock);
  *qty_decimals = line_decimals(*line, *stock, unit_mode, default_qty_decimals);
  unit_factor_of_one(*line, false);
  // A line required after the horizon goes on forward order: with horizon day 100, day 101 is
  // forward while day 100 itself is still allocated. On the forward path the free quantity and the
  // allocation result keep whatever the caller had in them.
  if (horizon_day < required_day) {
    stock->forward_order_qty += line->qty_ordered;
  } else {
    *free = free_stock(*stock, *line, inspection, *qty_decimals);
    const char rule[2] = {alloc_letter ? alloc_letter[0] : ' ', '\0'};
    *alloc_result = oi_allocate_by_rule(rule, stock, line, *free, *qty_decimals);
  }
  // Both paths end here, since each may have changed quantities on the locked stock row.
  row_changed(dbi_rewrt(stock_handle, stock, sizeof *stock, 1), "stock row");
}

// Walks the order once and turns forward quantities into allocations or back orders, counting the
// lines put on back order. The header's status is not changed here. Each line type takes its own
// path, and the visitor's answer decides whether the line is stored.
void oi_release_forward_order(stock_rec* stock, opdet_rec* line, ophead_rec* header, char*, const char* inspection,
                              order_files* files, int* back_order_count, currency_ctx* currency,
                              int stock_installed, int back_orders, double* free, int unit_mode,
                              line_lp_area* line_lp, int, int) {
  *back_order_count = 0;
  // The bundle allocation works on an order context of its own: the
  // allocation of a stored order, short components back-ordered.
  module_switches modules{};
  // The modules, cost method and inspection text are locals that the context only points to, so
  // the context must not be kept beyond this call.
  modules.stock = stock_installed;
  char cost_method[8] = "";
  if (MasterOrDA0651()) std::snprintf(cost_method, sizeof cost_method, "%.1s", SysKeyValue("STLIFOFIFO", "10"));
  char inspection_text[8] = "";
  std::snprintf(inspection_text, sizeof inspection_text, "%s", inspection ? inspection : "");
  order_ctx working{};
  working.header = header;
  working.currency = currency;
  working.files = files;
  working.modules = &modules;
  working.mode = bundle_release_mode;
  working.back_orders = back_orders ? -1 : 0;
  // The context shares the caller's counter, so the bundle allocation and the plain lines below
  // work on the same count.
  working.back_order_lines = back_order_count;
  working.cost_method = cost_method;
  working.inspection = inspection_text;
  fkeys(0);
  putfield("main", "progress_message", fmsg("updating_order", 0), 0);
  scrflush(1);
  each_line(files->opdet, header->order_no, line, line_lp, [&] {
    const char type = line->line_type[0];
    if (type == 'C') return false;
    if (type == 'B' || type == 'b') {
      line_ctx bundle{};
      bundle.line = *line;
      const int allocated =
          oi_upper_calls().bundle_allocate(bundle_release_mode, files->opdet, line, line->unit_qty_allocated,
                                           line->unit_qty_ordered, &working, &bundle, nullptr, 0, nullptr);
      // Back on the bundle line, held again, so that it is stored with the
      // quantities the allocation gave it and its components are walked
      // next.
      char bundle_key[121];
      std::snprintf(bundle_key, sizeof bundle_key, "%.14s", line->order_no);
      opdet_rec stored{};
      // The reread record is thrown away: it serves to regain position and lock, while the line
      // keeps its new quantities. The bundle line is stored only if it was reached again and the
      // allocation answered other than zero.
      return row_read(ARead(files->opdet, readmode::exact, bundle_key, 1, lockflag::lock, &stored, sizeof stored),
                      "bundle line") &&
             allocated != 0;
    }
    if (type == 'S') {
      line->qty_allocated = line->qty_ordered;
      line->unit_qty_allocated = line->unit_qty_ordered;
      set_row_text(line->order_line_status, " ");
      return true;
    }
    if (type == 'P' && !stock_installed) return false;
    read_stock_locked(files->stock, *line, stock);
    // The bundle allocation has already dealt with this component when its bundle line came by, so
    // only the forward quantity is taken off the stock row. Allocating it here as well would count
    // it twice, and rewriting the line is not needed.
    if (opdet_bundle_component(*line)) {
      stock->forward_order_qty -= line->qty_ordered;
      row_changed(dbi_rewrt(files->stock, stock, sizeof *stock, 1), "stock row");
      return false;
    }
    const int decimals = line_decimals(*line, *stock, unit_mode, currency->stock_qty_decimals);
    currency->qty_decimals = decimals;
    unit_factor_of_one(*line, true);
    stock->forward_order_qty -= line->qty_ordered;
    *free = free_stock(*stock, *line, inspection, decimals);
    // A line is taken whole or not at all. With 20 on hand, 12 allocated and 10 ordered, 8 are
    // free: with back orders in use all 10 go to back order and the allocated figure stays 12;
    // without them it rises to 22, beyond the stock on hand.
    if (!back_orders || *free >= line->qty_ordered) {
      log_allocation(*stock, 11, 0, stock->allocated_qty, line->qty_ordered);
      stock->allocated_qty += line->qty_ordered;
      line->qty_allocated += line->qty_ordered;
      line->unit_qty_allocated += line->unit_qty_ordered;
      set_row_text(line->order_line_status, " ");
    } else {
      stock->back_order_qty += line->qty_ordered;
      set_row_text(line->order_line_status, "B");
      // Counts lines, not quantities.
      ++*back_order_count;
    }
    log_allocation(*stock, 12, 1, stock->allocated_qty, line->qty_ordered);
    // Repeated adding and subtracting leaves tiny binary remainders; rounding to the line's
    // decimals keeps them out of the stored row.
    stock->allocated_qty = vemoround(stock->allocated_qty, decimals, 0);
    stock->forward_order_qty = vemoround(stock->forward_order_qty, decimals, 0);
    stock->back_order_qty = vemoround(stock->back_order_qty, decimals, 0);
    row_changed(dbi_rewrt(files->stock, stock, sizeof *stock, 1), "stock row");
    return true;
  });
  putfield("main", "progress_message", "", 0);
  scrflush(1);
}

bool oi_convert_to_forward_confirmed() {
  allowkey(fkey::accept, fkey::abandon, 0);
  return poplist(fmsg("conv_to_forward", 0), fmsg("conv_to_fwd_keys", 0), nullptr) != fkey::abandon;
}

void oi_convert_to_forward(stock_rec* stock, ophead_rec* header, opdet_rec* line, const char* order_no,
                           int stock_handle, int line_handle, int header_handle, int stock_installed,
                           int default_qty_decimals, int unit_mode, line_lp_area* line_lp, opheadl_rec* header_lp) {
  // Asked before the order's transaction begins: nothing is held while the
  // operator decides.
  if (!oi_convert_to_forward_confirmed()) return;
  // Everything from here to the commit stands or falls together: stock rows, lines, pick rows and
  // header.
  TransactionScope order;
  const bool warning = oi_convert_to_forward_lines(stock, header, line, order_no, stock_handle, line_handle,
                                                   header_handle, stock_installed, default_qty_decimals, unit_mode,
                                                   line_lp, header_lp);
  // The commit is tried first, and the warning is told only if it succeeded and no failure is
  // recorded, so the operator hears nothing about a conversion that did not take place.
  if (order.commit() && dbi_failedx() == nullptr && warning) tell_after_transaction("backorder_warning", 0);
}

// Does the conversion without asking the operator or committing, so the caller must have settled
// the confirmation and opened the transaction. True means that a partly allocated line was met; it
// says nothing about success, which the transaction shows.
bool oi_convert_to_forward_lines(stock_rec* stock, ophead_rec* header, opdet_rec* line, const char* order_no,
                                 int stock_handle, int line_handle, int header_handle, int stock_installed,
                                 int default_qty_decimals, int unit_mode, line_lp_area* line_lp,
                                 opheadl_rec* header_lp) {
  char settings[15][32] = {};
  LoadStockSettings(-1, settings[0], settings[1], settings[2], settings[3], settings[4], settings[5], settings[6],
                    settings[7], settings[8], settings[9], settings[10], settings[11], settings[12], settings[13],
                    settings[14]);
  // The settings are picked by their position in the call above, so the indexes must follow its
  // argument order.
  const char* op_directory = settings[4];
  const char queue_method = settings[5][0];
  const bool back_order_check = SysKeyYes("OPBACKORD", "10");

  bool warning = false;
  each_line(line_handle, order_no, line, line_lp, [&] {
    // Must be tested before the line is cleared further down and before the header becomes a
    // forward order. With 10 ordered, 4 allocated sets the warning, while 0 or 10 does not.
    if (back_order_check && header->status[0] != '1' && line->order_line_status[0] == ' ' &&
        line->qty_allocated > 0 && line->qty_allocated < line->qty_ordered)
      warning = true;
    const char type = line->line_type[0];
    if (type == 'P' && stock_installed) {
      read_stock_locked(stock_handle, *line, stock);
      const int decimals = line_decimals(*line, *stock, unit_mode, default_qty_decimals);
      unit_factor_of_one(*line, false);
      log_allocation(*stock, 10, 1, stock->allocated_qty, line->qty_allocated);
      // The stock row gives back what the line held. For a back-ordered line of 10 with 4
      // allocated, allocated falls by 4, back order by 6 and forward order rises by 10.
      stock->allocated_qty = vemoround(stock->allocated_qty - line->qty_allocated, decimals, 0);
      if (opdet_back_order(*line))
        stock->back_order_qty =
            vemoround(stock->back_order_qty - (line->qty_ordered - line->qty_allocated), decimals, 0);
      stock->forward_order_qty = vemoround(stock->forward_order_qty + line->qty_ordered, decimals, 0);
      row_changed(dbi_rewrt(stock_handle, stock, sizeof *stock, 1), "stock row");
      // The batches are released by the line's allocated quantity, so this has to come before that
      // quantity is set to zero.
      if ((queue_method == 'L' || queue_method == 'F') && line->qty_allocated > 0) {
        char line_key[15];
        set_opdet_key(line_key, order_no, opdet_lineno(*line));
        DeallocateBatches(oi_allocation_reference(line_key).text, "op", stock, "", line->qty_allocated, "", "", -1,
                          -1);
      }
    }
    // Products without stock control and bundle lines skip the stock work above but are still
    // cleared below; the remaining types are left as stored.
    if (type != 'P' && type != 'B') return false;
    // Clearing waits until here because the back-order test and the stock sums above need the old
    // status and quantities.
    set_row_text(line->order_line_status, " ");
    line->qty_allocated = 0;
    line->unit_qty_allocated = 0;
    return true;
  });

  oi_mark_pick_rows(order_no, op_directory);
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  ophead_rec current{};
  // The lines are on forward order now: a header that cannot be had or
  // rewritten fails the order's transaction, or they would stand under a
  // current order.
  const int read = dbi_read(header_handle, 1, key, 1, 1, &current, sizeof current);
  if (read < 0) {
    row_changed(read, "order header");
    tell_system_error_after_transaction(read);
  } else {
    // The header as stored is what the audit compares the new one with.
    AuditHeaderBefore(0, audit_kind_header, &current);
    // The caller's whole header is stored over the row just read, not only this status, so it must
    // already hold the values to keep. If the read failed, its status stays as it was.
    header->status[0] = '1';
    const int rewritten = dbi_rewrt(header_handle, header, sizeof *header, 1);
    if (rewritten < 0) {
      row_changed(rewritten, "order header");
      tell_system_error_after_transaction(rewritten);
    } else {
      // The legal-paper record and the audit entry are written only once the header is stored, so
      // neither tells of a change that failed.
      lp_write(lp_write_rewrite, 1, header_lp, lp_record::order_header);
      AuditHeaderAmend(0, audit_kind_header, header);
    }
  }
  if (stock_installed) dbi_unlock(stock_handle, 0);
  return warning;
}
