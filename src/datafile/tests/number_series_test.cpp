// Number series: the advance rule, format masks, plain, formatted and block
// counters, stepping without storing, the message switch, the posting group
// number, and counters shared between two processes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/settings/number_series.h"
#include "src/datafile/outside_calls.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/directory/table_description.h"
#include "src/datafile/tests/audit_fixture.h"
#include "src/datafile/tests/company_fixture.h"
#include "tools/other_process.h"

using fixture::Company;
using fixture::Shown;
using fixture::Signal;

namespace {

std::string stored(const char* key) { return SysKeyValue(key, "10"); }

// The single pop-up shown so far, or "" when none or several.
std::string only_popup() {
  return Shown::popups().size() == 1 ? Shown::popups()[0][0] : std::string();
}

}  // namespace

TEST(NumberSeries, AdvanceAlnum) {
  struct Case {
    const char* before;
    int start, count;
    const char* after;
    int result;
  } cases[] = {
      {"000199", 1, 6, "000200", -1}, {"A9Z", 1, 3, "B0A", -1},   {"12-99", 1, 5, "13-00", -1},
      {"ZZ", 1, 2, "AA", -1},         {"9999", 1, 4, "0000", -1}, {"az", 1, 2, "ba", -1},
      {"zZ9", 1, 3, "aA0", -1},       {"--/ ", 1, 4, "--/ ", 0},  {"AB99", 3, 2, "AB00", -1},
      {"17  ", 1, 4, "18  ", -1},     {"X1Y", 2, 1, "X2Y", -1},   {"AB", 3, 0, "AB", 0},
  };
  for (const Case& c : cases) {
    char text[16];
    std::strcpy(text, c.before);
    EXPECT_EQ(AdvanceAlnum(text, c.start, c.count), c.result) << c.before;
    EXPECT_STREQ(text, c.after) << c.before;
  }
}

TEST(NumberSeries, FormatMask) {
  struct Case {
    const char* format;
    int start, count;
  } cases[] = {{"AB####", 3, 4}, {"######", 1, 6}, {"AB", 3, 0}, {"", 1, 0}, {"#A##", 1, 1},
               {"X-##-#", 3, 2}};
  for (const Case& c : cases) {
    int start = -1, count = -1;
    SeqFormatMask(c.format, &start, &count);
    EXPECT_EQ(start, c.start) << c.format;
    EXPECT_EQ(count, c.count) << c.format;
  }
}

TEST(NumberSeries, FormattedCounterKeepsItsPrefix) {
  Company company("SeriesFormatted");
  company.build({{"TESTCNT", "AB0041"}, {"TESTFMT", "AB####"}, {"WRAPCNT", "AB9999"},
                 {"LONGFMT", "######"}, {"BAREFMT", "ABCDEF"}, {"SHORTCNT", "AB"}});
  Shown::capture();
  char out[32];
  EXPECT_EQ(NextFormatSeqKey("TESTCNT", "TESTFMT", out, 6), -1);
  EXPECT_STREQ(out, "AB0042");
  EXPECT_EQ(stored("TESTCNT"), "AB0042");
  EXPECT_EQ(NextFormatSeqKey("WRAPCNT", "TESTFMT", out, 6), -1);
  EXPECT_STREQ(out, "AB0000");
  EXPECT_EQ(stored("WRAPCNT"), "AB0000");
  EXPECT_TRUE(Shown::popups().empty());

  // Failures leave the counter and give its stored number.
  EXPECT_EQ(NextFormatSeqKey("TESTCNT", "LONGFMT", out, 5), 0);
  EXPECT_EQ(only_popup(), fmsg("format_too_long", "LONGFMT", 0));
  EXPECT_STREQ(out, "AB004");
  Shown::capture();
  EXPECT_EQ(NextFormatSeqKey("TESTCNT", "BAREFMT", out, 6), 0);
  EXPECT_EQ(NextFormatSeqKey("SHORTCNT", "TESTFMT", out, 6), 0);
  EXPECT_STREQ(out, "AB    ");
  EXPECT_TRUE(Shown::popups().empty());
  EXPECT_EQ(NextFormatSeqKey("TESTCNT", "NOFMT", out, 6), 0);
  EXPECT_EQ(only_popup(), fmsg("seq_key_not_found", "TESTCNT", "NOFMT", 0));
  EXPECT_STREQ(out, "AB0042");
  EXPECT_EQ(stored("TESTCNT"), "AB0042");
  // The row was unlocked: another process takes the number.
  EXPECT_EQ(fixture::in_child([] {
    char number[8];
    return NextFormatSeqKey("TESTCNT", "TESTFMT", number, 6) == -1 &&
                   std::strcmp(number, "AB0043") == 0
               ? 1
               : 0;
  }),
            1);
  EXPECT_EQ(stored("TESTCNT"), "AB0043");
  Shown::capture();
  EXPECT_EQ(NextFormatSeqKey("NOCNT", "TESTFMT", out, 6), 0);
  EXPECT_EQ(only_popup(), fmsg("seq_key_not_found", "NOCNT", "TESTFMT", 0));
  EXPECT_STREQ(out, "      ");
}

