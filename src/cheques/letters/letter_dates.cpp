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
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"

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

const char* customer_due_date(const char* method, const char* date, int days, int output_form) {
  std::string terms;
  if (UsingDA0417()) {
    held_table<paycat_handle, 0> categories;
    paycat_rec category{};
    read_paycat_short(method, 0, &category);
    char text[8];
    std::snprintf(text, sizeof text, "%-1.1s%-3.3d", category.due_date_kind, days);
    terms = text;
  } else {
    const std::string name = std::string("SLCREDCAT") + method;
    terms = SysKeyExists(name.c_str()) ? SysKeyValue(name.c_str(), "10") : method;
  }
  const char* digits = terms.c_str() + (terms.empty() ? 0 : 1);
  const int terms_days = blank(digits) ? days : std::atoi(digits);
  return terms_due_date(terms.substr(0, 1).c_str(), "", date, terms_days, output_form);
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
