// The currency of a nominal code's account and an amount in that currency.
#include "src/nominal/account_currency.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/auto_create.h"
#include "src/nominal/code_suffixes.h"
#include "src/nominal/nominal_rows.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/pricing/nominal/nominal_coding.h"

namespace {

bool read_master(const char* code, nlmast_rec* master) {
  char key[121];
  nominal_code_key(key, code);
  return FileRead(nlmast_file, 1, "D", 1, key, 0, master, 0) != 0;
}

// The master row of a code made from its cost centre and account.
nlmast_rec created_master(const char* code, const nlcost_rec& centre, const nlacc_rec& account) {
  nlmast_rec master{};
  nl_master_from_account(&account, &master);
  nominal_code_key(master.code, code);
  nl_code_suffixes(code, master.element1, master.element2, master.element3, master.element4, master.element5);
  std::snprintf(master.description, sizeof master.description, "%.15s %.15s", centre.description, account.description);
  std::snprintf(master.currency, sizeof master.currency, "%s", centre.currency);
  return master;
}

}  // namespace

int nl_code_currency(const char* code, int cost_centre_length, int account_length, const char* directory,
                     char* currency) {
  nlmast_rec master{};
  if (read_master(code, &master)) {
    std::snprintf(currency, 4, "%s", master.currency);
    return 0;
  }
  if (cost_centre_length == 0) return -1;
  nlcost_rec centre{};
  nlacc_rec account{};
  if (nl_auto_create_check(code, cost_centre_length, account_length, &centre, &account, directory) != 0) return -1;
  master = created_master(code, centre, account);
  if (!FileWrite(nlmast_file, 0, &master, 0)) return -1;  // instance 0 is open for update
  std::snprintf(currency, 4, "%s", master.currency);
  return 0;
}

int nl_amount_in_account_currency(double* amount, double line_amount, double base_amount, const char* line_currency,
                                  const char* code, const char* year, const char* currency_type, const char* period,
                                  const char* date, char* account_currency) {
  nlmast_rec master{};
  if (!read_master(code, &master)) return -1;
  std::snprintf(account_currency, 4, "%s", master.currency);
  if (std::strncmp(master.currency, line_currency, 3) == 0 && !blank(master.currency)) {
    *amount = line_amount;
    return 0;
  }
  if (blank(master.currency)) {
    *amount = base_amount;
    return 0;
  }
  if (blank(year) || blank(currency_type) || blank(period) || blank(date)) return -2;
  const std::string base = SysKeyValue("NLBASECURR", "10");
  const int status = exchange_rate_read(base.c_str(), year, master.currency, currency_type, period, date, "");
  if (status == -1 || status == -3) return -3;
  const double rate = current_rate.rate == 0 ? 1.0 : current_rate.rate;
  const double converted = current_rate.currency_operator[0] == '/' ? base_amount * rate : base_amount / rate;
  *amount = vemoround(converted, current_rate.decimals, 0);
  return 0;
}
