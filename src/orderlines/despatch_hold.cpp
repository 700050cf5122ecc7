// The despatch-hold check and the credit-override event.
#include "src/orderlines/despatch_hold.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/run/paths.h"
#include "platform/core/output/print.h"
#include "platform/core/values/strings.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/datafile/audit/audit_hook.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/salesledger/customer_read.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

// The previous despatch customer, the despatch customer and the invoice
// customer of the last check.
struct HoldCache {
  // Kept between calls, so successive orders of the same customers need no new read. The previous
  // row is there because an order's invoice customer may be the despatch customer of the order
  // before.
  slcust_rec previous, despatch, invoice;
};
HoldCache cache;

// The field may fill its whole width without a terminator, so its length is bounded. Trailing
// blanks are dropped from the row only, so the code passed in must be trimmed already. An emptied
// row equals an empty code.
bool same_code(const slcust_rec& row, const std::string& code) {
  return trimmed_right(std::string(row.customer, strnlen(row.customer, sizeof row.customer))) == code;
}

// A "Y" of either case anywhere in the field holds the customer. The search covers the field's
// full size and needs no terminator.
bool held(const slcust_rec& row) {
  return std::memchr(row.despatch_hold, 'Y', sizeof row.despatch_hold) ||
         std::memchr(row.despatch_hold, 'y', sizeof row.despatch_hold);
}

// One line of the system print file.
void log_block(const char* block, const std::vector<PrintValue>& fields) {
  FILE* log = sysopen();
  // Without a print file the entry is dropped and the check's result is unaffected.
  if (!log) return;
  useprint("despatch_held_error", log);
  print_block(block, fields);
  sysclose(log);
  endprint("despatch_held_error");
}

}  // namespace

int despatch_held_init(despatch_hold_ctx* context, int popups, int log, int sysdir) {
  *context = despatch_hold_ctx{-1, 0, popups, log};
  char value[32] = "";
  t_rdsys(sysdir, "SL_INSTAL", value, 0, syskey_quiet);
  if (!std::strchr(value, 'Y') && !std::strchr(value, 'y')) return -1;
  char directory[32] = "";
  t_rdsys(sysdir, "SLFILESDD", directory, 0, syskey_quiet);
  char path[512];
  evalpath(path, directory, slcust_table);
  int handle = -1;
  if (AOpen(path, nullptr, 0, &handle, 0, 0) < 0 || handle < 0) return 0;
  // The open flag is set only after a handle was obtained, since both the check and the close rely
  // on it.
  context->customer_handle = handle;
  context->open = -1;
  return -1;
}

int despatch_held_check(const char* order_no, const char* customer, despatch_hold_ctx* context, int clear) {
  ScopedApp app("op", "despatch_held");
  int result = despatch_hold::not_held;
  // The cache is emptied before the test of the open flag, so a clear takes effect even when no
  // table is open.
  if (clear) cache = HoldCache{};
  if (!context->open) return result;
  const std::string order = order_no ? order_no : "";
  const std::string despatch_code = trimmed_right(customer ? customer : "");
  std::string in_error;

  // The old despatch row is kept before it is replaced. If the last check had despatch customer A
  // and invoice customer X, and this one is for X with invoice customer A, X comes from the
  // invoice row and A from the previous row, without a read.
  cache.previous = cache.despatch;
  if (!same_code(cache.despatch, despatch_code) && same_code(cache.invoice, despatch_code))
    cache.despatch = cache.invoice;
  if (!same_code(cache.despatch, despatch_code) &&
      read_customer(context->customer_handle, despatch_code.c_str(), &cache.despatch) != CustomerRead::found) {
    result = despatch_hold::despatch_customer_unreadable;
    in_error = despatch_code;
  }
  const std::string invoice_code =
      trimmed_right(std::string(cache.despatch.customer_inv, strnlen(cache.despatch.customer_inv, 10)));
  if (result == despatch_hold::not_held) {
    if (!same_code(cache.invoice, invoice_code)) {
      // The invoice customer is looked for in the rows at hand before the table is read. The
      // second case is a customer invoiced under its own code.
      if (same_code(cache.previous, invoice_code))
        cache.invoice = cache.previous;
      else if (same_code(cache.despatch, invoice_code))
        cache.invoice = cache.despatch;
    }
    // Without an invoice customer the row is emptied, so the one from an earlier order does not
    // stay in the cache.
    if (invoice_code.empty()) {
      cache.invoice = slcust_rec{};
    } else if (!same_code(cache.invoice, invoice_code) &&
               read_customer(context->customer_handle, invoice_code.c_str(), &cache.invoice) != CustomerRead::found) {
      result = despatch_hold::invoice_customer_unreadable;
      in_error = invoice_code;
    }
  }

  // The pop-ups wait for a key: met inside the caller's transaction (the
  // picking of one order holds its header and rows) they are told once it
  // has ended.
  if (result != despatch_hold::not_held) {
    // After a failed read the rows can't be relied on to match their codes, so the next check
    // starts from the table again. The code to report was copied to its own string beforehand.
    cache = HoldCache{};
    if (context->popups) tell_after_transaction("cant_access_customer", in_error.c_str(), order.c_str(), 0);
    if (context->log)
      log_block("error_customer", {{"error_customer", 0, in_error.c_str()}, {"desp_order", 0, order.c_str()}});
  } else if (held(cache.despatch)) {
    // A held despatch customer decides the result: the invoice customer's hold is then neither
    // tested nor reported.
    result = despatch_hold::despatch_customer_held;
    if (context->popups) tell_after_transaction("desp_despatch_held", despatch_code.c_str(), order.c_str(), 0);
    if (context->log)
      log_block("desp_cust_error", {{"desp_customer", 0, despatch_code.c_str()}, {"desp_order", 0, order.c_str()}});
  } else if (!invoice_code.empty() && held(cache.invoice)) {
    result = despatch_hold::invoice_customer_held;
    if (context->popups)
      tell_after_transaction("inv_despatch_held", invoice_code.c_str(), despatch_code.c_str(), order.c_str(), 0);
    if (context->log)
      log_block("inv_cust_error", {{"inv_customer", 0, invoice_code.c_str()},
                                   {"desp_customer", 0, despatch_code.c_str()},
                                   {"inv_order", 0, order.c_str()}});
  }
  return result;
}

void despatch_held_close(despatch_hold_ctx* context) {
  // The result of the close goes to the global error code. With the flag and handle reset below, a
  // second call closes nothing.
  if (context->open && context->customer_handle >= 0) *Geterrcode() = dbi_close(context->customer_handle, 0);
  context->open = 0;
  context->customer_handle = -1;
}

void record_credit_override(const ophead_rec* header) { AuditOrderHeaderEvent("OPCREDOVER", header); }
