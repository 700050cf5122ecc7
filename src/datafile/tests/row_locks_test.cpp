// Row lock waits between two processes, look-ups by primary key and the row
// message pop-up.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/run/run.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/run/features.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/screen/screen_session.h"
#include "src/common/general_text.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/outside_calls.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "tools/test_rows.h"
#include "src/datafile/tests/company_fixture.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "tools/other_process.h"

using fixture::Company;
using fixture::Shown;

namespace {

// Tests row locking, look-ups by primary key and the messages about rows. For the lock waits one
// process holds the order STD001 while a child process tries to lock it; the child asks the holder
// to let go at a chosen sleep or pop-up. Sleeps and pop-ups go through replaceable outside calls,
// so that waits are counted instead of endured. The child's checks come back as a sum of powers of
// two. The other tests run in a single process and mostly compare the recorded pop-ups.
constexpr int kOpheadg = 207;
constexpr char kRelease = 'r';  // child to parent: unlock the row now
// Changed inside the child process, so the counts of one test do not carry over into the next.
int sleeps = 0;
int release_on_sleep = 0;  // the sleep (1, 2 ...) that has the parent release the row
int release_on_popup = 0;  // likewise for pop-ups

// Callers lock the row right after this, so they count on the holder having unlocked it by the
// time the call returns.
void release_row() { fixture::ask_holder(kRelease); }

// Stands in for the real sleep and returns at once. With release_on_sleep = 2 the row is still
// held after the first sleep and free after the second, so the next try succeeds with sleeps at 2.
void counting_sleep(int seconds) {
  EXPECT_EQ(seconds, 10);
  if (++sleeps == release_on_sleep) release_row();
}

// The pop-up is recorded first, so the count includes the current one. The row is released before
// the key is returned, so the retry that follows this pop-up already finds it free.
int releasing_popup(const std::vector<std::string>& lines, bool f1_f9_only) {
  const int key = Shown::pop(lines, f1_f9_only);
  if (static_cast<int>(Shown::popups().size()) == release_on_popup) release_row();
  return key;
}

// The parent holds ophead.m row "STD001" locked (read on instance 2 with
// lock) while the child runs; on the child's word the parent unlocks it.
// The child's result (0 to 255) is returned. setup runs once the company
// holds the order.
int with_row_locked_elsewhere(Company& company, const std::function<int()>& child,
                              const std::function<void()>& setup = [] {}) {
  return fixture::with_row_held(
      [&] {
        company.build();
        company.add_order("STD001");
        // Has to run before the locking read below: install_vat_register reads and unlocks the
        // same row on the same instance 2, and would give up the lock the test depends on.
        setup();
        std::vector<char> row(fixture::kOpheadLength);
        char key[121] = "STD001";
        EXPECT_EQ(FileRead(44, 2, "D", 1, key, 1, row.data(), 0), 1);
      },
      [](char request) {
        // The unlock names instance 2, the one that took the lock.
        if (request == kRelease) FileUnlock(44, 2);
      },
      [&] {
        // Recording starts in the child, where the pop-ups and log lines under test are produced.
        Shown::capture();
        return child();
      });
}

// The order's VAT register lives in the header's extension table opheadg.m
// (feature DA0370).
void install_vat_register(Company& company) {
  // The feature must be in the file before features_reload reads it.
  std::ofstream(company.dir() + "/features") << "DA0370\n";
  features_reload();
  ASSERT_GE(dictionary::create_table(dictionary::registered_file(kOpheadg)->name.c_str(),
                                     (company.dir() + "/op/opheadg.m").c_str()),
            0);
  std::vector<char> row(fixture::kOpheadLength);
  char key[121] = "STD001";
  // Reads the row with a lock, so that the rewrite below starts from the stored row and changes
  // only the extension data.
  ASSERT_EQ(FileRead(44, 2, "D", 1, key, 1, row.data(), 0), 1);
  ophead_xstruct ext{};
  std::strcpy(ext.vat_register, "V1");
  // Names the extension table that the ext record of the next call belongs to.
  FXSelect(44, kOpheadg);
  ASSERT_EQ(FileRewritex(44, 2, -1, row.data(), &ext, key, 0, sizeof ext), 1);
  // Frees the row again, so that a later lock on it does not meet this one.
  FileUnlock(44, 2);
}

// Locks the order on instance 2 without an extension record. The final 0 is the mode for a missing
// row; with 1 a missing row would end the run.
int lock_row(int wait_mode) {
  std::vector<char> row(fixture::kOpheadLength);
  return FileLockRow(44, 2, "STD001", row.data(), nullptr, wait_mode, 0);
}

}  // namespace

