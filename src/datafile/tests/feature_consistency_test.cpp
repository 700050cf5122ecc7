// Feature items that cannot work together: the run ends, or the switch shows
// its message and stays off.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/outside_calls.h"
#include "switch_fixture.h"

namespace {

bool ended_with_failure(int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; }

TEST(ConsistencyRuleDeathTest, DA0619WithDA0514EndsTheRun) {
  FeatureCompany company("rule1");
  setapp("op", "opogen", 0);
  EXPECT_EXIT(
      {
        company.install("DA0514 DA0619");
        UsingDA0619();
      },
      ended_with_failure, "Features DA0514 and DA0619 cannot be used together");
}

TEST(ConsistencyRuleDeathTest, DA0421WithoutDA0383EndsTheRun) {
  FeatureCompany company("rule2");
  setapp("op", "opogen", 0);
  EXPECT_EXIT(
      {
        company.install("DA0421");
        UsingDA0383And0421();
      },
      ended_with_failure, "Feature DA0421 cannot be used without feature DA0383");
  EXPECT_EQ(answer_in_fresh_run(company, "", UsingDA0383And0421), 0);
  EXPECT_EQ(answer_in_fresh_run(company, "DA0383", UsingDA0383And0421), 0);
  EXPECT_EQ(answer_in_fresh_run(company, "DA0383 DA0421", UsingDA0383And0421), -1);
}

TEST(ConsistencyRules, DA0619AloneIsKept) {
  FeatureCompany company("rule1_alone");
  auto asked_twice = [&company] {
    int first = UsingDA0619();
    company.install("");
    return first == 1 && UsingDA0619() == 1 ? 1 : 0;
  };
  EXPECT_EQ(answer_in_fresh_run(company, "DA0619", asked_twice), 1);
}

TEST(ConsistencyRules, DA0277AndDA0282WithoutConflictsAreOn) {
  FeatureCompany company("rules345_on");
  EXPECT_EQ(answer_in_fresh_run(company, "DA0277 DA0282", UsingDA0277), -1);
  EXPECT_EQ(answer_in_fresh_run(company, "DA0282", UsingDA0282), -1);
  EXPECT_EQ(answer_in_fresh_run(company, "", UsingDA0277), 0);
  EXPECT_EQ(answer_in_fresh_run(company, "", UsingDA0282), 0);
}

std::vector<std::string>& shown() {
  static std::vector<std::string> lines;
  return lines;
}

int watch_pop_up(const std::vector<std::string>& lines, bool) {
  for (const std::string& line : lines) shown().push_back(line);
  return 31;
}

// Rules 3 to 5 show their message at every call and leave the switch off.
TEST(ConsistencyRules, RefusedCombinationsShowTheirMessage) {
  FeatureCompany company("rules345");
  setapp("op", "opogen", 0);
  datafile_outside_calls().pop_lines = watch_pop_up;

  struct Case {
    const char* items;
    int (*ask)();
    const char* message;
  };
  // DA0619 is held from its first answer, so the cases run in this order.
  const Case cases[] = {
      {"DA0282 DA0619", UsingDA0282,
       "Features DA0282 and DA0619 cannot be used together: DA0282 is not used"},
      {"DA0282 DA0514 DA0619", UsingDA0282,
       "Features DA0282 and DA0514 cannot be used together: DA0282 is not used"},
      {"DA0277", UsingDA0277, "Feature DA0277 needs feature DA0282: it is not used"},
      {"DA0277", UsingDA0277, "Feature DA0277 needs feature DA0282: it is not used"},
  };
  for (const Case& c : cases) {
    company.install(c.items);
    shown().clear();
    EXPECT_EQ(c.ask(), 0) << c.items;
    EXPECT_EQ(shown(), std::vector<std::string>{c.message}) << c.items;
  }
}

// A refusal met inside the run transaction is told once it is over, once
// however often the switch was asked, and nobody is asked inside it.
TEST(ConsistencyRules, ARefusalInsideTheTransactionIsToldAfterIt) {
  FeatureCompany company("rules_in_transaction");
  setapp("op", "opogen", 0);
  datafile_outside_calls().pop_lines = watch_pop_up;
  company.install("DA0277");
  shown().clear();
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(UsingDA0277(), 0);
  EXPECT_EQ(UsingDA0277(), 0);
  EXPECT_TRUE(shown().empty());
  dbi_abortx();
  EXPECT_EQ(shown(), std::vector<std::string>{"Feature DA0277 needs feature DA0282: it is not used"});
  shown().clear();
  EXPECT_EQ(UsingDA0277(), 0);  // outside a transaction at once again
  EXPECT_EQ(shown().size(), 1u);
}

}  // namespace
