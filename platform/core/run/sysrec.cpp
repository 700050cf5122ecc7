// System keys of sysdir.m and the sequence-number counter.
#include "platform/core/run/sysrec.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/storage/storage_handle.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/storage/stored_table.h"
#include "platform/core/storage/transaction.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/pg/pg_company.h"
#include "platform/pg/pg_table.h"
#include "platform/pg/pg_views.h"

namespace {

constexpr const char* kCounterKey = "SEQNO";
constexpr long long kCounterLimit = 1000000000000LL;  // 12 digits

// The key bytes of a name: its text, NUL-filled to 12 bytes.
std::string name_key(const char* name) {
  std::string key(sizeof(sysdir_rec::key_name), '\0');
  if (name) std::memcpy(key.data(), name, strnlen(name, key.size() - 1));
  return key;
}

std::string value_of(const sysdir_rec& row) {
  return std::string(row.value, strnlen(row.value, sizeof row.value - 1));
}

// The process's own handle on sysdir.m; it reads -1 once closed.
int sysdir_handle() {
  static int handle = -1;
  static std::string opened_at;
  if (handle >= 0 && opened_at != sysdir_path()) dbi_close(handle, 0);
  if (handle < 0) {
    copen(sysdir_path(), 0, &handle);
    opened_at = sysdir_path();
  }
  return handle;
}

// Keys read while a SysKeysHeld lives, with the table's view and its change
// count they were read at.
struct HeldKeys {
  int holders = 0;
  std::uint64_t scope = 0;  // the outermost holder's number
  const storage::TableRows* table = nullptr;
  std::uint64_t changes = 0;
  struct Read {
    int status;
    sysdir_rec row;
    std::int64_t seq;  // the row's sequence number, 0 when missing
  };
  std::map<std::string, Read> reads;
};

HeldKeys& held_keys() {
  static HeldKeys held;
  return held;
}

// Lets go of the held reads the process's changes of sysdir.m since may
// have made stale: the rows changed, or all when they are not known.
void forget_changed(HeldKeys& held) {
  std::vector<std::int64_t> rows;
  if (!held.table->recent_changes().rows_since(held.changes, rows)) {
    held.reads.clear();
  } else {
    std::erase_if(held.reads, [&rows](const auto& entry) {
      return std::find(rows.begin(), rows.end(), entry.second.seq) != rows.end();
    });
  }
  held.changes = held.table->recent_changes().count();
}

// The held read of a key, or null (nothing held, or not read since its row changed).
const HeldKeys::Read* held_read(int handle, const std::string& key) {
  HeldKeys& held = held_keys();
  if (held.holders == 0) return nullptr;
  const storage::Handle* h = storage::handle_of(handle);
  if (!h || h->table != held.table) {
    held.reads.clear();
    held.table = h ? h->table : nullptr;
    held.changes = h ? h->table->recent_changes().count() : 0;
    return nullptr;
  }
  if (h->table->recent_changes().count() != held.changes) forget_changed(held);
  auto found = held.reads.find(key);
  return found == held.reads.end() ? nullptr : &found->second;
}

void hold_read(int handle, const std::string& key, int status, const sysdir_rec& row) {
  HeldKeys& held = held_keys();
  // A failed file is read again, never answered from memory.
  if (held.holders > 0 && held.table && (status == dbstatus::ok || status == dbstatus::missing))
    held.reads[key] = {status, row, status == dbstatus::ok ? storage::handle_of(handle)->current : 0};
}

// Registers the definition of sysdir.m with the dictionary.
const dictionary::Registration sysdir_definition({
    SYSDIR_FILE_NUMBER, "sysdir", SYSDIR_TABLE, "", "System keys", 'S', sizeof(sysdir_rec),
    {DICTIONARY_FIELD("key_name", 1, sysdir_rec, key_name), DICTIONARY_FIELD("value", 1, sysdir_rec, value), DICTIONARY_FIELD("text", 1, sysdir_rec, text)},
    {{"sysdir_key", {"key_name"}, true}},
    {}});

// The counter row of sysdir.m moved on by one: its new value (12 digits and
// a NUL) into row_value, and the record to store; the row found (seq 0 when
// there is none). 0 or the failure.
int sysdir_next_counter(storage::TableRows& table, storage::FoundRow& found,
                        char (&row_value)[sizeof(sysdir_rec::value)], std::string& record) {
  sysdir_rec row = {};
  found = {};
  const int search = table.find_exact(0, name_key(kCounterKey), found);
  if (search != dbstatus::ok && search != dbstatus::missing) return search;
  if (search == dbstatus::ok) std::memcpy(&row, found.row.data(), sizeof row);
  else std::memcpy(row.key_name, kCounterKey, std::strlen(kCounterKey));
  const long long next = (std::atoll(row.value) + 1) % kCounterLimit;
  std::memset(row_value, 0, sizeof row_value);
  std::snprintf(row_value, sizeof row_value, "%012lld", next);
  std::memcpy(row.value, row_value, sizeof row.value);
  record.assign(reinterpret_cast<const char*>(&row), sizeof row);
  return dbstatus::ok;
}

int sysdir_advance_counter(storage::TableRows& table, char (&row_value)[sizeof(sysdir_rec::value)]) {
  storage::FoundRow found;
  std::string record;
  const int status = sysdir_next_counter(table, found, row_value, record);
  if (status != dbstatus::ok) return status;
  std::int64_t seq = found.seq;
  return seq ? table.update(seq, record, &found.row) : table.insert(record, seq);
}

// In the company database: a discrete change, the counter row held from its
// read to its commit (waited for a bounded while when another run holds it).
int sysdir_advance_held_counter(storage::StoredTable& table, char (&row_value)[sizeof(sysdir_rec::value)]) {
  dbi_discrete_beginx();
  LockWait wait(std::string("system key ") + kCounterKey);
  int status;
  for (;;) {
    storage::FoundRow found;
    std::string record;
    status = storage::transaction::before_read(table, true);
    if (status == dbstatus::ok) status = sysdir_next_counter(table, found, row_value, record);
    if (status == dbstatus::ok && found.seq) {
      status = table.lock_row(found.seq, storage::kCounterHolder);
      if (status == dbstatus::locked) storage::transaction::note_refused(table, found.seq);
      storage::FoundRow now;
      // Read again once held: another run may have moved it on meanwhile.
      if (status == dbstatus::ok && (status = table.find_seq(found.seq, now)) == dbstatus::ok && now.row != found.row) {
        table.unlock_row(found.seq, storage::kCounterHolder);
        continue;
      }
    }
    if (status == dbstatus::locked && wait.again()) continue;
    if (status == dbstatus::ok) {
      std::int64_t seq = found.seq;
      status = seq ? storage::transaction::update(table, seq, record) : storage::transaction::insert(table, record, seq);
    }
    if (found.seq) table.unlock_row(found.seq, storage::kCounterHolder);
    if (status == dbstatus::duplicate && !found.seq) continue;  // another run made the row first
    break;
  }
  const int committed = dbi_discrete_commitx();
  return status == dbstatus::ok ? committed : status;
}

}  // namespace

