// Currencies, currency types, default types and interned codes.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/core/dictionary/described_rows.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/memory.h"
#include "platform/core/values/report_times.h"
#include "platform/core/values/times.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/money_internal.h"
#include "src/qel/eval/reference_tables.h"
#include "src/qel/state.h"

namespace qel {

// Looks up currencies, currency types and default types in reference tables and caches the
// outcome, found or not, in the hash chains of the money_cache held by the interpreter state.
// Those chains are hashed and compared by pointer, so a code must go through code_intern before
// any lookup. A lookup links its entry marked not_found before it reads the table and clears the
// mark only once the fields are filled, so a missing row is read for once and then answered from
// the cache.
struct code_entry {
  code_entry* next = nullptr;
  char* text = nullptr;
  int hash = 0;
};

// Owns one copy of each interned text. A text keeps its address until code_table_free, which is
// what allows codes to be compared by pointer.
struct code_table {
  code_entry* chains[kMoneyChains] = {};
};

namespace {

// Sums the first six characters times 8, so "sy" gives 8 * (115 + 121) = 1888 before the modulus.
// Characters may count as negative, and the mask keeps the index from going below zero. Order has
// no effect: "ab" and "ba" share a chain, and code_intern tells them apart by strcmp.
int money_code_hash(const char* text) {
  int sum = 0;
  for (int i = 0; i < 6 && text[i]; ++i) sum += 8 * static_cast<signed char>(text[i]);
  return (sum & 0x7FFF) % kMoneyChains;
}

char* money_copy(const std::string& text) { return dy_strsave(text.c_str()); }

// Reads one row of a reference table by the whole of the given key values;
// false when there is none.
bool money_read_row(DbTable* table, const std::vector<std::string>& values, void* row) {
  char key[kReferenceKeySize];
  const int length = reference_key(table, values, key);
  if (!reference_open(table)) return false;
  const int status = db_read(table, 1, 0, 0, key, row, length);
  // Closed before the status is judged, so the table does not stay open when the row is missing.
  db_close(table);
  return reference_found(table, status);
}

// Owns a row buffer for the length of a lookup, so that the early return for a missing row frees
// it as well. Copying is deleted because two owners would free the same bytes twice.
struct money_row {
  void* bytes;
  explicit money_row(const DbTable* table) : bytes(db_recfor(table)) {}
  ~money_row() { std::free(bytes); }
  money_row(const money_row&) = delete;
  money_row& operator=(const money_row&) = delete;
};

default_type_entry* money_default_entry(const char* module, const char* transaction_type) {
  // The module alone picks the chain, so entries for different transaction types of a module share
  // it and the loop must compare both. The reference lets the new entry become the chain's head.
  default_type_entry*& chain = money().defaults[money_chain(module)];
  for (default_type_entry* e = chain; e; e = e->next) {
    if (e->module == module && e->transaction_type == transaction_type) return e->not_found ? nullptr : e;
  }
  auto* entry = static_cast<default_type_entry*>(dy_calloc(1, sizeof(default_type_entry)));
  entry->module = module;
  entry->transaction_type = transaction_type;
  entry->not_found = true;
  entry->next = chain;
  chain = entry;
  DbTable* table = reference_table(money().default_table, kDefaultTypeTable, kDefaultTypeTable);
  money_row row(table);
  if (!money_read_row(table, {module, transaction_type}, row.bytes)) return nullptr;
  const std::string type = reference_text(table, row.bytes, "currency_type");
  // The type read from the row is fresh text, and currency_type_lookup matches by pointer, so it
  // has to be interned first.
  entry->type = currency_type_lookup(code_intern(type.c_str()));
  // A missing default row is an ordinary outcome that lets the caller try a wider key, but a row
  // naming an unknown type stops the run.
  if (!entry->type) {
    qel_fatal(1, "money error: bad default currency type `%s' for module `%s' transaction type `%s'",
              type.c_str(), module, transaction_type);
  }
  entry->not_found = false;
  return entry;
}

}  // namespace

// Frees the entries, their descriptions and rates, the table descriptions and the period text. The
// code pointers in the entries belong to the code table and are left alone.
money_cache::~money_cache() {
  for (currency_entry* chain : currencies) {
    while (currency_entry* e = chain) {
      // The next pointer is saved before the entry that holds it is freed.
      chain = e->next;
      while (rate_entry* r = e->rates) {
        e->rates = r->next;
        dy_free(r);
      }
      dy_free(e->description);
      dy_free(e);
    }
  }
  for (currency_type_entry* chain : types) {
    while (currency_type_entry* e = chain) {
      chain = e->next;
      dy_free(e->description);
      dy_free(e);
    }
  }
  // The type in a default entry belongs to the types chains and is already freed above, so only
  // the entry itself goes here.
  for (default_type_entry* chain : defaults) {
    while (default_type_entry* e = chain) {
      chain = e->next;
      dy_free(e);
    }
  }
  for (DbTable* table : {code_table, type_table, default_table, rate_table}) db_undescribe(table);
  dy_free(period);
}

// Every pointer handed out by code_intern dangles after this, so nothing that still uses such
// codes may outlive the table. A null table is accepted.
void code_table_free(code_table* table) {
  if (!table) return;
  for (code_entry* chain : table->chains) {
    while (code_entry* e = chain) {
      chain = e->next;
      dy_free(e->text);
      dy_free(e);
    }
  }
  delete table;
}

money_cache& money() {
  interpreter_state& s = state();
  if (!s.money) s.money = new money_cache;
  return *s.money;
}

// Hashes the address, not the characters: a second copy of the same text would usually land on
// another chain and miss its entry.
int money_chain(const char* interned) {
  return static_cast<int>(reinterpret_cast<std::uintptr_t>(interned) % kMoneyChains);
}

void money_dates() {
  money_cache& m = money();
  // The date is taken once, so a run that passes midnight keeps the date it first saw.
  if (m.dates_known) return;
  const std::time_t now = eff_time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900, so 124 gives 2024 and is stored as "24".
  std::snprintf(m.year, sizeof m.year, "%02u", static_cast<unsigned>(local.tm_year + 1900) % 100);
  const long today = day_from_dmy(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
  m.today_db = qeltodbdate(today, 57);
  const char* period = getsyskey("NLPERIOD", 1);
  m.period = dy_strsave(period ? period : "");
  m.dates_known = true;
}

// Equal texts give the same pointer, owned by the table, and null stays null. The caller's text is
// copied, so it may be a temporary buffer.
const char* code_intern(const char* text) {
  if (!text) return nullptr;
  interpreter_state& s = state();
  if (!s.codes) s.codes = new code_table;
  const int hash = money_code_hash(text);
  code_entry*& chain = s.codes->chains[hash];
  for (code_entry* e = chain; e; e = e->next) {
    if (e->hash == hash && std::strcmp(e->text, text) == 0) return e->text;
  }
  auto* entry = static_cast<code_entry*>(dy_calloc(1, sizeof(code_entry)));
  entry->text = dy_strsave(text);
  entry->hash = hash;
  entry->next = chain;
  chain = entry;
  return entry->text;
}

const char* qel_base_currency() {
  const char* value = getsyskey("BASECURR", 1);
  char formatted[8];
  // Pads or cuts to exactly three characters: "AB" becomes "AB " and "ABCD" becomes "ABC".
  std::snprintf(formatted, sizeof formatted, "%-3.3s", value ? value : "");
  char* field = state().base_currency_text;
  // Copies as many bytes as the field has, so the field must hold at least four to include the
  // terminator and no more than formatted does.
  std::memcpy(field, formatted, sizeof state().base_currency_text);
  return field;
}

const char* base_currency() {
  money_cache& m = money();
  // Interned because qel_base_currency returns a buffer it rewrites on each call. The code is then
  // kept, so a later change of BASECURR is not seen here.
  if (!m.base) m.base = code_intern(qel_base_currency());
  return m.base;
}

const char* default_currency_type(const char* module, const char* transaction_type) {
  const char* m = module ? module : code_intern("sy");
  const char* t = transaction_type ? transaction_type : code_intern("");
  const char* sy = code_intern("sy");
  const char* none = code_intern("");
  // Goes from the narrowest key to the widest: module and type, module alone, "sy" with the type,
  // then "sy" alone. With no module given the last two repeat the first two, and the not_found
  // entries answer them without another read.
  const default_type_entry* found = money_default_entry(m, t);
  if (!found) found = money_default_entry(m, none);
  if (!found) found = money_default_entry(sy, t);
  if (!found) found = money_default_entry(sy, none);
  if (!found) qel_fatal(1, "money error: missing default currency type record");
  return found->type->code;
}

currency_entry* currency_lookup(const char* code) {
  // Codes longer than three characters are turned away before an entry is made, so they take no
  // room in the cache.
  if (!code || std::strlen(code) > 3) return nullptr;
  currency_entry*& chain = money().currencies[money_chain(code)];
  for (currency_entry* e = chain; e; e = e->next) {
    if (e->code == code) return e->not_found ? nullptr : e;
  }
  auto* entry = static_cast<currency_entry*>(dy_calloc(1, sizeof(currency_entry)));
  entry->code = code;
  entry->not_found = true;
  entry->next = chain;
  chain = entry;
  DbTable* table = reference_table(money().code_table, kCurrencyCodeTable, kCurrencyCodeTable);
  money_row row(table);
  // The key pairs the code with the base currency, so the conversion method and rounding belong to
  // that pair.
  if (!money_read_row(table, {code, base_currency()}, row.bytes)) return nullptr;
  entry->description = money_copy(reference_text(table, row.bytes, "description"));
  // An empty column gives the terminator as its first character, which fails the checks below and
  // so is reported as bad data.
  const char precision = reference_text(table, row.bytes, "display_precision").c_str()[0];
  const char rounding = reference_text(table, row.bytes, "rounding_method").c_str()[0];
  const char method = reference_text(table, row.bytes, "conversion_method").c_str()[0];
  if (precision < '0' || precision > '9')
    qel_fatal(1, "money error: bad precision `%c' for money `%s'", precision, code);
  if (rounding < '0' || rounding > '3')
    qel_fatal(1, "money error: bad rounding method `%c' for money `%s'", rounding, code);
  if (method != '*' && method != '/')
    qel_fatal(1, "money error: bad conversion method `%c' for money `%s'", method, code);
  // Turns the checked digit into its number, '2' into 2.
  entry->precision = static_cast<std::int16_t>(precision - '0');
  entry->rounding = static_cast<std::int16_t>(rounding - '0');
  entry->method = method;
  // Not range-checked here; money_round skips rounding when it is zero or less.
  entry->smallest_unit = reference_real(table, row.bytes, "smallest_unit");
  entry->not_found = false;
  return entry;
}

currency_type_entry* currency_type_lookup(const char* code) {
  if (!code) return nullptr;
  currency_type_entry*& chain = money().types[money_chain(code)];
  for (currency_type_entry* e = chain; e; e = e->next) {
    if (e->code == code) return e->not_found ? nullptr : e;
  }
  auto* entry = static_cast<currency_type_entry*>(dy_calloc(1, sizeof(currency_type_entry)));
  entry->code = code;
  entry->not_found = true;
  entry->next = chain;
  chain = entry;
  DbTable* table = reference_table(money().type_table, kCurrencyTypeTable, kCurrencyTypeTable);
  money_row row(table);
  if (!money_read_row(table, {code}, row.bytes)) return nullptr;
  entry->description = money_copy(reference_text(table, row.bytes, "description"));
  const char frequency = reference_text(table, row.bytes, "frequency").c_str()[0];
  // The letter fixes how often rates of this type change: 'S' daily, 'P' by period, 'Y' yearly.
  // Any other letter is fatal, so a usable entry has one of these three.
  switch (frequency) {
    case 'S': entry->frequency = kRateDaily; break;
    case 'P': entry->frequency = kRatePeriod; break;
    case 'Y': entry->frequency = kRateYearly; break;
    default: qel_fatal(1, "money error: bad frequency `%c' for type `%s'", frequency, code);
  }
  entry->not_found = false;
  return entry;
}

}  // namespace qel
