// The invoicing lock "OPINVLOCK": places taken and given back by runs alive
// in processes of their own, refusals of an exclusive holder, places left
// by runs that ended, and the end-of-run release acting once per place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/run/sysrec.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderentry/invoice/invoice_entry_lock.h"
#include "src/orderentry/tests/invoicing_lock_runs.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

using namespace invoicing_lock_runs;

std::string lock_state() {
  sysdir_rec row{};
  int status = 0;
  syskey(invoice_lock_key, syskey_quiet, reinterpret_cast<char*>(&row), &status);
  return status < 0 ? "<missing>" : std::string(row.value);
}

std::string lock_text() {
  sysdir_rec row{};
  syskey(invoice_lock_key, syskey_quiet, reinterpret_cast<char*>(&row), nullptr);
  return std::string(row.text, strnlen(row.text, sizeof row.text));
}

int take(const char* mode = "LOCK") { return invoicing_lock_runs::take_place(mode); }

std::string fixture_with_state(const std::string& state) {
  return "system OPINVLOCK \"" + state + "\"\n";
}

}  // namespace

TEST(InvoiceEntryLock, FirstRunCreatesTheRecordAndItsReleaseFreesIt) {
  fixture::RunCompany company("", "invlock-first");
  EXPECT_EQ(lock_state(), "<missing>");
  ASSERT_EQ(take(), 0);
  EXPECT_EQ(lock_state(), "LOCK             1");
  EXPECT_EQ(lock_text(), std::string("Invoicing lock: shared by invoice entry or held by one user").substr(0, 50));
  EXPECT_TRUE(invoice_entry_lock_held());
  release_invoice_entry_lock();
  EXPECT_EQ(lock_state(), "");
  EXPECT_FALSE(invoice_entry_lock_held());
}

TEST(InvoiceEntryLock, SharersCountUpAndDown) {
  // Two other runs share the lock; this run joins as the third.
  fixture::RunCompany company("", "invlock-count");
  const auto first = other_run();
  const auto second = other_run();
  ASSERT_EQ(first->run(take_shared), 0);
  ASSERT_EQ(second->run(take_shared), 0);
  EXPECT_EQ(lock_state(), "LOCK             2");
  ASSERT_EQ(take(), 0);
  EXPECT_EQ(lock_state(), "LOCK             3");
  // A second take in the same run holds no second place.
  ASSERT_EQ(take(), 0);
  EXPECT_EQ(lock_state(), "LOCK             3");
  release_invoice_entry_lock();
  EXPECT_EQ(lock_state(), "LOCK             2");
  // The end-of-run release after the cycle's release lowers nothing more.
  release_invoice_entry_lock();
  EXPECT_EQ(lock_state(), "LOCK             2");
  first->run(give_back);
  EXPECT_EQ(lock_state(), "LOCK             1");
  second->run(give_back);
  EXPECT_EQ(lock_state(), "");
}

TEST(InvoiceEntryLock, AnExclusiveHolderRefusesASharedPlace) {
  fixture::RunCompany company("", "invlock-exclusive", {}, "<ENTER>\n");
  setenv("CYCLOR_USER", "JSMITH", 1);
  setenv("CYCLOR_DEVICE", "tty7", 1);
  const auto holder = other_run();
  unsetenv("CYCLOR_USER");
  unsetenv("CYCLOR_DEVICE");
  ASSERT_EQ(holder->run(take_exclusive), 0);
  EXPECT_EQ(lock_state(), "EXCLUSIVE JSMITH  tty7        ");
  EXPECT_EQ(take(), -1);
  EXPECT_FALSE(invoice_entry_lock_held());
  EXPECT_EQ(lock_state(), "EXCLUSIVE JSMITH  tty7        ");
  EXPECT_NE(company.capture().find("Invoicing       is in use by JSMITH   on tty7"), std::string::npos)
      << company.capture();
  // Nothing held: the end-of-run release leaves the holder alone.
  release_invoice_entry_lock();
  EXPECT_EQ(lock_state(), "EXCLUSIVE JSMITH  tty7        ");
}