TEST(NumberSeries, PlainCounterOverItsWholeWidth) {
  Company company("SeriesPlain");
  company.build({{"PLCOUNT", "17"}, {"LONGCNT", "12345678901"}, {"DASHES", "---"}});
  Shown::capture();
  char out[32];
  EXPECT_EQ(NextSeqKey("PLCOUNT", out, 10), -1);
  EXPECT_STREQ(out, "18        ");
  EXPECT_EQ(stored("PLCOUNT"), "18        ");
  EXPECT_EQ(NextSeqKey("PLCOUNT", out, 10), -1);
  EXPECT_STREQ(out, "19        ");
  EXPECT_TRUE(Shown::popups().empty());

  EXPECT_EQ(NextSeqKey("LONGCNT", out, 10), 0);
  EXPECT_EQ(only_popup(), fmsg("key_too_long", "LONGCNT", 0));
  EXPECT_STREQ(out, "1234567890");
  EXPECT_EQ(stored("LONGCNT"), "12345678901");
  Shown::capture();
  EXPECT_EQ(NextSeqKey("NOCNT", out, 10), 0);
  EXPECT_EQ(only_popup(), fmsg("key_not_found", "NOCNT", 0));
  EXPECT_STREQ(out, "          ");
  Shown::capture();
  EXPECT_EQ(NextSeqKey("DASHES", out, 3), 0);
  EXPECT_EQ(NextSeqKey("PLCOUNT", out, 0), 0);
  EXPECT_EQ(NextSeqKey("PLCOUNT", out, kSeriesMaxWidth + 1), 0);
  EXPECT_TRUE(Shown::popups().empty());
  EXPECT_EQ(stored("PLCOUNT"), "19        ");
}

TEST(NumberSeries, MessageSwitchSilencesFailures) {
  Company company("SeriesMessages");
  company.build({{"LONGCNT", "12345678901"}, {"TESTFMT", "####"}});
  Shown::capture();
  EXPECT_EQ(SeqKeyMessagesOn(0, 0), 1);
  EXPECT_EQ(SeqKeyMessagesOn(1, 0), 0);
  char out[32];
  EXPECT_EQ(NextSeqKey("NOCNT", out, 10), 0);
  EXPECT_EQ(NextSeqKey("LONGCNT", out, 10), 0);
  EXPECT_EQ(NextFormatSeqKey("NOCNT", "TESTFMT", out, 4), 0);
  EXPECT_EQ(NextFormatSeqKey("LONGCNT", "TESTFMT", out, 3), 0);
  EXPECT_EQ(FormatSeqNext("0001", "NOFMT", out, 4), 0);
  EXPECT_TRUE(Shown::popups().empty());
  EXPECT_EQ(SeqKeyMessagesOn(7, 0), 0);
  EXPECT_EQ(SeqKeyMessagesOn(2, 0), 1);
  EXPECT_EQ(NextSeqKey("NOCNT", out, 10), 0);
  EXPECT_EQ(Shown::popups().size(), 1u);
}

