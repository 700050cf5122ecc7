// System keys of sysdir.m, the sequence counter across processes, and the
// paths built from system keys.
#include <sys/wait.h>

#include <set>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/held_rows.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/tests/storage_fixture.h"

namespace {

// Gives each storage test a fresh sysdir table with three keys, written and read through the one
// handle h_. Keys are then read straight from the table with t_rdsys or by name with syskey,
// getsyskey and buildpath. While a SysKeysHeld object lives, values already read are answered from
// memory, and the tests change rows from this process and from a forked one to show which changes
// get through. The sequence counter is drawn from several processes at once, and the path
// functions are checked without any storage.
class SysrecTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    ASSERT_EQ(dictionary::create_table("sysdir"), 0);
    h_ = dbi_open(sysdir_path(), 1, 0, 0);
    put("OPFILESDD", "/data/op");
    put("CO", "Acme Limited");
    put("LONGVALUE", std::string(31, 'v').c_str());
  }
  void put(const char* name, const char* value) {
    // The record starts zeroed and the copies stop one byte short of each field, so key and value
    // keep an end byte whatever their length.
    sysdir_rec r = {};
    std::strncpy(r.key_name, name, sizeof r.key_name - 1);
    std::strncpy(r.value, value, sizeof r.value - 1);
    std::strcpy(r.text, "description");
    // A failed ASSERT leaves only put(), not the test that called it; the test then goes on and
    // fails at its own checks.
    ASSERT_EQ(dbi_write(h_, &r, sizeof r, 1), 0);
  }
  int h_ = -1;
};

TEST_F(SysrecTest, ReadsValuesByName) {
  char value[33];
  EXPECT_EQ(t_rdsys(h_, "OPFILESDD", value, 0, 1), 0);
  EXPECT_STREQ(value, "/data/op");
  EXPECT_EQ(t_rdsys(h_, "LONGVALUE", value, 0, 1), 0);
  EXPECT_EQ(std::string(value), std::string(31, 'v'));
  // A missing key gives -2 and also empties the buffer, which still held the 31 characters of the
  // read before.
  EXPECT_EQ(t_rdsys(h_, "NOSUCHKEY", value, 0, 1), -2);
  EXPECT_STREQ(value, "");
  EXPECT_EQ(t_rdsys(h_, "OPFILES", value, 0, 1), -2);  // no prefix matches
}

TEST_F(SysrecTest, SyskeyGivesTheValueTheRowAndTheStatus) {
  EXPECT_STREQ(syskey("CO", syskey_read, nullptr, nullptr), "Acme Limited");
  sysdir_rec row;
  // Starts at 1 so that the 0 expected below must have been set by the call.
  int status = 1;
  EXPECT_STREQ(syskey("CO", syskey_read, reinterpret_cast<char*>(&row), &status), "Acme Limited");
  EXPECT_EQ(status, 0);
  EXPECT_STREQ(row.text, "description");
  EXPECT_STREQ(syskey("ABSENT", syskey_read | syskey_quiet, nullptr, &status), "");
  EXPECT_EQ(status, -2);
  // A missing key is a null pointer here, while syskey gives an empty text for it.
  EXPECT_EQ(getsyskey("ABSENT", 0), nullptr);
  EXPECT_STREQ(getsyskey("CO", 0), "Acme Limited");
  EXPECT_STREQ(buildpath("OPFILESDD", "ophead.m"), "/data/op/ophead.m");
}

