// The release of one stopped order: its header locked, its lines allocated,
// its customer's credit checked, its new status stored and reported, and in
// part-release mode its short lines split into a back order.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/values/strings.h"
#include "platform/core/output/sysopen.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/audit/header_audit.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/release/backorders/back_order_create.h"
#include "src/release/backorders/stopped_orders/release_run.h"
#include "src/release/backorders/stopped_orders/stopped_order_why.h"
#include "src/datafile/access/document_failure.h"
#include "src/orderlines/row_status.h"
#include "src/release/release_lines.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/credit/customer_credit.h"
#include "src/datafile/access/row_access.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

namespace {

constexpr const char* orders_main_form = "main";
constexpr std::uint32_t release_order_mode = 256;
constexpr double account_stopped = -1;
constexpr double not_checked = -2;
constexpr int header_lp_slot = 1;  // instance 2 of the legal-paper header table

struct order_read {
  ophead_rec header{};
  ophead_xstruct ext{};
  opheadl_rec legal_paper{};
};

// Why an order of the run is left as it was: told on the report and in the
// system log; the run's exit status then says orders were refused.
void refuse(release_run& run, const std::string& number, const std::string& why) {
  ++run.refused;
  release_print(run, "refused", release_output::both,
                {{"refused_message", 0, fmsg("order_refused", trimmed_right(number).c_str(), why.c_str(), 0)}});
}

// How taking the order's header ended.
enum class header_taken { locked, passed_over, refused };

// The order's transaction begun and its header read with lock inside it. An
// operator waits for a header another user holds ("order_locked", with no
// transaction open while the question is asked); an unattended or
// part-release run logs "locked" and refuses the order. An order gone since
// the selection is passed over.
header_taken lock_order(release_run& run, const std::string& number, order_read* order) {
  char key[121];
  for (;;) {
    if (dbi_beginx() < 0) {
      refuse(run, number, dbi_error_text());
      return header_taken::refused;
    }
    std::snprintf(key, sizeof key, "%-10.10s", number.c_str());
    FXSelect(ophead_file, -1);
    if (readx(ophead_file, run.ophead, "D", 1, key, lockflag::lock, &order->header, &order->ext, 0, 0,
              sizeof order->ext))
      break;
    const int status = *Geterrcode();
    dbi_abortx();
    if (dbstatus::no_row(status)) return header_taken::passed_over;
    if (status != dbstatus::locked) {
      refuse(run, number, fmsg("order_unreadable", dbi_error_text(), 0));
      return header_taken::refused;
    }
    if (run.unattended() || run.part_release) {
      ++run.refused;
      release_print(run, "locked", release_output::log, {{"locked_message", 0, fmsg("locked_order", number.c_str(), 0)}});
      return header_taken::refused;
    }
    fpopmsg("order_locked", number.c_str(), 0);
  }
  std::snprintf(key, sizeof key, "%-10.10s", number.c_str());
  if (!lp_read(1, header_lp_slot, key, lockflag::lock, &order->legal_paper, lp_record::order_header) &&
      LegalPaperMode() &&
      !dbstatus::no_row(*Geterrcode()))
    document_failed("the legal-paper row of order " + trimmed_right(number) + " could not be read");
  AuditHeaderBefore(0, audit_kind_header, &order->header);
  return header_taken::locked;
}

bool store_order(release_run& run, order_read& order) {
  const std::string key(order.header.order_no, 10);
  FXSelect(ophead_file, -1);
  if (!rewritex(ophead_file, run.ophead, &order.header, &order.ext, key.c_str(), 0, sizeof order.ext))
    return document_failed("order header " + trimmed_right(key) + " could not be rewritten");
  if (!legal_paper_done(lp_write(lp_write_rewrite, header_lp_slot, &order.legal_paper, lp_record::order_header)))
    return document_failed("the legal-paper row of order " + trimmed_right(key) + " could not be rewritten");
  AuditHeaderAmend(0, audit_kind_header, &order.header);
  return true;
}

// The customer the credit is checked on: the statement customer, else the
// customer; its credit limit is -1 when it is not on file. A customer that
// cannot be read fails the order.
void read_credit_customer(const ophead_rec& header, slcust_rec* customer) {
  const bool statement = !blank_text(header.customer_stat, 8);
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", statement ? header.customer_stat : header.customer);
  if (FileRead(slcust_file_no, 1, "D", 1, key, 0, customer, 0)) return;
  if (!no_row_of(slcust_file_no, 1)) document_failed(std::string("customer ") + key + " could not be read");
  *customer = slcust_rec{};
  customer->credit_limit = account_stopped;
}

bool credit_check_runs(const release_run& run, char previous) {
  if (!run.part_release) return run.cr_check[0] == 'y';
  return run.cr_check_2[0] == '1' || (run.cr_check_2[0] == '3' && previous != '4');
}

bool over_credit(const release_run& run, const ophead_rec& header, double limit, double order_value) {
  if (limit >= 0 && run.general_credit) {
    double balance = 0;
    return CheckCustomerCredit(header.customer, header.customer_stat, order_value, &balance, order_value) !=
           credit_result::within;
  }
  if (limit >= 0) return release_credit_check(header, limit, order_value, run.credit);
  return limit == account_stopped;  // -2 is never checked; other negative limits are not settled
}

char new_status(bool over, int short_lines) {
  if (over) return short_lines ? '3' : '2';
  return short_lines ? '4' : '5';
}

// The text of a status of the release.
const char* status_text(char status) {
  switch (status) {
    case '2': return fmsg("credit_stopped", 0);
    case '3': return fmsg("credit_stop_border", 0);
    case '4': return fmsg("back_order", 0);
    case '5': return fmsg("awaiting_despatch", 0);
  }
  return "";
}

// The order context of the release: what the bundle allocation and the
// back order need of it.
order_ctx order_context(const release_run& run, order_read& order, slcust_rec* customer) {
  order_ctx context{};
  context.header = &order.header;
  context.customer = customer;
  context.header_ext = &order.ext;
  context.header_lp = &order.legal_paper;
  context.mode = release_order_mode | (run.unattended() ? order_mode::no_operator : 0);
  context.back_orders = run.back_ordering ? -1 : 0;
  return context;
}

// The line pass of the order.
release_context release_lines(release_run& run, order_read& order, bool converting, order_ctx* context) {
  stock_context stock{};
  release_context release;
  release.header = &order.header;
  release.stock_handle = run.stock;
  release.converting = converting;
  release.back_ordering = run.back_ordering;
  release.stock_in_use = run.stock_in_use;
  release.qty_decimals = run.qty_decimals;
  release.interact = run.interact;
  release.part_release_mode = run.part_release;
  release.partial = run.partial[0];
  release.order = context;
  release.stock = &stock;
  L2000(&release);
  return release;
}

int currency_decimals_of(const release_run& run, const slcust_rec& customer) {
  if (blank_text(customer.currency, 3)) return run.credit.local_decimals;
  return currency_decimals(std::string(customer.currency, strnlen(customer.currency, 3)).c_str());
}

void report_change(release_run& run, const order_read& order, char status, char previous) {
  const std::string number = trimmed_right(std::string(order.header.order_no, 10));
  const char* text = status_text(status);
  const char previous_text[2] = {previous, '\0'};
  if (run.part_release)
    release_print(run, "release", release_output::report,
                  {{"order_number", 0, number.c_str()}, {"status", 0, text}, {"prevstat", 0, previous_text}});
  else
    release_print(run, "release", release_output::report, {{"order_number", 0, number.c_str()}, {"status", 0, text}});
  release_print(run, "release", release_output::log, {{"order_number", 0, number.c_str()}, {"status", 0, text}});
}

void unlock_order(release_run& run) {
  dbi_unlock(run.ophead, 0);
  lp_unlock(header_lp_slot, lp_record::order_header);
  if (run.stock >= 0) dbi_unlock(run.stock, 0);
}

// Why an order the release leaves stopped is held, on the report and in
// the system log, whether its status changed or not.
void report_held(release_run& run, const order_read& order, char status) {
  const std::string number = trimmed_right(std::string(order.header.order_no, 10));
  release_print(run, "held", release_output::both,
                {{"held_reason", 0, fmsg("held_why", number.c_str(), stopped_order_why(status).c_str(), 0)}});
}

// The back order's number in the system log, once the release that made it
// is committed.
void log_back_order(release_run& run, const char* number) {
  release_print(run, "backorder", release_output::log, {{"backorder_number", 0, number}});
}

}  // namespace

