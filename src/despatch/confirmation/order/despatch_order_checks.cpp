// Small routines around one despatched order.
#include "src/despatch/confirmation/order/despatch_order_checks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/audit/header_audit.h"
#include "src/common/general_text.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/despatch/confirmation/despatch_document.h"
#include "src/despatch/confirmation/order/despatch_order_read.h"
#include "src/despatch/confirmation/despatch_run.h"
#include "src/common/lines/order_line_values.h"
#include "src/purchasing/po_line_table.h"
#include "src/release/order_links.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/rows/stmem_table.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

// Supports the despatch of an order with header locking, the customer's order balance, memo
// numbering and questions about its lines. The file reads here share one instance, and the
// routines for customers, memos, purchase lines and order lines open their table on first use.
// lock_order_header repeats order_checks_read_header until the row is free, and carry_order_value
// passes the change since run.value_before to add_customer_order_balance. Most read failures are
// kept apart from a missing row, so that an unreadable row is not mistaken for the end of the
// data.
constexpr int order_checks_run_instance = 2;
constexpr int order_checks_header_lp_slot = 1;  // instance 2 of the legal-paper header table
constexpr int order_checks_memo_line_key = 2;   // opmem.m by order and line

void order_checks_open_on_demand(int file) {
  if (FileHandle(file, order_checks_run_instance) < 0) FileOpen(file, order_checks_run_instance, 0);
}

// One attempt at reading the header with a lock; waiting is left to lock_order_header. The result
// is 0 when found, otherwise a negative status.
int order_checks_read_header(char* key, ophead_rec* header, opheadl_rec* header_lp, ophead_xstruct* header_ext) {
  bool found;
  if (header_ext) {
    // The extension has to be selected before the read that fills header_ext.
    despatch_header_extensions_select();
    found = FileReadx(ophead_file, order_checks_run_instance, -1, "D", 1, key, lockflag::lock, header, header_ext, 0,
                      sizeof *header, sizeof *header_ext);
  } else {
    found = FileRead(ophead_file, order_checks_run_instance, "D", 1, key, lockflag::lock, header, 0);
  }
  // Caps the status at -1, so that a read that found nothing can never pass for a success,
  // whatever the error code holds.
  const int status = found ? 0 : std::min(*Geterrcode(), -1);
  // The legal-paper row is read only for a header that was found. This read and the audit call may
  // change the error code, which is why the status is put back after them.
  if (status >= 0) lp_read(1, order_checks_header_lp_slot, key, 1, header_lp, lp_record::order_header);
  AuditHeaderBefore(0, audit_kind_header, header);
  *Geterrcode() = status;
  return status;
}

// The back-to-back purchase line of the sales line: 1 read with its analysis
// code f blank, 2 read and not blank, 0 no link or no such line.
int b2b_po_line_state(const char* sales_line_key) {
  // A null counterpart means the sales line has no back-to-back link, which gives state 0 without
  // touching the purchase file.
  const char* purchase_line = b2b_link_counterpart(sales_line_key, 1);
  if (!purchase_line) return 0;
  order_checks_open_on_demand(podet_file);
  char key[opdet_key_length + 1];
  std::snprintf(key, sizeof key, "%-14.14s", purchase_line);
  podet_rec line{};
  if (!file_row_or_stop(FileRead(podet_file, order_checks_run_instance, "D", 1, key, lockflag::none, &line, 0),
                        "podet.m"))
    return 0;
  return po_line_completion_set(line) ? 2 : 1;
}

}  // namespace

// Asks again after each message for as long as another user holds the row, with no bound on the
// wait. Returns 0 only for an order not on file; otherwise -1, with the status of the last read
// still in Geterrcode.
int lock_order_header(const char* order_key, ophead_rec* header, opheadl_rec* header_lp,
                      ophead_xstruct* header_ext) {
  char key[11];
  std::snprintf(key, sizeof key, "%-10.10s", order_key);
  int status = order_checks_read_header(key, header, header_lp, header_ext);
  while (status == dbstatus::locked) {
    fpopmsg("order_locked", key, 0);
    status = order_checks_read_header(key, header, header_lp, header_ext);
  }
  if (status == dbstatus::missing) {
    fpopmsg("order_not_on_file", key, 0);
    return 0;
  }
  return -1;
}