const char* sysdir_path() { return SYSDIR_TABLE; }

const char* company_file() {
  struct stat st {};
  if (::stat(storage::Database::kFileName, &st) == 0) return storage::Database::kFileName;
  return ::stat(pg::kServerFile, &st) == 0 ? pg::kServerFile : nullptr;
}

int t_rdsys(int handle, const char* key_name, char* destination, int, int) {
  sysdir_rec row;
  std::string key = name_key(key_name);
  int status = dbi_read(handle, 1, key.c_str(), 1, 0, &row, sizeof row);
  if (destination) std::strcpy(destination, status >= 0 ? value_of(row).c_str() : "");
  return status;
}

int t_rdsys_held(int handle, const char* key_name, char* destination) {
  if (handle < 0 || held_keys().holders == 0) return t_rdsys(handle, key_name, destination, 0, 0);
  const std::string key = name_key(key_name);
  sysdir_rec row = {};
  int status;
  if (const HeldKeys::Read* held = held_read(handle, key)) {
    status = held->status;
    row = held->row;
  } else {
    status = dbi_read(handle, 1, key.c_str(), 1, 0, &row, sizeof row);
    hold_read(handle, key, status, row);
  }
  if (destination) std::strcpy(destination, status >= 0 ? value_of(row).c_str() : "");
  *Geterrcode() = status;
  return status;
}

