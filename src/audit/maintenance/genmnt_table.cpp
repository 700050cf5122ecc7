// The maintained table's rows: read, written, rewritten, erased and
// unlocked by handle or by file number (with the extension record when the
// context has one).
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/audit/maintenance/genmnt_engine.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"

namespace {

// Hides how the table is reached: the row operations choose between calls by handle, by file
// number, and by file number with an extension record. Row and extension normally lie in the
// engine's buffers, and the key is taken out of the row when it is needed. Most operations answer
// with a status that is negative on failure, while read_other answers true or false. Reads for the
// list and for copying use instance 1, so by file number the edited row keeps its place; a handle
// has one position for both.
constexpr int kKeyBuffer = 121;
constexpr int kListInstance = 1;

bool by_handle(const GenmntContext* c) { return c->instance == 0; }
bool with_extension(const GenmntContext* c) { return c->extension_length > 0; }
int row_length(const GenmntContext* c) { return c->engine->table->record_length; }
char* row_of(GenmntContext* c) { return c->engine->row.data(); }
char* extension_of(GenmntContext* c) { return with_extension(c) ? c->engine->extension.data() : nullptr; }

// The status of a file-number routine's answer: 0 done, else the status
// code (negative).
int status_of(int done) {
  if (done) return 0;
  // The error code is shared, so it must be read before another call changes it. A code that is
  // not negative becomes dbstatus::error, so that a failure is not taken for success.
  return *Geterrcode() < 0 ? *Geterrcode() : dbstatus::error;
}

// The key text in a buffer of the file layer's size.
struct Key {
  char text[kKeyBuffer] = {};
  // The bytes are copied by count because a key may contain nuls. At most 120 are taken, and the
  // rest of the buffer stays nul.
  explicit Key(const std::string& key) { std::memcpy(text, key.data(), std::min<std::size_t>(key.size(), kKeyBuffer - 1)); }
};

}  // namespace

namespace genmnt {

std::string row_key(const GenmntContext* c) {
  const DbKey* key = c->engine->first_key;
  // The parts of the first key must lie side by side in the row, since the whole key is cut out
  // from the first part's offset.
  const int offset = key->parts.front()->offset;
  return std::string(c->engine->row.data() + offset, static_cast<std::size_t>(key->length));
}

std::string shown_key(const GenmntContext* c) {
  const std::string key = row_key(c);
  // Ends the key at its first nul, then drops the blanks on the right: "A1", two blanks and a nul
  // are shown as "A1".
  return trimmed_right(std::string(key.c_str()));
}

bool key_empty(const GenmntContext* c) {
  const std::string key = row_key(c);
  // The length 2 is needed to bring the nul into the set; without it a key of nuls would count as
  // filled.
  return key.find_first_not_of(std::string(" \0", 2)) == std::string::npos;
}

int read(GenmntContext* c, const char* mode, int lock) {
  // The key is copied out first because the read overwrites the row it comes from.
  Key key(row_key(c));
  if (by_handle(c)) return ARead(c->table, ModeToDbi(mode), key.text, 1, lock, row_of(c), row_length(c));
  if (!with_extension(c)) return status_of(FileRead(c->table, c->instance, mode, 1, key.text, lock, row_of(c), 0));
  FXSelect(c->table, -1);
  return status_of(FileReadx(c->table, c->instance, -1, mode, 1, key.text, lock, row_of(c), extension_of(c), 0, 0,
                             static_cast<unsigned>(c->extension_length)));
}

int write(GenmntContext* c) {
  if (by_handle(c)) return AWrite(c->table, row_of(c), row_length(c), 0);
  if (!with_extension(c)) return status_of(FileWrite(c->table, c->instance, row_of(c), 0));
  FXSelect(c->table, -1);
  return status_of(FileWritex(c->table, c->instance, -1, row_of(c), extension_of(c), 0, 0,
                              static_cast<unsigned>(c->extension_length)));
}

int rewrite(GenmntContext* c) {
  // By handle no key goes along, so the table must stand at the row being rewritten; GenmntCopyRow
  // places it there again after its list.
  if (by_handle(c)) return ARewrite(c->table, row_of(c), row_length(c), 0);
  if (!with_extension(c)) return status_of(FileRewrite(c->table, c->instance, row_of(c)));
  FXSelect(c->table, -1);
  Key key(row_key(c));
  return status_of(FileRewritex(c->table, c->instance, -1, row_of(c), extension_of(c), key.text, 0,
                                static_cast<unsigned>(c->extension_length)));
}

int erase(GenmntContext* c) {
  if (by_handle(c)) return AErase(c->table);
  // Asks the table and not the context, so a table with extensions defined takes the extension
  // call even when the context keeps no extension buffer.
  if (!FileExtensionsDefined(c->table)) return status_of(FileDelete(c->table, c->instance));
  Key key(row_key(c));
  return status_of(FileDeletex(c->table, c->instance, -1, key.text, 1));
}

int remove_written(GenmntContext* c) {
  Key key(row_key(c));
  if (by_handle(c)) {
    // AErase takes no key, so the table is placed on the row first. The null buffer leaves the
    // engine's row as it is.
    const int status = ARead(c->table, readmode::exact, key.text, 1, lockflag::none, nullptr, 0);
    return status < 0 ? status : AErase(c->table);
  }
  // A key that is not found ends here, with the search's error code as the status.
  if (!FileFindKey(c->table, c->instance, "D", 1, key.text)) return status_of(0);
  if (!with_extension(c)) return status_of(FileDelete(c->table, c->instance));
  FXSelect(c->table, -1);
  return status_of(FileDeletex(c->table, c->instance, -1, key.text, 1));
}

void unlock(GenmntContext* c) {
  if (by_handle(c))
    dbi_unlock(c->table, 0);
  else
    FileUnlock(c->table, c->instance);
}

void to_start(GenmntContext* c) {
  // The empty key places the table before its first row.
  char key[kKeyBuffer] = {};
  if (by_handle(c))
    row_or_stop(ARead(c->table, readmode::exact, key, 1, lockflag::none, nullptr, 0), c->table_name);
  else
    file_row_or_stop(FileFindKey(c->table, c->instance, "D", 1, key), c->table_name);
}

bool read_other(GenmntContext* c, const std::string& key_text, void* row, void* extension) {
  Key key(key_text);
  // Reads without a lock into the caller's buffers, which may be the engine's own. By handle this
  // moves the table's position; without an extension record the extension buffer stays untouched.
  if (by_handle(c)) return ARead(c->table, readmode::exact, key.text, 1, lockflag::none, row, row_length(c)) >= 0;
  if (!with_extension(c)) return FileRead(c->table, kListInstance, "D", 1, key.text, 0, row, 0) != 0;
  FXSelect(c->table, -1);
  return FileReadx(c->table, kListInstance, -1, "D", 1, key.text, 0, row, extension, 0, 0,
                   static_cast<unsigned>(c->extension_length)) != 0;
}

// The browse needs a handle, so a file number is turned into the handle of the list's instance.
int list_handle(const GenmntContext* c) { return by_handle(c) ? c->table : FileHandle(c->table, kListInstance); }

}  // namespace genmnt
