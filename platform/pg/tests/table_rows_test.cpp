// The same row semantics on both stores: keyed reads, key order, equal keys,
// unique keys, row locks between processes, failures that are never "no row".
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/core/tests/storage_fixture.h"
#include "platform/pg/tests/store_modes.h"

namespace {

using storage::Direction;
using storage::FoundRow;
using storage::TableRows;
using stores::BothStores;

// 16-byte rows: key 1 bytes 0-5 (unique), key 2 bytes 6-9 (duplicates).
constexpr int kLen = 16;
const storage::TableLayout kLayout{kLen, {{0, 6, true}, {6, 4, false}}, ""};

std::string row(const std::string& key1, const std::string& key2, const std::string& rest = "") {
  std::string r = key1 + key2 + rest;
  r.resize(kLen, '.');
  return r;
}

std::string key1_of(const FoundRow& r) { return r.row.substr(0, 6); }
std::string key2_of(const FoundRow& r) { return r.row.substr(6, 4); }

// Every row of a key, first to last or last to first: key bytes and the row's
// 11th byte (its mark), or the failure.
std::vector<std::string> walk(TableRows& t, int key, bool forward) {
  std::vector<std::string> seen;
  FoundRow r;
  int status = t.find_end(key, !forward, r);
  while (status == 0) {
    seen.push_back(t.layout().keys[key].offset == 0 ? key1_of(r) : key2_of(r) + r.row[10]);
    const std::string k = r.row.substr(t.layout().keys[key].offset, t.layout().keys[key].length);
    status = t.find_next(key, forward ? Direction::after : Direction::before, k, r.seq, r);
  }
  if (status != -2) seen.push_back("status " + std::to_string(status));
  return seen;
}

class Rows : public BothStores {
 protected:
  void SetUp() override {
    BothStores::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(store_->create(kLayout), 0);
    t_ = store_->open();
    ASSERT_NE(t_, nullptr);
  }
  std::int64_t add(const std::string& record) {
    std::int64_t seq = 0;
    EXPECT_EQ(t_->insert(record, seq), 0) << record;
    return seq;
  }
  TableRows* t_ = nullptr;
};

TEST_P(Rows, ExactReadsTakeEveryByteAndPartKeysPositionBeforeTheirRows) {
  for (const char* k : {"AB0001", "AB0002", "AC0001"}) add(row(k, "x   "));
  FoundRow r;
  ASSERT_EQ(t_->find_exact(0, "AB0002", r), 0);
  EXPECT_EQ(key1_of(r), "AB0002");
  struct Case {
    std::string wanted;
    std::string next;  // the first row after (wanted, 0)
  } cases[] = {
      {std::string("AB\0\0\0\0", 6), "AB0001"},  // a key given in part, zero-filled
      {"AB0001", "AB0001"},                      // a whole key: its own row
      {"AB0003", "AC0001"},
      {std::string("AC\0\0\0\0", 6), "AC0001"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(t_->find_exact(0, c.wanted, r), c.wanted == "AB0001" ? 0 : -2) << c.next;
    ASSERT_EQ(t_->find_next(0, Direction::after, c.wanted, 0, r), 0);
    EXPECT_EQ(key1_of(r), c.next);
  }
  EXPECT_EQ(t_->find_next(0, Direction::after, "AC0001", r.seq, r), -2);  // past the last
  EXPECT_EQ(t_->find_next(0, Direction::before, std::string("AB\0\0\0\0", 6), 0, r), -2);
  EXPECT_EQ(t_->count_rows(), 3);
}

TEST_P(Rows, KeysFollowByteOrderBothWays) {
  // Bytes compare unsigned: a zero before a blank, a high byte after letters.
  const std::vector<std::string> keys{std::string("A\0\0\0\0\0", 6), "A     ", "A0    ", "Az    ",
                                      "A\x80    ", "\xff\xff\xff\xff\xff\xff"};
  for (auto k = keys.rbegin(); k != keys.rend(); ++k) add(row(*k, "x   "));
  EXPECT_EQ(walk(*t_, 0, true), keys);
  std::vector<std::string> backwards(keys.rbegin(), keys.rend());
  EXPECT_EQ(walk(*t_, 0, false), backwards);
}

TEST_P(Rows, EqualKeysKeepInsertionOrderBothWaysAcrossChanges) {
  // Key 2 "BBBB" four times, marked 1 to 4 in insertion order, between "AAAA" and "CCCC".
  add(row("K00005", "CCCC", "5"));
  const std::int64_t first = add(row("K00004", "BBBB", "1"));
  add(row("K00001", "BBBB", "2"));
  add(row("K00003", "AAAA", "0"));
  const std::int64_t third = add(row("K00002", "BBBB", "3"));
  add(row("K00006", "BBBB", "4"));
  EXPECT_EQ(walk(*t_, 1, true), (std::vector<std::string>{"AAAA0", "BBBB1", "BBBB2", "BBBB3", "BBBB4", "CCCC5"}));
  EXPECT_EQ(walk(*t_, 1, false), (std::vector<std::string>{"CCCC5", "BBBB4", "BBBB3", "BBBB2", "BBBB1", "AAAA0"}));
  // A failed exact read's position (key, 0) stands before every row of the key.
  FoundRow r;
  ASSERT_EQ(t_->find_next(1, Direction::after, "BBBB", 0, r), 0);
  EXPECT_EQ(r.seq, first);
  // A rewrite keeps a row's place; an erase takes it out of the run.
  ASSERT_EQ(t_->update(third, row("K00002", "BBBB", "3changed"), nullptr), 0);
  ASSERT_EQ(t_->erase(first), 0);
  EXPECT_EQ(walk(*t_, 1, true), (std::vector<std::string>{"AAAA0", "BBBB2", "BBBB3", "BBBB4", "CCCC5"}));
  ASSERT_EQ(t_->find_seq(third, r), 0);
  EXPECT_EQ(r.row, row("K00002", "BBBB", "3changed"));
  EXPECT_EQ(t_->find_seq(first, r), -2);
}

TEST_P(Rows, AUniqueKeyInUseRefusesTheChangeAndLeavesTheRows) {
  const std::int64_t a = add(row("K00001", "AAAA", "a"));
  add(row("K00002", "AAAA", "b"));
  std::int64_t seq = 0;
  EXPECT_EQ(t_->insert(row("K00001", "ZZZZ", "c"), seq), -3);
  EXPECT_EQ(t_->update(a, row("K00002", "AAAA", "a"), nullptr), -3);
  EXPECT_EQ(t_->insert(std::string(kLen - 1, 'x'), seq), -1);  // not the record length
  EXPECT_EQ(t_->count_rows(), 2);
  FoundRow r;
  ASSERT_EQ(t_->find_seq(a, r), 0);
  EXPECT_EQ(r.row, row("K00001", "AAAA", "a"));
  // A row put back under its own number, and later rows still after it.
  std::int64_t back = a + 100;
  ASSERT_EQ(t_->insert(row("K00003", "AAAA", "d"), back), 0);
  EXPECT_EQ(back, a + 100);
  EXPECT_GT(add(row("K00004", "AAAA", "e")), back);
}

// Runs fn in a child process that opens the table itself; fn's answer
// comes back through the exit status.
template <class Fn>
pid_t child(stores::Store& store, Fn fn) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    TableRows* t = store.open();
    ::_exit(t ? fn(*t) + 100 : 99);
  }
  return pid;
}

