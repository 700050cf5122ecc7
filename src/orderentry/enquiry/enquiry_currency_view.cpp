// The order enquiry's money fields in the own or the alternative currency.
#include "src/orderentry/enquiry/enquiry_currency_view.h"

#include <cstdio>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderentry/invoice/print/order_alt_currency.h"
#include "src/orderentry/invoice/print/alt_curr_print_list.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/purchasing/alt_currency/alt_currency_value.h"

namespace {

// Registers the enquiry's money fields with alt_currency_value and has it switch the kept fields
// between two currency views. The run's currency_view is the view of the whole screen and
// line_currency_view that of the line page, so a page that is out of step can be switched alone.
// Without UsingDA0659 the screen functions do nothing and the print preparation only sends 'N' to
// the print list. For a print, enquiry_prepare_alt_print comes before enquiry_print_money, as both
// work through alt_curr_print_list.
constexpr int customer_ledger = 0;

// The money columns of the line page that follow the currency view.
constexpr const char* line_money_columns[] = {"tran_price", "tran_lprice", "price", "value",     "line_cost",
                                              "supvat",     "totvat",      "list_price", "cost", "tran_cost"};

// Every kept field, or those of one form and field, to the view (0 the
// other one); the view and currency they show.
int switch_fields(const char* form, const char* field, int view, char* currency) {
  char text[64] = "";
  // Starts at 1, the view a newly opened order has, so a call that leaves the state alone reports
  // that view.
  int state = 1;
  alt_currency_value(alt_currency_action::switch_display, customer_ledger, nullptr, form, field, 0, 0, 0, nullptr,
                     nullptr, nullptr, nullptr, nullptr, nullptr, view, 0, 0, 0, 0, nullptr, 0, text, currency, &state);
  return state;
}

void show_currency(const enquiry_run& run) {
  // An empty or blank code is described by the local_currency message; only a filled one is looked
  // up by name.
  const char* code = run.shown_currency;
  const char* description = code[0] == '\0' || code[0] == ' ' ? fmsg("local_currency", 0) : currency_name(code);
  putfield(run.detail_form.c_str(), "currency_code", code, "currency_desc", description, 0);
}

// Null for both form and field drops every kept field; no results are asked for.
void forget(const char* form, const char* field) {
  alt_currency_value(alt_currency_action::remove, customer_ledger, nullptr, form, field, 0, 0, 0, nullptr, nullptr,
                     nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, nullptr, 0, nullptr, nullptr, nullptr);
}

}  // namespace

void enquiry_currency_field(const enquiry_run& run, const char* field, int row, double amount, int decimals_mode) {
  if (!UsingDA0659()) return;
  char customer[sizeof run.header.customer + 1];
  // The precision stops the copy at the field's width, as a record field need not end in a null;
  // the extra byte holds the terminator.
  std::snprintf(customer, sizeof customer, "%.*s", static_cast<int>(sizeof run.header.customer), run.header.customer);
  char text[64] = "", currency[4] = "";
  int state = 1;
  alt_currency_value(alt_currency_action::register_value, customer_ledger, customer, run.detail_form.c_str(), field,
                     row, amount, decimals_mode, nullptr, run.currency_code, SLCurrType(), SLYear(), Getsysdate(),
                     SLPeriod(), 0, 1, row == 0 ? 0 : 1, 0, 0, "", 0, text, currency, &state);
}

void enquiry_forget_page_currency_fields(const enquiry_run& run) {
  if (!UsingDA0659()) return;
  for (const char* column : line_money_columns) forget(run.detail_form.c_str(), column);
}

void enquiry_forget_currency_fields() {
  if (UsingDA0659()) forget(nullptr, nullptr);
}

void enquiry_toggle_currency(enquiry_run* run) {
  if (!UsingDA0659()) return;
  char currency[4] = "";
  // The new view is taken from the returned state, not worked out here. All fields switch
  // together, lines included, so both views end up equal.
  run->currency_view = switch_fields(nullptr, nullptr, 0, currency);
  run->line_currency_view = run->currency_view;
  std::snprintf(run->shown_currency, sizeof run->shown_currency, "%s", currency);
  show_currency(*run);
}

void enquiry_line_page_currency(enquiry_run* run) {
  // Asks for an explicit view, since 0 would flip the columns. With currency_view 2 and
  // line_currency_view 1, the line columns go to 2 and a second call returns here.
  if (!UsingDA0659() || run->line_currency_view == run->currency_view) return;
  char currency[4] = "";
  for (const char* column : line_money_columns)
    switch_fields(run->detail_form.c_str(), column, run->currency_view, currency);
  run->line_currency_view = run->currency_view;
  show_currency(*run);
}

void enquiry_prepare_alt_print(enquiry_run* run) {
  if (!UsingDA0659()) {
    alt_curr_print_list(nullptr, 'N', 0);
    return;
  }
  const ophead_rec& header = run->header;
  // The effective date decides the currency and rate when it is filled, else the date of entry.
  const char* date = blank_field(header.effective_date) ? header.date_entered : header.effective_date;
  if (!order_alt_currency(&header, &run->header_ext, date)) alt_curr_print_list(nullptr, 'N', 0);
  alt_curr_print_list(&run->header_ext, 'P', 0);
  alt_curr_print_list(&header, 'I', 0);
}

std::string enquiry_print_money(const enquiry_run& run, const std::string& text) {
  if (!UsingDA0659() || run.currency_view != 2) return text;
  const std::string converted = alt_curr_print_list(text.c_str(), 'D', -3);
  const std::size_t start = converted.find_first_not_of(' ');
  // Leading blanks are cut from the converted text; if nothing but blanks comes back, the original
  // text is printed.
  return start == std::string::npos ? text : converted.substr(start);
}
