// The ASCII despatch file run order by order.
#include "src/despatch/ascii_file/ascii_order_run.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/files.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/module_switches.h"
#include "src/despatch/ascii_file/ascii_details.h"
#include "src/despatch/ascii_file/ascii_header.h"
#include "src/despatch/ascii_file/ascii_line_despatch.h"
#include "src/despatch/ascii_file/ascii_lines.h"
#include "src/despatch/ascii_file/ascii_lists.h"
#include "src/despatch/ascii_file/ascii_run_log.h"
#include "src/despatch/confirmation/ascii_import_context.h"
#include "src/despatch/confirmation/despatch_completion.h"
#include "src/despatch/confirmation/order/despatch_order_checks.h"
#include "src/despatch/confirmation/order/despatch_order_currency.h"
#include "src/despatch/confirmation/order/despatch_order_read.h"
#include "src/despatch/confirmation/order/despatch_order_totals.h"
#include "src/despatch/confirmation/despatch_run.h"
#include "src/despatch/equipment/installed_systems.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

constexpr int header_lp_slot = 1;  // instance 2 of the legal-paper header table

void unlock_order(despatch_run& run) {
  dbi_unlock(run.slcust_handle, 0);
  dbi_unlock(run.ophead_handle, 0);
  lp_unlock(header_lp_slot, lp_record::order_header);
}

// The customer's name for the log's header entries.
void note_customer_name(despatch_run& run) {
  ascii_import_ctx& ctx = *run.ascii;
  char key[9];
  std::snprintf(key, sizeof key, "%-8.8s", run.header.customer);
  slcust_rec customer{};
  if (ARead(run.slcust_handle, readmode::exact, key, 1, lockflag::none, &customer, sizeof customer) >= 0)
    std::snprintf(ctx.customer_name, sizeof ctx.customer_name, "%.34s", customer.name);
}

// The counts an order may move, kept to be put back when it rolls back.
struct order_counts {
  std::int32_t fully, part, unchanged, back_orders;
};

order_counts counts_of(const ascii_import_ctx& ctx) {
  return {ctx.orders_fully_despatched, ctx.orders_part_despatched, ctx.orders_unchanged, ctx.back_orders_created};
}

// An accepted order despatched in one transaction: its lines, stock, queue
// and history rows, its completion with any back order, and the customer's
// balance stand or fall together. A rolled-back order is logged at level 2
// (rejected) with the reason, and its counts are taken back.
void despatch_order(despatch_run& run) {
  ascii_import_ctx& ctx = *run.ascii;
  if (dbi_beginx() < 0) {
    ascii_log(ctx, 2, nullptr, fmsg("order_rolled_back", nullptr), nullptr);
    ascii_log(ctx, 0, nullptr, dbi_error_text(), nullptr);
    return;
  }
  const order_counts before = counts_of(ctx);
  run.gosub.call("process_ascorder", [&] { process_ascorder(run); });
  const char* failed = dbi_failedx();
  const std::string reason = failed ? failed : "";
  if (dbi_commitx() >= 0) return;
  ctx.orders_fully_despatched = before.fully;
  ctx.orders_part_despatched = before.part;
  ctx.orders_unchanged = before.unchanged;
  ctx.back_orders_created = before.back_orders;
  // The reason on an entry of its own: the log's message lines are short.
  ascii_log(ctx, 2, nullptr, fmsg("order_rolled_back", nullptr), nullptr);
  ascii_log(ctx, 0, nullptr, reason.empty() ? dbi_error_text() : reason.c_str(), nullptr);
}

// One order of the file, from its HEADER to the next HEADER or the end.
void run_one_order(despatch_run& run, ascii_line_buffers& buffers) {
  ascii_import_ctx& ctx = *run.ascii;
  ++ctx.orders_processed;
  if (!ascii_read_header(ctx)) {
    if (!ascii_keyword_is(ctx, "HEADER") && !ascii_keyword_is(ctx, "")) ascii_skip_to(ctx, "HEADER", nullptr);
    return;
  }
  const char* rejection = nullptr;
  run.gosub.call("check_ascorder", [&] { rejection = check_ascorder(run); });
  if (rejection) {
    ascii_log(ctx, 2, nullptr, rejection, nullptr);
    unlock_order(run);
    if (!ascii_keyword_is(ctx, "HEADER") && !ascii_keyword_is(ctx, "")) ascii_skip_to(ctx, "HEADER", nullptr);
    return;
  }
  ascii_lists_clear(ctx);
  if (ascii_read_details(ctx, buffers) == -1)
    despatch_order(run);
  else
    ++ctx.orders_rejected;
  unlock_order(run);
}

}  // namespace

