// Table descriptors read from the dictionary's tables, and the dictionary
// handles of the system's own dictionary routines.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/dictionary/dictionary_rows.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"

namespace {

// Builds in-memory table descriptions from the dictionary's rows and answers questions about
// files, keys and columns from them. A description starts with the dictionary being installed,
// then takes the table's row, its column rows and its key rows, in that order because keys point
// at columns. These reads share one set of handles, kept for the process and tied to the current
// dictionary directory. The helpers in the dictionary namespace build a description, copy out what
// they need and release it again. OpenDictionary and CloseDictionary work apart from this, on
// handles the caller holds.
constexpr int kTables = 0, kColumns = 1, kKeys = 2;

// The position in the list is the number: S gives 0, T gives 2, A gives 4. An unknown letter gives
// 0, like S. The zero byte needs its own test because strchr finds the terminator too.
int kind_number(char letter) {
  const char* kinds = "SUTGA";
  const char* at = std::strchr(kinds, letter);
  return at && letter ? static_cast<int>(at - kinds) : 0;
}

// The dotted file name of a dictionary file field ("opheadm" -> "ophead.m").
std::string dotted(const std::string& file) {
  if (file.size() < 2 || file.find('.') != std::string::npos) return file;
  return file.substr(0, file.size() - 1) + "." + file.back();
}

// Handles of the process on the dictionary tables; each reads -1 once closed.
int* reading_handles() {
  static int handles[3] = {-1, -1, -1};
  static std::string opened_at;
  const std::string dir = dictionary::directory();
  // A changed dictionary directory closes the old handles, so rows of one dictionary never answer
  // for another.
  if (dir != opened_at) {
    for (int& h : handles) {
      if (h >= 0) dbi_close(h, 0);
    }
    opened_at = dir;
  }
  for (int i = 0; i < 3; ++i) {
    if (handles[i] < 0) copen(dictionary::dictionary_table_path(i + 1).c_str(), 0, &handles[i]);
  }
  return handles;
}

// The description of a table, or null with the status: -2 no such table, or
// the failure of a dictionary table.
DbTable* describe(const char* name, const char* path, int& status) {
  // Stands as the answer for a null or empty name.
  status = dbstatus::missing;
  if (!name || !*name) return nullptr;
  if (const int installed = dictionary::install(); installed < 0) {
    status = installed;
    return nullptr;
  }
  int* h = reading_handles();
  for (int i : {kTables, kColumns, kKeys}) {
    if (h[i] < 0) {
      // A handle that did not open must yield a negative status, even when no error code was left
      // behind.
      status = *Geterrcode() < 0 ? *Geterrcode() : dbstatus::error;
      return nullptr;
    }
  }
  const std::string wanted = trimmed_right(name);
  dbtable_rec t;
  status = dbi_read(h[kTables], 1, dictionary::padded(wanted, 20).c_str(), 1, 0, &t, sizeof t);
  if (status < 0) return nullptr;
  auto* d = new DbTable;
  d->name = dictionary::get_text(t.name, 20);
  d->description = dictionary::get_text(t.description, 60);
  d->kind = kind_number(t.kind);
  d->file = dotted(dictionary::get_text(t.file, 20));
  d->directory_key = dictionary::get_text(t.directory_key, 30);
  d->record_length = static_cast<int>(dictionary::get_number(t.record_length, 4));
  if (path && *path) {
    d->path = path;
  } else {
    std::string dir = d->directory_key.empty() ? std::string(Get_mdpath())
                                               : system_directory(d->directory_key.c_str());
    d->path = dir + "/" + d->file;
  }
  dbcolumn_rec c;
  // Every row lands in the same buffer c, so the visitor has to copy its values out before the
  // next read.
  status = dictionary::for_rows_of(h[kColumns], d->name, &c, sizeof c, [&] {
    d->columns.push_back({dictionary::get_text(c.column, 20),
                          static_cast<int>(dictionary::get_number(c.type, 4)),
                          static_cast<int>(dictionary::get_number(c.offset, 4)),
                          static_cast<int>(dictionary::get_number(c.length, 4)),
                          static_cast<int>(dictionary::get_number(c.decimals, 4)), c.usage == 'T'});
    return dbstatus::ok;
  });
  dbkey_rec k;
  if (status >= 0) status = dictionary::for_rows_of(h[kKeys], d->name, &k, sizeof k, [&] {
    DbKey key;
    key.name = dictionary::get_text(k.name, 20);
    key.number = static_cast<int>(dictionary::get_number(k.number, 4));
    key.primary = key.number == 1;
    key.sequence = static_cast<int>(dictionary::get_number(k.sequence, 4));
    key.unique = k.unique != 'D';
    // The row has room for eight part names, so a larger count is cut to 8.
    int parts = std::min<int>(8, static_cast<int>(dictionary::get_number(k.parts, 4)));
    for (int i = 0; i < parts; ++i) {
      // Finds only columns already loaded, and the key keeps the pointer: d->columns must be
      // complete before this and must not grow afterwards. A part naming no known column adds
      // neither a part nor length.
      const DbColumn* c = db_findcol(d, dictionary::get_text(k.part[i], 20).c_str());
      if (c) {
        key.parts.push_back(c);
        key.length += c->length;
      }
    }
    d->keys.push_back(std::move(key));
    return dbstatus::ok;
  });
  if (status < 0) {  // a description missing columns or keys is none
    delete d;
    return nullptr;
  }
  // Rows arrive by key name; sorting by number puts the primary key, number 1, first.
  std::sort(d->keys.begin(), d->keys.end(),
            [](const DbKey& a, const DbKey& b) { return a.number < b.number; });
  // Companions are not stored in the rows, so they come from the definition registered in this
  // process, if there is one.
  const dictionary::TableDefinition* definition = dictionary::registered(d->name);
  for (DbColumn& column : d->columns) {
    column.table = d;
    if (!definition) continue;
    for (const dictionary::ColumnDef& defined : definition->columns) {
      if (defined.name == column.name) column.companions = defined.companions;
    }
  }
  return d;
}

// The dictionary name of the table whose file a path names.
std::string name_of_file(const std::string& path) {
  if (dictionary::install() < 0) return "";
  int* h = reading_handles();
  if (h[kTables] < 0) return "";
  std::string base = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  // The file key is stored without dots: "/data/ophead.m" is looked up as "opheadm".
  base.erase(std::remove(base.begin(), base.end(), '.'), base.end());
  dbtable_rec t;
  if (dbi_read(h[kTables], 1, dictionary::padded(base, 20).c_str(), 2, 0, &t, sizeof t) < 0) return "";
  return dictionary::get_text(t.name, 20);
}

}  // namespace

