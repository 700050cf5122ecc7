// The dictionary's four tables: where they lie, their creation, and the rows
// written for every registered table definition.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/dictionary/dictionary_rows.h"
#include "platform/core/storage/storage_failure.h"
#include "platform/core/storage/storage_handle.h"
#include "platform/core/storage/stored_table.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/status.h"
#include "platform/pg/pg_session.h"
#include "platform/pg/pg_table.h"
#include "platform/globals/globals.h"

namespace dictionary {
namespace {

constexpr int kTableRows = 1, kColumnRows = 2, kKeyRows = 3, kJoinRows = 4;

storage::TableLayout layout_of(int which) {
  storage::TableLayout layout;
  switch (which) {
    case kTableRows:
      layout.record_length = sizeof(dbtable_rec);
      layout.keys = {{0, 20, true}, {static_cast<int>(offsetof(dbtable_rec, file)), 20, false}};
      break;
    case kColumnRows:
      layout.record_length = sizeof(dbcolumn_rec);
      layout.keys = {{0, 40, true}};
      break;
    case kKeyRows:
      layout.record_length = sizeof(dbkey_rec);
      layout.keys = {{0, 40, true}};
      break;
    default:  // key 2 finds the joins that lead to a table
      layout.record_length = sizeof(dbjoin_rec);
      layout.keys = {{0, 40, true}, {static_cast<int>(offsetof(dbjoin_rec, to_table)), 20, false}};
      break;
  }
  return layout;
}

std::string file_without_dot(const std::string& file) {
  std::string out;
  for (char c : file) {
    if (c != '.') out += c;
  }
  return out;
}

std::uint32_t fingerprint(const TableDefinition& d) {
  std::string text = d.name + '|' + d.file + '|' + d.directory_key + '|' + d.description + '|' +
                     d.kind + '|' + std::to_string(d.record_length);
  for (const auto& c : d.columns)
    text += '|' + c.name + ',' + std::to_string(c.type) + ',' + std::to_string(c.offset) + ',' +
            std::to_string(c.length) + ',' + std::to_string(c.decimals) + (c.free_length ? "T" : "U");
  for (const auto& k : d.keys) {
    text += '|' + k.name + (k.unique ? "U" : "D");
    for (const auto& c : k.columns) text += ',' + c;
  }
  for (const auto& j : d.joins) {
    text += '|' + j.name + ',' + j.to_table + ',' + j.kind;
    for (const auto& c : j.from_columns) text += ',' + c;
    for (const auto& c : j.to_columns) text += ',' + c;
  }
  std::uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h % 100000000u;
}

dbtable_rec table_row(const TableDefinition& d) {
  dbtable_rec r;
  std::memset(&r, 0, sizeof r);
  put_text(r.name, 20, d.name);
  put_text(r.description, 60, d.description);
  r.audit_mark = ' ';
  r.kind = d.kind;
  put_text(r.directory_key, 30, d.directory_key);
  put_text(r.file, 20, file_without_dot(d.file));
  put_number(r.record_length, sizeof r.record_length, d.record_length);
  put_number(r.columns, sizeof r.columns, static_cast<long>(d.columns.size()));
  put_number(r.keys, sizeof r.keys, static_cast<long>(d.keys.size()));
  put_number(r.fingerprint, sizeof r.fingerprint, fingerprint(d));
  put_number(r.number2, sizeof r.number2, 0);
  put_number(r.type_number, sizeof r.type_number, 0);
  return r;
}

dbcolumn_rec column_row(const TableDefinition& d, const ColumnDef& c) {
  dbcolumn_rec r;
  std::memset(&r, 0, sizeof r);
  put_text(r.table, 20, d.name);
  put_text(r.column, 20, c.name);
  put_number(r.type, sizeof r.type, c.type);
  put_number(r.offset, sizeof r.offset, c.offset);
  put_number(r.length, sizeof r.length, c.length);
  r.storage = 'B';
  r.usage = c.free_length ? 'T' : 'U';
  put_number(r.decimals, sizeof r.decimals, c.decimals);
  return r;
}

dbkey_rec key_row(const TableDefinition& d, const KeyDef& k, int number) {
  dbkey_rec r;
  std::memset(&r, 0, sizeof r);
  put_text(r.table, 20, d.name);
  put_text(r.name, 20, k.name);
  r.index_mark = 'I';
  r.unique = k.unique ? 'U' : 'D';
  put_number(r.number, sizeof r.number, number);
  r.order = 'A';
  put_number(r.parts, sizeof r.parts, static_cast<long>(k.columns.size()));
  for (std::size_t i = 0; i < 8; ++i) put_text(r.part[i], 20, i < k.columns.size() ? k.columns[i] : "");
  put_number(r.sequence, sizeof r.sequence, number - 1);
  put_text(r.text, 34, "");
  return r;
}

dbjoin_rec join_row(const TableDefinition& d, const JoinDef& j) {
  dbjoin_rec r;
  std::memset(&r, 0, sizeof r);
  put_text(r.from_table, 20, d.name);
  put_text(r.name, 20, j.name);
  put_text(r.kind, 2, j.kind);
  put_text(r.to_table, 20, j.to_table);
  for (std::size_t i = 0; i < 8; ++i) {
    put_text(r.from_column[i], 20, i < j.from_columns.size() ? j.from_columns[i] : "");
    put_text(r.to_column[i], 20, i < j.to_columns.size() ? j.to_columns[i] : "");
  }
  return r;
}

// Writes a row of a definition; the same row written meanwhile by another
// run meeting the same definition is as good.
int write_row(int handle, const void* row, int length) {
  const int status = dbi_write(handle, row, length, 1);
  return status == dbstatus::duplicate ? dbstatus::ok : status;
}

int write_definition(const int* h, const TableDefinition& d) {
  dbtable_rec wanted = table_row(d), stored;
  int status = dbi_read(h[0], 1, padded(d.name, 20).c_str(), 1, 0, &stored, sizeof stored);
  if (status >= 0 && std::memcmp(&wanted, &stored, sizeof wanted) == 0) return dbstatus::ok;
  if (status >= 0) {
    status = dbi_rewrt(h[0], &wanted, sizeof wanted, 1);
    for (int i = 1; i < 4 && status >= 0; ++i)
      status = for_rows_of(h[i], d.name, nullptr, 0, [&] { return dbi_erase(h[i], 1); });
  } else if (status == dbstatus::missing) {
    status = dbi_write(h[0], &wanted, sizeof wanted, 1);
    if (status == dbstatus::duplicate) return dbstatus::ok;  // another run wrote it meanwhile
  }
  for (std::size_t c = 0; c < d.columns.size() && status >= 0; ++c) {
    dbcolumn_rec r = column_row(d, d.columns[c]);
    status = write_row(h[1], &r, sizeof r);
  }
  for (std::size_t k = 0; k < d.keys.size() && status >= 0; ++k) {
    dbkey_rec r = key_row(d, d.keys[k], static_cast<int>(k) + 1);
    status = write_row(h[2], &r, sizeof r);
  }
  for (std::size_t j = 0; j < d.joins.size() && status >= 0; ++j) {
    dbjoin_rec r = join_row(d, d.joins[j]);
    status = write_row(h[3], &r, sizeof r);
  }
  return status < 0 ? status : dbstatus::ok;
}

constexpr int kInstallWaitMs = 10;
constexpr int kInstallBoundMs = 60'000;

// Holds the company's dictionary for one process's install: several
// processes that meet a new company at once fill it one after the other.
// Another process's hold is waited for a bounded while (-6 after it); a
// lock that cannot be asked is the dictionary's failure (-9, its reason
// noted), never another user's hold.
class InstallLock {
 public:
  explicit InstallLock(const std::string& dir) : name_("data dictionary " + dir) {
    for (int waited = 0;; waited += kInstallWaitMs) {
      status_ = dbi_run_lock(name_.c_str(), 1);
      if (status_ != dbstatus::table_held) break;
      // Nothing of the database is held while waiting.
      if (waited == 0) (void)dbi_before_wait();
      if (waited >= kInstallBoundMs) {
        storage::StoredTable::set_last_error("the " + name_ + " cannot be held");
        break;
      }
      ::usleep(kInstallWaitMs * 1000);
    }
  }
  ~InstallLock() {
    if (status_ == dbstatus::ok) dbi_run_unlock(name_.c_str());
  }
  InstallLock(const InstallLock&) = delete;
  InstallLock& operator=(const InstallLock&) = delete;
  // ok once held; else -6 (held by another), -2 (no company database) or -9 (failed).
  int status() const { return status_; }

