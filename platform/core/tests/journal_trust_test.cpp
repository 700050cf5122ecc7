// A dead run's journal is replayed only when it is whole, the account's (or
// the company directory owner's), and writes only rows of the company's own
// tables. Anything else stops the next run with -9 naming the journal and
// what is wrong with it, the journal kept and every table as it was; once
// the journal is mended the roll-back goes on.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <fstream>
#include <functional>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/journal_format.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/tests/storage_fixture.h"

namespace {

namespace fs = std::filesystem;
using storage::journal::Entry;
using storage::journal::Op;

constexpr int kLen = 12;
constexpr uid_t kOtherUser = 4242;

std::string bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Every row of a table file as SQLite holds it, read past the storage layer
// (which would settle the journal first).
std::string raw_rows(const std::string& table) {
  sqlite3* db = nullptr;
  std::string all;
  if (sqlite3_open_v2(table.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT seq, record FROM rows ORDER BY seq", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
      all += std::to_string(sqlite3_column_int64(st, 0)) + ":";
      all.append(static_cast<const char*>(sqlite3_column_blob(st, 1)), sqlite3_column_bytes(st, 1));
      all += "|";
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return all;
}

// Where each entry of a journal starts.
std::vector<std::size_t> entry_starts(const std::string& journal) {
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at + 12 <= journal.size();) {
    std::uint32_t marked = 0;
    std::memcpy(&marked, journal.data() + at, 4);
    starts.push_back(at);
    at += 12 + (marked & 0x3fffffffu);
  }
  return starts;
}

std::string encoded(const std::vector<Entry>& entries) {
  std::string out;
  for (const Entry& e : entries) storage::journal::encode(e, out);
  return out;
}

// What a later process meets when it opens a table.
struct NextRun {
  int status = 0;
  std::string error;    // dbi_error_text
  std::string failure;  // the failure kept for the commands' main roads
};

class JournalTrustTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    other_ = dir_.string() + "-other";
    fs::create_directories(other_);
    for (const std::string& t : {path("a.m"), path("b.m"), path("c.m"), other_ + "/a.m"}) {
      ASSERT_EQ(dbi_create(t.c_str(), 0, kLen, -1, 1, 0, 4, 0, 0), 0);
      int h = dbi_open(t.c_str(), 1, 0, 0);
      for (const char* r : {"0001 one   ", "0002 two   ", "0003 three "}) ASSERT_EQ(dbi_write(h, r, kLen, 1), 0);
      dbi_close(h, 0);
    }
    std::ofstream(path("d.m")) << "a text file where the table directory puts a table\n";
    before_ = tables();
  }
  void TearDown() override {
    StorageTest::TearDown();
    fs::remove_all(other_);
  }
  std::string tables() {
    std::string all;
    for (const std::string& t : {path("a.m"), path("b.m"), path("c.m"), other_ + "/a.m"}) all += raw_rows(t) + "\n";
    return all;
  }
  // A run killed inside its transaction over a.m, b.m and c.m, after its
  // changes were committed (as before a wait): its journal, which must undo them.
  fs::path dead_run() {
    Pipe to_parent;
    pid_t pid = fork();
    if (pid == 0) {
      int a = open("a.m"), b = open("b.m"), c = open("c.m");
      char row[kLen];
      const bool done = dbi_beginx() == 0 && dbi_write(a, "0009 new   ", kLen, 1) == 0 &&
                        dbi_read(a, 1, "0001", 1, 1, row, kLen) == 0 && dbi_rewrt(a, "0001 dead  ", kLen, 1) == 0 &&
                        dbi_read(b, 1, "0002", 1, 1, row, kLen) == 0 && dbi_rewrt(b, "0002 dead  ", kLen, 1) == 0 &&
                        dbi_read(c, 1, "0003", 1, 0, row, kLen) == 0 && dbi_erase(c, 1) == 0 && dbi_flushx() == 0;
      to_parent.send(done ? 'W' : 'x');
      for (;;) pause();
    }
    EXPECT_EQ(to_parent.receive(), 'W');
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    for (const auto& f : fs::directory_iterator(dir_ / "journal")) return f.path();
    return {};
  }
  NextRun next_run() {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
      ::close(fds[0]);
      const int h = open("a.m");
      const char* failure = dbi_storage_failure();
      const std::string text = std::to_string(h) + '\0' + dbi_error_text() + '\0' + (failure ? failure : "");
      _exit(::write(fds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    waitpid(pid, nullptr, 0);
    NextRun run;
    run.status = std::atoi(text.c_str());
    const std::size_t error = text.find('\0') + 1, failure = text.find('\0', error) + 1;
    run.error = text.substr(error, failure - 1 - error);
    run.failure = text.substr(failure);
    return run;
  }
  int open(const char* t) { return dbi_open(path(t).c_str(), 1, 0, 0); }
  std::string other_;
  std::string before_;
};

TEST_F(JournalTrustTest, AJournalThatCannotBeTrustedStopsTheNextRunAndChangesNothing) {
  struct Case {
    const char* name;
    // Spoils the dead run's journal (its entries decoded are given).
    std::function<void(std::string& journal, std::vector<Entry> entries)> spoil;
    std::vector<std::string> said;
    bool needs_root = false;
  };
  const std::vector<Case> cases = {
      {"a flipped byte in the middle of a middle entry",
       [](std::string& j, std::vector<Entry>) {
         const auto starts = entry_starts(j);
         ASSERT_GE(starts.size(), 4u);
         j[(starts[1] + starts[2]) / 2] ^= 0x20;
       },
       {"entry 2", "fails its checksum"}},
      {"a damaged length of a middle entry",
       [](std::string& j, std::vector<Entry>) { j[entry_starts(j)[2] + 3] ^= 0x04; },
       {"entry 3", "damaged header"}},
      {"an entry that is no entry",
       [](std::string& j, std::vector<Entry> e) {
         e[1].op = static_cast<Op>(7);
         j = encoded(e);
       },
       {"entry 2", "not a journal entry"}},
      {"an entry naming a table of another company",
       [this](std::string& j, std::vector<Entry> e) {
         e.insert(e.begin(), {Op::inserted, other_ + "/a.m", 1, {}, std::string("0001 one   ", kLen)});
         j = encoded(e);
       },
       {"entry 1", "-other/a.m, which is not a table of this company"}},
      {"an entry naming a table of the company through a link",
       [this](std::string& j, std::vector<Entry> e) {
         fs::create_symlink(path("b.m"), path("link.m"));
         e.push_back({Op::inserted, path("link.m"), 1, {}, std::string("0001 one   ", kLen)});
         j = encoded(e);
       },
       {"entry 5", "link.m is a symbolic link"}},
      {"an entry naming a file of the company that is not a table",
       [this](std::string& j, std::vector<Entry> e) {
         e.push_back({Op::erased, path("d.m"), 1, std::string("0001 one   ", kLen), {}});
         j = encoded(e);
       },
       {"entry 5", "d.m", "not a table of this system"}},
      {"a row image shorter than the table's rows",
       [this](std::string& j, std::vector<Entry> e) {
         e.push_back({Op::erased, path("a.m"), 7, "0007 x", {}});
         j = encoded(e);
       },
       {"entry 5", "row image of 6 bytes", "a.m, whose rows are 12 bytes"}},
      {"a journal of another account",
       [](std::string&, std::vector<Entry>) {}, {"belongs to user 4242"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_root && ::geteuid() != 0) continue;  // only root gives a file away
    const fs::path journal = dead_run();
    ASSERT_FALSE(journal.empty());
    const std::string whole = bytes_of(journal);
    std::string spoilt = whole;
    c.spoil(spoilt, storage::journal::decode(whole).entries);
    write_bytes(journal, spoilt);
    if (c.needs_root) {
      ASSERT_EQ(::chown(journal.c_str(), kOtherUser, kOtherUser), 0);
    }
    const std::string left = tables();  // what the dead run committed

    const NextRun run = next_run();
    EXPECT_EQ(run.status, -9);
    // The failure kept for the commands names the journal (not a table it names).
    EXPECT_EQ(run.failure, run.error);
    std::vector<std::string> said = c.said;
    said.insert(said.begin(), {journal.string(), "refused"});
    for (const std::string& part : said) EXPECT_NE(run.error.find(part), std::string::npos) << part << " in " << run.error;
    EXPECT_EQ(tables(), left);
    EXPECT_EQ(bytes_of(journal), spoilt);

    // Mended, it is rolled back by the next run.
    write_bytes(journal, whole);
    if (c.needs_root) {
      ASSERT_EQ(::chown(journal.c_str(), ::geteuid(), ::getegid()), 0);
    }
    fs::remove(path("link.m"));
    EXPECT_GE(next_run().status, 0);
    EXPECT_EQ(tables(), before_);
    EXPECT_FALSE(fs::exists(journal));
  }
}

// Another account's journal is rolled back where the company lets that
// account work: the company directory is that account's, or the company is
// set up for several accounts (group-writable, set-group-ID) and the
// journal is of its group. A journal of another group is refused there
// (the last case: its dead run's changes stand).
TEST_F(JournalTrustTest, AnotherAccountsJournalIsRolledBackWhereTheCompanyIsShared) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root gives a file away";
  constexpr gid_t kOperators = 4343;
  const struct {
    const char* name;
    uid_t directory_owner;
    mode_t directory_mode;
    gid_t journal_group;
    bool rolled_back;
  } cases[] = {
      {"the company directory's owner", kOtherUser, 0700, kOtherUser, true},
      {"a member of the company's group", 0, 02770, kOperators, true},
      {"another group in a shared company", 0, 02770, kOtherUser, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path journal = dead_run();
    ASSERT_FALSE(journal.empty());
    const std::string left = tables();
    ASSERT_EQ(::chown(journal.c_str(), kOtherUser, c.journal_group), 0);
    ASSERT_EQ(::chown(dir_.c_str(), c.directory_owner, kOperators), 0);
    ASSERT_EQ(::chmod(dir_.c_str(), c.directory_mode), 0);
    const NextRun run = next_run();
    if (c.rolled_back) {
      EXPECT_GE(run.status, 0) << run.error;
      EXPECT_EQ(tables(), before_);
      EXPECT_FALSE(fs::exists(journal));
    } else {
      EXPECT_EQ(run.status, -9);
      EXPECT_NE(run.error.find("belongs to user 4242"), std::string::npos) << run.error;
      EXPECT_EQ(tables(), left);
      EXPECT_TRUE(fs::exists(journal));
    }
    ASSERT_EQ(::chmod(dir_.c_str(), 0700), 0);
    ASSERT_EQ(::chown(dir_.c_str(), 0, 0), 0);
  }
}

// A company's tables lie where its system keys say (a module's directory,
// the work directory) besides its own directory: a dead run's journal over
// them is rolled back. A directory below the company's that no key names
// (another company's, as a site may keep them) is not the company's.
TEST_F(JournalTrustTest, TablesOfTheDirectoriesTheCompanyNamesAreRolledBack) {
  ASSERT_EQ(dictionary::create_table("sysdir"), 0);
  const int sysdir = dbi_open(sysdir_path(), 1, 0, 0);
  for (const auto& [key, value] : {std::pair{"OPFILESDD", "op/"}, std::pair{"WORKDD", "wk"}}) {
    sysdir_rec row{};
    std::snprintf(row.key_name, sizeof row.key_name, "%s", key);
    std::snprintf(row.value, sizeof row.value, "%s", value);
    ASSERT_EQ(dbi_write(sysdir, &row, sizeof row, 1), 0);
  }
  dbi_close(sysdir, 0);
  const std::vector<std::string> ours = {path("op/a.m"), path("wk/w1.t")}, theirs = {path("bb/a.m")};
  for (const std::string& t : {ours[0], ours[1], theirs[0]}) {
    fs::create_directories(fs::path(t).parent_path());
    ASSERT_EQ(dbi_create(t.c_str(), 0, kLen, -1, 1, 0, 4, 0, 0), 0);
    const int h = dbi_open(t.c_str(), 1, 0, 0);
    ASSERT_EQ(dbi_write(h, "0001 one   ", kLen, 1), 0);
    dbi_close(h, 0);
  }
  const std::string whole = raw_rows(ours[0]) + raw_rows(ours[1]) + raw_rows(theirs[0]);
  // A run killed after its changes to the tables were committed.
  const auto dead_run_over = [&](const std::vector<std::string>& changed) {
    Pipe to_parent;
    const pid_t pid = fork();
    if (pid == 0) {
      bool done = dbi_beginx() == 0;
      for (const std::string& t : changed) {
        const int h = dbi_open(t.c_str(), 1, 0, 0);
        char row[kLen];
        done = done && dbi_read(h, 1, "0001", 1, 1, row, kLen) == 0 && dbi_rewrt(h, "0001 dead  ", kLen, 1) == 0;
      }
      to_parent.send(done && dbi_flushx() == 0 ? 'W' : 'x');
      for (;;) pause();
    }
    EXPECT_EQ(to_parent.receive(), 'W');
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  };

  dead_run_over(ours);
  EXPECT_GE(next_run().status, 0);
  EXPECT_EQ(raw_rows(ours[0]) + raw_rows(ours[1]) + raw_rows(theirs[0]), whole);

  dead_run_over({ours[0], theirs[0]});
  const NextRun refused = next_run();
  EXPECT_EQ(refused.status, -9);
  EXPECT_NE(refused.error.find("entry 2 names " + theirs[0] + ", which is not a table of this company"),
            std::string::npos)
      << refused.error;
  // Nothing was undone: the dead run's changes stand.
  EXPECT_NE(raw_rows(ours[0]).find("0001 dead"), std::string::npos);
  EXPECT_NE(raw_rows(theirs[0]).find("0001 dead"), std::string::npos);
}

}  // namespace
