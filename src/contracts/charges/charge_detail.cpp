// The detail screen of one actual or proposed charge on form
// "charge_enquiry".
#include <cstdio>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/date_texts.h"
#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/contracts/charges/charge_enquiry.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/records/contract_decimals.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/contracts/tables/coverage_rows.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/directory/table_directory.h"
#include "src/pricing/currency/currency_codes.h"

namespace w = keywidth;

namespace {

constexpr const char* form = "charge_enquiry";

// The parts of a key stand side by side without a terminator, so exactly width characters are
// copied, padding included; offset plus width must stay inside the field.
std::string part(const char* text, int offset, int width) { return std::string(text + offset, width); }

// Figures are right-aligned in at least 20 characters: 12.5 with 2 decimals becomes 15 blanks and
// "12.50". A longer number widens the text instead of being cut to 20.
std::string number(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%20.*f", decimals, value);
  return text;
}

// The decimals of the row's money: its coverage group's currency, or
// "LOCALDEC" when the group is missing.
int money_decimals(const rbacchg_rec& row) {
  // The group is looked up under the row's coverage_contract, not under the contract at the start
  // of its key. It starts zeroed, so a group that is not found leaves the currency empty for
  // currency_decimals.
  rbcovgp_rec group{};
  // A company without coverage groups (no rbcovgp.m) has none of them.
  optional_file_row_or_stop(
      FileGetRow(rbcovgp_file, 1, CoverageGroupKey(row.coverage_contract, part(row.key, 23, w::group).c_str()), &group,
                 nullptr, 0, 0),
      rbcovgp_file, 1, FileName(rbcovgp_file));
  return currency_decimals(group.currency);
}

// The customer's name, read again only for another customer.
const std::string& customer_name(const std::string& customer) {
  // The start value is one character long and so cannot equal a full-width customer part; the
  // first call therefore reads the name. The returned reference is to the static name, which the
  // next call with another customer overwrites.
  static std::string shown_customer = "\x01";
  static std::string name;
  if (customer != shown_customer) {
    shown_customer = customer;
    name = CustomerName(customer.c_str(), 0);
  }
  return name;
}

void put(const char* field, const std::string& text) { putfield(form, field, text.c_str(), 0); }

// Fills the whole form from the row. The key is cut by fixed offsets: contract 0, customer 15,
// group 23, charge 33, system 43, equipment component 53, actual number 73. The part at 63 is not
// put on the form.
void put_row(const rbacchg_rec& row) {
  // The row does not say which table it came from, so its key is looked up in rbacchg: found means
  // actual, otherwise it is titled as proposed. The precision of 78 stops the copy at the key's
  // length.
  char key[121];
  std::snprintf(key, sizeof key, "%.78s", row.key);
  const bool actual = FileFindKey(rbacchg_file, 3, "D", 1, key) != 0;
  put("file", fmsg(actual ? "actual_charge" : "proposed_charge", 0));
  // Both counts of decimals come from reads of other tables, so they are fetched once here and
  // reused for every money and quantity field below.
  const int money = money_decimals(row);
  const int quantity = ChargeQuantityDecimals(row);
  const std::string customer = part(row.key, 15, w::user);
  put("contract_number", part(row.key, 0, w::contract));
  put("customer", customer);
  put("customer_name", customer_name(customer));
  put("coverage_group", part(row.key, 23, w::group));
  put("charge_number", part(row.key, 33, w::charge));
  put("system_number", part(row.key, 43, w::system));
  put("equip_component", part(row.key, 53, w::component));
  put("actual_number", part(row.key, 73, w::actual_number));
  // The usage key has no charge part, so from offset 33 on it differs from the row's own key: the
  // system is at 33 here, not 43, and the component at 43.
  put("usage_contract", part(row.usage_key, 0, w::contract));
  put("usage_customer", part(row.usage_key, 15, w::user));
  put("usage_coverage_grp", part(row.usage_key, 23, w::group));
  put("usage_system", part(row.usage_key, 33, w::system));
  put("usage_component", part(row.usage_key, 43, w::component));
  put("usage_type", part(row.usage_key, 53, w::usage_type));
  put("usage_seq_end", part(row.usage_key, 63, w::usage_sequence));
  put("usage_seq_start", row.usage_seq_start);
  put("invoice", row.invoice);
  put("bill_to", row.bill_to);
  put("coverage_contract", row.coverage_contract);
  put("from_date", date_text(row.from_date));
  put("to_date", date_text(row.to_date));
  put("full_from_date", date_text(row.full_from_date));
  put("full_to_date", date_text(row.full_to_date));
  put("due_for_invoicing", date_text(row.due_for_invoicing));
  put("date_raised", date_text(row.date_raised));
  put("date_reversed", date_text(row.date_reversed));
  put("debit_or_credit", row.debit_or_credit);
  put("charge_run_id", row.charge_run_id);
  put("gl_rule_code", row.gl_rule_code);
  put("charge_reversal_id", row.charge_reversal_id);
  put("rev_actual_number", row.rev_actual_number);
  put("retro_number", row.retro_number);
  put("price_category", row.price_category);
  put("defer_gl_post", row.defer_gl_post);
  put("last_gl_period", row.last_gl_period);
  put("last_gl_year", row.last_gl_year);
  put("charge_type", row.charge_type);
  // Amounts take the decimals of the group's currency, while the price takes ValueDecimals() and
  // the percentage PercentDecimals().
  put("charge_amount", number(row.charge_amount, money));
  put("amount_posted", number(row.amount_posted, money));
  put("discount_amount", number(row.discount_amount, money));
  put("price", number(row.price, ValueDecimals()));
  put("discount_percent", number(row.discount_percent, PercentDecimals()));
  // ChargeQuantityText returns one static buffer. Each result is copied into put's string argument
  // before the next call overwrites it, so these calls must not be gathered into pointers first.
  put("price_per", ChargeQuantityText(row.price_per, quantity, 20));
  put("actual_quantity", ChargeQuantityText(row.actual_quantity, quantity, 20));
  put("allowance_taken", ChargeQuantityText(row.allowance_taken, quantity, 20));
  put("real_quantity", ChargeQuantityText(row.real_quantity, quantity, 20));
}

}  // namespace

// Opens the form, fills it through put_row, waits for a key and puts the screen and application
// back as they were. The row is only read, and the caller must pass one, as it is dereferenced
// unchecked.
int ChargeDetail(const rbacchg_rec* row) {
  // Holds the caller's application state, but only once saveapp has run; switched records that, so
  // restapp is never given an unfilled buffer.
  char saved[APPSTATE_SIZE];
  bool switched = false;
  // The form is tried in the current application first and only then in "system", which needs the
  // application switched for as long as the form is shown.
  if (openform(form) < 0) {
    saveapp(saved);
    switched = true;
    setapp("rb", "system", 0);
    if (openform(form) < 0) {
      poplist("Cannot open form 'charge_enquiry' either in this application or 'system'", nullptr);
      // The switch has already happened when the second attempt fails, so the caller's application
      // must be restored on this way out too.
      restapp(saved);
      return 0;
    }
  }
  put_row(*row);
  allowkey(fkey::accept, 0);
  fkeys(fmsg("f9_continue", 0), 0);
  WRecordSourceLocation("GETKEY", __FILE__, __LINE__);
  // The key itself is not looked at: whatever getkey returns on ends the display, and the result
  // is 1.
  getkey(1);
  // The form is closed before the application is restored, so it is closed under the same
  // application it was opened in.
  fkeys(0);
  closform(form);
  if (switched) restapp(saved);
  return 1;
}