int exit_status(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) - 100 : -999;
}

TEST_P(Rows, ARowLockedByAnotherProcessIsRefusedAtOnceUntilItsRelease) {
  const std::int64_t a = add(row("K00001", "AAAA"));
  const std::int64_t b = add(row("K00002", "AAAA"));
  Pipe to_child, to_parent;
  const pid_t pid = child(*store_, [&](TableRows& t) {
    const int status = t.lock_row(a, 1);
    to_parent.send(status == 0 ? 'L' : 'x');
    if (to_child.receive() != 'U') return 1;
    t.unlock_row(a, 1);
    to_parent.send('u');
    return 0;
  });
  ASSERT_EQ(to_parent.receive(), 'L');
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(t_->lock_row(a, 7), -8);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));  // at once, no wait
  EXPECT_EQ(t_->others_lock(a), -8);
  EXPECT_EQ(t_->others_lock(b), 0);
  EXPECT_EQ(t_->lock_row(b, 7), 0);  // other rows are free
  EXPECT_EQ(t_->lock_row(b, 8), 0);  // and a second holder of this process has it at once
  t_->unlock_row(b, 7);
  EXPECT_EQ(t_->others_lock(b), 0);
  to_child.send('U');
  ASSERT_EQ(to_parent.receive(), 'u');
  EXPECT_EQ(t_->lock_row(a, 7), 0);
  EXPECT_EQ(exit_status(pid), 0);
  // Until the last holder lets go, another process is refused.
  t_->unlock_holder(7);
  EXPECT_EQ(exit_status(child(*store_, [&](TableRows& t) { return t.lock_row(b, 1); })), -8);
  t_->unlock_holder(8);
  EXPECT_EQ(exit_status(child(*store_, [&](TableRows& t) { return t.lock_row(b, 1); })), 0);
}

