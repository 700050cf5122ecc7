// Feature items: the asking routine, the held answers of cached items, and
// the switches combined from several items.
#include <gtest/gtest.h>

#include "platform/core/run/appstate.h"
#include "src/datafile/settings/combined_switches.h"
#include "switch_fixture.h"

namespace {

// Checks feature switches at three levels: the plain asking routine, single-item switches, and
// switches joined from several items. Tests install a list of items in a FeatureCompany and then
// ask; a later install replaces the list, so an item missing from it counts as gone. Some switches
// hold their first answer, which makes the order of install and ask part of the test. The table of
// combined switches asks through answer_in_fresh_run, so that an answer held for one row does not
// decide another.
TEST(UsingProject, AsksByTheItemDigitsAndKeepsTheStatus) {
  FeatureCompany company("asking");
  company.install("DA0514\nDA0007");
  struct Case {
    const char* code;
    int installed;
  };
  // DA05 is the beginning of the installed DA0514 and must still be off: a code matches as a
  // whole, not by prefix. Empty and null codes are plain "not installed" answers.
  const Case cases[] = {{"DA0514", 1}, {"DA0515", 0}, {"DA0007", 1}, {"DA05", 0}, {"", 0}, {nullptr, 0}};
  for (const Case& c : cases) {
    *Geterrcode() = -2;
    EXPECT_EQ(UsingProject(c.code) != 0, c.installed != 0) << (c.code ? c.code : "null");
    EXPECT_EQ(*Geterrcode(), -2) << (c.code ? c.code : "null");
  }
}

TEST(ItemSwitches, CachedItemsAskOnceAndTheOthersAtEveryCall) {
  FeatureCompany company("caching");
  // Cached: 0167 (first answer off), 0223 (first answer on). Asked every
  // call: 0199, 0234.
  company.install("DA0223 DA0234");
  EXPECT_EQ(UsingDA0167(), 0);
  EXPECT_EQ(UsingDA0223(), 1);
  EXPECT_EQ(UsingDA0199(), 0);
  EXPECT_EQ(UsingDA0234(), 1);

  // The new list reverses all four items. 0167 stays 0 and 0223 stays 1 because their first
  // answers are held, while 0199 turns to 1 and 0234 to 0.
  company.install("DA0167 DA0199");
  EXPECT_EQ(UsingDA0167(), 0);
  EXPECT_EQ(UsingDA0223(), 1);
  EXPECT_EQ(UsingDA0199(), 1);
  EXPECT_EQ(UsingDA0234(), 0);
}

TEST(ItemSwitches, EveryListedItemHasItsPlaceAndTheLastOnesToo) {
  static_assert(feature_switches::feature_item_count == 415);
  static_assert(feature_switches::item_index(167) == 0);
  // Places count from 0, so the last of 415 items has place 414. A number that is not listed, such
  // as 912 between 911 and 913, gives -1.
  static_assert(feature_switches::item_index(1046) == 414);
  static_assert(feature_switches::item_index(912) == -1);
  FeatureCompany company("edges");
  company.install("DA0911 DA0913 DA1000 DA1046");
  EXPECT_EQ(UsingDA0684(), 0);
  EXPECT_EQ(UsingDA0911(), 1);
  EXPECT_EQ(UsingDA0913(), 1);
  EXPECT_EQ(UsingDA1000(), 1);
  EXPECT_EQ(UsingDA1046(), 1);
}

TEST(CombinedSwitches, JoinTheirItems) {
  FeatureCompany company("combined");
  struct Case {
    const char* name;
    int (*ask)();
    const char* items;
    int answer;
  };
  // DA0417 turns 0460 and 0525 off even when their own items are installed. Several zero rows
  // install a neighbour's item, such as DA0616 or DA0550, to catch a mixed-up number.
  const Case cases[] = {
      {"0370And0361 both", UsingDA0370And0361, "DA0370 DA0361", 1},
      {"0370And0361 one", UsingDA0370And0361, "DA0361", 0},
      {"0417And0477", UsingDA0417And0477, "DA0417 DA0477", 1},
      {"0460 alone", UsingDA0460, "DA0460", 1},
      {"0460 with 0417", UsingDA0460, "DA0460 DA0417", 0},
      {"0525 with 0460", UsingDA0525, "DA0460 DA0525", 1},
      {"0525 with 0417", UsingDA0525, "DA0460 DA0525 DA0417", 0},
      {"0262Or0526Or0615 last", UsingDA0262Or0526Or0615, "DA0615", 1},
      {"0262Or0526Or0615 none", UsingDA0262Or0526Or0615, "DA0616", 0},
      {"0746And0820", UsingDA0746And0820, "DA0746", 0},
      {"0659And0813", UsingDA0659And0813, "DA0659 DA0813", 1},
      {"0659And0814", UsingDA0659And0814, "DA0659 DA0813", 0},
      {"0838Or0789", UsingDA0838Or0789, "DA0789", 1},
      {"0938Or0789", UsingDA0938Or0789, "DA0938", 1},
      {"0514And0864", UsingDA0514And0864, "DA0514 DA0864", 1},
      {"0403Or0533Or0534", UsingDA0403Or0533Or0534, "DA0534", 1},
      {"0403Or0501", UsingDA0403Or0501, "DA0533", 0},
      {"0534Alias", UsingDA0534Alias, "DA0534", 1},
      {"0551Alias", UsingDA0551Alias, "DA0550", 0},
      {"currency code tables", CurrencyCodeTables, "DA0848", 1},
      {"master or 0651", MasterOrDA0651, "DA0651", 1},
      {"master or 0459", MasterOrDA0459, "", 0},
      {"always on", AlwaysOnSwitch, "", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(answer_in_fresh_run(company, c.items, c.ask), c.answer) << c.name;
}

TEST(CombinedSwitches, KeptAnswersSurviveAChangeOfTheItems) {
  FeatureCompany company("kept");
  company.install("DA0417 DA0477 DA0651");
  EXPECT_EQ(UsingDA0417And0477(), 1);
  EXPECT_EQ(MasterOrDA0651(), 1);
  EXPECT_EQ(CurrencyCodeTablesFor("XX"), 0);
  // None of the three earlier items is left, so a 1 below can only be a held answer.
  company.install("DA0848");
  EXPECT_EQ(UsingDA0417And0477(), 1);
  EXPECT_EQ(MasterOrDA0651(), 1);
  EXPECT_EQ(CurrencyCodeTablesFor("XX"), 1);  // asked at every call
}

TEST(CombinedSwitches, DA0331IsOffInTheVoteLedgerModule) {
  FeatureCompany company("vote_ledger");
  company.install("DA0331");
  setapp("vl", "entry", 0);
  EXPECT_EQ(UsingDA0331(), 0);
  setapp("op", "opogen", 0);
  EXPECT_EQ(UsingDA0331(), 1);
  // Going back to vl after an answer of 1 shows that the answer follows the current module and is
  // not held.
  setapp("vl", "entry", 0);
  EXPECT_EQ(UsingDA0331(), 0);
}

}  // namespace
