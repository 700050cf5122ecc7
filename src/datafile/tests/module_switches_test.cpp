// Switches read from system keys, alone and joined with feature items.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "company_fixture.h"
#include "platform/core/run/features.h"
#include "src/datafile/settings/module_switches.h"

namespace {

using fixture::Company;
using fixture::in_child;
using Keys = std::vector<std::pair<const char*, const char*>>;

// The answer of a switch in a fresh run of a company with these keys and
// items (one a line in the feature file); 9 when the run ended.
int answer(const char* test, const Keys& keys, const char* items, int (*ask)()) {
  Company company(test);
  // Each question runs in a child process, because some switches hold their first answer for the
  // rest of the run and would pass it on to the next case.
  int code = in_child([&] {
    company.build(keys);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // features_reload reads it.
    std::ofstream("features") << items;
    features_reload();
    // An exit code cannot be negative, so answers from -2 to 2 travel as 0 to 4 and are shifted
    // back below. Any other code becomes 9, which no case expects.
    return ask() + 2;
  });
  return code >= 0 && code <= 4 ? code - 2 : 9;
}

TEST(ModuleSwitches, FollowTheirKeysAndItems) {
  struct Case {
    const char* name;
    int (*ask)();
    Keys keys;
    const char* items;
    int answer;
  };
  const Keys projects_on = {{"PR_INSTAL", "YES"}};
  // The full set for the posting switches. The "ws resources off" case repeats it without WSRLPOST
  // and must answer 0, so that key is needed besides the others.
  const Keys postings_on = {{"PR_INSTAL", "YES"}, {"BM_INSTAL", "YES"}, {"BMPRPOST", "YES"},
                            {"WS_INSTAL", "YES"}, {"WSPRPOST", "YES"}, {"WSRLPOST", "YES"}};
  // Several cases differ in one condition from a neighbour, to show what the answer depends on. A
  // missing key need not equal "NO": the cheque layout gives 1 when missing, 0 for "NO" and 2 for
  // "YES". Values are compared with their case, so "yes" does not switch RB on.
  const Case cases[] = {
      {"rb on", RBInstalled, {{"RB_INSTAL", "YES"}}, "", 1},
      {"rb lower case", RBInstalled, {{"RB_INSTAL", "yes"}}, "", 0},
      {"rb missing", RBInstalled, {}, "", 0},
      {"rb or items", UsingRBOrDA0512Or0514Or0690, {}, "DA0690\n", 1},
      {"rb or none", UsingRBOrDA0512Or0514Or0690, {{"RB_INSTAL", "NO"}}, "", 0},
      {"india", LegalPaperIndia, {{"LEGALPAPER", "INDIA"}}, "", 1},
      {"paper invoice", LegalPaperMode, {{"LEGALPAPER", "INVOICE"}}, "", 1},
      {"paper commercial", LegalPaperMode, {{"LEGALPAPER", "COMMERCIAL"}}, "", 2},
      {"paper other", LegalPaperMode, {{"LEGALPAPER", "NONE"}}, "", 0},
      {"paper missing", LegalPaperMode, {}, "", 0},
      {"cheque yes", ChequeLayoutMode, {{"CHEQLAYOUT", "YES"}}, "", 2},
      {"cheque no", ChequeLayoutMode, {{"CHEQLAYOUT", "NO"}}, "", 0},
      {"cheque missing", ChequeLayoutMode, {}, "", 1},
      {"cheque yes switch", ChequeLayoutYes, {{"CHEQLAYOUT", "YES"}}, "", 1},
      {"part release", OPPartRelease, {{"OP_INSTAL", "YES"}, {"OPPARTREL", "YES"}}, "", 1},
      {"part release no op", OPPartRelease, {{"OPPARTREL", "YES"}}, "", 0},
      {"budget ledger", POBudgetCommitments,
       {{"NL_INSTAL", "YES"}, {"POCOMMST", "C1"}, {"POBUDGEXCD", "E"}}, "DA0246\n", 1},
      {"budget ledger key empty", POBudgetCommitments,
       {{"NL_INSTAL", "YES"}, {"POCOMMST", "C1"}, {"POBUDGEXCD", ""}}, "DA0246\n", 0},
      {"budget user", POBudgetCommitments, {{"POUSERBUDG", "YES"}}, "DA0246\n", 1},
      {"budget without item", POBudgetCommitments, {{"POUSERBUDG", "YES"}}, "", 0},
      {"0582", UsingDA0582, {{"IE_INSTAL", "YES"}}, "DA0582\n", 1},
      {"0582 no module", UsingDA0582, {}, "DA0582\n", 0},
      {"0550", UsingDA0550, projects_on, "DA0550\n", 1},
      {"0550 no module", UsingDA0550, {}, "DA0550\n", 0},
      {"bm posting", BMProjectPosting, postings_on, "DA0550\n", 1},
      {"bm posting no item", BMProjectPosting, postings_on, "", 0},
      {"ws posting", WSProjectPosting, postings_on, "DA0550\n", 1},
      {"ws resources", WSResourcePosting, postings_on, "DA0550\n", 1},
      {"ws resources off", WSResourcePosting, {{"PR_INSTAL", "YES"}, {"BM_INSTAL", "YES"}, {"BMPRPOST", "YES"},
                                               {"WS_INSTAL", "YES"}, {"WSPRPOST", "YES"}}, "DA0550\n", 0},
      {"0554", UsingDA0554, projects_on, "DA0554\n", 1},
      {"0554 alias", UsingDA0554Alias2, projects_on, "DA0554\n", 1},
      {"0558", UsingDA0558, projects_on, "", 0},
      {"uk 2001", ISUK2001, {{"ISUK2001", "YES"}}, "", 1},
      {"abc analysis", PLABCAnalysis, {{"PLABCANAL", "YES"}}, "", 1},
      {"cash book history", CBTransactionHistory, {{"CBTRHIST", "NO"}}, "", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(answer("ModuleSwitches", c.keys, c.items, c.ask), c.answer) << c.name;
}

TEST(ModuleSwitches, KeepTheStatusAndTheirFirstAnswer) {
  Company company("ModuleSwitchesKept");
  int code = in_child([&] {
    // CHEQLAYOUT is left out on purpose, so that its first answer is the one for a missing key.
    company.build({{"PR_INSTAL", "YES"}, {"RB_INSTAL", "YES"}});
    std::ofstream("features") << "DA0550\n";
    features_reload();
    *Geterrcode() = -2;
    // The status set just before must still be -2 after the switches have read their keys, since a
    // caller may not have looked at it yet.
    bool kept = RBInstalled() == 1 && UsingDA0550() == 1 && ChequeLayoutMode() == 1 && *Geterrcode() == -2;
    // All three keys now say the opposite of, or something other than, what the first answers were
    // based on.
    const bool written = fixture::put_syskey(company.sysdir(), "CHEQLAYOUT", "YES") &&
                         fixture::put_syskey(company.sysdir(), "PR_INSTAL", "NO") &&
                         fixture::put_syskey(company.sysdir(), "RB_INSTAL", "NO");
    // These two keep their first answer: a fresh read would give 2 for the cheque layout and 0 for
    // the item, as PR_INSTAL is now "NO".
    bool held = ChequeLayoutMode() == 1 && UsingDA0550() == 1;
    // RBInstalled reads its key at each call and so sees the change.
    bool asked_again = RBInstalled() == 0;
    return written && kept && held && asked_again ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
}

// A key row that cannot be read is no missing key: the run ends rather than
// hold the answer of a missing key for the whole run.
TEST(ModuleSwitches, AKeyRowThatCannotBeReadEndsTheRun) {
  struct Case {
    const char* key;
    int (*ask)();
  };
  for (const Case& c : {Case{"LEGALPAPER", LegalPaperMode}, Case{"CHEQLAYOUT", ChequeLayoutMode}}) {
    SCOPED_TRACE(c.key);
    Company company((std::string("ModuleSwitchesDamaged") + c.key).c_str());
    const int code = in_child([&] {
      company.build({{"LEGALPAPER", "INVOICE"}, {"CHEQLAYOUT", "YES"}});
      // The pattern ends in % to match the key whatever follows it in the stored column.
      const std::string condition = std::string("WHERE CAST(k1 AS TEXT) LIKE '") + c.key + "%'";
      // Code 20 marks a failed preparation. Unless exactly one row was damaged, the end of the run
      // would prove nothing about the switch.
      if (fixture::damage_rows(company.sysdir(), condition) != 1) return 20;
      // The answer is ignored: if the call returns at all, the child exits with 0 and the second
      // check below fails.
      c.ask();
      return 0;
    });
    EXPECT_NE(code, 20);
    EXPECT_NE(code, 0);
  }
}

}  // namespace
