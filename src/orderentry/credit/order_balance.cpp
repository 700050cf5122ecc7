// The customer's order balance, changed with the order.
#include "src/orderentry/credit/order_balance.h"

#include <cstdio>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_wait.h"
#include "src/salesledger/tables/slcust_table.h"

const char* order_balance_account(const ophead_rec& header, bool statement_orders) {
  return statement_orders && !field_text(header.customer_stat, 8).empty() ? header.customer_stat : header.customer;
}

bool order_balance_add(int customer_handle, const char* account, double change) {
  if (change == 0) return true;
  const std::string code = field_text(account, 8);
  slcust_rec row{};
  // The change is part of a document's transaction: the operator is asked
  // nothing while it is open, the wait is bounded and then fails it.
  int status = read_while_held({"customer_locked", code, "customer " + code, true}, [&] {
    char key[121];
    std::snprintf(key, sizeof key, "%-8.8s", code.c_str());
    return ARead(customer_handle, readmode::exact, key, 1, lockflag::lock, &row, sizeof row);
  });
  if (status == dbstatus::locked) return false;  // the wait marked the transaction failed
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
