// The string table: 64 buckets of stored names.
#include "src/qel/string_table.h"

#include <cstring>

#include "platform/core/values/strings.h"
#include "src/qel/diagnostics.h"
#include "src/qel/state.h"

namespace qel {

constexpr int kNameBuckets = 64;

struct string_entry {
  char* text = nullptr;
  int hash = 0;
  string_entry* next = nullptr;
};

struct string_table {
  string_entry* buckets[kNameBuckets] = {};
};

namespace {

// Only the first 20 characters count. The result can be negative where char is signed, so
// intern_copy shifts it into range.
int string_hash(const char* text) {
  int sum = 0;
  for (int i = 0; i < 20 && text[i]; ++i) sum += 8 * text[i];
  return sum % 32768 % kNameBuckets;
}

// The copy is hashed after stripping, so names that differ only in stripped blanks share an entry.
// Both kinds of interning use one table, so a constant "AB" and the name "AB" are the same
// pointer.
const char* intern_copy(const char* text, bool strip_blanks) {
  interpreter_state& s = state();
  if (!s.names) s.names = new string_table;
  char* copy = qel_strsave(text);
  if (strip_blanks) strip(copy);
  const int hash = (string_hash(copy) + kNameBuckets) % kNameBuckets;
  string_entry*& bucket = s.names->buckets[hash];
  for (string_entry* e = bucket; e; e = e->next) {
    if (e->hash == hash && std::strcmp(e->text, copy) == 0) {
      // The stored text wins, which is what makes comparison by identity work.
      qel_free(copy);
      return e->text;
    }
  }
  auto* entry = static_cast<string_entry*>(qel_alloc(sizeof(string_entry), "string entry"));
  entry->text = copy;
  entry->hash = hash;
  entry->next = bucket;
  bucket = entry;
  return copy;
}

}  // namespace

// The texts go too, so no interned pointer may be used afterwards.
void string_table_free(string_table* table) {
  if (!table) return;
  for (string_entry* chain : table->buckets) {
    while (string_entry* e = chain) {
      chain = e->next;
      qel_free(e->text);
      qel_free(e);
    }
  }
  delete table;
}

const char* intern(const char* text) { return intern_copy(text, true); }

const char* intern_string_constant(const char* text) { return intern_copy(text, false); }

}  // namespace qel