TEST(RowLocks, GiveUpAtOnceThenLockOnceFreed) {
  Company company("RowLocksGiveUp");
  const int result = with_row_locked_elsewhere(company, [] {
    // Giving up means result 0, status -8 and no pop-up; the operator must not notice the attempt.
    const bool gave_up = lock_row(lockwait::give_up) == 0 && *Geterrcode() == -8 &&
                         Shown::popups().empty();
    release_row();
    // The same call succeeds once the holder has let go, which shows that the first failure came
    // from the lock and left nothing behind.
    const bool locked = lock_row(lockwait::give_up) == 1 && *Geterrcode() >= 0;
    return (gave_up ? 1 : 0) + (locked ? 2 : 0);
  });
  EXPECT_EQ(result, 3);
}

TEST(RowLocks, UnattendedWaitLogsOnceRetriesAtOnceThenSleeps) {
  Company company("RowLocksUnattended");
  const int result = with_row_locked_elsewhere(company, [] {
    datafile_outside_calls().sleep_seconds = counting_sleep;
    // The row stays held through the first sleep, so the wait has to go round more than once.
    release_on_sleep = 2;
    const int locked = lock_row(lockwait::unattended);
    const auto& log = Shown::log();
    char process[16];
    std::snprintf(process, sizeof process, "%d", uniqueno());
    // The log holds four lines: the wait and its record, then the release and the same record. The
    // second sleep adds no lines, so a long wait does not fill the log.
    const bool logged = log.size() == 4 && log[0] == fmsg("log_lock", process, 0) &&
                        log[1] == fmsg("log_lock_record", "ophead.m", "STD001", 0) &&
                        log[2] == fmsg("log_lock_released", process, 0) && log[3] == log[1];
    return (locked == 1 ? 1 : 0) + (sleeps == 2 ? 2 : 0) + (logged ? 4 : 0) +
           (Shown::popups().empty() ? 8 : 0);
  });
  EXPECT_EQ(result, 15);
}

TEST(RowLocks, LockedReadFillsTheSelectedExtensionTablesOnEveryTry) {
  Company company("RowLocksExtension");
  const int result = with_row_locked_elsewhere(
      company,
      [] {
        features_reload();
        datafile_outside_calls().sleep_seconds = counting_sleep;
        release_on_sleep = 2;
        std::vector<char> row(fixture::kOpheadLength);
        // Starts out zeroed, so "V1" can only come from the extension table.
        ophead_xstruct ext{};
        // The selection is made once, before several tries. It must outlast the tries that fail on
        // the lock, or the successful one would leave ext empty.
        FXSelect(44, kOpheadg);
        const int locked = FileLockRow(44, 2, "STD001", row.data(), &ext, lockwait::unattended, 0);
        return (locked == 1 ? 1 : 0) + (sleeps == 2 ? 2 : 0) + (std::strcmp(ext.vat_register, "V1") == 0 ? 4 : 0);
      },
      [&company] { install_vat_register(company); });
  EXPECT_EQ(result, 7);
}

TEST(RowLocks, AskingTheOperator) {
  Company company("RowLocksAsk");
  const int result = with_row_locked_elsewhere(company, [] {
    // F9 retries, F1 gives up with -8.
    Shown::answers() = {9, 1};
    // The answer 9 causes a second pop-up and the answer 1 ends the wait, hence exactly two. The
    // last line of the pop-up offers both keys.
    const bool abandoned = lock_row(lockwait::ask) == 0 && *Geterrcode() == -8 &&
                           Shown::popups().size() == 2 &&
                           Shown::popups()[0].back() == join_msgs("f1_abandon", "f9_retry");
    // Wait mode 2 retries after every pop-up until the row is free.
    Shown::capture();
    datafile_outside_calls().pop_lines = releasing_popup;
    // The third pop-up has the row released before it returns, so the next try gets the lock and
    // no fourth pop-up appears.
    release_on_popup = 3;
    const bool waited = lock_row(lockwait::retry) == 1 && Shown::popups().size() == 3;
    return (abandoned ? 1 : 0) + (waited ? 2 : 0);
  });
  EXPECT_EQ(result, 3);
}