// Adds a signed amount to the balance. The row is read with a lock and rewritten under it, so a
// change made by another user in between cannot be lost.
bool add_customer_order_balance(const char* customer, double amount, int caller_holds_lock) {
  order_checks_open_on_demand(slcust_file_no);
  char key[11];
  std::snprintf(key, sizeof key, "%-8.8s", customer);
  const std::string named = fmsg("customer_named", field_text(key, 8).c_str(), nullptr);
  slcust_rec row{};
  const int status = despatch_row_wait(named, [&] {
    return FileRead(slcust_file_no, order_checks_run_instance, "D", 1, key, lockflag::lock, &row, 0) ? 0
                                                                                          : std::min(*Geterrcode(), -1);
  });
  // A customer no longer on file has no balance to carry.
  bool done = status == dbstatus::missing;
  if (status >= 0) {
    row.order_balance += amount;
    done = FileRewrite(slcust_file_no, order_checks_run_instance, &row);
  }
  // The document the balance belongs to cannot commit without it (a wait
  // past the bound has failed it already).
  if (!done && status != dbstatus::locked)
    dbi_failx(fmsg("customer_not_written", named.c_str(), std::to_string(*Geterrcode()).c_str(), nullptr));
  // A caller that already held this customer's lock passes a non-zero flag, so that its lock is
  // not released here.
  if (!caller_holds_lock) FileUnlock(slcust_file_no, order_checks_run_instance);
  return done;
}

// Posts only the change since the last call. With 500 before and 450 now, -50 goes to the customer
// and 450 becomes the new base; a second call with the lines unchanged posts nothing.
void carry_order_value(despatch_run& run) {
  char order_key[11];
  std::snprintf(order_key, sizeof order_key, "%-10.10s", run.header.order_no);
  const double value_after = order_lines_total(order_key, run.opdet_handle);
  if (value_after != run.value_before)
    add_customer_order_balance(run.header.customer, value_after - run.value_before, 0);
  run.value_before = value_after;
}

// Gives the highest number found plus 1, so 1 for an order without memos; 0 means that no number
// could be determined and must not be used as one.
int next_stock_memo_number(const char* order_no) {
  order_checks_open_on_demand(opmem_file);
  char key[opdet_key_length + 1];
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  stmem_rec memo{};
  long highest = 0;
  // The key orders memos by order and line, not by number, so the highest can be anywhere and the
  // whole order is scanned.
  bool found = FileReadFrom(opmem_file, order_checks_run_instance, order_checks_memo_line_key, key, &memo);
  while (found && std::strncmp(memo.reference, order_no, 10) == 0) {
    // One byte longer than the field and zero-filled, so strtol meets a terminator even when the
    // text fills the field. Texts "3", "12" and "7" lead to 13; text without a leading number
    // counts as 0.
    char sequence[sizeof memo.memo_text + 1] = {};
    std::memcpy(sequence, memo.memo_text, sizeof memo.memo_text);
    const long number = std::strtol(sequence, nullptr, 10);
    if (number > highest) highest = number;
    found = FileRead(opmem_file, order_checks_run_instance, "N", order_checks_memo_line_key, key, lockflag::none, &memo, 0);
  }
  // Memos that cannot be read give no number: one in use would join this
  // despatch's memos to an earlier one's.
  if (!found && read_failed(*Geterrcode())) return 0;
  return static_cast<int>(highest + 1);
}

// Not the opposite of b2b_po_line_closed: without a link or a purchase line both return 0.
int b2b_po_line_open(const char* sales_line_key) { return b2b_po_line_state(sales_line_key) == 1 ? -1 : 0; }

int b2b_po_line_closed(const char* sales_line_key) { return b2b_po_line_state(sales_line_key) == 2 ? -1 : 0; }

// Stops at the first stock line whose serial indicator is "P"; 0 is returned only after the
// order's lines have been read through.
int order_has_p_serial_lines(const char* order_no) {
  order_checks_open_on_demand(opdet_file);
  char key[opdet_key_length + 1];
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  opdet_rec line{};
  bool found = FileReadFrom(opdet_file, order_checks_run_instance, 1, key, &line);
  while (found && std::strncmp(line.order_no, order_no, 10) == 0) {
    if (line.line_type[0] == opdet_line_type::stock && line.serial_ind[0] == 'P') return -1;
    found = FileRead(opdet_file, order_checks_run_instance, "N", 1, key, lockflag::none, &line, 0);
  }
  // A line that cannot be read is not taken for the end of the order.
  file_row_or_stop(found, "opdet.m");
  return 0;
}

// The length comes from strlen, so the date must be a terminated string. Only blankness is tested,
// not whether the date is valid.
int despatch_date_given(const char* date) {
  if (!blank_text(date, static_cast<int>(std::strlen(date)))) return -1;
  fpopmsg("desp_date_blank", 0);
  return 0;
}