TEST_P(Rows, ALockGoesWithTheProcessThatDies) {
  const std::int64_t a = add(row("K00001", "AAAA"));
  Pipe to_parent;
  const pid_t pid = child(*store_, [&](TableRows& t) {
    to_parent.send(t.lock_row(a, 1) == 0 ? 'L' : 'x');
    ::pause();
    return 0;
  });
  ASSERT_EQ(to_parent.receive(), 'L');
  EXPECT_EQ(t_->lock_row(a, 7), -8);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  // The server lets a dead session's locks go as it notices the closed
  // connection: a moment later, within a bounded wait as the programs' own.
  int status = -8;
  for (int tries = 0; tries < 500 && status == -8; ++tries) {
    status = t_->lock_row(a, 7);
    if (status == -8) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(status, 0);
}

TEST_P(Rows, AFailedStoreIsAFailureNeverNoRow) {
  for (int n = 0; n < 1000; ++n) {
    char key[7];
    std::snprintf(key, sizeof key, "%06d", n);
    add(row(key, "AAAA", std::string(6, static_cast<char>('a' + n % 26))));
  }
  // In a child: the failure is kept for the rest of its process.
  const pid_t pid = child(*store_, [&](TableRows&) {
    TableRows* failed = store_->fail();
    if (!failed) return 1;
    const std::vector<std::string> seen = walk(*failed, 0, true);
    if (seen.empty() || seen.back() != "status -9") return 2;
    return dbi_storage_failure() ? 0 : 3;
  });
  EXPECT_EQ(exit_status(pid), 0) << "1 no view, 2 the scan did not end on -9, 3 the failure was not kept";
}

// A server gone is no other user's lock: asking whether a row is held
// elsewhere, or taking it, answers the session's failure, never -8.
TEST_P(Rows, AFailedServerIsNoRowLockOfAnotherUser) {
  if (GetParam() != stores::Kind::server) GTEST_SKIP() << "a table file's locks lie outside its pages";
  const std::int64_t a = add(row("K00001", "AAAA"));
  const pid_t pid = child(*store_, [&](TableRows&) {
    TableRows* failed = store_->fail();
    if (!failed) return 1;
    if (failed->others_lock(a) != -9) return 2;
    return failed->lock_row(a, 1) == -9 ? 0 : 3;
  });
  EXPECT_EQ(exit_status(pid), 0) << "1 no view, 2 the probe was not -9, 3 the lock was not -9";
}

INSTANTIATE_TEST_SUITE_P(Stores, Rows, ::testing::Values(stores::Kind::file, stores::Kind::server), stores::kind_name);

}  // namespace
