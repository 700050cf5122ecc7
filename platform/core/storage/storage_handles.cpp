// Handles: opening, closing, c-form slots and close watchers.
#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/transaction.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/storage_handle.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/pg/pg_views.h"

namespace storage {
namespace {

// Set once the process has begun to exit, before the handle list is destroyed.
bool& process_exiting() {
  static bool exiting = false;
  return exiting;
}

std::vector<std::unique_ptr<Handle>>& handles() {
  static std::vector<std::unique_ptr<Handle>> list;
  // Registered after the list is made, so it runs before the list is destroyed.
  static const int exit_watch = std::atexit([] { process_exiting() = true; });
  (void)exit_watch;
  return list;
}

void close_all_at_finish() { dbi_close(-1, 0); }

// A forked child starts with no table open: the parent's handles, views and
// transaction stay the parent's; the child's c-form slots read -1 and what
// watches a handle's close is told it closed, so that the child opens again
// what it goes on using. A
// child forked while the process exits (a test's server stopped by a static
// holder) finds the lists already destroyed, and leaves them: it runs another
// program at once.
void forget_after_fork() {
  if (process_exiting()) return;
  const int saved = *Geterrcode();
  for (auto& h : handles()) {
    if (!h) continue;
    for (auto& [watcher, variable] : h->watchers) watcher(variable);
    for (auto routine : h->routines) routine(h->id);
    if (h->slot) *h->slot = -1;
  }
  *Geterrcode() = saved;
  handles().clear();
  StoredTable::forget_inherited();
  Database::forget_inherited();
  pg::forget_inherited();
  transaction::forget_inherited();
}
// A parent holds nothing of the database when it forks: it may wait for the
// child, which must not wait for a lock the parent holds.
void before_fork() { (void)transaction::before_wait(); }
const int fork_watch = pthread_atfork(before_fork, nullptr, forget_after_fork);

int close_one(int id) {
  // Off the list first, so that a watcher closing it again finds it closed.
  std::unique_ptr<Handle> owned = std::move(handles()[id]);
  Handle& h = *owned;
  // Watchers run first, each with the status code of the close kept intact.
  int saved = *Geterrcode();
  for (auto& [watcher, variable] : h.watchers) watcher(variable);
  for (auto routine : h.routines) routine(h.id);
  *Geterrcode() = saved;
  if (h.slot) *h.slot = -1;
  if (h.clear_down) abandon_clear_down(h);
  h.table->unlock_holder(h.id);
  TableView view{h.table, h.file, h.server};
  release_view(view);
  return dbstatus::ok;
}

// The text of the last open that failed with each status a handle keeps.
std::string& failed_open_text(int status) {
  static std::string damaged, held;
  return status == dbstatus::damaged ? damaged : held;
}

bool kept_by_handle(int status) { return status == dbstatus::damaged || status == dbstatus::table_held; }

int copen_into(const char* path, const char* table_name, int mode, int* slot) {
  int h = table_name && *table_name ? dbi_genopen(path, table_name, mode, 0, 0)
                                    : dbi_open(path, mode, 0, 0);
  if (slot) *slot = h;
  if (h >= 0) handles()[h]->slot = slot;
  return h;
}

}  // namespace

int leave(int status) {
  // A row held by another process is waited for by the caller: nothing of
  // the database is held while it waits.
  if (status == dbstatus::locked) (void)transaction::before_wait();
  *Geterrcode() = status;
  return status;
}

Handle* handle_of(int id) {
  if (id < 0 || id >= static_cast<int>(handles().size()) || !handles()[id]) return nullptr;
  return handles()[id].get();
}

int not_open(int id) {
  if (kept_by_handle(id)) {
    StoredTable::set_last_error(failed_open_text(id));
    return id;
  }
  StoredTable::set_last_error("no table is open on handle " + std::to_string(id));
  return dbstatus::error;
}

int open_handle(const std::string& path, int mode) {
  if (mode < 0 || mode > 2) {
    StoredTable::set_last_error("bad open mode");
    return dbstatus::error;
  }
  TableView view;
  int status = acquire_view(path, view);
  if (status != dbstatus::ok) {
    if (kept_by_handle(status)) failed_open_text(status) = StoredTable::last_error();
    return status;
  }
  static bool registered = false;
  if (!registered) {
    onfinish_release(close_all_at_finish);
    registered = true;
  }
  auto& list = handles();
  int id = 0;
  while (id < static_cast<int>(list.size()) && list[id]) ++id;
  if (id == static_cast<int>(list.size())) list.emplace_back();
  list[id] = std::make_unique<Handle>();
  list[id]->id = id;
  list[id]->table = view.rows;
  list[id]->file = view.file;
  list[id]->server = view.server;
  list[id]->path = path;
  list[id]->mode = mode;
  return id;
}

int write_length_status(const Handle& h, int length) {
  if (length <= 0 || length > h.table->layout().record_length) {
    StoredTable::set_last_error("row length " + std::to_string(length) + " does not fit table " +
                              h.path);
    return dbstatus::error;
  }
  return dbstatus::ok;
}

std::string padded_record(const Handle& h, const void* row, int length) {
  std::string record(static_cast<std::size_t>(h.table->layout().record_length), '\0');
  std::memcpy(record.data(), row, static_cast<std::size_t>(length));
  h.table->blank_key_texts(record);
  return record;
}

}  // namespace storage

