// Stock units and their conversions.
#include "src/qel/eval/units.h"
#include "src/qel/eval/units_internal.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/dictionary/described_rows.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/values/memory.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/money.h"
#include "src/qel/eval/reference_tables.h"
#include "src/qel/state.h"

namespace qel {

namespace {

// Creates the cache on first use and keeps it in the interpreter state, so later lookups in the
// run share the same entries.
unit_cache& units() {
  interpreter_state& s = state();
  if (!s.units) s.units = new unit_cache;
  return *s.units;
}

// Row and key space for one table read. The destructor frees the row on early returns too, and
// copying is barred because two copies would free the same row.
struct unit_buffers {
  void* row;
  char key[kReferenceKeySize] = {};
  explicit unit_buffers(const DbTable* table) : row(db_recfor(table)) {}
  ~unit_buffers() { std::free(row); }
  unit_buffers(const unit_buffers&) = delete;
  unit_buffers& operator=(const unit_buffers&) = delete;
};

void unit_load_conversions(unit_entry* entry) {
  DbTable* table = units().conversions;
  unit_buffers b(table);
  // The padded code is kept apart from b.key, which is handed to the scan and compared with it
  // after each row.
  char wanted[kReferenceKeySize];
  const int length = reference_code_key(entry->code, kUnitCodeWidth, wanted);
  std::strcpy(b.key, wanted);
  if (!reference_open(table)) return;
  for (int status = db_scan(table, 1, 0, b.key, length, b.row); reference_found(table, status);
       status = db_next(table, 0, b.key, b.row)) {
    // The scan runs in key order past the wanted unit, so the first key with another 6-character
    // prefix ends it. For "kg" the prefix is "kg" and four blanks.
    if (std::strncmp(b.key, wanted, static_cast<std::size_t>(length)) != 0) break;
    auto* conversion = static_cast<unit_conversion*>(dy_calloc(1, sizeof(unit_conversion)));
    const unit_columns& c = kUnitColumns;
    // The target is interned, as the unit codes are, so it can be passed to qel_unit_lookup, which
    // compares addresses.
    conversion->target =
        code_intern(reference_text_part(table, b.row, c.conversion_key, c.converted_at, kUnitCodeWidth).c_str());
    const std::string kind = reference_text_part(table, b.row, c.conversion_key, c.class_at, 1);
    // Stripping leaves an empty text for a blank class, which is stored as one blank.
    conversion->conversion_class = kind.empty() ? ' ' : kind[0];
    conversion->factor = reference_real(table, b.row, c.factor);
    const std::string method = reference_text(table, b.row, c.method);
    conversion->op = method.empty() ? ' ' : method[0];
    conversion->next = entry->conversions;
    entry->conversions = conversion;
    if (conversion->op != '*' && conversion->op != '/' && conversion->op != 'R')
      qel_fatal(1, "unit error: bad method `%c' for unit `%s'", conversion->op, entry->code);
    // A zero factor is accepted only with "*"; with "/" or "R" it ends the run.
    if (conversion->factor == 0.0 && conversion->op != '*')
      qel_fatal(1, "unit error: zero conversion factor from `%s' to `%s'", entry->code, conversion->target);
  }
  db_close(table);
}

// Fills an entry from its description row, then its conversions. With no table or no row it
// returns early and the entry stays marked not found.
void unit_load(unit_entry* entry) {
  DbTable* table = units().descriptions;
  unit_buffers b(table);
  const int length = reference_code_key(entry->code, kUnitCodeWidth, b.key);
  if (!reference_open(table)) return;
  const bool found = reference_found(table, db_read(table, 1, 0, 0, b.key, b.row, length));
  // The row is already in the buffer, so the table can be closed before the result is tested,
  // which covers both outcomes.
  db_close(table);
  if (!found) return;
  const unit_columns& c = kUnitColumns;
  entry->description = dy_strsave(reference_text(table, b.row, c.description).c_str());
  entry->long_description = dy_strsave(reference_text(table, b.row, c.long_description).c_str());
  // Only the first character counts: "2" gives 2 decimals, and an empty column gives a null
  // character, which fails the digit test.
  const char decimals = reference_text(table, b.row, c.decimals).c_str()[0];
  if (decimals < '0' || decimals > '9')
    qel_fatal(1, "unit error: bad precision `%c' for unit `%s'", decimals, entry->code);
  entry->decimals = static_cast<std::int16_t>(decimals - '0');
  entry->not_found = false;
  unit_load_conversions(entry);
}

}  // namespace

// Each pointer is moved on before its node is freed. The code and target strings are interned and
// are not freed with the entries.
unit_cache::~unit_cache() {
  for (unit_entry* chain : chains) {
    while (unit_entry* e = chain) {
      chain = e->next;
      while (unit_conversion* c = e->conversions) {
        e->conversions = c->next;
        dy_free(c);
      }
      dy_free(e->description);
      dy_free(e->long_description);
      dy_free(e);
    }
  }
  db_undescribe(descriptions);
  db_undescribe(conversions);
}

unit_entry* qel_unit_lookup(const char* code) {
  if (!code || std::strlen(code) > 6) return nullptr;
  unit_cache& u = units();
  reference_table(u.descriptions, kUnitDescriptionTable, "stock unit description");
  reference_table(u.conversions, kUnitConversionTable, "stock unit conversion");
  // The chain is chosen by the code's address and entries are matched by address, so the caller
  // must pass the interned pointer; equal text elsewhere would not match.
  unit_entry*& chain = u.chains[reinterpret_cast<std::uintptr_t>(code) % kUnitChains];
  for (unit_entry* e = chain; e; e = e->next) {
    // A unit that was not on file keeps its entry too, so asking again answers null without
    // another read.
    if (e->code == code) return e->not_found ? nullptr : e;
  }
  auto* entry = static_cast<unit_entry*>(dy_calloc(1, sizeof(unit_entry)));
  entry->code = code;
  // The zeroed allocation does not run the struct's initialisers, so the values that are not zero
  // are set by hand.
  entry->decimals = -1;
  entry->not_found = true;
  entry->next = chain;
  chain = entry;
  unit_load(entry);
  return entry->not_found ? nullptr : entry;
}

}  // namespace qel
