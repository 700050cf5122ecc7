// Currency checks of authorised users and bill-to customers.
#include "src/contracts/users/user_checks.h"

#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/reference/authorisation_lists.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

// The customer's row, a missing one reported by the file layer.
bool user_checks_customer_row(const char* customer, slcust_rec* row) {
  *row = slcust_rec{};
  // The customer number is fitted to its eight characters first, so a shorter entry still forms a
  // full key.
  return FileGetRow(slcust_file_no, 1, fit_text(customer, 8).c_str(), row, nullptr, -1, 0) != 0;
}

}  // namespace

// The customer's currency is handed out as soon as the customer is read, so the caller has it even
// when the answer is 0 for a difference. When the customer is missing, the caller's string is left
// alone.
int user_currency_check(const char* customer, const char* contract_currency, std::string* currency) {
  slcust_rec row{};
  if (!user_checks_customer_row(customer, &row)) return 0;
  // Both codes are brought to three characters so that differences in padding do not count as
  // different currencies.
  const std::string own = fit_text(row.currency, 3), contract = fit_text(contract_currency, 3);
  if (currency) *currency = own;
  if (own == contract) return 1;
  // A customer without a currency counts as using the base currency: with base GBP it may use a
  // GBP contract, while a EUR contract is refused.
  if (blank_text(own.c_str(), 3) && contract == fit_text(SysKeyValue("BASECURR", "01"), 3)) return 1;
  fpopmsg("customer_diff_curr", own.c_str(), contract.c_str(), 0);
  return 0;
}

int bill_to_currency_check(const char* bill_to, const char* user_currency, bool authorisation) {
  if (blank_text(bill_to, 8)) return 1;
  // Tested before the row is read, so a customer awaiting authorisation gets this message and no
  // currency message.
  if (authorisation && UsingDA0555() && !slcustz_absent(bill_to)) {
    fpopmsg("not_auth_cust", bill_to, 0);
    return 0;
  }
  slcust_rec row{};
  if (!user_checks_customer_row(bill_to, &row)) return 0;
  const std::string own = fit_text(row.currency, 3), user = fit_text(user_currency, 3);
  // Blank gets no base currency treatment here, unlike in user_currency_check: a blank currency
  // agrees only with another blank one.
  if (own == user) return 1;
  fpopmsg("bill_to_diff_curr", user.c_str(), own.c_str(), 0);
  return 0;
}