// A failure met inside the run transaction (a posting taking its sequence
// numbers) is told once the transaction has ended.
TEST(NumberSeries, FailuresAreToldAfterTheTransaction) {
  Company company("SeriesToldLate");
  company.build({{"LONGCNT", "12345678901"}, {"TESTFMT", "####"}});
  Shown::capture();
  char out[32];
  for (const bool commit : {true, false}) {
    Shown::popups().clear();
    ASSERT_GE(dbi_beginx(), 0);
    EXPECT_EQ(NextSeqKey("NOCNT", out, 10), 0);
    EXPECT_EQ(NextSeqKey("LONGCNT", out, 10), 0);
    EXPECT_EQ(NextFormatSeqKey("LONGCNT", "NOFMT", out, 4), 0);
    EXPECT_TRUE(Shown::popups().empty());
    if (commit)
      ASSERT_GE(dbi_commitx(), 0);
    else
      dbi_abortx();
    ASSERT_EQ(Shown::popups().size(), 3u) << commit;
    EXPECT_EQ(Shown::popups()[0][0], fmsg("key_not_found", "NOCNT", 0));
    EXPECT_EQ(Shown::popups()[1][0], fmsg("key_too_long", "LONGCNT", 0));
    EXPECT_EQ(Shown::popups()[2][0], fmsg("seq_key_not_found", "LONGCNT", "NOFMT", 0));
  }
}

TEST(NumberSeries, BlockKeepsTheLastAndStepsWithoutStoring) {
  Company company("SeriesBlock");
  company.build({{"BLKCNT", "0010"}, {"BLKFMT", "####"}, {"ONECNT", "0010"}, {"TESTFMT", "AB####"}});
  Shown::capture();
  char first[32];
  EXPECT_EQ(NextFormatSeqKeyBlock("BLKCNT", "BLKFMT", first, 4, 5), -1);
  EXPECT_STREQ(first, "0011");
  EXPECT_EQ(stored("BLKCNT"), "0015");
  EXPECT_EQ(NextFormatSeqKeyBlock("ONECNT", "BLKFMT", first, 4, 0), -1);
  EXPECT_STREQ(first, "0011");
  EXPECT_EQ(stored("ONECNT"), "0011");

  // Stepping through the block stores nothing.
  std::vector<std::string> block{"0011"};
  char next[32];
  while (block.back() != "0015") {
    ASSERT_EQ(FormatSeqNext(block.back().c_str(), "BLKFMT", next, 4), -1);
    block.push_back(next);
  }
  EXPECT_EQ(block, (std::vector<std::string>{"0011", "0012", "0013", "0014", "0015"}));
  EXPECT_EQ(stored("BLKCNT"), "0015");
  EXPECT_EQ(FormatSeqNext("AB0041", "TESTFMT", next, 6), -1);
  EXPECT_STREQ(next, "AB0042");
  EXPECT_TRUE(Shown::popups().empty());

  std::strcpy(next, "untouched");
  EXPECT_EQ(FormatSeqNext("0011", "NOFMT", next, 4), 0);
  EXPECT_EQ(only_popup(), fmsg("system_key_missing", "NOFMT", 0));
  EXPECT_STREQ(next, "untouched");
  Shown::capture();
  EXPECT_EQ(FormatSeqNext("AB0041", "TESTFMT", next, 5), 0);
  EXPECT_EQ(only_popup(), fmsg("format_too_long", "TESTFMT", 0));
}

