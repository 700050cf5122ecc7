// The customer's order balance kept as orders are stored.
#include "src/cyclor/oi/oi_customer_balance.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"

namespace {

// Both balance routines choose their account here, so the same flag and header lead to the same
// row for orders, invoices and credit notes.
const char* balance_account(const ophead_rec* header, int statement_flag) {
  return statement_flag && !blank(header->customer_stat, 8) ? header->customer_stat
                                                             : header->customer;
}

// The balance routines use the caller's customer record as their work area, and it may hold the
// statement account's row by then. This puts the order's own customer back, without a lock.
void reread_customer(int handle, const ophead_rec* header, slcust_rec* customer) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", header->customer);
  row_read(ARead(handle, 1, key, 1, 0, customer, sizeof *customer), "customer row");
}

// A first store of 500 gives 500; storing the order again at 650 with an old value of 500 gives
// 150. Clearing the flag here is what keeps the full value from being added twice.
double change_of(int* first_time, double new_value, double old_value) {
  if (*first_time) {
    *first_time = 0;
    return new_value;
  }
  return new_value - old_value;
}

}  // namespace

int oi_customer_read_locked(int handle, const char* account, slcust_rec* row, bool name_account) {
  // The length is bounded because the account can fill its 8 characters with no terminator.
  LockWait wait("customer " + trimmed_right(std::string(account, strnlen(account, 8))));
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%-8.8s", account);
    const int status = ARead(handle, 1, key, 1, 1, row, sizeof *row);
    // Any other result, a missing row included, goes back at once, so callers must test for a
    // status of 0 or more before using the row.
    if (status != dbstatus::locked) return status;
    // Nobody to answer the pop-up, or a transaction open whose rows would
    // stay held as long as it stood: a bounded wait, asking nothing.
    if (!run_attended() || dbi_in_transaction()) {
      // When the wait runs out, the locked status itself is returned, and the caller's row_read
      // then deals with it.
      if (!wait.again()) return status;
      continue;
    }
    char name[9];
    std::snprintf(name, sizeof name, "%.8s", account);
    if (name_account)
      fpopmsg("customer_locked", name, 0);
    else
      fpopmsg("customer_locked", 0);
  }
}

void oi_customer_balance(int customer_handle, slcust_rec* customer, ophead_rec* header,
                         int* first_time, double new_value, double old_value, int statement_flag) {
  const char* account = balance_account(header, statement_flag);
  const int status = oi_customer_read_locked(customer_handle, account, customer, true);
  if (status >= 0) {
    // The change is worked out only once the row is held, so a failed read leaves first_time set
    // and the order's full value still to be added. Adding to the row as just read under lock
    // keeps changes made by other users.
    customer->order_balance += change_of(first_time, new_value, old_value);
    row_changed(ARewrite(customer_handle, customer, sizeof *customer, 1), "customer's order balance");
  } else {
    row_read(status, "customer's order balance");
  }
  // Reached after a failed read or rewrite too, so no path leaves the row locked. It must come
  // before the reread, which replaces the record.
  dbi_unlock(customer_handle, 0);
  reread_customer(customer_handle, header, customer);
}

void oi_customer_balance_credit(ophead_rec* header, slcust_rec* customer, int customer_handle,
                                int credit_flag, int* first_time, double new_value,
                                double old_value, int statement_flag) {
  const char* account = balance_account(header, statement_flag);
  const int status = oi_customer_read_locked(customer_handle, account, customer, false);
  if (status >= 0) {
    const double amount = change_of(first_time, new_value, old_value);
    // The sign is turned on the change, not on the balance: a credit note first stored at 100
    // lowers the balance by 100, and raising it to 130 lowers it by 30 more.
    customer->order_balance += credit_flag ? -amount : amount;
    row_changed(ARewrite(customer_handle, customer, sizeof *customer, 1), "customer's order balance");
    dbi_unlock(customer_handle, 0);
  } else {
    row_read(status, "customer's order balance");
  }
  // Done after a failed read as well, so the caller does not go on with a half-filled or foreign
  // row.
  reread_customer(customer_handle, header, customer);
}
