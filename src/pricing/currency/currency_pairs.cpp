// Pair records and relationship operators of two currencies in both storage
// schemes, with their one-entry caches.
#include "src/pricing/currency/currency_pairs.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/unaligned.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_text.h"
#include "src/pricing/currency/exchange_rate.h"

using currency_text::padded;

// A company without a currency table (cencur.m, or a table of the currency
// codes) keeps its amounts in its base currency: a read of a table it lacks
// finds no currency (optional_row_or_stop); one that fails ends the run.
namespace {

// Answers what is known of two currencies: the pair record with its cross currency and fixed rate,
// and the operator relating them. Each question goes first to a one-entry cache and reads the
// tables only on a miss, with the storage scheme chosen inside the reading routines. The pair
// accessors share one cached record, and the operator routines share another entry that holds for
// one direction only. Texts are handed out through a small ring of strings, so callers must copy
// what they want to keep.
bool pair_row_by_key(int handle, const char* a, const char* b, cencure_rec& row) {
  if (handle < 0) return false;
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-3.3s%-3.3s", a, b);
  // A pair row that cannot be read ends the run rather than pass for no
  // pair: the pair would lose its cross currency and fixed rate.
  return row_or_stop(ARead(handle, 1, key, 2, 0, &row, sizeof row), "cencure.m");
}

void pair_from_columns(const cencur_ext& ext, const char* a, const char* b, currency_pair& out) {
  std::memset(&out, 0, sizeof out);
  // The codes come from the arguments and not from the row, so a row stored as b+a is still
  // returned under a and b.
  std::snprintf(out.currency1, sizeof out.currency1, "%-3.3s", a);
  std::snprintf(out.currency2, sizeof out.currency2, "%-3.3s", b);
  out.significant_digits = ext.significant_digits;
  std::memcpy(out.cross_currency, ext.cross_currency, sizeof out.cross_currency);
  out.cross_date = ext.cross_date;
  std::memcpy(out.fixed_indicator, ext.fixed_indicator, sizeof out.fixed_indicator);
  out.fixed_date = ext.fixed_date;
  std::memcpy(out.sub_denomination, ext.sub_denomination, sizeof out.sub_denomination);
}

struct PairCache {
  bool valid = false;
  currency_pair pair{};
};
PairCache& pair_cache() {
  static PairCache cache;
  return cache;
}

// The cached record answers for either order: once EUR/USD has been read, USD/EUR needs no read. A
// pair that is not found leaves the cache as it was, so asking for it again reads the tables
// again.
bool cached_pair(const char* a, const char* b) {
  const PairCache& c = pair_cache();
  if (c.valid) {
    const std::string x = padded(c.pair.currency1, 3), y = padded(c.pair.currency2, 3);
    if ((x == padded(a, 3) && y == padded(b, 3)) || (x == padded(b, 3) && y == padded(a, 3))) return true;
  }
  return currency_pair_read(a, b) != 0;
}

// Returned pointers stay good for the next seven calls; the eighth reuses the slot. This lets
// several results stand in one expression, but a text needed for longer must be copied.
const char* lasting_text(const std::string& value) {
  static std::string ring[8];
  static int next = 0;
  std::string& slot = ring[next++ % 8];
  slot = value;
  return slot.c_str();
}

}  // namespace

int pair_record_find(const CurrencyTables& tables, const char* a, const char* b, currency_pair* out) {
  if (CurrencyCodeTables()) {
    return code_pair_read(kCecupaiFile, tables.cecupai(), a, b, out, sizeof *out);
  }
  cencure_rec row{};
  if (!pair_row_by_key(tables.cencure(), a, b, row) && !pair_row_by_key(tables.cencure(), b, a, row)) return 0;
  pair_from_columns(row.ext, a, b, *out);
  return 1;
}

int currency_pair_read(const char* a, const char* b) {
  CurrencyTables tables("");
  currency_pair pair{};
  if (!pair_record_find(tables, a, b, &pair)) return 0;
  pair_cache().pair = pair;
  pair_cache().valid = true;
  // Found is -1 and not 1, so callers must compare with zero and not test for a positive value.
  return -1;
}

int pair_significant_digits(const char* a, const char* b) {
  return cached_pair(a, b) ? pair_cache().pair.significant_digits : 0;
}
const char* pair_fixed_indicator(const char* a, const char* b) {
  return lasting_text(cached_pair(a, b) ? field_text(pair_cache().pair.fixed_indicator, 2) : "");
}
long pair_fixed_date(const char* a, const char* b) { return cached_pair(a, b) ? pair_cache().pair.fixed_date : 0; }
const char* pair_cross_currency(const char* a, const char* b) {
  return lasting_text(cached_pair(a, b) ? field_text(pair_cache().pair.cross_currency, 4) : "");
}
long pair_cross_date(const char* a, const char* b) { return cached_pair(a, b) ? pair_cache().pair.cross_date : 0; }
const char* pair_sub_denomination(const char* a, const char* b) {
  return lasting_text(cached_pair(a, b) ? field_text(pair_cache().pair.sub_denomination, 2) : "");
}

