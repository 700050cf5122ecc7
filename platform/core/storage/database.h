// A company's database as the process has it open: the one SQLite file that
// holds every table of the company (company.db in its master data
// directory), its catalog of tables, the state of the process's SQLite
// transaction on it, and the lock file whose bytes are the row locks and
// table holds of its tables.
#pragma once

#include <sqlite3.h>
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>

#include "platform/core/table_rows.h"

namespace storage {

class StoredTable;

// A table's entry in the catalog: its number (its rows are the SQLite table
// "t<id>", its locks lie at id << 40 in the lock file) and its layout.
struct CatalogEntry {
  std::int64_t id = 0;
  TableLayout layout;
};

class Database {
 public:
  static constexpr const char* kFileName = "company.db";
  static constexpr const char* kLockSuffix = "-lock";

  // Makes a new empty database in a directory (a new company): 0, -3 when
  // one is there, -1 on failure (the reason in last_error()).
  static int create(const std::string& directory);
  // The process's connection to the database of a directory, opened on
  // first use, never created: 0, -2 when the directory has none, -9 when it
  // cannot be opened or is not a database of this system. release() lets it
  // go; the connection closes with its last user.
  static Database* acquire(const std::string& directory, int& status);
  void retain() { ++users_; }
  void release();
  // Whether a directory holds a database (looked at on disk, not opened).
  static bool exists_in(const std::string& directory);
  // Removes a directory's database with its log and lock file (a company
  // moved to a server): false, the reason in last_error(), when this
  // process has it open or a file cannot be removed.
  static bool remove(const std::string& directory);
  // In a forked child: the parent's connections are left to the parent.
  static void forget_inherited();

  const std::string& directory() const { return directory_; }
  const std::string& file() const { return file_; }
  sqlite3* connection() const { return db_; }
  int lock_fd() const { return lock_fd_; }

  // Catalog: 0 and the entry, -2 when no table has the name, or the
  // failure. Names are table paths relative to the directory (or absolute
  // for a table of this company outside it).
  int find(const std::string& name, CatalogEntry& out);
  // A new table of the name, or one replacing the table there (replace):
  // its own SQLite transaction, committed before this answers. 0, -3 the
  // name is taken, -6 the table replaced is open elsewhere, -1 a failure.
  int create_table(const std::string& name, const TableLayout& layout, bool replace);
  // Drops a table: 0, -2 none of the name, -6 open elsewhere, -1 failure.
  int drop_table(const std::string& name);
  // Gives a table another name: 0, -2 none, -3 the new name is taken, -6
  // open elsewhere, -1 failure.
  int rename_table(const std::string& from, const std::string& to);
  // Keeps only the rows whose sequence numbers are given, the others
  // deleted, in one transaction (the end of a clear-down): 0 or the failure.
  int keep_only(const CatalogEntry& entry, const std::vector<std::int64_t>& kept);

  // The process's SQLite transaction on the connection: none, a read
  // transaction (its reads share one snapshot) or a write transaction.
  enum class Txn { none, read, write };
  Txn txn() const { return txn_; }
  // A read transaction, begun when none is open (a write transaction reads
  // as it writes). 0 or the failure.
  int begin_read();
  // The write transaction: a read transaction is ended first, then the
  // write lock taken (waited for a bounded while: -6 past it). 0 or the
  // failure.
  int begin_write();
  // The write transaction when no other connection writes the database
  // now, never waiting: true when it is open (a read transaction is ended
  // first either way).
  bool begin_write_at_once();
  // Ends the transaction: a write transaction's commit is on disk when this
  // answers (synchronous FULL). 0 or the failure (the transaction is then
  // rolled back).
  int commit();
  void rollback();
  // Whether SQLite itself ended the write transaction (a full disk, an I/O
  // error): its changes are gone.
  bool lost_write() const;

  // Tables of the database the process has open, by name.
  std::map<std::string, StoredTable*>& open_tables() { return tables_; }

  // SQLite's result as a table status, the failure noted (-9) where it is
  // one; the text names what failed.
  int status_of(int rc, const std::string& what);
  static const std::string& last_error();
  static void set_last_error(std::string text);
  // SQLite statements run by this process, for the cost figures.
  static long long& statements();

 private:
  Database(std::string directory, std::string file) : directory_(std::move(directory)), file_(std::move(file)) {}
  ~Database();
  int open();
  int run(sqlite3_stmt* st);
  int exec(const std::string& sql);
  int lowest_free_id(std::int64_t& id);
  int hold_table(std::int64_t id);
  void let_go_of(std::int64_t id);

  std::string directory_;
  std::string file_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  sqlite3* db_ = nullptr;
  int lock_fd_ = -1;
  int users_ = 0;
  Txn txn_ = Txn::none;
  sqlite3_stmt* begin_read_ = nullptr;
  sqlite3_stmt* begin_write_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* find_ = nullptr;
  std::map<std::string, StoredTable*> tables_;
};

// The row locks and table holds of a database's tables in its lock file:
// table id's hold at id << 40, its row seq at (id << 40) + seq.
constexpr int kSeqBits = 40;
constexpr std::int64_t kMaxSeq = (std::int64_t{1} << kSeqBits) - 1;
inline std::int64_t lock_base(std::int64_t id) { return id << kSeqBits; }

}  // namespace storage
