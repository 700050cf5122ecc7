// The two stores a table can live in, for the tests that run on both: a
// table file in a company directory, and a table on the program's private
// PostgreSQL server (skipped with the reason when there is none).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/stored_table.h"
#include "platform/globals/globals.h"
#include "platform/pg/pg_session.h"
#include "platform/pg/pg_table.h"
#include "tools/pg_cluster.h"
#include "tools/temp_dir.h"
#include "tools/stored_tables.h"

namespace stores {

class Store {
 public:
  virtual ~Store() = default;
  virtual int create(const storage::TableLayout& layout) = 0;
  // The table as this process sees it (a forked child opens its own); null
  // on failure.
  virtual storage::TableRows* open() = 0;
  // Makes the store fail under the open view (damaged pages, the server
  // gone); the view to read it through (null if none).
  virtual storage::TableRows* fail() = 0;
};

class FileStore final : public Store {
 public:
  FileStore() : dir_("store"), path_(dir_.file("t.m")) {
    std::strcpy(Get_mdpath(), dir_.path().c_str());
    std::strcpy(Get_wdpath(), dir_.path().c_str());
    EXPECT_EQ(storage::Database::create(dir_.path()), 0) << storage::Database::last_error();
  }
  ~FileStore() override {
    if (table_) table_->release();
  }
  int create(const storage::TableLayout& layout) override { return storage::StoredTable::create(path_, layout, false); }
  storage::TableRows* open() override {
    int status = 0;
    table_ = storage::StoredTable::acquire(path_, status);
    return table_;
  }
  storage::TableRows* fail() override {
    // The later half of its rows damaged, read by a new view of it.
    table_->release();
    table_ = nullptr;
    fixture::damage_rows(path_, "WHERE seq > (SELECT max(seq) / 2 FROM rows)");
    return open();
  }

 private:
  fixture::TempDir dir_;
  std::string path_;
  storage::StoredTable* table_ = nullptr;
};

class ServerStore final : public Store {
 public:
  explicit ServerStore(std::string connection) : connection_(std::move(connection)) {}
  const std::string& connection() const { return connection_; }
  ~ServerStore() override {
    table_.reset();
    pg::Session::close_all();
  }
  int create(const storage::TableLayout& layout) override {
    pg::Session* session = pg::Session::of(connection_);
    return session ? pg::Table::create(*session, "t", layout, false) : -9;
  }
  storage::TableRows* open() override {
    // A forked child leaves its parent's view alone: its session is the parent's.
    if (::getpid() != owner_) (void)table_.release();
    pg::Session* session = pg::Session::of(connection_);
    int status = -9;
    if (session) table_ = pg::Table::open(*session, "t", status);
    return table_.get();
  }
  storage::TableRows* fail() override {
    // The server ends the sessions, as when it is restarted or the network goes.
    PGconn* other = PQconnectdb(connection_.c_str());
    PGresult* r = PQexec(other,
                         "SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                         " WHERE backend_type = 'client backend' AND pid <> pg_backend_pid()");
    EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQerrorMessage(other);
    PQclear(r);
    PQfinish(other);
    return table_.get();
  }

 private:
  std::string connection_;
  pid_t owner_ = ::getpid();
  std::unique_ptr<pg::Table> table_;
};

// Makes a company directory name a new schema of the program's private
// server: its "postgresql" file (the path given), readable by its owner
// alone as the file must be. The connection string, or "" when there is no
// server (fixture::PgCluster::unavailable() says why) or no schema.
inline std::string name_new_schema(const std::string& server_file) {
  const fixture::PgCluster* cluster = fixture::PgCluster::shared();
  const std::string connection = cluster ? cluster->new_schema() : "";
  if (connection.empty()) return "";
  std::ofstream(server_file) << connection << "\n";
  ::chmod(server_file.c_str(), 0600);
  return connection;
}

enum class Kind { file, server };

inline std::string kind_name(const ::testing::TestParamInfo<Kind>& info) {
  return info.param == Kind::file ? "TableFile" : "PostgreSQL";
}

// A test on both stores: store_ is the store of the test's kind.
class BothStores : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    if (GetParam() == Kind::file) {
      store_ = std::make_unique<FileStore>();
      return;
    }
    const fixture::PgCluster* cluster = fixture::PgCluster::shared();
    if (!cluster) GTEST_SKIP() << "no PostgreSQL server for the tests: " << fixture::PgCluster::unavailable();
    const std::string connection = cluster->new_schema();
    ASSERT_FALSE(connection.empty());
    store_ = std::make_unique<ServerStore>(connection);
  }
  void TearDown() override { store_.reset(); }
  std::unique_ptr<Store> store_;
};

}  // namespace stores