 private:
  std::string name_;
  int status_ = dbstatus::ok;
};

// Writes every registered definition, each dictionary table in one SQLite
// transaction of its own; on the company's server all four in one.
int write_all(const int* handles) {
  pg::Session* server = nullptr;
  int status = storage::company_server(server);
  if (status != dbstatus::ok) return status;
  // On the server the table rows are read in one statement: a definition
  // whose row is there as registered needs nothing (one read each else).
  std::set<std::string> stored;
  auto write = [&] {
    int written = dbstatus::ok;
    dbi_discrete_beginx();  // dictionary rows never belong to the run's transaction
    for (const auto& d : registered_tables()) {
      if (written != dbstatus::ok) break;
      const dbtable_rec wanted = table_row(d);
      if (stored.count(std::string(reinterpret_cast<const char*>(&wanted), sizeof wanted))) continue;
      written = write_definition(handles, d);
    }
    dbi_discrete_commitx();
    return written;
  };
  if (server) {
    return server->atomically([&] {
      std::vector<std::string> rows;
      if (pg::Table* table_rows = storage::handle_of(handles[0])->server) {
        const int read = table_rows->all_records(rows);
        if (read != dbstatus::ok) return read;
      }
      stored.insert(rows.begin(), rows.end());
      return write();
    });
  }
  // In the company database the rows are one transaction, the run's when
  // one is open (a discrete change of it).
  const bool own = !dbi_in_transaction();
  if (own && (status = dbi_beginx()) != dbstatus::ok) return status;
  status = write();
  if (own) {
    if (status == dbstatus::ok) status = dbi_commitx();
    else dbi_abortx();
  }
  return status;
}

}  // namespace

std::string directory() {
  std::string dir = system_directory("RWDICTDD");
  return dir.empty() ? std::string(Get_mdpath()) : dir;
}

std::string dictionary_table_path(int which) {
  static const char* const names[] = {dbtablename, dbcolumnname, dbkeyname, dbjoinname};
  if (which < kTableRows || which > kJoinRows) return "";
  return directory() + "/" + names[which - 1];
}

int install() {
  static std::set<std::string> installed;
  const std::string dir = directory();
  if (installed.count(dir)) return dbstatus::ok;
  int saved = *Geterrcode();
  InstallLock lock(dir);
  if (lock.status() != dbstatus::ok) return *Geterrcode() = lock.status();
  int handles[4] = {-1, -1, -1, -1};
  int status = dbstatus::ok;
  for (int which = kTableRows; which <= kJoinRows && status >= 0; ++which) {
    std::string path = dictionary_table_path(which);
    handles[which - 1] = dbi_open(path.c_str(), 1, 0, 1);
    if (handles[which - 1] == dbstatus::missing) {
      int made = storage::create_table(path, layout_of(which), false);
      if (made != dbstatus::ok && made != dbstatus::duplicate) status = made;
      else handles[which - 1] = dbi_open(path.c_str(), 1, 0, 1);
    }
    if (handles[which - 1] < 0 && status >= 0) status = handles[which - 1];
  }
  if (status >= 0) status = write_all(handles);
  for (int h : handles) {
    if (h >= 0) dbi_close(h, 0);
  }
  if (status >= 0) installed.insert(dir);
  *Geterrcode() = status < 0 ? status : saved;
  return status < 0 ? status : dbstatus::ok;
}

int define_table(TableDefinition definition) {
  if (!validate(definition).empty()) return *Geterrcode() = dbstatus::error;
  if (const TableDefinition* known = registered(definition.name)) definition = *known;
  else register_table(definition);
  int status = install();  // a first install writes it with every other table
  if (status < 0) return status;
  int handles[4] = {-1, -1, -1, -1};
  for (int which = kTableRows; which <= kJoinRows && status >= 0; ++which) {
    handles[which - 1] = dbi_open(dictionary_table_path(which).c_str(), 1, 0, 1);
    if (handles[which - 1] < 0) status = handles[which - 1];
  }
  if (status >= 0) {
    dbi_discrete_beginx();
    status = write_definition(handles, definition);
    dbi_discrete_commitx();
  }
  for (int h : handles)
    if (h >= 0) dbi_close(h, 0);
  return *Geterrcode() = status < 0 ? status : dbstatus::ok;
}

}  // namespace dictionary