// What the record says of runs that have ended (killed, their machine gone)
// holds nothing: a run taking a place meets only the live ones.
TEST(InvoiceEntryLock, PlacesOfRunsThatEndedHoldNothing) {
  const struct {
    const char* left;  // the state as the ended runs left it
    const char* mode;
    const char* taken;
  } cases[] = {
      {"EXCLUSIVE JSMITH  tty7        ", "LOCK", "LOCK             1"},
      {"LOCK             2", "LOCK", "LOCK             1"},
      {"LOCK             5", "E", "EXCLUSIVE ab      ttyq        "},
  };
  setenv("CYCLOR_USER", "ab", 1);
  setenv("CYCLOR_DEVICE", "ttyq", 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.left) + " " + c.mode);
    fixture::RunCompany company(fixture_with_state(c.left), "invlock-ended", {}, "<ENTER>\n");
    EXPECT_EQ(take(c.mode), 0);
    EXPECT_EQ(lock_state(), c.taken);
    release_invoice_entry_lock();
    EXPECT_EQ(lock_state(), "");
  }
  unsetenv("CYCLOR_USER");
  unsetenv("CYCLOR_DEVICE");
}

TEST(InvoiceEntryLock, ReleaseClearsAnyStateButACountAboveOne) {
  const struct {
    const char* state_at_release;
    bool other_sharer;  // another live run shares the place
    const char* after;
  } cases[] = {
      {"LOCK             5", true, "LOCK             4"},
      {"LOCK             5", false, ""},
      {"LOCK             1", true, ""},
      {"EXCLUSIVE JSMITH  tty7", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state_at_release);
    fixture::RunCompany company("", "invlock-release");
    const auto other = other_run();
    if (c.other_sharer) {
      ASSERT_EQ(other->run(take_shared), 0);
    }
    ASSERT_EQ(take(), 0);
    // Another run changes the state while this one holds its place.
    sysdir_rec row{};
    std::snprintf(row.key_name, sizeof row.key_name, "%s", invoice_lock_key);
    std::snprintf(row.value, sizeof row.value, "%s", c.state_at_release);
    char key[121] = "OPINVLOCK";
    const int sysdir = SysDirHandle(1, 2);
    ASSERT_GE(ARead(sysdir, readmode::exact, key, 1, lockflag::lock, nullptr, 0), 0);
    ASSERT_GE(ARewrite(sysdir, &row, sizeof row, 1), 0);
    dbi_unlock(sysdir, 0);
    release_invoice_entry_lock();
    EXPECT_EQ(lock_state(), c.after);
  }
}

TEST(InvoiceEntryLock, LevelsAndStatesOfRequests) {
  fixture::RunCompany company("", "invlock-levels", {}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  const struct {
    const char* state;
    const char* mode;
    int level;
    const char* new_state;  // when granted
  } cases[] = {
      {"", "LOCK", invoice_lock::free_to_take, "LOCK             1"},
      {"LOCK             7", "LOCK", invoice_lock::joined, "LOCK             8"},
      {"EXCLUSIVE AB      dev", "LOCK", invoice_lock::refused, nullptr},
      // Neither form: joined as if its characters 11 to 18 were a count.
      {"OTHER            4", "LOCK", invoice_lock::free_to_take, "LOCK             5"},
      {"", "E", invoice_lock::free_to_take, "EXCLUSIVE ab      ttyq        "},
      {"LOCK             1", "E", invoice_lock::refused, nullptr},
      {"EXCLUSIVE AB      dev", "E", invoice_lock::refused, nullptr},
  };
  setenv("CYCLOR_USER", "ab", 1);
  setenv("CYCLOR_DEVICE", "ttyq", 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " " + c.mode);
    sysdir_rec record{};
    std::snprintf(record.value, sizeof record.value, "%s", c.state);
    EXPECT_EQ(invoice_lock_level(&record, c.mode, -1), c.level);
    if (!c.new_state) continue;
    invoice_lock_state(&record, c.mode);
    EXPECT_STREQ(record.value, c.new_state);
  }
  unsetenv("CYCLOR_USER");
  unsetenv("CYCLOR_DEVICE");
}

// Another run holds the record "OPINVLOCK" past the lock-wait bound of an
// unattended run: no place is taken, the record is left as it was, and the
// operator is told it is in use.
TEST(InvoiceEntryLock, ARecordHeldElsewhereRefusesThePlace) {
  fixture::RunCompany company(fixture_with_state("LOCK             2"), "invlock-held", {}, "<ENTER>\n");
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  int taken = 0;
  fixture::while_row_held_elsewhere(company.file("sysdir.m"), invoice_lock_key, [&] { taken = take(); });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(taken, -1);
  EXPECT_FALSE(invoice_entry_lock_held());
  EXPECT_NE(company.capture().find("OPINVLOCK is in use by another user"), std::string::npos) << company.capture();
  EXPECT_EQ(lock_state(), "LOCK             2");
}
