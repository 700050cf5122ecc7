// Run locks: names a process holds among the company's processes (a run that
// must be alone, or a batch being worked), gone when it lets go or dies. In
// the company database each is a byte of its lock file past the tables'
// (the name's hash); on the server a session-level advisory lock.
#include <pthread.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <utility>

#include "platform/core/storage/catalog_keys.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/storage_failure.h"
#include "platform/core/storage/storage_handle.h"
#include "platform/core/storage/storage_locks.h"
#include "platform/core/storage/table_places.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/pg/pg_session.h"

using namespace storage;

namespace {

// The byte of a name past every table's locks: FNV-1a of the name.
std::int64_t run_lock_at(const std::string& name) {
  std::uint64_t hash = 1469598103934665603ull;
  for (const unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
  return lock_base(kMaxTableId + 1) + static_cast<std::int64_t>(hash % static_cast<std::uint64_t>(kMaxSeq));
}

struct Held {
  int count = 0;
  bool exclusive = false;
  Database* db = nullptr;  // null on the server
  std::string server;      // there, the connection of the session that holds it
};

std::map<std::string, Held>& held_locks() {
  // Never destroyed: a child forked while the process exits still clears it.
  static auto* held = new std::map<std::string, Held>;
  return *held;
}

// What a forked child's parent held when it forked, for a run that goes on
// in the child (dbi_run_locks_take_over).
std::map<std::string, Held>& inherited_locks() {
  static auto* inherited = new std::map<std::string, Held>;
  return *inherited;
}

// A forked child holds none of its parent's run locks: they stay the
// parent's (its lock file's description, its server session).
void forget_after_fork() {
  inherited_locks() = std::move(held_locks());
  held_locks().clear();
}
const int fork_watch = pthread_atfork(nullptr, nullptr, forget_after_fork);

// The advisory lock's two keys of a name, in the server's statements.
constexpr const char* server_keys = "(hashtext('cyclor run lock'), hashtext(coalesce(current_schema(), '') || '.' || $1))";

int server_lock(pg::Session& session, const std::string& name, bool exclusive, bool take) {
  const std::string call = take ? (exclusive ? "pg_try_advisory_lock" : "pg_try_advisory_lock_shared")
                                : (exclusive ? "pg_advisory_unlock" : "pg_advisory_unlock_shared");
  pg::Result result;
  const int status = session.run("SELECT " + call + server_keys, {{name}}, result);
  if (status != dbstatus::ok) return status;
  return !take || result.text(0, 0) == "t" ? dbstatus::ok : dbstatus::table_held;
}

// Whether another session holds the lock: taken exclusive and let go at
// once (a session's own holds never stand in its way).
int server_others(pg::Session& session, const std::string& name, bool& others) {
  pg::Result result;
  const int status = session.run(std::string("SELECT CASE WHEN pg_try_advisory_lock") + server_keys +
                                     " THEN NOT pg_advisory_unlock" + server_keys + " ELSE true END",
                                 {{name}}, result);
  if (status == dbstatus::ok) others = result.text(0, 0) == "t";
  return status;
}

}  // namespace

int dbi_run_lock(const char* name, int exclusive) {
  if (!name || !*name) return leave(dbstatus::error);
  auto& held = held_locks();
  if (auto found = held.find(name); found != held.end()) {
    if (exclusive && !found->second.exclusive) {
      StoredTable::set_last_error(std::string("run lock ") + name + " is held shared by this run");
      return leave(dbstatus::error);
    }
    ++found->second.count;
    return leave(dbstatus::ok);
  }
  pg::Session* server = nullptr;
  int status = company_server(server);
  if (status != dbstatus::ok) return leave(status);
  Held taken{1, exclusive != 0, nullptr, server ? server->connection() : ""};
  if (server) {
    status = server_lock(*server, name, exclusive != 0, true);
  } else {
    taken.db = Database::acquire(master_directory(), status);
    if (taken.db) {
      const std::int64_t at = run_lock_at(name);
      const locks::Outcome outcome = exclusive ? locks::hold_exclusive(taken.db->lock_fd(), at)
                                               : locks::hold_shared(taken.db->lock_fd(), at);
      if (outcome.kind == locks::Outcome::held_elsewhere) {
        status = dbstatus::table_held;
      } else if (!outcome) {
        StoredTable::set_last_error(outcome.failure(std::string("run lock ") + name));
        note_failure(StoredTable::last_error());
        status = dbstatus::damaged;
      }
      if (status != dbstatus::ok) taken.db->release();
    }
  }
  if (status == dbstatus::table_held) StoredTable::set_last_error(std::string(name) + " is held by another run");
  if (status == dbstatus::ok) held[name] = taken;
  return leave(status);
}

void dbi_run_unlock(const char* name) {
  auto& held = held_locks();
  auto found = name ? held.find(name) : held.end();
  if (found == held.end() || --found->second.count > 0) return;
  const Held lock = found->second;
  held.erase(found);
  if (lock.db) {
    locks::unlock_range(lock.db->lock_fd(), run_lock_at(name), 1);
    lock.db->release();
    return;
  }
  // On the server the session that took it lets it go, found as the
  // company's session of now: one ended since took its locks with it.
  pg::Session* server = nullptr;
  if (!lock.server.empty() && company_server(server) == dbstatus::ok && server && server->connection() == lock.server)
    (void)server_lock(*server, name, lock.exclusive, false);
}

int dbi_run_lock_others(const char* name) {
  if (!name || !*name) return leave(dbstatus::error);
  pg::Session* server = nullptr;
  int status = company_server(server);
  if (status != dbstatus::ok) return leave(status);
  bool others = false;
  if (server) {
    status = server_others(*server, name, others);
  } else if (Database* db = Database::acquire(master_directory(), status)) {
    const locks::Outcome outcome = locks::probe_exclusive(db->lock_fd(), run_lock_at(name));
    if (outcome.kind == locks::Outcome::held_elsewhere) {
      others = true;
    } else if (!outcome) {
      StoredTable::set_last_error(outcome.failure(std::string("run lock ") + name));
      note_failure(StoredTable::last_error());
      status = dbstatus::damaged;
    }
    db->release();
  }
  if (status != dbstatus::ok) return leave(status);
  leave(dbstatus::ok);
  return others ? 1 : 0;
}

int dbi_run_lock_held(const char* name) {
  return name && held_locks().count(name) ? 1 : 0;
}

// How long a run let go to the background waits for its parent's locks.
constexpr int kTakeOverSeconds = 30;

int dbi_run_locks_take_over() {
  std::map<std::string, Held> inherited = std::move(inherited_locks());
  inherited_locks().clear();
  int failed = dbstatus::ok;
  for (const auto& [name, lock] : inherited) {
    // The parent lets go as it ends, a moment after the fork: waited for
    // as long as a parent's end may take on a busy machine, whatever the
    // bound of a wait for another user's row.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kTakeOverSeconds);
    int status;
    while ((status = dbi_run_lock(name.c_str(), lock.exclusive ? 1 : 0)) == dbstatus::table_held &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (status != dbstatus::ok) {
      if (failed == dbstatus::ok) failed = status;
      continue;
    }
    held_locks()[name].count = lock.count;
  }
  return leave(failed);
}
