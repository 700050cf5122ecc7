// A private PostgreSQL server for a test program.
#include "tools/pg_cluster.h"

#include <libpq-fe.h>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace fixture {
namespace {

// Where initdb and pg_ctl lie: $CYCLOR_PG_BIN, else the newest of Debian's
// /usr/lib/postgresql/<version>/bin, else /usr/local/bin (a server built
// from its sources); "" when none has them.
std::string server_programs() {
  if (const char* given = std::getenv("CYCLOR_PG_BIN"); given && *given)
    return fs::exists(fs::path(given) / "initdb") ? given : "";
  std::string best;
  int best_version = -1;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    const std::string version = entry.path().filename().string();
    const int number = std::atoi(version.c_str());
    if (number > best_version && fs::exists(entry.path() / "bin" / "initdb") && fs::exists(entry.path() / "bin" / "pg_ctl")) {
      best_version = number;
      best = (entry.path() / "bin").string();
    }
  }
  if (best.empty() && fs::exists("/usr/local/bin/initdb") && fs::exists("/usr/local/bin/pg_ctl")) best = "/usr/local/bin";
  return best;
}

// Runs a program (as another account when `user` is given), its output
// appended to a log; true when it ends with status 0. It is spawned, not
// forked: the server is stopped while the test program exits, after the
// statics that the storage layer's fork handlers use are gone.
bool run(const std::vector<std::string>& argv, const std::string& user, const std::string& log) {
  std::vector<std::string> full;
  if (!user.empty()) full = {"/usr/sbin/runuser", "-u", user, "--"};
  full.insert(full.end(), argv.begin(), argv.end());
  std::vector<char*> args;
  for (auto& a : full) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t output;
  posix_spawn_file_actions_init(&output);
  posix_spawn_file_actions_addopen(&output, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
  posix_spawn_file_actions_adddup2(&output, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, args[0], &output, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&output);
  int status = 0;
  return spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string& why_none() {
  static std::string text;
  return text;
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
    }
    return made;
  }();
  return cluster.get();
}

bool PgCluster::start(std::string& why) {
  bin_ = server_programs();
  if (bin_.empty()) {
    why = "PostgreSQL's server programs (initdb, pg_ctl) are not installed";
    return false;
  }
  dir_ = std::make_unique<TempDir>("pg");
  data_ = dir_->file("data");
  socket_ = dir_->file("socket");
  const std::string log = dir_->file("programs.log");  // initdb's and pg_ctl's output
  const std::string server_log = dir_->file("server.log");  // the server's own, written by its account
  fs::create_directories(data_);
  fs::create_directories(socket_);
  if (::geteuid() == 0) {  // the server refuses to run as root
    const passwd* account = ::getpwnam("postgres");
    if (!account) {
      why = "running as root and there is no account \"postgres\" to run the server";
      return false;
    }
    run_as_ = "postgres";
    std::error_code ec;
    for (const auto& d : {dir_->path(), data_, socket_}) {
      if (::chown(d.c_str(), account->pw_uid, account->pw_gid) != 0) {
        why = "cannot give " + d + " to the account postgres";
        return false;
      }
    }
  }
  owner_ = ::getpid();
  if (!run({bin_ + "/initdb", "-D", data_, "-U", "cyclor", "--auth=trust", "-E", "UTF8", "--locale=C", "-N"}, run_as_,
           log)) {
    why = "initdb failed: see " + log;
    return false;
  }
  // No port, no durability: a test server lives as long as its program.
  const std::string options = "-c listen_addresses='' -k " + socket_ +
                              " -c fsync=off -c synchronous_commit=off -c full_page_writes=off";
  running_ = run({bin_ + "/pg_ctl", "-D", data_, "-o", options, "-l", server_log, "-w", "-t", "60", "start"}, run_as_, log);
  if (!running_) why = "the server would not start: see " + server_log;
  return running_;
}

PgCluster::~PgCluster() {
  // A forked child that exits leaves the server and its directory, data
  // and socket, to the process that started it (the directory's object
  // leaves it too).
  if (owner_ != 0 && ::getpid() != owner_) return;
  if (running_)
    (void)run({bin_ + "/pg_ctl", "-D", data_, "-m", "immediate", "-w", "stop"}, run_as_, dir_->file("programs.log"));
}

std::string PgCluster::new_schema() const {
  static std::atomic<int> count{0};
  const std::string name = "test_" + std::to_string(::getpid()) + "_" + std::to_string(++count);
  const std::string server = "host=" + socket_ + " user=cyclor dbname=postgres";
  PGconn* conn = PQconnectdb(server.c_str());
  PGresult* result = PQexec(conn, ("CREATE SCHEMA " + name).c_str());
  const bool made = PQresultStatus(result) == PGRES_COMMAND_OK;
  PQclear(result);
  PQfinish(conn);
  return made ? server + " options='-c search_path=" + name + "'" : "";
}

}  // namespace fixture