SysKeysHeld::SysKeysHeld() {
  static std::uint64_t scopes_begun = 0;
  if (held_keys().holders++ == 0) {
    held_keys().reads.clear();
    held_keys().scope = ++scopes_begun;
  }
}

SysKeysHeld::~SysKeysHeld() {
  if (--held_keys().holders == 0) held_keys() = HeldKeys{};
}

std::uint64_t held_reads_scope() { return held_keys().holders > 0 ? held_keys().scope : 0; }

char* syskey(const char* key_name, int flags, char* row, int* status) {
  static std::string value;
  sysdir_rec found = {};
  int handle = sysdir_handle();
  const std::string key = name_key(key_name);
  int st = handle;
  if (handle >= 0) {
    if (const HeldKeys::Read* held = held_read(handle, key)) {
      st = held->status;
      found = held->row;
    } else {
      st = dbi_read(handle, 1, key.c_str(), 1, 0, &found, sizeof found);
      hold_read(handle, key, st, found);
    }
  }
  value = st >= 0 ? value_of(found) : "";
  if (row && st >= 0) std::memcpy(row, &found, sizeof found);
  if (status) *status = st;
  // A key of a sysdir.m that failed is not missing: the failure is said.
  if (st < 0 && !(flags & syskey_quiet))
    run_notice(st == dbstatus::missing ? fmsg("syskey_missing", key_name ? key_name : "", 0) : dbi_error_text());
  *Geterrcode() = st;
  return value.data();
}

char* getsyskey(const char* key_name, int) {
  int st = 0;
  char* value = syskey(key_name, syskey_quiet, nullptr, &st);
  return st >= 0 ? value : nullptr;
}

int peek_system_key(const char* key_name, std::string& value) {
  value.clear();
  const std::string error_before = storage::StoredTable::last_error();
  int status = dbstatus::ok;
  storage::FoundRow found;
  storage::TableView view;
  status = storage::acquire_view(sysdir_path(), view);
  if (status == dbstatus::ok) {
    status = view.rows->find_exact(0, name_key(key_name), found);
    storage::release_view(view);
  }
  storage::StoredTable::set_last_error(error_before);
  if (status == dbstatus::ok && found.row.size() >= sizeof(sysdir_rec)) {
    sysdir_rec row;
    std::memcpy(&row, found.row.data(), sizeof row);
    value = value_of(row);
  }
  return status;
}

std::string system_directory(const char* key_name) {
  int status = 0;
  return trimmed_right(syskey(key_name, syskey_quiet, nullptr, &status));
}

int seqno(char* buffer, int) {
  storage::TableView view;
  int status = storage::acquire_view(sysdir_path(), view);
  if (status != dbstatus::ok) return *Geterrcode() = status;
  char row_value[sizeof(sysdir_rec::value)] = {};
  pg::Session* server = nullptr;
  if (view.server) {
    // Committed at once, outside the run transaction.
    status = storage::company_server(server);
    if (status == dbstatus::ok)
      status = pg::apart(*server, view.server->name(),
                         [&](storage::TableRows& table) { return sysdir_advance_counter(table, row_value); });
    view.server->changed_apart();
  } else {
    status = sysdir_advance_held_counter(*view.file, row_value);
  }
  storage::release_view(view);
  if (status == dbstatus::ok && buffer) std::memcpy(buffer, row_value, 13);
  return *Geterrcode() = status;
}
