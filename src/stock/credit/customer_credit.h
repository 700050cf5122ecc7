// Whether a customer may take more goods on credit: its open ledger items,
// overdue items and order balance against its credit limit.
#pragma once

#include <functional>
#include <string>

namespace credit_result {
inline constexpr int within = 0;     // or the limit is -2, not checked
inline constexpr int over = 1;
inline constexpr int overdue = 2;    // within the limit, with overdue items
inline constexpr int stopped = -1;   // the limit is -1
inline constexpr int no_customer = 99;
}  // namespace credit_result

// Checks the statistical customer (with "OPSTATORD" "YES" when given) or the
// customer: the open items summed into balance, the items older than the
// days of grace, and the exposure (balance, the order's value and, with
// "OPOUTORD" "YES", the open orders less leave_out) against a limit above 0.
int CheckCustomerCredit(const char* customer, const char* statistical, double order_value, double* balance,
                        double leave_out);
// A local amount in the currency (blank: unchanged), at the sales ledger's
// rate; unchanged after "rate_missing" when there is no rate.
double ConvertCreditLimit(double amount, const char* currency);

struct slitem_rec;
// Whether a "COP" item counts under the customer's credit-item flag ("n"
// never, "c" not when positive, "d" not when its outstanding amount is
// negative).
bool cop_item_counts(const slitem_rec& item, char flag);
// Calls visit with each open item ("O") of the account (8 characters) in
// key order. False when the items could not be read to their end.
bool for_each_open_item(const std::string& account, const std::function<void(const slitem_rec& item)>& visit);
