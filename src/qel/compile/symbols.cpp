/*
 * Keeps the declared names of a report, one table per thread. Each entry hangs in two chains: its
 * hash bucket, newest first, so that a lookup finds the latest declaration, and a list in order of
 * declaration. Field parameters share the table but are skipped by name lookup and found through
 * their record instead. Entries live until sym_release, which reports unused names and frees them.
 */
#include "src/qel/compile/symbols.h"

#include <cstring>

#include "src/qel/diagnostics.h"
#include "src/qel/state.h"
#include "src/qel/string_table.h"

namespace qel {
namespace {

struct symbol_table {
  sym_entry* buckets[kSymbolBuckets] = {};
  sym_entry* first = nullptr;
  sym_entry* last = nullptr;
};

symbol_table& symbols() {
  thread_local symbol_table t;
  return t;
}

unsigned symbol_hash(const char* name) {
  unsigned h = 0;
  // For "ab" h is 97 * 31 + 98 = 3105, and 3105 % 64 gives bucket 33.
  for (; *name; ++name) h = h * 31 + static_cast<unsigned char>(*name);
  return h % kSymbolBuckets;
}

sym_entry* symbol_new(const char* key, int kind, type_node* type) {
  auto* s = static_cast<sym_entry*>(qel_alloc(sizeof(sym_entry), "symbol"));
  *s = sym_entry{};
  s->base.name = key;
  s->base.type = type;
  s->kind = kind;
  s->at = current_position();
  sym_insert(s);
  return s;
}

}  // namespace

sym_entry* sym_lookup(const char* name) {
  const char* key = intern(name);
  for (sym_entry* s = symbols().buckets[symbol_hash(key)]; s; s = s->next) {
    // Names are compared as pointers, which works because both sides come from intern().
    if (s->base.name == key && s->kind != V_FIELD) return s;
  }
  return nullptr;
}

sym_entry* sym_declare(const char* name, int kind, type_node* type) {
  const char* key = intern(name);
  if (sym_entry* old = sym_lookup(key)) {
    comp_error("%s redeclared; last declared on line %d", key, old->at.line);
  }
  // After a redeclaration error the new entry is still made, so callers can go on with a valid
  // symbol.
  return symbol_new(key, kind, type);
}

sym_entry* sym_declare_field(const char* name, type_node* record) {
  const char* key = intern(name);
  if (const symbol* component = record_field(record, key)) {
    comp_error("%s declared twice in this record; last declared on line %d", key, component->line);
  } else if (const sym_entry* earlier = record ? record_field_parameter(record, key) : nullptr) {
    comp_error("%s declared twice in this record; last declared on line %d", key, earlier->at.line);
  }
  sym_entry* s = symbol_new(key, V_FIELD, nullptr);
  s->owner = record;
  return s;
}

void sym_insert(sym_entry* s) {
  // The name must already be interned, or sym_lookup will not match it.
  const char* key = s->base.name;
  symbol_table& t = symbols();
  const unsigned h = symbol_hash(key);
  s->next = t.buckets[h];
  t.buckets[h] = s;
  if (t.last) t.last->declared_next = s;
  else t.first = s;
  t.last = s;
}

sym_entry* sym_first() { return symbols().first; }

symbol* record_field(const type_node* record, const char* name) {
  if (!record || record->code != T_REC || !record->fields) return nullptr;
  for (symbol** f = record->fields; *f; ++f) {
    if (std::strcmp((*f)->name, name) == 0) return *f;
  }
  return nullptr;
}

sym_entry* record_field_parameter(const type_node* record, const char* name) {
  sym_entry* found = nullptr;
  for (sym_entry* s = sym_first(); s; s = s->declared_next) {
    // The walk does not stop at a match, so the latest declaration wins.
    if (s->kind == V_FIELD && s->owner == record && std::strcmp(s->base.name, name) == 0) found = s;
  }
  return found;
}

void sym_release() {
  for (sym_entry*& bucket : symbols().buckets) {
    while (sym_entry* s = bucket) {
      if (s->kind != V_FIELD && !s->used && s->at.line != 0) {
        qel_warning(nullptr, "%s declared (line %d)%s but never used", s->base.name, s->at.line,
                    s->set ? " and set" : "");
      }
      // The link is read before the entry is freed. The declaration list still points at freed
      // entries until symbols_reset below clears it.
      bucket = s->next;
      qel_free(s);
    }
  }
  symbols_reset();
}

// Only forgets the pointers; freeing the entries is the work of sym_release.
void symbols_reset() { symbols() = symbol_table{}; }

}  // namespace qel