TEST(NumberSeries, PostingGroupNumber) {
  struct Case {
    const char* ledger;
    const char* nl_instal;
    const char* posts;  // the ledger's posting key
    const char* group;
  } cases[] = {
      {"pl", "YES", "NO", "UNDEFGROUP"}, {"pl", "YES", "YES", "0000000042"},
      {"sl", "YES", "YES", "0000000042"}, {"sl", "NO", "YES", "UNDEFGROUP"},
      {"cb", "YES", "Yes", "UNDEFGROUP"}, {"cb", "YES", "YES", "0000000042"},
      {"xx", "YES", "NO", "0000000042"},  {"xx", "NO", "YES", "UNDEFGROUP"},
      {"", "NO", "NO", "0000000042"},
  };
  // Each case in its own process: the system keys are read through held handles.
  for (const Case& c : cases) {
    Company company("SeriesGroup");
    const int passed = fixture::in_child([&] {
      company.build({{"NLGROUPNO", "0000000041"}, {"NL_INSTAL", c.nl_instal},
                     {"SLNLPOST", c.posts}, {"PLNLPOST", c.posts}, {"CBNLPOST", c.posts}});
      const std::string group = NextNLGroupNo(c.ledger);
      const bool used = group != "UNDEFGROUP";
      return (group == c.group ? 1 : 0) +
             (stored("NLGROUPNO") == (used ? "0000000042" : "0000000041") ? 2 : 0);
    });
    EXPECT_EQ(passed, 3) << c.ledger << " " << c.nl_instal << " " << c.posts;
  }
}

// A group counter that cannot be advanced must not hand out its last number.
TEST(NumberSeries, PostingGroupOfAFailedAdvanceIsUndefined) {
  Company company("SeriesGroupFailed");
  company.build({{"NL_INSTAL", "YES"}});
  Shown::capture();
  EXPECT_STREQ(NextNLGroupNo(""), "UNDEFGROUP");
  fixture::put_syskey(company.sysdir(), "NLGROUPNO", "----------");
  EXPECT_STREQ(NextNLGroupNo("sl"), "UNDEFGROUP");
}

// MasterOrDA0651 is asked once per run: these run in their own process.
TEST(NumberSeries, OwnHandleCounters) {
  Company company("SeriesOwn");
  const int result = fixture::in_child([&] {
    company.build({{"NLGROUPNO", "0000000041"}, {"NL_INSTAL", "YES"}, {"TESTCNT", "AB0041"},
                   {"TESTFMT", "AB####"},
                   {"LONGFMT", "#######"}});
    std::FILE* features = std::fopen("features", "w");
    std::fputs("DA0651\n", features);
    std::fclose(features);
    Shown::capture();
    char out[32];
    int passed = 0;
    if (std::strcmp(NextNLGroupNo(""), "0000000042") == 0 && stored("NLGROUPNO") == "0000000042")
      passed |= 1;
    if (NextFormatSeqKeyOwn("TESTCNT", "TESTFMT", out, 6) == -1 &&
        std::strcmp(out, "AB0042") == 0 && stored("TESTCNT") == "AB0042" &&
        Shown::popups().empty())
      passed |= 2;
    if (NextFormatSeqKeyOwn("TESTCNT", "LONGFMT", out, 6) == 0 && std::strcmp(out, "AB0042") == 0 &&
        only_popup() == fmsg("format_too_long", "LONGFMT", 0))
      passed |= 4;
    Shown::capture();
    if (NextSeqKeyOwn("NOCNT", out, 10) == 0 && Shown::popups().empty() &&
        std::strcmp(NextNLGroupNo("xx"), "0000000043") == 0)
      passed |= 8;
    fixture::put_syskey(company.sysdir(), "NLGROUPNO", "");
    if (std::strcmp(NextNLGroupNo(""), "UNDEFGROUP") == 0) passed |= 16;
    return passed;
  });
  EXPECT_EQ(result, 31);
}

