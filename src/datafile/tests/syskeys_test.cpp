// System keys: reads, yes/integer forms, existence, the locked read and the
// rewrite of a key's row, and the kept getters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/tests/company_fixture.h"
#include "tools/other_process.h"

using fixture::Company;
using fixture::Shown;

// The answer is -1 for yes and 0 otherwise. Case and trailing blanks count, so "Yes" and "YES "
// are both no, and a missing key is no as well.
TEST(SysKeys, YesOnlyForExactlyYES) {
  Company company("SysKeysYes");
  company.build({{"K_YES", "YES"}, {"K_MIXED", "Yes"}, {"K_Y", "Y"}, {"K_EMPTY", ""},
                 {"K_BLANK", "YES "}});
  struct Case {
    const char* key;
    int yes;
  } cases[] = {{"K_YES", -1}, {"K_MIXED", 0}, {"K_Y", 0}, {"K_EMPTY", 0}, {"K_BLANK", 0},
               {"K_NONE", 0}};
  for (const Case& c : cases) EXPECT_EQ(SysKeyYes(c.key, "10"), c.yes) << c.key;
}

TEST(SysKeys, ValuesNumbersAndExistence) {
  Company company("SysKeysValues");
  company.build({{"STQTYDEC", "3"}, {"RATE", "1.25"}, {"WORDS", "abc"}});
  // Capturing starts before the reads, so the later check for no popups also covers the reads of
  // the missing key.
  Shown::capture();
  EXPECT_STREQ(SysKeyValue("STQTYDEC", "00"), "3");
  EXPECT_EQ(SysKeyInt("STQTYDEC", "00"), 3);
  EXPECT_DOUBLE_EQ(SysKeyFloat("RATE", "01"), 1.25);
  // A value that is not a number gives 0, the same as a missing key; only SysKeyExists tells the
  // two apart.
  EXPECT_EQ(SysKeyInt("WORDS", "00"), 0);
  EXPECT_EQ(SysKeyInt("NOSUCHKEY", "10"), 0);
  EXPECT_STREQ(GetSysKeyQuiet("NOSUCHKEY"), "");
  EXPECT_EQ(SysKeyExists("RATE"), -1);
  EXPECT_EQ(SysKeyExists("NOSUCHKEY"), 0);

  char copy[32] = "untouched";
  EXPECT_EQ(SysKeyCopy("NOSUCHKEY", copy), 0);
  // A missing key leaves the caller's buffer alone, so a default put there beforehand survives.
  EXPECT_STREQ(copy, "untouched");
  EXPECT_EQ(SysKeyCopy("RATE", copy), -1);
  EXPECT_STREQ(copy, "1.25");

  // The null pointer ends the list of names; without it the call would read on past its arguments.
  EXPECT_EQ(SysKeysExist("RATE", "STQTYDEC", nullptr), -1);
  EXPECT_TRUE(Shown::popups().empty());
  EXPECT_EQ(SysKeysExist("RATE", "MISSING1", "MISSING2", nullptr), 0);
  // Two keys are missing but only one popup appears, and it names the first of them.
  ASSERT_EQ(Shown::popups().size(), 1u);
  EXPECT_NE(Shown::popups()[0][0].find("MISSING1"), std::string::npos);
}

TEST(SysKeys, RowLockOfMissingKeyGivesRowWithNameOnly) {
  Company company("SysKeysRowLockMissing");
  company.build();
  char row[96];
  // The filling shows that the row is really cleared: after the name, the bytes from 12 to the end
  // must have become null.
  std::memset(row, 'x', sizeof row);
  int missing = 0;
  EXPECT_STREQ(SysKeyRowLock("NOSUCHKEY", row, &missing), "");
  EXPECT_EQ(missing, 1);
  EXPECT_EQ(*Geterrcode(), -2);
  EXPECT_STREQ(row, "NOSUCHKEY");
  for (int i = 12; i < 96; ++i) ASSERT_EQ(row[i], '\0') << i;
}

// At a terminal a system key held by another user is tried until it is
// free; inside the run's transaction it is waited for within the bound only,
// so that the transaction's rows are not held as long as the other user's.
TEST(SysKeys, AHeldKeyInsideTheTransactionIsWaitedForWithinTheBound) {
  Company company("SysKeysRowLockHeld");
  company.build({{"OPLASTORD", "000123    "}});
  set_run_attended(true);
  // Sets the bound on the wait to 1, so that the test does not stand still for long while the
  // other process holds the row.
  setenv("CYCLOR_LOCKWAIT", "1", 1);
  char row[96];
  int missing = 0;
  fixture::while_row_held_elsewhere(company.sysdir(), "OPLASTORD", [&] {
    ASSERT_EQ(dbi_beginx(), 0);
    SysKeyRowLock("OPLASTORD", row, &missing);
    // A held key gives -8 and leaves missing at 0, so the caller can tell it from a key that does
    // not exist, which gives -2 and 1.
    EXPECT_EQ(*Geterrcode(), -8);
    EXPECT_EQ(missing, 0);
    // Ends the transaction begun above, so that none is left open for what follows.
    dbi_abortx();
  });
  // The variable and the attended mode belong to the whole process and would change how later
  // tests wait.
  unsetenv("CYCLOR_LOCKWAIT");
  set_run_attended(false);
}