const char* ascii_ordread(despatch_run& run) {
  run.gosub.enter("ascii_ordread");
  char key[11];
  std::snprintf(key, sizeof key, "%-10.10s", run.order_no.c_str());
  const int status = despatch_header_read_locked(run, key);
  if (status == dbstatus::locked) return fmsg("order_locked", key, nullptr);
  if (status == dbstatus::missing) return fmsg("order_missing", nullptr);
  if (status < 0) return fmsg("order_unreadable", dbi_error_text(), nullptr);
  note_customer_name(run);
  if (run.header.hold_indicator[0] == 'H') return fmsg("order_held", nullptr);
  if (run.header.status[0] != '6') return fmsg("order_not_status_6", nullptr);
  if (run.header.ship_flag[0] == 'H') return fmsg("shipnote_held", nullptr);
  if (despatch_held_check(key, run.header.customer, &run.hold_check, 0) != 0) return fmsg("despatch_held", nullptr);
  return nullptr;
}

const char* check_ascorder(despatch_run& run) {
  run.gosub.enter("check_ascorder");
  run.order_no = std::string(run.ascii->order_number, 10);
  const char* rejection = nullptr;
  run.gosub.call("ascii_ordread", [&] { rejection = ascii_ordread(run); });
  if (rejection) return rejection;
  char key[9];
  std::snprintf(key, sizeof key, "%-8.8s", run.header.customer);
  const int status = ARead(run.slcust_handle, readmode::exact, key, 1, lockflag::lock, &run.customer,
                           sizeof run.customer);
  if (status == dbstatus::locked) return fmsg("customer_locked", key, nullptr);
  if (status == dbstatus::missing) return fmsg("customer_missing", nullptr);
  if (status < 0) return fmsg("customer_unreadable", dbi_error_text(), nullptr);
  run.rate_message.clear();
  run.gosub.call("customer_currency", [&] { customer_currency(run); });
  if (!run.rate_message.empty()) return fmsg("no_exchange_rate", nullptr);
  if (order_has_p_serial_lines(run.header.order_no)) return fmsg("partial_serial_items", nullptr);
  return nullptr;
}

void process_ascorder(despatch_run& run) {
  run.gosub.enter("process_ascorder");
  ascii_import_ctx& ctx = *run.ascii;
  run.whole_order = 0;
  run.gosub.call("L2500", [&] { L2500(run); });
  if (run.lifo_fifo) {
    const int memo_number = next_stock_memo_number(run.header.order_no);
    if (memo_number == 0) {
      dbi_failx(fmsg("memos_unread", field_text(run.header.order_no, 10).c_str(), dbi_error_text(), nullptr));
      return;
    }
    std::snprintf(run.alloc_ref, sizeof run.alloc_ref, "%010d", memo_number);
  } else {
    std::snprintf(run.alloc_ref, sizeof run.alloc_ref, "0");
  }
  ascii_apply_header(ctx, run.header);
  run.gosub.call("ascii_L3000", [&] { ascii_L3000(run); });
  // A row held too long or a write that failed: the order rolls back whole,
  // so it is not completed.
  if (dbi_failedx()) return;
  run.gosub.call("L8000", [&] { L8000(run); });
  if (RBInstalled() && !ctx.refused_line) build_installed_systems(run.header, 0, &ctx);
  if (run.order_value != run.value_before)
    add_customer_order_balance(run.header.customer, run.order_value - run.value_before, 1);
  unlock_order(run);
}

void opadesp(despatch_run& run) {
  run.gosub.enter("opadesp");
  ascii_import_ctx& ctx = *run.ascii;
  ascii_lists_create(ctx);
  ascii_skip_to_first_header(ctx);
  ascii_line_buffers buffers;
  while (!ascii_keyword_is(ctx, "")) {
    run_one_order(run, buffers);
    // A table whose file fails stops the run: no further order is tried.
    if (const char* failure = dbi_storage_failure()) {
      ascii_log(ctx, 1, nullptr, fmsg("run_stopped", failure, nullptr), nullptr);
      break;
    }
  }
  ascii_lists_free(ctx);
  ascii_log_end(ctx);
  tclose(ctx.file);
  ctx.file = nullptr;
  run.ascii_file = nullptr;
}