// Each call builds a new description, which the caller releases with db_undescribe. Success leaves
// the error code as it was; failure sets it.
DbTable* db_describe(const char* name, const char* path) {
  int saved = *Geterrcode();
  int status = dbstatus::ok;
  DbTable* d = describe(name, path, status);
  *Geterrcode() = d ? saved : status;
  return d;
}

// Column pointers got from the table end with it.
void db_undescribe(DbTable* table) { delete table; }

void* db_recfor(const DbTable* table) {
  if (!table) return nullptr;
  // Zeroed memory for the caller to release with free; at least one byte, so a zero length still
  // asks for a real block.
  return std::calloc(1, static_cast<std::size_t>(std::max(table->record_length, 1)));
}

const DbColumn* db_findcol(const DbTable* table, const char* column) {
  if (!table || !column) return nullptr;
  for (const auto& c : table->columns) {
    if (c.name == column) return &c;
  }
  return nullptr;
}

int OpenDictionary(int* handles) {
  int status = dictionary::install();
  // Set before anything can fail, since CloseDictionary reads all five entries. The fifth is a
  // second handle on the first table.
  for (int i = 0; i < 5; ++i) handles[i] = -1;
  for (int i = 0; i < 5 && status >= 0; ++i) {
    std::string path = dictionary::dictionary_table_path(i < 4 ? i + 1 : 1);
    handles[i] = dbi_open(path.c_str(), 0, 0, 1);
    if (handles[i] < 0) status = handles[i];
  }
  if (status < 0) {
    CloseDictionary(handles);
    // Must follow CloseDictionary, which resets this entry to -1.
    handles[0] = status;
    *Geterrcode() = status;
  }
  return handles[0];
}

void CloseDictionary(int* handles) {
  int saved = *Geterrcode();
  for (int i = 0; i < 5; ++i) {
    if (handles[i] >= 0) dbi_close(handles[i], 0);
    handles[i] = -1;
  }
  *Geterrcode() = saved;
}

namespace dictionary {

std::string table_file_path(const std::string& name) {
  DbTable* d = db_describe(name.c_str(), nullptr);
  std::string path = d ? d->path : "";
  db_undescribe(d);
  return path;
}

std::vector<KeyPair> key_pairs(const std::string& name) {
  std::vector<KeyPair> pairs;
  DbTable* d = db_describe(name.c_str(), nullptr);
  if (d) {
    for (const auto& k : d->keys) {
      // The summed length is paired with the first part's offset: parts at 10 and 14, 4 and 6
      // bytes long, give offset 10, length 10.
      if (!k.parts.empty()) pairs.push_back({k.parts.front()->offset, k.length, k.unique});
    }
  }
  db_undescribe(d);
  return pairs;
}

bool column_place(const std::string& name, const std::string& path, const std::string& column,
                  ColumnPlace& place) {
  // The path counts only when no name is given.
  std::string table = name.empty() ? name_of_file(path) : name;
  DbTable* d = table.empty() ? nullptr : db_describe(table.c_str(), nullptr);
  const DbColumn* c = db_findcol(d, column.c_str());
  // Copied while the description still exists; place stays untouched when the column is not found.
  if (c) place = {c->offset, c->length, c->type};
  db_undescribe(d);
  return c != nullptr;
}

}  // namespace dictionary