namespace {

constexpr char kLock = 'l', kRelease = 'r';

// Child side: has the parent take the counter's row lock, or rewrite it to its
// next value and release it.
void ask_parent(char request) { fixture::ask_holder(request); }

// The parent holds TESTCNT whenever the child asks (kLock) and, on kRelease,
// rewrites it to the next of the values and unlocks it. The child's result.
int with_counter_held_elsewhere(Company& company, std::vector<const char*> values,
                                const std::function<int()>& child) {
  sysdir_rec row{};
  char key[121] = "TESTCNT";
  return fixture::with_row_held(
      [&] { company.build({{"TESTCNT", "AB0041"}, {"TESTFMT", "AB####"}}); },
      [&](char request) {
        if (request == kLock) {
          EXPECT_EQ(FileRead(0, 2, "D", 1, key, 1, &row, 0), 1);
        } else {
          std::strcpy(row.value, values.front());
          values.erase(values.begin());
          EXPECT_EQ(FileRewrite(0, 2, &row), 1);
          FileUnlock(0, 2);
        }
      },
      [&] {
        Shown::capture();
        return child();
      });
}

int releases = 0;

void releasing_sleep(int) {
  ++releases;
  ask_parent(kRelease);
}

int releasing_popup(const std::vector<std::string>& lines, bool f1_f9_only) {
  Shown::pop(lines, f1_f9_only);
  ++releases;
  ask_parent(kRelease);
  return 31;
}

}  // namespace

// Outside a transaction a failure's pop-up stands only once the counter's
// row is free again: another user can take the row meanwhile.
TEST(NumberSeries, FailureShownOnceTheRowIsFree) {
  Company company("SeriesToldUnlocked");
  std::vector<int> statuses;
  const int shown = fixture::with_row_held(
      [&] { company.build({{"LONGCNT", "12345678901"}, {"TESTFMT", "####"}}); },
      [&](char) {
        const int other = dbi_open(company.sysdir().c_str(), 2, 0, 0);
        char key[121] = "LONGCNT";
        sysdir_rec row{};
        statuses.push_back(dbi_read(other, readmode::exact, key, 1, lockflag::lock, &row, sizeof row));
        (void)dbi_unlock(other, 0);
        (void)dbi_close(other, 0);
      },
      [] {
        Shown::capture();
        datafile_outside_calls().pop_lines = [](const std::vector<std::string>& lines, bool) {
          Shown::popups().push_back(lines);
          ask_parent(kLock);
          return 31;
        };
        char out[32];
        for (const char* format : {"TESTFMT", "NOFMT"})
          if (NextFormatSeqKey("LONGCNT", format, out, 3) != 0) return 9;
        return static_cast<int>(Shown::popups().size());
      });
  EXPECT_EQ(shown, 2);
  ASSERT_EQ(statuses.size(), 2u);
  for (const int status : statuses) EXPECT_GE(status, 0);
}

// The number is read under the row's lock: a caller at a terminal waits for
// the holder and advances what the holder stored.
TEST(NumberSeries, CounterAdvancedUnderTheRowLock) {
  Company company("SeriesLocked");
  const int result = with_counter_held_elsewhere(company, {"AB0050", "AB0060"}, [] {
    char out[32];
    int passed = 0;
    set_run_attended(true);
    datafile_outside_calls().sleep_seconds = releasing_sleep;
    ask_parent(kLock);
    if (NextFormatSeqKey("TESTCNT", "TESTFMT", out, 6) == -1 && std::strcmp(out, "AB0051") == 0 &&
        releases == 1 && stored("TESTCNT") == "AB0051")
      passed |= 1;
    datafile_outside_calls().pop_lines = releasing_popup;
    ask_parent(kLock);
    if (NextFormatSeqKeyOwn("TESTCNT", "TESTFMT", out, 6) == -1 &&
        std::strcmp(out, "AB0061") == 0 && releases == 2 && Shown::popups().size() == 1 &&
        Shown::popups()[0][0] == fmsg("record_locked", "TESTCNT", 0))
      passed |= 2;
    return passed;
  });
  EXPECT_EQ(result, 3);
}