// Inside the run transaction a held row is waited for a bounded while,
// nobody asked: the transaction is marked failed when the wait gives up.
TEST(RowLocks, InsideATransactionNobodyIsAsked) {
  Company company("RowLocksInTransaction");
  const int result = with_row_locked_elsewhere(company, [] {
    // Bounds the wait inside the transaction. It is set in the child only, so the other tests are
    // not affected.
    setenv("CYCLOR_LOCKWAIT", "0.2", 1);
    int passed = 0;
    for (int mode : {lockwait::ask, lockwait::retry}) {
      // Clears the pop-ups recorded so far, so each mode is judged on its own.
      Shown::capture();
      if (dbi_beginx() < 0) return 0;
      // The failed mark is read before the abort below, while the transaction it belongs to is
      // still open.
      const bool waited = lock_row(mode) == 0 && *Geterrcode() == -8 && Shown::popups().empty() &&
                          dbi_failedx() != nullptr;
      // Ends the failed transaction so that the next mode can begin one of its own.
      dbi_abortx();
      if (!waited) break;  // a mode that asks would go on asking
      ++passed;
    }
    return passed;
  });
  // Both modes, ask and retry, have to pass; 0 also results when a transaction cannot be started.
  EXPECT_EQ(result, 2);
}

TEST(RowLocks, RowMessageLines) {
  Company company("RowLocksMessage");
  company.build();
  Shown::capture();
  const std::string description = fmsg("file_key_ophead.m", 0);
  const std::string short_key = "STD001";
  *Geterrcode() = -8;
  *Getgotkey() = 4;
  // Mode 3 only informs and returns 0. The status -8 and the got-key 4 set above must outlast the
  // key press that closes the message.
  EXPECT_EQ(FileRowMessage(44, short_key.c_str(), "file_row_in_use", 3), 0);
  EXPECT_EQ(*Geterrcode(), -8);
  EXPECT_EQ(*Getgotkey(), 4);
  ASSERT_EQ(Shown::popups().size(), 1u);
  // A short key is placed in the message text itself, after the description of the table.
  EXPECT_EQ(Shown::popups()[0][0],
            fmsg("file_row_in_use", description.c_str(), short_key.c_str(), 0));
  EXPECT_EQ(Shown::popups()[0][1], fmsg("press_label", datafile_outside_calls().key_label(31), 0));

  const std::string long_key(70, 'K');
  // A key of 70 characters is too long for the message text and moves to a line of its own, which
  // makes three lines with the key prompt. Mode 2 returns 1, so the caller tries again.
  EXPECT_EQ(FileRowMessage(44, long_key.c_str(), "file_row_in_use", 2), 1);
  ASSERT_EQ(Shown::popups()[1].size(), 3u);
  EXPECT_EQ(Shown::popups()[1][0], fmsg("file_row_in_use", description.c_str(), 0));
  EXPECT_EQ(Shown::popups()[1][1], long_key);

  Shown::answers() = {9};
  // In mode 1 the key decides: the scripted F9 returns 1 for a retry. The second call finds no
  // answer left and returns 0.
  EXPECT_EQ(FileRowMessage(44, "A", "file_row_in_use", 1), 1);
  EXPECT_EQ(FileRowMessage(44, "A", "file_row_in_use", 1), 0);

  char output[8] = "text";
  // The output text is emptied, so a caller does not go on with what it held before.
  FileNotDefined("SomeRoutine", 1300, output);
  EXPECT_EQ(output[0], '\0');
  EXPECT_EQ(Shown::popups().back(),
            (std::vector<std::string>{"SomeRoutine", "File not defined", "1300"}));
}

