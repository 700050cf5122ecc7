// The document currency, rate and value decimals of a despatch or ship note.
#include "src/despatch/notes/document_currency.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/salesledger/customer_read.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

// Position of the decimals digit in "%-20.nf".
constexpr int decimals_digit_at = 5;

// Overwrites one character in place, so the format must keep its layout: in "%-20.2f" index 5 is
// the 2, and the digit '0' turns it into "%-20.0f".
void set_decimals(document_currency& state, char digit) { state.value_format[decimals_digit_at] = digit; }

// Only the leading character is returned because the format has room for one digit; a negative
// count gives '0'.
char first_digit(int decimals) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", decimals < 0 ? 0 : decimals);
  return text[0];
}

bool currency_decimals_wanted() { return std::strcmp(SysKeyValue("OPCURECDEC", "10"), "NO") != 0; }

// A conversion's failure text, told as its own pop-up would have shown it.
void conversion_failure_shown(const char* text, const std::vector<const char*>& /*texts*/) {
  const std::string press = fmsg("scr_press_key", getlabel(fkey::confirm), 0);
  allowkey(fkey::confirm, 0);
  poplist(text, "", press.c_str(), nullptr);
}

// The rate stays 1 in this mode: the call below prepares the shared conversion, and only the
// decimals are taken from it. A document without a currency is converted to the base currency
// itself.
void converted_currency(document_currency& state) {
  state.rate = 1;
  const char* target = state.currency.empty() ? state.base.c_str() : state.currency.c_str();
  // The print run keeps the order's transaction open across its document: a
  // failure met inside it waits for its end to be told.
  const bool inside = dbi_in_transaction();
  const bool prepared = currency_convert_dated(target, state.base.c_str(), state.type.c_str(), state.year.c_str(),
                                               state.period.c_str(), Getsysdate(), "", inside ? 0 : 1, 0) == 0;
  // Only a failure inside a transaction is queued here, and only when the conversion left a text;
  // outside one, the call above was given 1 in place of 0.
  if (!prepared && inside && current_conversion.error_text[0] != '\0')
    tell_after_transaction_list(current_conversion.error_text, {}, conversion_failure_shown);
  set_decimals(state, prepared && currency_decimals_wanted() ? first_digit(currency_decimals(target))
                                                             : state.stock_decimals);
}

void rated_currency(document_currency& state) {
  const int found = exchange_rate_read(state.base.c_str(), state.year.c_str(), state.currency.c_str(),
                                       state.type.c_str(), state.period.c_str(), Getsysdate(), "");
  // Results 0 and -2 both go on to use current_rate; any other result counts as a missing rate.
  if (found != 0 && found != -2) {
    tell_after_transaction("rate_missing", state.year.c_str(), state.currency.c_str(), state.type.c_str(), 0);
    state.rate = 1;
    set_decimals(state, state.stock_decimals);
    return;
  }
  set_decimals(state, currency_decimals_wanted() ? first_digit(current_rate.decimals) : state.stock_decimals);
  // The 1 also keeps the inversion below from dividing by zero.
  const double rate = current_rate.rate == 0 ? 1 : current_rate.rate;  // a stored 0 counts as 1
  // Gives the factor from document currency to base: a stored 4 stays 4 with operator '*' and
  // becomes 0.25 with any other operator.
  state.rate = current_rate.currency_operator[0] == '*' ? rate : 1 / rate;
}

}  // namespace

// A digit of '3' gives "%-20.3f"; a character that is no digit, such as a blank, counts as '0'.
void document_currency_start(document_currency& state, char stock_decimals) {
  state.stock_decimals = std::isdigit(static_cast<unsigned char>(stock_decimals)) ? stock_decimals : '0';
  std::snprintf(state.value_format, sizeof state.value_format, "%%-20.%cf", state.stock_decimals);
}

bool set_currency(document_currency& state, int customer_handle, const char* customer_code, slcust_rec* customer) {
  const bool found = document_customer(customer_handle, customer_code, customer);
  const bool converted = UsingDA0659();
  const std::string code = found ? fit_text(customer->currency, 3) : "";
  // Clearing the currency matters for the next document: its currency then differs from the stored
  // one, so its rate is read afresh.
  if (!found || (!converted && blank_text(code.c_str(), 3))) {
    state.currency.clear();
    state.rate = 1;
    set_decimals(state, state.stock_decimals);
    return found;
  }
  // The shortcut is for stored rates only; with conversion on, every document prepares its
  // conversion again.
  if (!converted && code == state.currency) return true;
  // Stored before the rate is read, so after a missing rate the next customer with this currency
  // keeps rate 1 and the message is not queued twice.
  state.currency = blank_text(code.c_str(), 3) ? "" : code;
  if (converted)
    converted_currency(state);
  else
    rated_currency(state);
  return true;
}