TEST(SysKeys, SetRewritesUnderLockAndCutsLongValues) {
  Company company("SysKeysSet");
  company.build({{"OPSTAXPRT", "YES"}, {"OPLASTORD", "000123    "}});
  char row[96];
  int missing = 1;
  // The value is stored with trailing blanks but returned without them.
  EXPECT_STREQ(SysKeyRowLock("OPLASTORD", row, &missing), "000123");
  EXPECT_EQ(missing, 0);
  // The locked read leaves the row of table 0, the system keys, locked on instance 2 until it is
  // released here.
  EXPECT_GE(FileUnlock(0, 2), 0);

  EXPECT_EQ(SysKeySet("OPSTAXPRT", "NO"), -1);
  EXPECT_STREQ(SysKeyValue("OPSTAXPRT", "00"), "NO");

  const std::string forty(40, 'A');
  EXPECT_EQ(SysKeySet("OPSTAXPRT", forty.c_str()), -1);
  // A value holds 31 characters, so 9 of the 40 are cut, and the call still answers -1 for
  // success.
  EXPECT_EQ(std::string(SysKeyValue("OPSTAXPRT", "00")), std::string(31, 'A'));

  // Setting only rewrites a row that exists; it never adds the key.
  EXPECT_EQ(SysKeySet("NOSUCHKEY", "YES"), 0);
  EXPECT_EQ(SysKeyExists("NOSUCHKEY"), 0);
}

// The empty BASECURR makes BaseCurr take NLBASECURR. That first answer is kept: after BASECURR is
// set to USD, SysKeyValue sees the new value while BaseCurr still gives EUR.
TEST(SysKeys, BaseCurrencyFallsBackAndIsKept) {
  Company company("SysKeysBaseCurr");
  company.build({{"OP_INSTAL", "Yes"}, {"NLBASECURR", "EUR"}, {"BASECURR", ""}});
  EXPECT_EQ(SysKeyYes("OP_INSTAL", "00"), 0);
  EXPECT_STREQ(BaseCurr(), "EUR");
  EXPECT_EQ(SysKeySet("BASECURR", "USD"), -1);
  EXPECT_STREQ(SysKeyValue("BASECURR", "00"), "USD");
  EXPECT_STREQ(BaseCurr(), "EUR");
}

TEST(SysKeys, KeptGetterLooksAgainUntilFoundThenKeeps) {
  Company company("SysKeysKept");
  company.build();
  EXPECT_STREQ(OPFilesDir(), "op");
  // An empty answer is not kept, so the key added next is found by the following call. From then
  // on the value stays "sl", whatever the key is changed to.
  EXPECT_STREQ(SLFilesDir(), "");
  ASSERT_TRUE(fixture::put_syskey(company.sysdir(), "SLFILESDD", "sl"));
  EXPECT_STREQ(SLFilesDir(), "sl");
  ASSERT_TRUE(fixture::put_syskey(company.sysdir(), "SLFILESDD", "other"));
  EXPECT_STREQ(SLFilesDir(), "sl");
}

// ChequeNoLength is worked out once per run: each case runs in its own process.
TEST(SysKeys, ChequeNumberLength) {
  // Of these values only 1 and 10 are taken as they are; 0, 11, text and a missing key all give 6.
  struct Case {
    const char* value;  // null: no key
    int length;
  } cases[] = {{"0", 6}, {"11", 6}, {"abc", 6}, {nullptr, 6}, {"10", 10}, {"1", 1}};
  for (const Case& c : cases) {
    Company company("SysKeysCheque");
    // The child builds the company and asks for the length, so the length it keeps is gone before
    // the next case.
    const int length = fixture::in_child([&] {
      if (c.value) company.build({{"CECHEQNUM", c.value}});
      else company.build();
      return ChequeNoLength();
    });
    EXPECT_EQ(length, c.length) << (c.value ? c.value : "missing");
  }
}

TEST(SysKeys, EveryCallGetters) {
  Company company("SysKeysEveryCall");
  company.build({{"STLIFOFIFO", "LIFO"}, {"STPSERIAL", "YES"}, {"BA_INSTAL", "YES"},
                 {"BAFORMAT", "LOCAL"}, {"EO_INSTAL", "YES"}, {"OP_INSTAL", "YES"}});
  EXPECT_EQ(StockFifoLifo(), 1);
  *Geterrcode() = -4;
  // This getter reads system keys on its way, yet the status set just before must still be there
  // afterwards.
  EXPECT_EQ(SerialFifoLifo(), -1);
  EXPECT_EQ(*Geterrcode(), -4);
  EXPECT_EQ(LocalBankFormat(), 1);
  EXPECT_EQ(EIOrEOInstalled(), 1);
  EXPECT_EQ(OPInstalled(), 1);
  ASSERT_TRUE(fixture::put_syskey(company.sysdir(), "STLIFOFIFO", "AVE"));
  // These getters keep nothing: the changed key shows at once. The serial answer follows the stock
  // method, falling from -1 to 0 although STPSERIAL is still YES.
  EXPECT_EQ(StockFifoLifo(), 0);
  EXPECT_EQ(SerialFifoLifo(), 0);
}
