// Loading the stock settings: accepted values, refused values and
// combinations, and the nominal account keys of the posting letters.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/run/appstate.h"
#include "platform/core/run/features.h"
#include "platform/core/run/run.h"
#include "src/stock/posting_accounts.h"
#include "src/stock/tests/stock_fixture.h"

namespace {

using stock_fixture::Keys;
using stock_fixture::SettingBuffers;
using stock_fixture::StockCompany;

// Shows how a load takes the two-word bin key apart and which older fields it resets. Settings
// checked here without a key in the list, such as qty_dec and period, come from the company the
// fixture builds.
TEST(StockSettings, WorkableKeysLoad) {
  StockCompany company("settings_load");
  company.build({{"STBINCTRL", "FULL CREATE"}, {"STLIFOFIFO", "LIFO"}, {"STBINFMT", "AA99"}, {"STBINCHAR", "AZ09"}});
  // Set before the load so that its effect on old values shows: the move value survives, while the
  // project and the order reference are emptied.
  stock_settings.move_value = 12.5;
  std::strcpy(stock_settings.receiving_project, "P1");
  std::strcpy(stock_settings.order_ref, "0000000001");
  SettingBuffers buffers;
  buffers.load();
  EXPECT_EQ(stock_settings.bin_control, 'F');
  EXPECT_EQ(stock_settings.bin_create, 'C');
  EXPECT_EQ(stock_settings.queue_method, 'L');
  EXPECT_EQ(stock_settings.qty_dec, 2);
  EXPECT_EQ(stock_settings.period, 3);
  EXPECT_EQ(stock_settings.cost_mode, 2);  // not weighted, "STSTOCOST" "YES"
  EXPECT_EQ(stock_settings.po_batch_select, 0);
  // Compared over four characters by length, so the check does not depend on a terminator after
  // them.
  EXPECT_EQ(std::string(stock_settings.bin_chars, 4), "AZ09");
  EXPECT_STREQ(stock_settings.stock_dir, "st");
  EXPECT_EQ(stock_settings.move_value, 12.5);  // movement figures are the callers'
  EXPECT_STREQ(stock_settings.receiving_project, "");
  EXPECT_STREQ(stock_settings.order_ref, "");
  // The buffer keeps the first word of "FULL CREATE"; the second is seen through bin_create.
  EXPECT_STREQ(buffers.b[11], "FULL");
  EXPECT_STREQ(buffers.b[5], "LIFO");
}

// An empty STLIFOFIFO is accepted once inspection and batches are off, and gives a null queue
// method. BMWOBOMODE "NO", refused below for a company with queues, loads here.
TEST(StockSettings, NoQueuesLoadWithoutInspectionOrBatches) {
  StockCompany company("settings_no_queues");
  company.build({{"STBINCTRL", "NONE CREATE"}, {"STLIFOFIFO", ""}, {"STINSPECT", "NONE"}, {"STBATINFO", "NO"},
                 {"BMWOBOMODE", "NO"}, {"OPBACKORD", "NO"}});
  SettingBuffers buffers;
  buffers.load();
  EXPECT_EQ(stock_settings.queue_method, '\0');
  EXPECT_EQ(stock_settings.bin_control, 'N');
  // The second word is dropped after NONE: the same CREATE that gives 'C' after FULL leaves no
  // letter here.
  EXPECT_EQ(stock_settings.bin_create, '\0');
}

// One refused load: the keys that provoke it and what the ended run must say. For a clash of two
// keys the message names both.
struct Refusal {
  const char* name;
  Keys keys;
  const char* text;  // a regular expression of the ending message
};

// Covers single values that cannot be used, pairs of keys that contradict each other and memo
// tables that cannot be opened. Where a case sets one key of a pair, as works_orders does, the
// other value is the fixture's.
TEST(StockSettings, RefusedValuesEndTheRun) {
  const Refusal cases[] = {
      {"bin_second_word", {{"STBINCTRL", "WARNING XYZ"}}, "STBINCTRL holds a value that cannot be used: \"WARNING XYZ\""},
      {"bin_first_word", {{"STBINCTRL", "SOME"}}, "STBINCTRL holds a value"},
      {"bin_chars_missing", {{"STBINFMT", "AA99"}, {"STBINCHAR", ""}}, "STBINCHAR holds a value"},
      {"batch_manage", {{"STBATMAN", "X"}}, "STBATMAN holds a value"},
      {"cost_type", {{"STCOSTTYPE", "AVERAGE"}}, "STCOSTTYPE holds a value"},
      {"queue_method", {{"STLIFOFIFO", "FILO"}}, "STLIFOFIFO holds a value"},
      {"reject_cost", {{"BMREJCOST", "MAYBE"}}, "BMREJCOST holds a value"},
      {"inspect_no_queues", {{"STLIFOFIFO", ""}, {"STINSPECT", "WARNING"}}, "STLIFOFIFO and STINSPECT"},
      {"batches_no_queues", {{"STLIFOFIFO", ""}, {"STBATINFO", "YES"}}, "STLIFOFIFO and STBATINFO"},
      {"works_orders", {{"BMWOBOMODE", "NO"}}, "STLIFOFIFO and BMWOBOMODE"},
      {"back_orders", {{"OPBACKORD", "NONE"}}, "STLIFOFIFO and OPBACKORD"},
      {"inspect_no_batches", {{"STBATINFO", "NO"}, {"STINSPECT", "FORBIDDEN"}}, "STINSPECT and STBATINFO"},
      {"memo_table", {{"ST_INSTAL", "YES"}}, "memo table stmem.m cannot be opened"},
      {"order_memo_table", {{"OP_INSTAL", "YES"}, {"OPFILESDD", "op"}}, "memo table opmem.m"},
  };
  for (const Refusal& c : cases) {
    // A company of its own for each case keeps the keys of one refusal from causing the next.
    StockCompany company(c.name);
    company.build(c.keys);
    // The load runs in the child process of the death test, so settings it changes are not seen
    // here. A write to the system key file would be, which is why its text is taken before and
    // compared after.
    const std::string before = stock_fixture::file_text(company.sysdir());
    EXPECT_EXIT(SettingBuffers().load(), stock_fixture::ended_with_failure, c.text) << c.name;
    EXPECT_EQ(stock_fixture::file_text(company.sysdir()), before) << c.name;  // no table changed
  }
}

// The default keys amount to no bin control, which is refused once the feature is on.
TEST(StockSettings, BinsInUseRefuseNoBinControl) {
  StockCompany company("settings_0771");
  company.build();
  // The temporary stream closes at the end of this statement, so the line is on disk before the
  // reload reads it.
  std::ofstream(company.dir() + "/features") << "DA0771\n";
  features_reload();
  EXPECT_EXIT(SettingBuffers().load(), stock_fixture::ended_with_failure,
              "STBINCTRL may not be \"NONE\" while bins are in use");
}

// Three answers must be told apart: a key name, an empty string for a known letter without an
// account, and null for an unknown letter. Case counts, so 'a' is unknown although 'A' is not.
TEST(PostingAccounts, LettersGiveTheirKeys) {
  EXPECT_STREQ(PostingAccountKey('A'), "STNLOPIACC");
  EXPECT_STREQ(PostingAccountKey('R'), "STNLDEKACC");
  EXPECT_STREQ(PostingAccountKey('2'), "STNLWOIACC");
  EXPECT_STREQ(PostingAccountKey('4'), "SCNLOFFACC");
  EXPECT_STREQ(PostingAccountKey('Z'), "");
  EXPECT_STREQ(PostingAccountKey(' '), "");
  EXPECT_EQ(PostingAccountKey('5'), nullptr);
  EXPECT_EQ(PostingAccountKey('a'), nullptr);
}

struct AccountCase {
  const char* name;
  const char* letters;
  const char* account;  // the value of STNLOPIACC and STNLBSACC
  bool accepted;
};

// With the structure 2-3-4 a full code has nine characters, or eleven with hyphens. "1!-3*5-67?9"
// passes because its wildcards fill the segments exactly. "Z " needs no account, and '5' is
// refused although the account is good.
TEST(PostingAccounts, AccountValuesMustBeCompleteCodes) {
  const AccountCase cases[] = {
      {"hyphens", "A", "12-345-6789", true},
      {"bare", "A", "123456789", true},
      {"wildcards", "A", "12!-345-67*?", false},  // 10 characters: too long for 2-3-4
      {"wild_fit", "A", "1!-3*5-67?9", true},
      {"two_segments", "A", "12-345", false},
      {"too_long", "A", "12345678901234567", false},
      {"blank_inside", "A", "12 345 6789", false},
      {"full_stop", "A", "12.345.6789", false},
      {"no_account_letters", "Z ", "123456789", true},
      {"unknown_letter", "5", "123456789", false},
  };
  for (const AccountCase& c : cases) {
    StockCompany company(c.name);
    company.build({{"NL_INSTAL", "YES"}, {"NLCODESTR", "2-3-4"}, {"STNLMOVTYP", c.letters},
                   {"STNLOPIACC", c.account}, {"STNLBSACC", c.account}});
    // A check that accepts simply returns, which a death test would count as a failure, so
    // finish(0) ends the child with status 0.
    if (c.accepted)
      EXPECT_EXIT({ CheckPostingAccountKeys(); finish(0); }, ::testing::ExitedWithCode(0), "") << c.name;
    else
      EXPECT_EXIT(CheckPostingAccountKeys(), stock_fixture::ended_with_failure, "") << c.name;
  }
}

// The other two accounts are complete, so the refusal can come from STNLWOIACC alone: "12-34"
// lacks the last segment and part of the second.
TEST(PostingAccounts, VarianceLettersNeedTheWorksOrderAccount) {
  StockCompany company("variance_letters");
  company.build({{"NL_INSTAL", "YES"}, {"NLCODESTR", "2-3-4"}, {"STNLMOVTYP", "T"}, {"STNLAPVACC", "123456789"},
                 {"STNLBSACC", "123456789"}, {"STNLWOIACC", "12-34"}});
  setapp("st", "lifo_fifo", 10);
  EXPECT_EXIT(CheckPostingAccountKeys(), stock_fixture::ended_with_failure, "STNLWOIACC");
}

}  // namespace
