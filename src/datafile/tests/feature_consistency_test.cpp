// Feature items that cannot work together: the run ends, or the switch shows
// its message and stays off.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "platform/core/appstate.h"
#include "platform/core/messages.h"
#include "platform/screen/screen_session.h"
#include "src/datafile/combined_switches.h"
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

std::string read_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Rules 3 to 5 show their message at every call and leave the switch off.
TEST(ConsistencyRules, RefusedCombinationsShowTheirMessage) {
  FeatureCompany company("rules345");
  setapp("op", "opogen", 0);
  const std::string script = company.dir() + "/keys";
  std::ofstream(script) << "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n";
  std::string error;
  ASSERT_TRUE(screen_start({script, company.dir() + "/capture"}, error)) << error;

  struct Case {
    const char* items;
    int (*ask)();
    const char* message;
  };
  // DA0619 is held from its first answer, so the cases run in this order.
  const Case cases[] = {
      {"DA0282 DA0619", UsingDA0282, "Features DA0282 and DA0619 cannot be used together"},
      {"DA0282 DA0514 DA0619", UsingDA0282, "Features DA0282 and DA0514 cannot be used together"},
      {"DA0277", UsingDA0277, "Feature DA0277 needs feature DA0282"},
      {"DA0277", UsingDA0277, "Feature DA0277 needs feature DA0282"},
  };
  std::size_t seen = 0;
  for (const Case& c : cases) {
    company.install(c.items);
    EXPECT_EQ(c.ask(), 0) << c.items;
    std::string capture = read_text(company.dir() + "/capture");
    std::size_t at = capture.find(c.message, seen);
    ASSERT_NE(at, std::string::npos) << c.items << "\n" << capture.substr(seen);
    seen = at + 1;
  }
  std::string capture = read_text(company.dir() + "/capture");
  EXPECT_EQ(capture.find("DA0619 cannot", capture.find("DA0514 cannot be used")), std::string::npos)
      << "with DA0514 installed only its own message shows";
}

}  // namespace
