// The customer rows a posted document touches: the statement account's
// cost of sales, the last invoice dates, the order balance of the customer
// whose orders are invoiced; missing customers are logged, any other read
// error ends the run.
#include "src/invoicing/posting/customer_balances.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/run/run.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/salestax/salestax.h"
#include "platform/screen/popups.h"
#include "src/audit/outbound_publish.h"
#include "src/audit/outbound_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/posting/posting_rows.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/told_after.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/run/run_log.h"

namespace {

constexpr std::size_t last_invoice_date_at = 292;
constexpr std::size_t cost_of_sales_at = 407;

// Reads the customer with lock, waiting while another user holds it: at a
// terminal with no transaction open with the pop-up at each try; inside the
// document's transaction, or unattended, within the run's bound and asking
// nothing, so that the document's rows are not held while a pop-up stands
// (past the bound the transaction has failed, and an operator is told
// "customer_locked" once it is over). The read's status.
int read_customer_locked(invoice_run& run, const char* account, slcust_rec& customer) {
  char key[16];
  std::snprintf(key, sizeof key, "%-8.8s", account);
  LockWait wait("customer " + trimmed_right(key));
  for (;;) {
    const int status = ARead(run.h_slcust, readmode::exact, key, 1, lockflag::lock, &customer, sizeof customer);
    if (status != dbstatus::locked) return status;
    if (run_attended() && !dbi_in_transaction()) {
      fpopmsg("customer_locked", account, 0);
    } else if (!wait.again()) {
      if (run_attended()) tell_after_transaction_list("customer_locked", {trimmed_right(key)});
      return status;
    }
  }
}

// Rewrites the customer read under lock; a refused rewrite fails the
// document.
void rewrite_customer(invoice_run& run, const slcust_rec& customer) {
  if (ARewrite(run.h_slcust, &customer, sizeof customer, 0) != dbstatus::ok)
    document_failed("the customer " + trimmed_right(std::string(customer.customer, 8)) + " could not be rewritten");
  dbi_unlock(run.h_slcust, 0);
}

void log_missing_customer(invoice_run& run, const char* account) {
  ++run.error_count;
  run_log_block("sys_form", "not_found_error", {{"not_found_cust", 0, account}, {"not_found_inv", 0, run.inv_no}});
}

// Changes the order balance of one customer by the amount (added on a
// reversing run, subtracted otherwise).
void change_order_balance(invoice_run& run, const char* account, double amount) {
  slcust_rec customer{};
  const int status = read_customer_locked(run, account, customer);
  if (status == dbstatus::missing) return;
  if (status != dbstatus::ok) {
    document_failed("the order balance of customer " + std::string(account) + " could not be read");
    return;
  }
  customer.order_balance += run.doc_mode[0] == 'R' ? amount : -amount;
  rewrite_customer(run, customer);
}

// The customer whose orders a header belongs to: its customer, or its
// statement account with "OPSTATORD".
std::string balance_account(const invoice_run& run, const ophead_rec& head) {
  if (run.stat_ord && !is_blank(head.customer_stat)) return std::string(field_view(head.customer_stat));
  return std::string(field_view(head.customer));
}

// A consolidated document lowers each original order's customer by the
// values of that order's lines.
void consolidated_order_balances(invoice_run& run) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-10.10s", run.head.order_no);
  opdet_rec line{};
  int status = ARead(run.h_opdet, readmode::exact, key, 1, lockflag::none, &line, sizeof line);
  if (dbstatus::no_row(status)) status = ARead(run.h_opdet, readmode::next, key, 1, lockflag::none, &line, sizeof line);
  while (status == dbstatus::ok && std::strncmp(line.order_no, run.head.order_no, 10) == 0) {
    char head_key[121] = {};
    std::snprintf(head_key, sizeof head_key, "%-10.10s", line.orig_ordno);
    ophead_rec original{};
    const int found = ARead(run.h_ophead, readmode::exact, head_key, 1, lockflag::none, &original, sizeof original);
    if (found == dbstatus::ok)
      change_order_balance(run, balance_account(run, original).c_str(), line.value);
    else if (!dbstatus::no_row(found))
      document_failed("the original order " + trimmed_right(head_key) + " could not be read");
    status = ARead(run.h_opdet, readmode::next, key, 1, lockflag::none, &line, sizeof line);
  }
  if (status != dbstatus::ok && !dbstatus::no_row(status)) document_failed("the lines of the consolidated order could not be read");
}

void publish_last_row(invoice_run& run) { PublishIfChanged(ouprma_file, &run.sl_last_row, nullptr, 0); }

}  // namespace

void update_customer_account(invoice_run& run) {
  if (is_blank(run.cust_account)) return;
  dbi_unlock(run.h_slcust, 0);
  slcust_rec customer{};
  const int status = read_customer_locked(run, run.cust_account, customer);
  if (status == dbstatus::missing) {
    log_missing_customer(run, run.cust_account);
    return;
  }
  // Held past the wait: the document's transaction has failed and the
  // document is refused at its commit.
  if (status == dbstatus::locked) return;
  if (status != 0) customer_error(run, status);
  char* bytes = reinterpret_cast<char*>(&customer);
  if (run.main_account) {
    const double cost = document_home_amount(run, run.inv_cost);
    double total;
    std::memcpy(&total, bytes + cost_of_sales_at, sizeof total);
    total += cost;
    std::memcpy(bytes + cost_of_sales_at, &total, sizeof total);
  } else {
    std::memcpy(bytes + last_invoice_date_at, run.head.date_despatched, sizeof run.head.date_despatched);
  }
  rewrite_customer(run, customer);
}

void update_customer_accounts(invoice_run& run) {
  const std::string statement(field_view(run.head.customer_stat));
  run.main_account = -1;
  put_padded(run.cust_account, statement, 10);
  update_customer_account(run);

  run.main_account = 0;
  const std::string invoice(field_view(run.head.customer_inv));
  if (invoice != statement) {
    put_padded(run.cust_account, invoice, 10);
    update_customer_account(run);
  }
  const std::string customer(field_view(run.head.customer));
  if (customer != statement) {
    put_padded(run.cust_account, customer, 10);
    update_customer_account(run);
  }

  if (run.consolidate && run.run_params.consolidate[0] == 'Y' && run.head.consol_flag[0] == 'O') {
    consolidated_order_balances(run);
    publish_last_row(run);
  } else {
    change_order_balance(run, balance_account(run, run.head).c_str(), run.inv_goods);
    publish_last_row(run);
  }
}

void customer_error(invoice_run& run, int status) {
  char code[16];
  std::snprintf(code, sizeof code, "%d", status);
  std::string text = fmsg("customer_error", run.head.customer, code, 0);
  system_error(run, text.substr(0, 78));
}

void system_error(invoice_run& run, const std::string& text) {
  // Nothing of the document in hand is left (no transaction open is no
  // harm), and nothing of it stays held while the message stands: the run
  // ends as failed.
  dbi_abortx();
  fpopmsg("error_message", text.c_str(), 0);
  run_log_block("sys_form", "system_error", {{"order_number", 0, run.order_no}, {"error_message", 0, text.c_str()}});
  if (UsingDA0263()) DisconnectTAXHandles();
  finish(exit_status::failed);
}
