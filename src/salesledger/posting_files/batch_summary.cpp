// The per-currency batch summary of a ledger batch posting.
#include "src/salesledger/posting_files/batch_summary.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "src/datafile/settings/using_da.h"
#include "src/tax/intphase.h"

namespace {

// Nominal amounts are totalled in a linked list whose unique key is one fixed-width string of the
// grouping values. sumcurr_init has to come first; sumcurr_add then finds or makes the entry of a
// key, and sumcurr_next walks the entries and cuts each key back into its values. Under DA0659 the
// triangulation travels through the shared current_conversion: it must be set before an addition
// that makes an entry, and each read-back overwrites it.
template <std::size_t N>
void batch_summary_put(char (&field)[N], const std::string& text) {
  std::snprintf(field, N, "%s", text.c_str());
}

// Each part is cut or blank-padded to its width, so kind N, year 2024, period 03 and GBP give
// "N202403GBP" and the account starts at 10. The widths must stay in step with the offsets in
// sumcurr_next and add up to sumcurr_key_length.
std::string summary_key(const sumcurr_values& v) {
  char key[sumcurr_key_length + 1];
  std::snprintf(key, sizeof key, "%1.1s%-4.4s%-2.2s%-*.*s%-16.16s%-10.10s%-8.8s", v.line_kind.c_str(), v.year.c_str(),
                v.period.c_str(), 3, 3, v.currency.c_str(), v.account.c_str(), v.reference.c_str(),
                v.customer.c_str());
  return key;
}

std::string key_part(const char* key, int at, int width) { return std::string(key + at, width); }

}  // namespace

int sumcurr_init(LinkedList* list) {
  return list_create_unique(list, sizeof(sumcurr_entry), sumcurr_key_length);
}

void sumcurr_add(LinkedList* list, const sumcurr_values& values) {
  sumcurr_entry entry{};
  batch_summary_put(entry.key, summary_key(values));
  // A found entry keeps the line date, extra text and analysis codes of its first addition, while
  // the rate and operator become those of the latest.
  if (list_read(list, "D", 0, entry.key, &entry)) {
    entry.base_amount += values.base_amount;
    entry.currency_amount += values.currency_amount;
    entry.rate = values.rate;
    batch_summary_put(entry.rate_operator, values.rate_operator);
    list_rewrite(list, &entry);
    return;
  }
  entry = sumcurr_entry{};
  batch_summary_put(entry.key, summary_key(values));
  entry.base_amount = values.base_amount;
  entry.currency_amount = values.currency_amount;
  if (intphase_check()) batch_summary_put(entry.line_date, values.line_date);
  batch_summary_put(entry.extra_text, values.extra_text);
  if (UsingDA0659()) {
    entry.triangulation = current_conversion;
  } else {
    entry.rate = values.rate;
    batch_summary_put(entry.rate_operator, values.rate_operator);
  }
  for (int i = 0; i < 3; ++i) batch_summary_put(entry.analysis[i], values.analysis[i]);
  list_write(list, &entry);
}

bool sumcurr_next(LinkedList* list, bool first, sumcurr_values* values, const char* summary_mode) {
  sumcurr_entry entry{};
  char key[sumcurr_key_length + 2];
  if (!list_read(list, first ? "F" : "N", 0, key, &entry)) return false;
  const bool period_mode = intphase_check() != 0;
  *values = sumcurr_values{};
  values->line_kind = key_part(entry.key, 0, 1);
  values->year = key_part(entry.key, 1, 4);
  values->period = key_part(entry.key, 5, 2);
  values->currency = key_part(entry.key, 7, 3);
  // Outside period mode entries that differ only by account, reference or customer still come back
  // as separate lines, with those three left empty.
  if (period_mode) {
    values->account = key_part(entry.key, 10, 16);
    values->reference = key_part(entry.key, 26, 10);
    values->customer = key_part(entry.key, 36, 8);
  }
  values->base_amount = -entry.base_amount;
  values->currency_amount = -entry.currency_amount;
  values->rate = entry.rate;
  values->rate_operator = entry.rate_operator;
  values->line_date = entry.line_date;
  values->extra_text = entry.extra_text;
  if (UsingDA0659()) current_conversion = entry.triangulation;
  if (std::strcmp(summary_mode, "BATCH") != 0)
    for (int i = 0; i < 3; ++i) values->analysis[i] = entry.analysis[i];
  return true;
}