// A coverage group's key holds its contract (15 characters) and the group
// (10): the message names the group, and the contract on a line of its own.
TEST(RowLocks, CoverageGroupMessageNamesGroupAndContract) {
  Company company("RowLocksCoverage");
  company.build();
  Shown::capture();
  const std::string key = "CONTRACT-000017GROUP-A   ";
  EXPECT_EQ(FileRowMessage(108, key.c_str(), "file_row_in_use", 3), 0);
  ASSERT_EQ(Shown::popups().size(), 1u);
  const std::vector<std::string>& lines = Shown::popups()[0];
  ASSERT_EQ(lines.size(), 3u);
  // The group keeps its three trailing blanks, because the key is cut by position and not trimmed.
  EXPECT_EQ(lines[0], fmsg("file_row_in_use", FileDescription(108, "key").c_str(), "GROUP-A   ", 0));
  // The contract line takes its description from file 105, while the message itself uses that of
  // file 108.
  EXPECT_EQ(lines[1], fmsg("file_row_extra", FileDescription(105, "key").c_str(), "CONTRACT-000017", 0));
  EXPECT_EQ(lines[2], fmsg("press_label", datafile_outside_calls().key_label(31), 0));
}

TEST(RowLocks, LookUpsByPrimaryKey) {
  Company company("RowLocksGetRow");
  company.build();
  company.add_order("A1", "CUST");
  Shown::capture();
  // Filled with 'u' so that a row the call did not touch can be recognised.
  std::vector<char> row(fixture::kOpheadLength, 'u');
  // With -1 as the last argument a blank key is accepted: the call succeeds with status 0 and
  // reads nothing. With 0, as below, an empty key fails with -1 and a pop-up.
  EXPECT_EQ(FileGetRow(44, 1, "   ", row.data(), nullptr, -1, -1), 1);
  EXPECT_EQ(*Geterrcode(), 0);
  EXPECT_EQ(row[0], 'u');
  EXPECT_TRUE(Shown::popups().empty());

  EXPECT_EQ(FileGetRow(44, 1, "", row.data(), nullptr, -1, 0), 0);
  EXPECT_EQ(*Geterrcode(), -1);
  ASSERT_EQ(Shown::popups().size(), 1u);

  EXPECT_EQ(FileGetRow(44, 1, "A1", row.data(), nullptr, -1, 0), 1);
  EXPECT_STREQ(row.data() + fixture::kOrderTextAt, "CUST");
  // The 0 before the last argument keeps the look-up silent: the status is -2, but the number of
  // pop-ups stays at 1. The same look-up with -1 shows the message.
  EXPECT_EQ(FileGetRow(44, 1, "B2", row.data(), nullptr, 0, 0), 0);
  EXPECT_EQ(*Geterrcode(), -2);
  EXPECT_EQ(Shown::popups().size(), 1u);
  EXPECT_EQ(FileGetRow(44, 1, "B2", row.data(), nullptr, -1, 0), 0);
  EXPECT_EQ(*Geterrcode(), -2);
  EXPECT_EQ(Shown::popups().size(), 2u);
  EXPECT_NE(Shown::popups().back()[0].find("does not exist"), std::string::npos) << Shown::popups().back()[0];

  // A row that cannot be read is told so, never as one that does not exist.
  ASSERT_EQ(fixture::damage_rows(std::string(FilePrefix(44)) + FileName(44)), 1);
  EXPECT_EQ(FileGetRow(44, 1, "A1", row.data(), nullptr, -1, 0), 0);
  EXPECT_TRUE(read_failed(*Geterrcode())) << *Geterrcode();
  ASSERT_EQ(Shown::popups().size(), 3u);
  EXPECT_NE(Shown::popups().back()[0].find("cannot be read"), std::string::npos) << Shown::popups().back()[0];
}

TEST(RowLocks, LookUpFillsTheSelectedExtensionTables) {
  Company company("RowLocksGetRowExtension");
  company.build();
  company.add_order("STD001");
  install_vat_register(company);
  std::vector<char> row(fixture::kOpheadLength);
  ophead_xstruct ext{};
  // Selected right before the look-up, so that ext is filled along with the row.
  FXSelect(44, kOpheadg);
  EXPECT_EQ(FileGetRow(44, 1, "STD001", row.data(), &ext, 0, 0), 1);
  EXPECT_STREQ(ext.vat_register, "V1");
}

