// The token value cache: per table, the tokens already solved for the row
// being calculated with their values, consulted before data is read.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "src/charges/engine_memory.h"
#include "src/charges/engine_support.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/rule_elements.h"
#include "src/charges/rule_lists.h"
#include "src/charges/rules/rule_cache.h"
#include "src/charges/token_list.h"
#include "src/datafile/list/linked_list.h"

namespace {

// Keeps a list of tables, each entry owning a list of solved tokens, all reached through one
// file-wide pointer. Storing a value creates the cache if needed, finds or makes the table's token
// list, then updates the token of the same name or adds it under the next sequence number. Looking
// up creates nothing. Token lists obtained earlier must not be used once the cache or their
// table's entry has been freed.
constexpr int token_value_cache_table_width = 20;
constexpr int value_decimals = 6;

#pragma pack(push, 1)
struct cached_table_rec {
  char table_name[token_value_cache_table_width + 1];
  LinkedList* tokens;  // owned
};
#pragma pack(pop)

// Null until mode 0 or 1 of CGTokenValueCache creates it, and null again after mode 2;
// table_tokens relies on it being set.
LinkedList* value_cache = nullptr;

// Pads with blanks or cuts to exactly 20 characters, so stored and sought keys compare equal:
// "ABC" gets 17 blanks, and null gives 20 blanks.
void table_key(char* key, const char* table_name) {
  std::snprintf(key, token_value_cache_table_width + 1, "%-*.*s", token_value_cache_table_width, token_value_cache_table_width, table_name ? table_name : "");
}

// Clears the pointer only in the caller's copy of the row, so the caller must then erase the row
// or free the whole list.
void free_entry_tokens(cached_table_rec* entry) {
  CGFreeElementLists(nullptr, entry->tokens, nullptr);
  entry->tokens = nullptr;
}

// Whether the new value is to replace the cached one.
bool differs(const TokenValue& cached, const TokenValue& value) {
  switch (value.type) {
    case tvtype::boolean:
    case tvtype::date:
      return cached.type != value.type || tv_integer(cached) != tv_integer(value);
    case tvtype::number:
      // The type is tested first, so tv_number is read only from numbers. Rounding to six decimals
      // makes 1.00000010 and 1.00000020 count as equal, which avoids a needless rewrite.
      return cached.type != value.type ||
             vemoround(tv_number(cached), value_decimals, 0) != vemoround(tv_number(value), value_decimals, 0);
    case tvtype::text: {
      const char* old_text = cached.type == tvtype::text ? tv_text(cached) : nullptr;
      const char* new_text = tv_text(value);
      return !old_text || !new_text || std::strcmp(old_text, new_text) != 0;
    }
    case tvtype::error: return true;
    case tvtype::undefined: return cached.type != tvtype::undefined;
    default: return false;
  }
}

// The table's token list, made (empty) when the table has no entry yet.
LinkedList* table_tokens(const char* table_name) {
  char key[token_value_cache_table_width + 1];
  table_key(key, table_name);
  cached_table_rec entry;
  if (list_read(value_cache, "D", 0, key, &entry)) return entry.tokens;
  std::memcpy(entry.table_name, key, sizeof entry.table_name);
  entry.tokens = CGNewTokenList();
  int error_code = 0;
  CreateElementLists("", nullptr, entry.tokens, nullptr, "", 0, &error_code);
  list_write(value_cache, &entry);
  return entry.tokens;
}

}  // namespace

// Modes 0 and 1 create the cache if there is none, 2 frees it all, 4 drops one table's entry;
// other modes only return the pointer.
LinkedList* CGTokenValueCache(int mode, const char* table_name) {
  if ((mode == 0 || mode == 1) && !value_cache)
    value_cache = cg_create_list(sizeof(cached_table_rec), 'U', {{0, token_value_cache_table_width}});
  if (mode == 2 && value_cache) {
    cached_table_rec entry;
    for (const char* step = "F"; list_read(value_cache, step, 0, nullptr, &entry); step = "N")
      free_entry_tokens(&entry);
    cg_free_list(value_cache);
    value_cache = nullptr;
  }
  if (mode == 4 && value_cache) {
    char key[token_value_cache_table_width + 1];
    table_key(key, table_name);
    cached_table_rec entry;
    if (list_read(value_cache, "D", 0, key, &entry)) {
      free_entry_tokens(&entry);
      // No key is passed: the read just above has made this row the current one.
      list_erase(value_cache);
    }
  }
  return value_cache;
}

LinkedList* cg_cached_tokens(const char* table_name) {
  if (!value_cache) return nullptr;
  char key[token_value_cache_table_width + 1];
  table_key(key, table_name);
  cached_table_rec entry;
  return list_read(value_cache, "D", 0, key, &entry) ? entry.tokens : nullptr;
}

void CGCacheTokenValue(const token_list_rec* token, const char* table_name) {
  CGTokenValueCache(1, table_name);
  LinkedList* tokens = table_tokens(table_name);
  const std::string name = token_name_without_prefix(token->text);
  token_list_rec cached;
  bool found = false;
  // The found test comes before the read, so the loop ends with cached still holding the matching
  // row, which the rewrite below needs.
  for (const char* mode = "F"; !found && list_read(tokens, mode, 0, nullptr, &cached); mode = "N")
    found = cached.text && name == cached.text;
  cg_trace("ATC: found = %s\n", found ? "TRUE" : "FALSE");
  if (found) cg_trace("ATC: found key = [%s]\n", cached.sequence);
  cg_trace("ATC: token to add = [%s]\n", name.c_str());
  if (found) {
    if (differs(cached.value, token->value)) {
      CGCopyTokenValue(&cached.value, &token->value);
      list_rewrite(tokens, &cached);
    }
  } else {
    token_list_rec last;
    // Numbering goes on from the last row: a last sequence of 7 gives 8, and an empty list starts
    // at 1.
    const int sequence = list_read(tokens, "L", 0, nullptr, &last) ? std::atoi(last.sequence) + 1 : 1;
    cached = *token;
    cached.text = CGStrDup(name.c_str());
    // The assignment above also copied the caller's value, so it is reset before the copy is made
    // into it; the sub-token list, which stays the caller's, is dropped below.
    cached.value = TokenValue{};
    CGCopyTokenValue(&cached.value, &token->value);
    cached.sub_tokens = nullptr;
    sequence_key(cached.sequence, sequence);
    list_write(tokens, &cached);
  }
  cg_trace("ATC: new key = [%s]\n", cached.sequence);
  cg_trace("ATC: added to / updated cache = [%s]\n", name.c_str());
}
