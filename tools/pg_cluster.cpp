// The PostgreSQL server of a test run, or of a test program.
#include "tools/pg_cluster.h"

#include <libpq-fe.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <vector>

namespace fixture {
namespace {

constexpr const char* kServerScript = CYCLOR_SOURCE_DIR "/scripts/pg-server.sh";

// Runs the server script with its output into two files; true when it ends
// with status 0. It is spawned, not forked: the server is stopped while the
// test program exits, after the statics that the storage layer's fork
// handlers use are gone.
bool run_script(const std::vector<std::string>& arguments, const std::string& output, const std::string& errors) {
  std::vector<std::string> full = {"/bin/bash", kServerScript};
  full.insert(full.end(), arguments.begin(), arguments.end());
  std::vector<char*> args;
  for (auto& a : full) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, args[0], &files, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  int status = 0;
  return spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string first_line(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

std::string& why_none() {
  static std::string text;
  return text;
}

bool under_ci() {
  const char* ci = std::getenv("CI");
  return ci && std::strcmp(ci, "true") == 0;
}

// Statements on a connection of their own; "" when they worked, else why
// not (with the SQL state when asked).
std::string run_statement(const std::string& connection, const std::string& sql, std::string* state = nullptr) {
  PGconn* conn = PQconnectdb(connection.c_str());
  std::string failure;
  if (PQstatus(conn) != CONNECTION_OK) {
    failure = PQerrorMessage(conn);
  } else {
    PGresult* result = PQexec(conn, sql.c_str());
    const ExecStatusType done = PQresultStatus(result);
    if (done != PGRES_COMMAND_OK && done != PGRES_TUPLES_OK) {
      failure = PQerrorMessage(conn);
      if (failure.empty()) failure = "the statement failed";
      const char* code = PQresultErrorField(result, PG_DIAG_SQLSTATE);
      if (state && code) *state = code;
    }
    PQclear(result);
  }
  PQfinish(conn);
  return failure;
}

}  // namespace

const std::string& PgCluster::unavailable() { return why_none(); }

const PgCluster* PgCluster::shared() {
  static std::unique_ptr<PgCluster> cluster = [] {
    std::unique_ptr<PgCluster> made(new PgCluster);
    std::string why;
    if (!made->start(why)) {
      why_none() = why;
      made.reset();
      if (under_ci()) {
        std::fprintf(stderr, "the tests' PostgreSQL server: %s (CI runs every server case)\n", why.c_str());
        std::exit(1);
      }
    }
    return made;
  }();
  return cluster.get();
}

bool PgCluster::start(std::string& why) {
  if (const char* run_server = std::getenv("CYCLOR_TEST_SERVER"); run_server && *run_server) {
    server_ = run_server;
    return true;
  }
  dir_ = std::make_unique<TempDir>("pg");
  const std::string output = dir_->file("connection"), errors = dir_->file("script.log");
  owner_ = ::getpid();
  running_ = run_script({"start", dir_->path(), "--scratch"}, output, errors);
  server_ = running_ ? first_line(output) : "";
  if (server_.empty()) why = first_line(errors).empty() ? "scripts/pg-server.sh failed" : first_line(errors);
  return !server_.empty();
}

PgCluster::~PgCluster() {
  // A forked child that exits leaves the server and its directory to the
  // process that started it (the directory's object leaves it too).
  if (!running_ || ::getpid() != owner_) return;
  (void)run_script({"stop", dir_->path()}, dir_->file("stop.log"), dir_->file("script.log"));
}

std::string PgCluster::new_schema() const {
  static std::atomic<int> count{0};
  for (int tries = 0; tries < 100; ++tries) {
    const std::string name = "test_" + std::to_string(::getpid()) + "_" + std::to_string(++count);
    std::string state;
    const std::string failure = run_statement(server_, "CREATE SCHEMA " + name, &state);
    if (failure.empty()) return server_ + " options='-c search_path=" + name + "'";
    // A process of an earlier program had this number and left its schema.
    if (state != "42P06") return "";
  }
  return "";
}

bool PgCluster::drop_schema(const std::string& schema) const {
  static const std::regex ours(".* options='-c search_path=(test_[0-9]+_[0-9]+)'$");
  std::smatch name;
  if (!std::regex_match(schema, name, ours)) return false;
  // Another session still at work on it makes the drop wait, at most a while.
  return run_statement(server_, "SET client_min_messages = warning; SET lock_timeout = '10s'; DROP SCHEMA " + name[1].str() + " CASCADE").empty();
}

}  // namespace fixture