using namespace storage;

int dbi_open(const char* path, int mode, int, int) {
  if (!path || !*path) return leave(dbstatus::error);
  return leave(open_handle(table_path(path), mode));
}

int dbi_genopen(const char* path, const char* table_name, int mode, int, int) {
  if (path && *path) return dbi_open(path, mode, 0, 0);
  std::string described = table_name ? dictionary::table_file_path(table_name) : "";
  if (described.empty()) return leave(dbstatus::missing);
  return leave(open_handle(described, mode));
}

int dbi_close(int handle, int) {
  if (handle == -1) {
    // By number: a watcher may open handles while this runs.
    for (std::size_t id = 0; id < handles().size(); ++id) {
      if (handles()[id]) close_one(static_cast<int>(id));
    }
    return leave(dbstatus::ok);
  }
  if (!handle_of(handle)) return leave(not_open(handle));
  return leave(close_one(handle));
}

int copen(const char* path, int mode, int* slot) { return copen_into(path, nullptr, mode, slot); }
int copenr(const char* path, int mode, int* slot) { return copen_into(path, nullptr, mode, slot); }
int cdopen(const char* path, int mode, int* slot) { return copen_into(path, nullptr, mode, slot); }
int cdopenr(const char* path, int mode, int* slot) { return copen_into(path, nullptr, mode, slot); }
int cgopen(const char* path, const char* table_name, int mode, int* slot) {
  return copen_into(path, table_name, mode, slot);
}
int cgopenr(const char* path, const char* table_name, int mode, int* slot) {
  return copen_into(path, table_name, mode, slot);
}

int onclose(int handle, CloseWatcher watcher, int* variable, int) {
  Handle* h = handle_of(handle);
  if (!h || !watcher) return 0;
  h->watchers.emplace_back(watcher, variable);
  return 1;
}

int onclose_file(CloseRoutine routine, int handle, int) {
  Handle* h = handle_of(handle);
  if (!h || !routine) return 0;
  h->routines.push_back(routine);
  return 1;
}

// Sequential reads need no mode of their own here: every read is keyed.
int dbi_scroll(int handle, int) {
  return leave(handle_of(handle) ? dbstatus::ok : not_open(handle));
}

long dbi_nrecords(int handle) {
  Handle* h = handle_of(handle);
  if (!h) return leave(not_open(handle));
  const std::int64_t n = h->table->count_rows();
  *Geterrcode() = n < 0 ? static_cast<int>(n) : dbstatus::ok;
  return static_cast<long>(n);
}

const char* dbi_error_text() { return Database::last_error().c_str(); }