// A row-key table read without a key: the key comes from the extension
// record, and names the row in the messages.
TEST(RowLocks, RowKeyTableIsFoundByItsExtensionRecord) {
  constexpr int kCecuop = 1023;
  Company company("RowLocksRowKey");
  company.build({{"CEFILESDD", "op"}});
  if (!dictionary::registered_file(kCecuop))
    dictionary::register_table({kCecuop, "cecuop", "cecuop.m", "CEFILESDD", "Currency operators", 'S', 9,
                                {{"from_curr", 1, 0, 3}, {"to_curr", 1, 3, 3}, {"currconv", 1, 7, 2}},
                                {{"cecuop_key", {"from_curr", "to_curr"}, true}}, {}});
  ASSERT_GE(dictionary::create_table(dictionary::registered_file(kCecuop)->name.c_str(),
                                     (company.dir() + "/op/cecuop.m").c_str()),
            0);
  // The record keeps each text with its terminator: GBP at 0, EUR at 4 and Y at 8, which fills the
  // 10 characters.
  char stored[10] = "GBP";
  std::strcpy(stored + 4, "EUR");
  std::strcpy(stored + 8, "Y");
  // There is no main row here, so the row pointer is null and all the data travels in the
  // extension record.
  ASSERT_EQ(FileWritex(kCecuop, 2, -1, nullptr, stored, 0, 0, sizeof stored), 1);
  Shown::capture();

  char wanted[10] = "GBP";
  std::strcpy(wanted + 4, "EUR");
  // Key and row are both null. The record brings in only the two currencies, so the Y at offset 8
  // proves that the stored row was found and read back.
  EXPECT_EQ(FileLockRow(kCecuop, 2, nullptr, nullptr, wanted, lockwait::give_up, 0), 1);
  EXPECT_STREQ(wanted + 8, "Y");
  // The lock was taken on instance 2 and is given up before the look-up on instance 1.
  FileUnlock(kCecuop, 2);
  char looked_up[10] = "GBP";
  std::strcpy(looked_up + 4, "EUR");
  EXPECT_EQ(FileGetRow(kCecuop, 1, nullptr, nullptr, looked_up, -1, 0), 1);
  EXPECT_STREQ(looked_up + 8, "Y");

  char missing[10] = "USD";
  std::strcpy(missing + 4, "JPY");
  EXPECT_EQ(FileGetRow(kCecuop, 1, nullptr, nullptr, missing, -1, 0), 0);
  EXPECT_EQ(*Geterrcode(), -2);
  ASSERT_EQ(Shown::popups().size(), 1u);
  // The message builds the row's name from both key columns, joined without a separator.
  EXPECT_NE(Shown::popups()[0][0].find("USDJPY"), std::string::npos) << Shown::popups()[0][0];
}

TEST(RowLocksDeathTest, MissingRowModeOneEndsTheRun) {
  Company company("RowLocksMissingDie");
  company.build();
  Shown::capture();
  std::vector<char> row(fixture::kOpheadLength);
  // The last argument 1 makes a missing row fatal: the process must end with code 1 and write
  // "Aborting" to its error output.
  EXPECT_EXIT(FileLockRow(44, 2, "NONE", row.data(), nullptr, 0, 1), testing::ExitedWithCode(1),
              "Aborting");
}

TEST(RowLocks, RowMessageOnTheScreenAllowsOnlyF1AndF9) {
  Company company("RowLocksScreen");
  company.build();
  // F5 is not an allowed key in the first message and is passed over, so F9 answers it. ENTER is
  // left to close the second one.
  std::ofstream("script.keys") << "<F5>\n<F9>\n<ENTER>\n";
  std::string error;
  // The screen has to be started before the first message, as it supplies the keys and writes the
  // capture.
  ASSERT_TRUE(screen_start({"script.keys", "capture.txt"}, error)) << error;
  EXPECT_EQ(FileRowMessage(44, "STD001", "file_row_in_use", 1), 1);
  // Mode 3 offers no retry and returns 0 whatever closes it, here ENTER.
  EXPECT_EQ(FileRowMessage(44, "STD001", "file_row_missing", 3), 0);
  std::ifstream capture("capture.txt");
  const std::string screens((std::istreambuf_iterator<char>(capture)), std::istreambuf_iterator<char>());
  EXPECT_NE(screens.find(fmsg("file_row_in_use", fmsg("file_key_ophead.m", 0), "STD001", 0)),
            std::string::npos);
  EXPECT_NE(screens.find(fmsg("f9_retry", 0)), std::string::npos);
}