const char* pair_cross_currency_at(const char* a, const char* b, const char* date) {
  // The day of the cross date itself already counts as in force. A pair without a record has date
  // 0 and falls through to a blank text from the accessor.
  if (datchk(date) < pair_cross_date(a, b)) return lasting_text("");
  return pair_cross_currency(a, b);
}

const char* pair_fixed_at(const char* a, const char* b, const char* date) {
  if (datchk(date) < pair_fixed_date(a, b)) return lasting_text("N");
  return pair_fixed_indicator(a, b);
}

const char* currency_pair_fixed(const char* a, const char* b, const char* date) {
  // Copied into a string because the two leg lookups below replace the cached pair and take
  // further slots of the ring.
  const std::string cross = pair_cross_currency_at(a, b, date);
  if (blank(cross.c_str()))
    return lasting_text(std::string(pair_fixed_at(a, b, date)) == "Y" ? "Y" : "N");
  // Both legs are asked from the cross currency outwards. For a pair a/b crossing through EUR,
  // these are EUR/a and EUR/b, and one leg that is not fixed at the date makes the whole pair "N".
  const bool first = std::string(pair_fixed_at(cross.c_str(), a, date)) == "Y";
  const bool second = std::string(pair_fixed_at(cross.c_str(), b, date)) == "Y";
  return lasting_text(first && second ? "Y" : "N");
}

void pair_same_currency(int* digits, char* fixed, long* fixed_date, char* sub_denomination) {
  // Numbers are stored through store_unaligned because the targets may be fields of packed
  // records, where a plain int or long write could be misaligned. The two text targets need room
  // for two bytes each.
  store_unaligned(digits, 1);
  std::strcpy(fixed, "Y");
  if (fixed_date) store_unaligned(fixed_date, datchk("01/01/90"));
  std::strcpy(sub_denomination, "Y");
}

namespace {

struct RelationCache {
  bool valid = false;
  std::string a, b, op;
};
RelationCache& relation_cache() {
  static RelationCache cache;
  return cache;
}

}  // namespace

int currency_relation_read(const char* a, const char* b) {
  CurrencyTables tables("");
  std::string op;
  bool found = false;
  char key[121] = {};
  if (CurrencyCodeTables()) {
    cecuop_rec row{};
    if (code_pair_read(kCecuopFile, tables.cecuop(), a, b, &row, sizeof row)) {
      op = field_text(row.currency_operator, 2);
      found = true;
    }
  } else if (UsingDA0659()) {
    cencure_rec ext{};
    cencur_rec row{};
    if (pair_row_by_key(tables.cencure(), a, b, ext)) {
      // The pair row carries the full key 1 of its base row, so its first 10 characters lead
      // straight to the cencur.m row that holds the operator, without a walk through the rows of
      // b.
      std::memcpy(key, ext.key, 10);
      key[10] = '\0';
      if (optional_row_or_stop(ARead(tables.cencur(), 1, key, 1, 0, &row, sizeof row), tables.cencur(), "cencur.m")) {
        op = field_text(row.currency_operator, 2);
        found = true;
      }
    }
  } else {
    std::snprintf(key, sizeof key, "%-3.3s", b);
    cencur_rec row{};
    // Mode 1 starts at the first row of b and mode 2 steps on to the next. The walk ends when the
    // to-currency changes, or else it would run into other currencies. The currency's own row, "
    // XXX  ", has a blank from-currency, so it is passed over for a non-blank a.
    for (int mode = 1;
         optional_row_or_stop(ARead(tables.cencur(), mode, key, 2, 0, &row, sizeof row), tables.cencur(), "cencur.m");
         mode = 2) {
      if (padded(row.key + 5, 3) != padded(b, 3)) break;
      if (padded(row.key, 3) == padded(a, 3)) {
        op = field_text(row.currency_operator, 2);
        found = true;
        break;
      }
    }
  }
  if (!found) return 0;
  relation_cache() = {true, padded(a, 3), padded(b, 3), op};
  return -1;
}

int currency_relation_cached(const char* a, const char* b) {
  const RelationCache& c = relation_cache();
  // Order matters here, unlike in cached_pair: the operator of (b, a) is the inverse of that of
  // (a, b), so a swapped match would multiply where it should divide.
  if (c.valid && c.a == padded(a, 3) && c.b == padded(b, 3)) return -1;
  return currency_relation_read(a, b);
}

const char* currency_relation_operator(const char* a, const char* b) {
  return lasting_text(currency_relation_cached(a, b) ? relation_cache().op : "");
}

const char* currency_pair_operator(const char* a, const char* b) {
  struct Asked {
    bool valid = false;
    std::string a, b, op;
  };
  static Asked asked;
  if (asked.valid && asked.a == padded(a, 3) && asked.b == padded(b, 3)) return lasting_text(asked.op);
  std::string op;
  if (currency_relation_cached(a, b))
    op = relation_cache().op;
  else if (currency_relation_cached(b, a))
    op.assign(1, relation_cache().op.starts_with("*") ? '/' : '*');
  // A blank result is remembered too, so a pair with no relationship in either direction is not
  // searched again until another pair has been asked for.
  asked = {true, padded(a, 3), padded(b, 3), op};
  return lasting_text(op);
}
