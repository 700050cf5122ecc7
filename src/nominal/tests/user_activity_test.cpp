// Who may authorise what: the authority of a user for a value, the default
// authoriser up the manager chain, and users' names.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "src/nominal/journals/user_activity.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

std::string activity_user(const char* user, const char* manager, const char* allow, double limit,
                          const char* expiry = "") {
  char text[300];
  std::snprintf(text, sizeof text,
                "row\n user \"%s\"\n manager \"%s\"\n name \"Name of %s\"\n allow_authorise \"%s\"\n"
                " authorise_limit %.1f\n expiry_date \"%s\"\n",
                user, manager, user, allow, limit, expiry);
  return text;
}

std::string activity_yesterday() {
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  char text[9];
  return datconv(text, datchk(Getsysdate()) - 1);
}

TEST(UserActivity, AuthorityForAValue) {
  const std::string users = "table nluact.m\n" + activity_user("ANY", "ANY", "y", -1) +
                            activity_user("FIVE", "BOSS", "y", 500) + activity_user("NONE", "BOSS", "y", 0) +
                            activity_user("NOTALLOW", "BOSS", "n", -1) +
                            activity_user("EXPIRED", "BOSS", "y", -1, activity_yesterday().c_str()) +
                            activity_user("BOSS", "BOSS", "y", -1) + activity_user("LOOPA", "LOOPB", "n", 0) +
                            activity_user("LOOPB", "LOOPA", "n", 0) + activity_user("ORPHAN", "GONE", "n", 0);
  fixture::RunCompany company(users, "user_activity");
  struct {
    const char* user;
    double value;
    int valid;
  } cases[] = {{"ANY", 1000, -1},  {"FIVE", 500, -1},    {"FIVE", 500.01, 0}, {"NONE", 1, 0},
               {"NONE", 0, -1},    {"NOTALLOW", 1, 0},   {"EXPIRED", 1, 0},   {"NOBODY", 1, 0}};
  for (const auto& c : cases) EXPECT_EQ(nl_authoriser_valid(c.user, c.value), c.valid) << c.user << " " << c.value;

  EXPECT_EQ(nl_is_authoriser("FIVE"), -1);
  EXPECT_EQ(nl_is_authoriser("NONE"), 0);
  EXPECT_EQ(nl_is_authoriser("NOBODY"), 0);

  // A limit equal to the value is passed over for the manager.
  EXPECT_EQ(nl_default_authoriser("FIVE", 500), "BOSS");
  EXPECT_EQ(nl_default_authoriser("FIVE", 499), "FIVE");
  EXPECT_EQ(nl_default_authoriser("LOOPA", 1), "LOOPB");  // the chain came back: the last row reached
  EXPECT_EQ(nl_default_authoriser("ORPHAN", 1), "GONE");

  EXPECT_EQ(nl_user_name("FIVE"), "Name of FIVE");
  EXPECT_EQ(nl_user_name("NOBODY"), "");
}

TEST(UserActivity, AMissingTableIsAnEmptyOne) {
  fixture::RunCompany company("", "user_activity_none");
  EXPECT_EQ(nl_authoriser_valid("ANY", 1), 0);
  EXPECT_EQ(nl_user_name("ANY"), "");
  EXPECT_EQ(nl_default_authoriser("ANY", 1), "ANY");
}

// A table that is there but cannot be opened is not an empty one: the run
// stops naming it, as a read of it that fails does.
TEST(UserActivity, ATableThatCannotBeOpenedStopsTheRun) {
  fixture::RunCompany company("table nluact.m\n" + activity_user("ANY", "ANY", "y", -1), "user_activity_damaged");
  ASSERT_TRUE(fixture::damage_table(company.file("nl/nluact.m")));
  EXPECT_EXIT(std::exit(nl_user_name("ANY").empty() ? 0 : 2), testing::ExitedWithCode(1), "nluact.m");
}

}  // namespace
