// The customer's order balance, changed with the order.
#include "src/orderentry/credit/order_balance.h"

#include <cstdio>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/row_access.h"
#include "src/salesledger/tables/slcust_table.h"

const char* order_balance_account(const ophead_rec& header, bool statement_orders) {
  return statement_orders && !field_text(header.customer_stat, 8).empty() ? header.customer_stat : header.customer;
}

bool order_balance_add(int customer_handle, const char* account, double change) {
  if (change == 0) return true;
  const std::string code = field_text(account, 8);
  LockWait wait("customer " + code);
  slcust_rec row{};
  int status;
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%-8.8s", code.c_str());
    status = ARead(customer_handle, readmode::exact, key, 1, lockflag::lock, &row, sizeof row);
    if (status != dbstatus::locked) break;
    if (!run_attended()) {
      if (!wait.again()) return false;  // the wait marked the transaction failed
      continue;
    }
    fpopmsg("customer_locked", code.c_str(), 0);
  }
  if (status == dbstatus::missing) return true;
  if (status >= 0) {
    row.order_balance += change;
    status = ARewrite(customer_handle, &row, sizeof row, 0);
  }
  dbi_unlock(customer_handle, 0);
  if (status >= 0) return true;
  const std::string why = "the order balance of customer " + code + " could not be stored (" +
                          std::to_string(status) + ")";
  dbi_failx(why.c_str());
  return false;
}