// Held keys: another process's change is not seen until the hold ends; this
// process's own changes are, row by row, and a key it adds is found. A
// run-wide setting read through a handle (t_rdsys_held) shares the hold.
TEST_F(SysrecTest, HeldKeysAreReadOnceUntilThisProcessChangesThem) {
  // The change must come from another process, so a child opens its own handle and rewrites the
  // row. It leaves with _exit, which skips the exit handlers and stream flushing inherited from
  // the parent, and reports through its exit status: 0 if the rewrite succeeded.
  const auto rewrite_in_child = [&](const char* name, const char* value) {
    pid_t pid = fork();
    if (pid == 0) {
      int h = dbi_open(sysdir_path(), 1, 0, 0);
      sysdir_rec r = {};
      if (dbi_read(h, 1, name, 1, 1, &r, sizeof r) != 0) _exit(1);
      // Clears the whole value first, so that no end of a longer old value stays behind a shorter
      // new one.
      std::memset(r.value, 0, sizeof r.value);
      std::strncpy(r.value, value, sizeof r.value - 1);
      _exit(dbi_rewrt(h, &r, sizeof r, 1) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WEXITSTATUS(status);
  };
  int status = 0;
  {
    SysKeysHeld held;
    EXPECT_STREQ(syskey("CO", syskey_read, nullptr, nullptr), "Acme Limited");
    EXPECT_STREQ(syskey("OPFILESDD", syskey_read, nullptr, nullptr), "/data/op");
    // Asking for the absent key now matters for the end of this block: once put() adds it, the
    // earlier miss must not be given as the answer.
    EXPECT_STREQ(syskey("NEWKEY", syskey_quiet, nullptr, &status), "");
    ASSERT_EQ(rewrite_in_child("CO", "Other Limited"), 0);
    EXPECT_STREQ(syskey("CO", syskey_read, nullptr, nullptr), "Acme Limited");  // held for the run
    char value[32] = {};
    EXPECT_EQ(t_rdsys_held(h_, "CO", value), 0);
    EXPECT_STREQ(value, "Acme Limited");
    EXPECT_EQ(t_rdsys(h_, "CO", value, 0, 0), 0);  // the plain read is the file's
    EXPECT_STREQ(value, "Other Limited");
    EXPECT_EQ(t_rdsys_held(h_, "NEWKEY", value), -2);

    sysdir_rec r = {};
    ASSERT_EQ(dbi_read(h_, 1, "OPFILESDD", 1, 1, &r, sizeof r), 0);
    std::strcpy(r.value, "/data/op2");
    ASSERT_EQ(dbi_rewrt(h_, &r, sizeof r, 1), 0);
    EXPECT_STREQ(syskey("OPFILESDD", syskey_read, nullptr, nullptr), "/data/op2");
    EXPECT_EQ(t_rdsys_held(h_, "OPFILESDD", value), 0);
    EXPECT_STREQ(value, "/data/op2");
    EXPECT_STREQ(syskey("CO", syskey_read, nullptr, nullptr), "Acme Limited");  // another row: still held

    put("NEWKEY", "added");
    EXPECT_STREQ(syskey("NEWKEY", syskey_quiet, nullptr, &status), "added");
    EXPECT_EQ(status, 0);
  }
  EXPECT_STREQ(syskey("CO", syskey_read, nullptr, nullptr), "Other Limited");  // the next run reads again
  char value[32] = {};
  EXPECT_EQ(t_rdsys_held(h_, "CO", value), 0);
  EXPECT_STREQ(value, "Other Limited");
}

// Reference rows held with the keys: answered from memory, misses too, until
// this process changes a row of their table; nothing held outside the hold.
TEST_F(SysrecTest, HeldRowsLastUntilTheTableChangesOrTheHoldEnds) {
  HeldRows rows;
  const std::string key = "CO";
  rows.keep(h_, key, true, "kept", 4);
  EXPECT_EQ(rows.find(h_, key), nullptr);  // no hold: nothing kept
  {
    SysKeysHeld held;
    rows.keep(h_, key, true, "Acme", 4);
    // A known miss is kept too. find() then gives an entry whose found is false, whereas a null
    // pointer means nothing is held and the caller has to read the table.
    rows.keep(h_, "ABSENT", false, nullptr, 0);
    ASSERT_NE(rows.find(h_, key), nullptr);
    EXPECT_EQ(rows.find(h_, key)->row, "Acme");
    ASSERT_NE(rows.find(h_, "ABSENT"), nullptr);
    EXPECT_FALSE(rows.find(h_, "ABSENT")->found);
    EXPECT_EQ(rows.find(h_, "OTHER"), nullptr);

    put("ABSENT", "added");  // any change of the table drops what is held
    EXPECT_EQ(rows.find(h_, "ABSENT"), nullptr);
    EXPECT_EQ(rows.find(h_, key), nullptr);
    rows.keep(h_, key, true, "Acme", 4);
    ASSERT_NE(rows.find(h_, key), nullptr);
    sysdir_rec r = {};
    ASSERT_EQ(dbi_read(h_, 1, "CO", 1, 1, &r, sizeof r), 0);
    // The row goes back unchanged, and that is enough: what counts is that the table was written,
    // not whether its content differs.
    ASSERT_EQ(dbi_rewrt(h_, &r, sizeof r, 1), 0);
    EXPECT_EQ(rows.find(h_, key), nullptr);
    // Kept once more so that the end of the hold has an entry to drop.
    rows.keep(h_, key, true, "Acme", 4);
  }
  EXPECT_EQ(rows.find(h_, key), nullptr);  // the hold ended
  // The same HeldRows object meets a second hold; entries of the first must not come back to life.
  SysKeysHeld next;
  EXPECT_EQ(rows.find(h_, key), nullptr);  // a new run reads again
}

TEST_F(SysrecTest, SequenceNumbersAreUniqueAcrossProcesses) {
  char first[13];
  ASSERT_EQ(seqno(first, 0), 0);
  EXPECT_STREQ(first, "000000000001");
  constexpr int kEach = 25;
  // Both children write to one pipe. Writes of 12 bytes are far below the POSIX limit for atomic
  // writes, so numbers do not mix. The parent waits for the children before it reads, which works
  // because all 50 numbers, 600 bytes, fit in the pipe's buffer.
  Pipe numbers;
  std::vector<pid_t> children;
  for (int c = 0; c < 2; ++c) {
    pid_t pid = fork();
    if (pid == 0) {
      for (int i = 0; i < kEach; ++i) {
        char n[13];
        // A check failing in the child would not reach the parent's test result, so errors travel
        // as exit status 1.
        if (seqno(n, 0) != 0) _exit(1);
        if (::write(numbers.fd[1], n, 12) != 12) _exit(1);
      }
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  std::set<std::string> seen = {first};
  for (int i = 0; i < 2 * kEach; ++i) {
    char n[12];
    ASSERT_EQ(::read(numbers.fd[0], n, 12), 12);
    seen.insert(std::string(n, 12));
  }
  // The set drops duplicates, so 51 entries (1 + 2 * 25) prove that no number was given twice. The
  // highest being 51 proves that none was skipped. Zero-padded texts of equal length sort like
  // numbers.
  EXPECT_EQ(seen.size(), 2u * kEach + 1);
  EXPECT_EQ(*seen.rbegin(), "000000000051");
}

TEST(Paths, MappingOfNames) {
  // Backslashes become slashes, and a drive or node name goes together with its colon.
  const std::vector<std::pair<const char*, const char*>> rmc_cases = {
      {"dir\\sub\\file.s", "dir/sub/file.s"},
      {"C:\\work\\opi12.s", "/work/opi12.s"},
      {"node:/co/ophead.m", "/co/ophead.m"},
      {"plain", "plain"},
  };
  for (auto [in, out] : rmc_cases) EXPECT_STREQ(rmc(in), out) << in;
  // A name without a dot has its last letter split off as the extension: "opheadm" gives
  // "ophead.m". Only the file name is lowered; the directory "/Co" keeps its capital.
  const std::vector<std::pair<const char*, const char*>> table_cases = {
      {"/co/opheadm", "/co/ophead.m"},   {"/co/LPRINTR", "/co/lprint.r"},
      {"/Co/bcPLpay.m", "/Co/bcplpay.m"}, {"cbx12t", "cbx12.t"},
      {"\\co\\sysdirm", "/co/sysdir.m"},
  };
  for (auto [in, out] : table_cases) EXPECT_EQ(table_path(in), out) << in;
  char full[64];
  EXPECT_STREQ(evalpath(full, "/co/", "file.t"), "/co/file.t");
  EXPECT_STREQ(evalpath(full, "/co", "/abs/file.t"), "/abs/file.t");
}

}  // namespace
