// Dictionary definitions and keyed reads of the token tables, and their
// in-memory caches.
#include "src/charges/token_tables.h"

#include <cstring>

#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/lists/charge_lists.h"
#include "src/datafile/list/linked_list.h"

namespace {

constexpr int token_key_length = 20;
// The class (4), option (20) and token (20) make 44 characters; the order fills the last four.
constexpr int xref_key_length = 48;

const dictionary::Registration cgtoken_definition({
    cgtoken_file, "cg_tokens", "cgtoken.m", "CEFILESDD", "Charge tokens", 'S', sizeof(cgtoken_rec),
    {DICTIONARY_FIELD_CHARS("token_name", 1, cgtoken_rec, token_name),
     DICTIONARY_FIELD("kind_word", 1, cgtoken_rec, kind_word)},
    {{"cgtoken_key", {"token_name"}, true}},
    {}});

// With the order last in the key, the rows of one class, option and token stand together, and a
// walk with "N" reads them in that order. GetTokenColumnInfo numbers the columns by it.
const dictionary::Registration cgtkxref_definition({
    cgtkxref_file, "cg_token_xref", "cgtkxref.m", "CEFILESDD", "Charge token columns", 'S',
    sizeof(cgtkxref_rec),
    {DICTIONARY_FIELD("charge_class", 1, cgtkxref_rec, charge_class),
     DICTIONARY_FIELD("option_name", 1, cgtkxref_rec, option_name),
     DICTIONARY_FIELD("token_name", 1, cgtkxref_rec, token_name),
     DICTIONARY_FIELD("order", 1, cgtkxref_rec, order),
     DICTIONARY_FIELD("table_name", 1, cgtkxref_rec, table_name),
     DICTIONARY_FIELD("column_name", 1, cgtkxref_rec, column_name)},
    {{"cgtkxref_key", {"charge_class", "option_name", "token_name", "order"}, true}},
    {}});

// While a cache is null, reads go to the table itself.
LinkedList* token_cache = nullptr;
LinkedList* xref_cache = nullptr;

// A whole table in a list keyed like its key 1; null when the table failed.
template <class Row>
LinkedList* cached_table(int file, int key_length) {
  // The key is taken from offset 0 of the row, so the key fields must stand first in Row, in key
  // order and without gaps.
  LinkedList* cache = cg_create_list(sizeof(Row), 'U', {{0, key_length}});
  char key[121] = "";
  Row row{};
  // The "D" read with an empty key only sets the position; the rows stored come from the "N"
  // reads. Finding no row for the empty key counts as 0 and is not a failure.
  int read = cg_table_read(file, "D", key, &row) < 0 ? -1 : 0;
  while (read >= 0 && (read = cg_table_read(file, "N", key, &row)) > 0) list_write(cache, &row);
  // A partly filled cache would make the remaining rows look missing. With null the reads stay on
  // the table, where a failure still shows.
  if (read < 0) {
    cg_free_list(cache);
    return nullptr;
  }
  return cache;
}

// A read of the cache, with the status code a table read leaves; in "D" as
// well the key found goes back.
int cache_read(LinkedList* cache, const char* mode, char* key, void* row, int key_length) {
  if (!list_read(cache, mode, 0, key, row)) {
    *Geterrcode() = mode[0] == 'D' ? dbstatus::missing : dbstatus::end_of_file;
    return 0;
  }
  *Geterrcode() = 0;
  // The caller's key must have room for key_length + 1 characters. It receives the key of the row
  // read, which read_columns compares with its prefix to see where the token's rows end.
  std::memcpy(key, row, static_cast<std::size_t>(key_length));
  key[key_length] = '\0';
  return -1;
}

}  // namespace

// A missing row and a failed table both come back as 0, so a caller that must tell them apart asks
// cg_read_failed afterwards.
int CGReadTokenRow(const char* mode, char* key, cgtoken_rec* row) {
  if (token_cache) return cache_read(token_cache, mode, key, row, token_key_length);
  return cg_table_read(cgtoken_file, mode, key, row) == 1 ? -1 : 0;
}

int CGReadTokenXref(const char* mode, char* key, cgtkxref_rec* row) {
  if (xref_cache) return cache_read(xref_cache, mode, key, row, xref_key_length);
  return cg_table_read(cgtkxref_file, mode, key, row) == 1 ? -1 : 0;
}

// Each cache is loaded on its own, and one whose table failed stays null and is tried again at the
// next call. Rows written to a table after loading are not seen until the caches are freed.
void CGCacheTokens() {
  if (!token_cache) token_cache = cached_table<cgtoken_rec>(cgtoken_file, token_key_length);
  if (!xref_cache) xref_cache = cached_table<cgtkxref_rec>(cgtkxref_file, xref_key_length);
}

void CGFreeTokenCaches() {
  cg_free_list(token_cache);
  cg_free_list(xref_cache);
  // Null pointers send later reads back to the tables and let CGCacheTokens load them afresh.
  token_cache = xref_cache = nullptr;
}
