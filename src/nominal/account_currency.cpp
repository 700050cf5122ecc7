// The currency of a nominal code's account and an amount in that currency.
#include "src/nominal/account_currency.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/nominal/suspense_mapping.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/utilities.h"
#include "src/nominal/auto_create.h"
#include "src/nominal/nominal_rows.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/pricing/nominal/nominal_coding.h"
#include "src/pricing/nominal/nominal_coding_context.h"
#include "src/nominal/nominal_master_generation.h"

namespace {

// Finds a nominal code's account currency and expresses an amount in it. Both lookups by code go
// through one master read, whose false result covers a missing row and a failed read alike, so the
// status code must be examined before another call changes it. One lookup creates a missing master
// row and reads it again, while the other only reports the failure. The amount is then taken from
// the line or the base figure where the currencies allow, and otherwise converted through the
// shared current rate or conversion.
bool read_master(const char* code, nlmast_rec* master) {
  char key[121];
  nominal_code_key(key, code);
  return FileRead(nlmast_file, 1, "D", 1, key, 0, master, 0) != 0;
}

}  // namespace

int nl_code_currency(const char* code, int cost_centre_length, int account_length, const int segment_lengths[5],
                     const char* directory, char* currency) {
  nlmast_rec master{};
  if (read_master(code, &master)) {
    std::snprintf(currency, 4, "%s", master.currency);
    return 0;
  }
  // A code that is there but cannot be read is not made again; the status
  // code keeps the read's status.
  if (!dbstatus::no_row(*Geterrcode())) return -1;
  // With no cost centre length the code cannot be split into cost centre and account, so creation
  // is not tried.
  if (cost_centre_length == 0) return -1;
  nlcost_rec centre{};
  nlacc_rec account{};
  const int check = nl_auto_create_check(code, cost_centre_length, account_length, &centre, &account, directory);
  if (check != 0) {
    *Geterrcode() = check;
    return -1;
  }
  // A code whose vote-ledger mapping fails is created suspended; one whose
  // mapping could not be read is not created at all (the check has failed
  // the transaction in hand and kept the read's status).
  char message[20] = "";
  // Only a result of 2 suspends the account or stops the creation, and the message tells the two
  // apart. The flag has to be set before the master is generated, because the account row is
  // passed to that step.
  if (UsingDA0304() && suspense_mapping_check(code, message) == 2) {
    if (std::strcmp(message, "map_not_read") == 0) return -1;
    std::snprintf(account.suspended, 2, "Y");
  }
  nl_generate_master(code, directory, &centre, &account, cost_centre_length, account_length, segment_lengths);
  // Only a row that now stands answers for the code.
  if (!read_master(code, &master)) return -1;
  std::snprintf(currency, 4, "%s", centre.currency);
  return 0;
}

int nominal_code_currency(const char* code, char* currency) {
  nl_coding* context = NLCodingContext(0);
  if (!context) return -1;
  return nl_code_currency(code, context->cost_centre_length, context->account_length, context->code_structure,
                          context->directory, currency);
}

int nl_amount_for_currency(double* amount, double line_amount, double base_amount, const char* line_currency,
                           const char* account_currency, const char* year, const char* currency_type,
                           const char* period, const char* date) {
  const bool reporting = UsingDA0659() != 0;
  // Three characters are compared, so whatever follows the currency code in either field has no
  // effect.
  if (!reporting && !blank(account_currency) && std::strncmp(account_currency, line_currency, 3) == 0) {
    *amount = line_amount;
    return 0;
  }
  if (!reporting && blank(account_currency)) {
    *amount = base_amount;
    return 0;
  }
  // Checked only after the two direct cases above, which therefore work with blank rate arguments.
  if (blank(year) || blank(currency_type) || blank(period) || blank(date)) return -2;
  const std::string base = NLBaseCurr();
  if (reporting) {
    // An account without a currency is treated as being in the base currency. The length is capped
    // at 3, so longer text is cut to the code.
    const std::string account =
        blank(account_currency) ? base : std::string(account_currency, strnlen(account_currency, 3));
    if (currency_convert_dated(base.c_str(), account.c_str(), currency_type, year, period, date, "", 0, 0) != 0)
      return -1;
    *amount = std::strncmp(account.c_str(), line_currency, 3) != 0
                  ? currency_unconvert(base_amount, &current_conversion, -1)
                  : line_amount;
    return 0;
  }
  const int status = exchange_rate_read(base.c_str(), year, account_currency, currency_type, period, date, "");
  // A status of -2 goes on to the calculation with the current rate; other failures are lowered by
  // one, so -3 comes back as -4.
  if (status < 0 && status != -2) return status - 1;
  // A zero rate counts as 1, which avoids a division by zero and leaves the base amount unchanged
  // before rounding.
  const double rate = current_rate.rate == 0 ? 1.0 : current_rate.rate;
  // The operator works in reverse here because the conversion runs from base to account currency:
  // with base 100 and rate 1.25, "/" gives 125 and any other operator gives 80.
  const double converted = current_rate.currency_operator[0] == '/' ? base_amount * rate : base_amount / rate;
  *amount = vemoround(converted, current_rate.decimals, 0);
  return 0;
}

int nl_amount_in_account_currency(double* amount, double line_amount, double base_amount, const char* line_currency,
                                  const char* code, const char* year, const char* currency_type, const char* period,
                                  const char* date, char* account_currency) {
  nlmast_rec master{};
  // No row is created here, and on failure account_currency and the amount keep their earlier
  // contents.
  if (!read_master(code, &master)) return -1;
  std::snprintf(account_currency, 4, "%s", master.currency);
  return nl_amount_for_currency(amount, line_amount, base_amount, line_currency, account_currency, year,
                                currency_type, period, date);
}