void release_order(release_run& run, const std::string& order_no) {
  dbi_unlock(run.ophead, 0);
  order_read order;
  if (lock_order(run, order_no, &order) != header_taken::locked) return;
  ophead_rec& header = order.header;
  // Nothing written: the transaction ends with the order passed over.
  auto pass_over = [&] {
    dbi_abortx();
    unlock_order(run);
  };
  const char back_to_back = static_cast<char>(std::tolower(static_cast<unsigned char>(header.back_to_back[0])));
  if (header.status[0] >= '5' || back_to_back == 'y' || back_to_back == 'c') return pass_over();
  const char previous = header.status[0];
  bool converting = false;
  if (previous == '1') {
    if (datchk(header.date_required) >= run.forward_limit) return pass_over();
    converting = !(run.customised && run.convert_fwd[0] == 'N');
  }
  putfield(orders_main_form, "order_message", fmsg("order_no", 0), "order_number", order_no.c_str(), 0);

  slcust_rec customer{};
  read_credit_customer(header, &customer);
  order_ctx context = order_context(run, order, &customer);
  release_context lines;
  if (!dbi_failedx()) lines = release_lines(run, order, converting, &context);
  const int short_lines = run.customised ? 1 : lines.short_lines;
  const double limit = customer.credit_limit;
  const bool over = !dbi_failedx() && credit_check_runs(run, previous) && limit != not_checked &&
                    over_credit(run, header, limit, lines.order_value);
  char status = new_status(over, short_lines);
  char back_order[11] = "";

  if (dbi_failedx()) {
    // refused below
  } else if (run.part_release) {
    header.status[0] = status;
    if (lines.may_part_release && (status == '3' || status == '4')) {
      double moved = 0;
      create_back_order(&header, run.ophead, run.opdet, currency_decimals_of(run, customer), 0, &moved, 0,
                        &order.legal_paper, 0, -1, back_order, 1, &context, nullptr, 0, -1, -1, nullptr);
      if (run.spool) useprint("sys_form", run.spool);
      status = header.status[0];
    }
    header.customer_amount = limit;
    if (!dbi_failedx()) (void)store_order(run, order);  // a failure fails the order
  } else if (status == previous) {
    if (header.customer_amount != limit) {
      header.customer_amount = limit;
      (void)store_order(run, order);  // likewise
    }
  } else {
    header.customer_amount = limit;
    header.status[0] = status;
    (void)store_order(run, order);  // likewise
  }

  if (const char* failure = dbi_failedx()) {
    const std::string why = failure;
    dbi_abortx();
    unlock_order(run);
    refuse(run, order_no, why);
    return;
  }
  if (dbi_commitx() < 0) {
    const std::string why = dbi_error_text();
    unlock_order(run);
    refuse(run, order_no, why);
    return;
  }
  unlock_order(run);
  if (back_order[0]) log_back_order(run, back_order);
  // The counts and the report follow what was committed.
  if (run.part_release) {
    ++(status == '5' ? run.released : run.held);
    if (status != previous) {
      ++run.changed;
      report_change(run, order, status, previous);
    }
  } else {
    if (status < '5') ++run.held;
    if (status != previous) {
      if (status == '5') ++run.released;
      ++run.changed;
      report_change(run, order, status, previous);
    }
  }
  if (status < '5') report_held(run, order, status);
}
