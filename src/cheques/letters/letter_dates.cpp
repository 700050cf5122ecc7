// Due dates by a terms text and payment days, by a customer's payment
// category, and the month-and-day step.
#include "src/cheques/letters/letter_dates.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/date_texts.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "src/cheques/terms/date_steps.h"
#include "src/cheques/terms/due_dates.h"
#include "src/cheques/held_table.h"
#include "src/cheques/details/payment_categories.h"
#include "src/cheques/terms/payment_terms_sets.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/salesledger/customer_read.h"
#include "src/salesledger/invoice_posting/invoice_history.h"
#include "src/salesledger/upper_calls.h"

const char* terms_due_date(const char* terms_type, const char* payment_days, const char* date, int days,
                           int output_form, const char* forbid_code_1, const char* forbid_code_2) {
  long day = datchk(date);
  if (day <= 0) return due_date_result(0, output_form);
  if (terms_type && terms_type[0] == 'E') day = month_end(day);
  day += days;
  if ((UsingDA0417() || SysKeyYes("CM_INSTAL", "10")) && !blank(payment_days)) {
    char padded[13];
    std::snprintf(padded, sizeof padded, "%-12.12s", payment_days);
    char entries[3][5];
    for (int i = 0; i < 3; ++i) std::snprintf(entries[i], sizeof entries[i], "%.4s", padded + 4 * i);
    const char* const list[3] = {entries[0], entries[1], entries[2]};
    day = apply_payment_days(day, list);
  }
  if (!blank(forbid_code_1) || !blank(forbid_code_2)) {
    char moved[9];
    std::snprintf(moved, sizeof moved, "%s", date_text(day).c_str());
    while (forbidden_date_skip(moved, forbid_code_1, forbid_code_2)) {
    }
    day = datchk(moved);
  }
  return due_date_result(day, output_form);
}

namespace {

// The payment category of a code, blank when there is none. A table that
// cannot be read is told: the due date it gives then counts the days only.
paycat_rec letter_dates_category(const char* code) {
  held_table<paycat_handle, 0> categories;
  paycat_rec category{};
  if (read_paycat_short(code, lockflag::none, &category)) return category;
  if (!dbstatus::no_row(*Geterrcode())) tell_after_transaction("rows_not_read", "cmpaycat.m", 0);
  return paycat_rec{};
}

// The terms text of a payment category: its kind and the days.
std::string category_terms(const char* category_code, int days) {
  const paycat_rec category = letter_dates_category(category_code);
  char text[8];
  std::snprintf(text, sizeof text, "%-1.1s%-3.3d", category.due_date_kind, days);
  return text;
}

// The due date by a terms text: its first character the type, the rest the
// days (the days given when it holds none).
const char* terms_text_due_date(const std::string& terms, const char* date, int days, int output_form) {
  const char* digits = terms.c_str() + (terms.empty() ? 0 : 1);
  const int terms_days = blank(digits) ? days : std::atoi(digits);
  return terms_due_date(terms.substr(0, 1).c_str(), "", date, terms_days, output_form);
}

}  // namespace

const char* method_due_date(const char* method, const char* default_method, const char* date, int days,
                            int output_form) {
  if (UsingDA0417())
    return terms_text_due_date(category_terms(blank(method) ? default_method : method, days), date, days,
                               output_form);
  return terms_text_due_date(method, date, days, output_form);
}

const char* customer_due_date(const char* method, const char* customer, const char* date, int days,
                              int output_form) {
  std::string terms;
  if (UsingDA0417()) {
    terms = category_terms(method, days);
  } else {
    // The customer's credit reference names the terms record; without one
    // (or without the customer) the method text is the terms text, and a
    // blank method the run's default terms ("SLCREDCAT" itself).
    terms = method && !blank(method) ? method : SysKeyExists("SLCREDCAT") ? SysKeyValue("SLCREDCAT", "10") : "";
    slcust_rec row{};
    if (customer && !blank(customer) && customer_read(customer, &row)) {
      const std::string name = std::string("SLCREDCAT") + trimmed_right(credit_reference_text(row));
      if (SysKeyExists(name.c_str())) terms = SysKeyValue(name.c_str(), "10");
    }
  }
  return terms_text_due_date(terms, date, days, output_form);
}

const char* category_due_date(const char* date, char* out, const char* method, const char* default_method) {
  if (!UsingDA0417()) return out;
  const char* code = blank(method) ? default_method : method;
  const paycat_rec category = letter_dates_category(code);
  int days = 0;
  if (category.letters_flag == 'Y') {
    held_table<payterms_handle, 0> terms;
    char key[121] = {};
    std::snprintf(key, sizeof key, "%-4.4s", code);
    cm_payterms_rec term{};
    int status = ARead(terms.handle(), readmode::exact, key, 1, lockflag::none, &term, sizeof term);
    if (status == dbstatus::missing)
      status = ARead(terms.handle(), readmode::next, key, 1, lockflag::none, &term, sizeof term);
    if (status == dbstatus::ok && std::strncmp(term.set_key, key, 4) == 0)
      days = std::atoi(term.terms);
    else if (status != dbstatus::ok && !dbstatus::no_row(status))
      tell_after_transaction("rows_not_read", "cmpayt.m", 0);
  }
  long day = datchk(date);
  if (day > 0) {
    switch (category.due_date_kind[0]) {
      case 'A': case 'B': day = month_end(day + days); break;
      case 'C': case 'E': day = month_end(day) + days; break;
      case 'D': day = datchk(add_month_day(date, days).c_str()); break;
      default: day += days; break;
    }
  }
  std::snprintf(out, 9, "%-8.8s", day > 0 ? date_text(day).c_str() : "");
  return out;
}

std::string add_month_day(const char* date, int value) {
  const long start = datchk(date);
  int d, m, y;
  if (start <= 0 || datetodmy(start, &d, &m, &y) < 0) return date;
  const int new_day = value & 31;
  int months = value / 32;
  if (new_day != 0) {
    if (months == 0 && new_day < d) months = 1;
    d = new_day;
  }
  m += months;
  y += (m - 1) / 12;
  m = (m - 1) % 12 + 1;
  char text[32];
  for (; d > 0; --d) {
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", d, m, y % 100);
    if (datchk(text) > 0) break;
  }
  return text;
}

void pack_codes(char* out, const char (&codes)[8][2]) {
  for (int i = 0; i < 8; ++i) out[i] = codes[i][0] ? codes[i][0] : ' ';
  out[8] = '\0';
}

std::string entry_codes_text(const char (&codes)[8][2]) {
  std::string text;
  for (int i = 0; i < 8 && codes[i][0] != '\0' && codes[i][0] != ' '; ++i) text += codes[i][0];
  return text;
}

void spread_codes(char (&codes)[8][2], const char* text) {
  char padded[9];
  std::snprintf(padded, sizeof padded, "%-8.8s", text);
  for (int i = 0; i < 8; ++i) {
    codes[i][0] = padded[i];
    codes[i][1] = '\0';
  }
}

namespace {
// Provided to the sales ledger: the text of a letter's entry codes; the packing
// of a letter's entry codes.
[[maybe_unused]] const bool entry_codes_text_provided_to_salesledger =
    salesledger_upper_calls().entry_codes_text.provide(entry_codes_text) &&
    salesledger_upper_calls().pack_codes.provide(pack_codes);
}  // namespace
