// Exchange rates: the rate between two currencies for a currency type, as
// at today, searched in the rate table by year, period or date.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/dictionary/described_rows.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/log_internal.h"
#include "platform/core/values/memory.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/money_internal.h"
#include "src/qel/eval/reference_tables.h"

namespace qel {

namespace {

// One row of the rate table as the search compares it.
struct rate_row {
  // Kept as text, but compared as a number by the search.
  std::string year;
  std::string currency;
  std::string type;
  std::string base;
  // As yyyymmdd, so a later date is a larger number; only daily rates are compared by it.
  long from_date = 0;
  std::string period;
  double rate = 0;
};

// Columns are found by name, and one the table lacks reads as empty. An empty type, base or year
// ends the run. load_rate calls this before it compares the pair, so a bad row met on the way
// stops the run even if it belongs to other currencies.
rate_row rates_read_row(const DbTable* table, const void* row) {
  rate_row r;
  r.currency = reference_text(table, row, "currency_code");
  r.type = reference_text(table, row, "currency_type");
  r.base = reference_text(table, row, "base_currency");
  r.year = reference_text(table, row, "year");
  r.period = reference_text(table, row, "period");
  r.from_date = reference_whole(table, row, "from_date");
  r.rate = reference_real(table, row, "rate");
  if (r.type.empty())
    qel_fatal(1, "money error: missing type on conversion record from `%s' to `%s'", r.currency.c_str(),
              r.base.c_str());
  if (r.base.empty()) qel_fatal(1, "money error: missing base on conversion record for `%s'", r.currency.c_str());
  if (r.year.empty())
    qel_fatal(1, "money error: missing year on conversion record from `%s' to `%s'", r.currency.c_str(),
              r.base.c_str());
  return r;
}

// A rate dated today is already valid, as only later dates count as future. Periods compare as
// numbers, so "10" comes after "9". Yearly rates are never in the future here.
bool rates_future(const rate_entry* e, const rate_row& row) {
  switch (e->frequency) {
    case kRateDaily: return row.from_date > money().today_db;
    case kRatePeriod: return std::atol(row.period.c_str()) > std::atol(money().period);
    default: return false;
  }
}

// The first matching row is taken as it is; afterwards only a strictly later one replaces it, so
// an equal row changes nothing. For periods the year counts first: year 24 period 1 beats year 23
// period 4.
bool rates_better(const rate_entry* e, const rate_row& row) {
  if (!(e->flags & kRateSet)) return true;
  const long row_year = std::atol(row.year.c_str());
  const long held_year = std::atol(e->year);
  switch (e->frequency) {
    case kRateDaily: return row.from_date > e->from_date;
    case kRatePeriod:
      return row_year > held_year ||
             (row_year == held_year && std::atol(row.period.c_str()) > std::atol(e->period));
    default: return row_year > held_year;
  }
}

// kRateSet tells rates_better that the entry's year, date or period can be compared. Rates derived
// in rate_lookup clear kRateNotFound without setting it.
void rates_set(rate_entry* e, const rate_row& row) {
  e->flags &= ~kRateNotFound;
  e->rate = row.rate;
  // Zero must not be stored, because rate_lookup divides by these rates.
  if (row.rate == 0.0)
    qel_fatal(1, "money error: zero conversion rate to `%s' type `%s'", e->target, e->currency_type);
  std::snprintf(e->year, sizeof e->year, "%s", row.year.c_str());
  if (e->frequency == kRateDaily) e->from_date = row.from_date;
  if (e->frequency == kRatePeriod) std::snprintf(e->period, sizeof e->period, "%s", row.period.c_str());
  e->flags |= kRateSet;
}

// The row holds std::string texts, so this compares characters; the row's codes are not interned
// and pointers would not match.
bool rates_same_pair(const rate_row& row, const currency_entry* c, const rate_entry* e) {
  return row.currency == c->code && row.type == e->currency_type && row.base == e->target;
}

// The first four key columns of a row's key against the prefix: below it,
// equal, or above.
int rates_prefix_order(const char* key, const char* prefix, int prefix_length) {
  // Only the prefix counts, so rows that differ in later key columns are equal here.
  return std::strncmp(key, prefix, static_cast<std::size_t>(prefix_length));
}

// Frees both buffers at every way out of load_rate, each with the call that fits how it was
// allocated. It does not close the table; load_rate does that before each return that follows a
// successful open.
struct rates_buffers {
  void* row;
  char* key;
  rates_buffers(const DbTable* table) : row(db_recfor(table)), key(static_cast<char*>(dy_calloc(1, kReferenceKeySize))) {}
  ~rates_buffers() {
    std::free(row);
    dy_free(key);
  }
  // A copy would free the same two buffers again.
  rates_buffers(const rates_buffers&) = delete;
  rates_buffers& operator=(const rates_buffers&) = delete;
};

}  // namespace

// Tries the exact key for today first, then the rows sharing the first four key columns, then
// earlier keys. An entry for which nothing is found, or whose table is missing, keeps
// kRateNotFound. money_dates must run first, as it supplies the year, date and period used in the
// keys.
void load_rate(currency_entry* c, rate_entry* e) {
  money_dates();
  money_cache& m = money();
  DbTable* table = reference_table(m.rate_table, kCurrencyRateTable, kCurrencyRateTable);
  std::string from_date, period;
  switch (e->frequency) {
    case kRateDaily: {
      char text[16];
      std::snprintf(text, sizeof text, "%08ld", m.today_db);
      from_date = text;
      break;
    }
    case kRatePeriod: period = m.period; break;
    case kRateYearly: break;
    default:
      badcase("load_rate");
      return;
  }
  // The key columns by name, in the table's own key order.
  const std::pair<const char*, std::string> by_name[] = {
      {"year", m.year}, {"currency_code", c->code}, {"currency_type", e->currency_type},
      {"base_currency", e->target}, {"from_date", from_date}, {"period", period}};
  std::vector<std::string> values;
  // A key column without a value in by_name still adds an empty one, so that the values after it
  // stay at their own positions.
  for (const DbColumn* part : table->keys.front().parts) {
    std::string value;
    for (const auto& [name, given] : by_name) {
      if (part->name == name) value = given;
    }
    values.push_back(value);
  }
  rates_buffers buffers(table);
  char whole[kReferenceKeySize];
  reference_key(table, values, whole);
  std::vector<std::string> first_four(values.begin(), values.begin() + std::min<std::size_t>(4, values.size()));
  char prefix[kReferenceKeySize];
  const int prefix_length = reference_key(table, first_four, prefix);

  if (!reference_open(table)) return;
  std::strcpy(buffers.key, whole);
  // A hit on the full key is the current rate itself, so no other row needs comparing.
  if (reference_found(table, db_read(table, 1, 0, 0, buffers.key, buffers.row, -1))) {
    rates_set(e, rates_read_row(table, buffers.row));
    db_close(table);
    return;
  }
  // Such a period counts only by an exact match. atol would read it as 0, so it cannot be ordered
  // against numbered periods.
  if (e->frequency == kRatePeriod && (m.period[0] == 'O' || m.period[0] == 'A')) {
    db_close(table);
    return;
  }
  // Forward over the current year, up to the first row in the future.
  std::strcpy(buffers.key, prefix);
  for (int status = db_scan(table, 1, 0, buffers.key, prefix_length, buffers.row);
       reference_found(table, status); status = db_next(table, 0, buffers.key, buffers.row)) {
    if (rates_prefix_order(buffers.key, prefix, prefix_length) != 0) break;
    const rate_row row = rates_read_row(table, buffers.row);
    if (!rates_same_pair(row, c, e)) continue;
    // Ends the pass, relying on rows that come in rising order. With today 20240315 and rows dated
    // 20240101, 20240301 and 20240401, the second replaces the first and the third stops the loop.
    if (rates_future(e, row)) break;
    if (rates_better(e, row)) rates_set(e, row);
  }
  if (e->flags & kRateSet) {
    db_close(table);
    return;
  }
  // Backward over earlier keys, until a rate is held and the years passed.
  std::strcpy(buffers.key, prefix);
  int status = db_scan(table, 1, 0, buffers.key, prefix_length, buffers.row);
  // When no row has the prefix, a second scan finds the place to start going backward.
  if (!reference_found(table, status)) status = db_scan(table, 5, 0, buffers.key, -1, buffers.row);
  for (; reference_found(table, status); status = db_prev(table, 0, buffers.key, buffers.row)) {
    // Rows at or above the prefix belong to the forward pass, so they are stepped over, not
    // searched again.
    if (rates_prefix_order(buffers.key, prefix, prefix_length) >= 0) continue;
    const rate_row row = rates_read_row(table, buffers.row);
    if (!rates_same_pair(row, c, e)) continue;
    // A row from a year before the held one cannot be better, so the search stops; rows of the
    // held year are still compared.
    if ((e->flags & kRateSet) && std::atol(e->year) > std::atol(row.year.c_str())) break;
    if (rates_better(e, row)) rates_set(e, row);
  }
  db_close(table);
}

// Each currency keeps a list of the rates asked for, failures included, so a pair is worked out
// once a run. Target and type must be interned, as entries are matched by pointer. Only rates to
// the base currency are read from the table; the others are derived from them, and the inner calls
// ask for the base as target, so they go no deeper.
rate_entry* rate_lookup(currency_entry* c, const char* type, const char* target) {
  if (!c) return nullptr;
  for (rate_entry* e = c->rates; e; e = e->next) {
    if (e->target == target && e->currency_type == type) return (e->flags & kRateNotFound) ? nullptr : e;
  }
  const currency_type_entry* y = currency_type_lookup(type);
  if (!y) qel_fatal(1, "money error: unknown currency type `%s'", type ? type : "");
  // dy_calloc runs no constructors, so the defaults in rate_entry do not apply and the flags are
  // set by hand.
  auto* e = static_cast<rate_entry*>(dy_calloc(1, sizeof(rate_entry)));
  e->target = target;
  e->currency_type = type;
  e->flags = kRateNotFound;
  e->frequency = y->frequency;
  e->next = c->rates;
  // Linked in before the search, so a rate that is not found is remembered too.
  c->rates = e;
  const char* base = base_currency();
  if (target == base) {
    load_rate(c, e);
  } else if (c->code == base) {
    currency_entry* d = currency_lookup(target);
    const rate_entry* r = d ? rate_lookup(d, type, base) : nullptr;
    if (r) {
      // The rate on hand leads from the target to the base and is needed the other way round. If
      // both currencies use the same method it is inverted, 0.8 becoming 1.25; if they differ, the
      // opposite method already does the inverting.
      e->rate = c->method == d->method ? 1.0 / r->rate : r->rate;
      e->flags &= ~kRateNotFound;
    }
  } else {
    currency_entry* d = currency_lookup(target);
    const rate_entry* r1 = rate_lookup(c, type, base);
    const rate_entry* r2 = d ? rate_lookup(d, type, base) : nullptr;
    if (r1 && r2) {
      // The result is applied by this currency's method. With rates 2 and 4 that both multiply, 10
      // makes 20 in the base and 5 in the target, so the rate is 2 / 4 = 0.5. With differing
      // methods it is 2 * 4 = 8.
      e->rate = c->method == d->method ? r1->rate / r2->rate : r1->rate * r2->rate;
      e->flags &= ~kRateNotFound;
    }
  }
  return (e->flags & kRateNotFound) ? nullptr : e;
}

}  // namespace qel