namespace {

// Two processes take kEach numbers each from counter CONC at once; every
// number they got, the parent's first.
// With audit_on, "AU_ON" is "YES" and feature DA0651 set, so that every own
// handle counter runs in a discrete transaction whose begin and commit close
// the audit tables and the shared sysdir.m handles.
std::vector<std::string> taken_by_two_processes(const char* test, int (*take)(char* out),
                                                bool audit_on = false) {
  constexpr int kEach = 40;
  Company company(test);
  Signal go;
  int numbers[2];
  EXPECT_EQ(pipe(numbers), 0);
  auto take_all = [&](std::vector<std::string>& taken) {
    Shown::capture();
    char out[8];
    for (int i = 0; i < kEach; ++i)
      if (take(out) != 0) taken.push_back(out);
  };
  const pid_t pid = fork();
  if (pid == 0) {
    go.wait();
    std::vector<std::string> taken;
    take_all(taken);
    std::string all;
    for (const std::string& number : taken) all += number;
    const bool sent = write(numbers[1], all.data(), all.size()) == static_cast<ssize_t>(all.size());
    _exit(sent ? 0 : 1);
  }
  if (audit_on) {
    audit_fixture::build(company, "YES", {});
    fixture::put_syskey(company.sysdir(), "CONC", "000000");
    fixture::put_syskey(company.sysdir(), "CONCFMT", "######");
    DbtHandle();  // the dictionary is installed once, before both start
    std::FILE* features = std::fopen("features", "w");
    std::fputs("DA0651\n", features);
    std::fclose(features);
  } else {
    company.build({{"CONC", "000000"}});
  }
  go.send('g');
  std::vector<std::string> taken;
  take_all(taken);
  int status = 0;
  waitpid(pid, &status, 0);
  close(numbers[1]);
  char buffer[6 * kEach];
  ssize_t got = 0, n;
  while ((n = read(numbers[0], buffer + got, sizeof buffer - static_cast<std::size_t>(got))) > 0)
    got += n;
  close(numbers[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (ssize_t at = 0; at + 6 <= got; at += 6) taken.emplace_back(buffer + at, 6);
  EXPECT_EQ(stored("CONC"), "000080");
  return taken;
}

void expect_all_distinct(const std::vector<std::string>& taken) {
  const std::set<std::string> distinct(taken.begin(), taken.end());
  EXPECT_EQ(taken.size(), 80u);
  EXPECT_EQ(distinct.size(), taken.size());
}

}  // namespace

// Two processes taking numbers from one counter at once never get the same one.
TEST(NumberSeries, TwoProcessesNeverShareANumber) {
  expect_all_distinct(taken_by_two_processes(
      "SeriesTwoShared", [](char* out) { return NextSeqKey("CONC", out, 6); }));
}

TEST(NumberSeries, TwoProcessesNeverShareANumberOnOwnHandles) {
  expect_all_distinct(taken_by_two_processes(
      "SeriesTwoOwn", [](char* out) { return NextSeqKeyOwn("CONC", out, 6); }));
}

// The discrete transactions of the own-handle counters, with the audit tables
// closed around them, keep the row lock's guarantee.
TEST(NumberSeries, TwoProcessesNeverShareANumberInDiscreteTransactions) {
  expect_all_distinct(taken_by_two_processes(
      "SeriesTwoDiscrete",
      [](char* out) {
        // A read on the shared handle between calls: the commit closes it
        // and the next read opens it again.
        return NextFormatSeqKeyOwn("CONC", "CONCFMT", out, 6) == -1 && SysKeyYes("AU_ON", "00")
                   ? -1
                   : 0;
      },
      true));
}

