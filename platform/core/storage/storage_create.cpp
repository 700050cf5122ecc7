// Creating and dropping tables, and temporary work tables.
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/run_number.h"
#include "platform/core/storage/storage_handle.h"
#include "platform/core/storage/transaction.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/pg/pg_session.h"

using namespace storage;

namespace {

int create(const char* path, const char* table_name, int record_length, int replace,
           const std::vector<KeyPair>& keys) {
  if (!path || !*path) return leave(dbstatus::error);
  TableLayout layout;
  layout.record_length = record_length;
  layout.dictionary_name = table_name ? table_name : "";
  for (const auto& k : keys) layout.keys.push_back({k.offset, k.length, k.unique});
  return leave(create_table(table_path(path), layout, replace == -1));
}

}  // namespace

std::vector<KeyPair> key_pairs_from_list(std::initializer_list<int> offsets_and_lengths) {
  std::vector<KeyPair> keys;
  const int* p = offsets_and_lengths.begin();
  const int* end = offsets_and_lengths.end();
  for (; p + 1 < end && p[1] != 0; p += 2) keys.push_back({p[0], p[1], keys.empty()});
  return keys;
}

int dbi_create_keys(const char* path, int, int record_length, int replace, int,
                    const std::vector<KeyPair>& keys) {
  return create(path, nullptr, record_length, replace, keys);
}

int dbi_gencreate_keys(const char* path, const char* table_name, int, int record_length, int replace,
                       int, const std::vector<KeyPair>& keys) {
  if (keys.empty() && table_name && *table_name) {
    // No keys given: the dictionary's keys of the table.
    std::vector<KeyPair> described = dictionary::key_pairs(table_name);
    if (described.empty()) return leave(dbstatus::missing);
    return create(path, table_name, record_length, replace, described);
  }
  return create(path, table_name, record_length, replace, keys);
}

int wk_create(int record_length, int key_length, int) {
  static int made = 0;
  // Named by the run's number in the company, which no other live process
  // of it has, on whichever machine: on a server the table is seen by every
  // session. In the company database it is the process's own table, which
  // no other process sees.
  pg::Session* server = nullptr;
  if (int status = company_server(server); status != dbstatus::ok) return leave(status);
  int owner = 0;
  if (int status = company_run_number(owner); status != dbstatus::ok) return leave(status);
  std::string path = std::string(Get_wdpath()) + "/wk" + std::to_string(owner) + "_" + std::to_string(++made) + ".t";
  if (server) {
    int status = create(path.c_str(), nullptr, record_length, -1, {{0, key_length, true}});
    if (status != dbstatus::ok) return status;
    return dbi_open(path.c_str(), 2, 0, 0);
  }
  TableLayout layout;
  layout.record_length = record_length;
  layout.keys.push_back({0, key_length, true});
  int status = transaction::before_catalog_change();
  if (status != dbstatus::ok) return leave(status);
  StoredTable* table = StoredTable::create_private(path, layout, status);
  if (!table) return leave(status);
  const int handle = dbi_open(path.c_str(), 2, 0, 0);
  table->release();  // the handle's now
  return handle;
}

int wk_remove(int handle) {
  Handle* h = handle_of(handle);
  if (!h) return leave(not_open(handle));
  std::string path = h->path;
  // The process's own work table goes with its last handle.
  const bool own = h->file && h->file->is_private();
  dbi_close(handle, 0);
  return leave(own ? dbstatus::ok : drop_table(path));
}

int dbi_drop(const char* path, int, int) {
  if (!path || !*path) return leave(dbstatus::error);
  return leave(drop_table(table_path(path)));
}

int dbi_rename(const char* from, const char* to) {
  if (!from || !*from || !to || !*to) return leave(dbstatus::error);
  return leave(rename_table(table_path(from), table_path(to)));
}

int dbi_exists(const char* path) {
  if (!path || !*path) return leave(dbstatus::error);
  const int found = table_exists_at(table_path(path));
  leave(found < 0 ? found : dbstatus::ok);
  return found;
}
