// The login of a journal authoriser and the look-up of the users who may
// authorise a value, run on scripted screens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "src/nominal/journals/authoriser_login.h"
#include "src/nominal/journals/user_browses.h"
#include "tools/run_company.h"

namespace {

// The signed-on user and the scrambling value for one test.
class LoginSettings {
 public:
  // Has to stand before the RunCompany in a test: login_rows() scrambles passwords while the rows
  // are being built, and the result depends on CYCLOR_KRYPTON. Declared first, it is also
  // destroyed last, so the variables outlive the company.
  LoginSettings() {
    setenv("CYCLOR_USER", "OWNER", 1);
    setenv("CYCLOR_KRYPTON", "login-test-value", 1);
  }
  ~LoginSettings() {
    unsetenv("CYCLOR_USER");
    unsetenv("CYCLOR_KRYPTON");
  }
};

// Builds one nluact.m row as fixture text, with the user as his own manager. The password is
// scrambled together with the user's name, and an empty one is stored empty. The default limit of
// -1 does not hold a user back: CLERK has it and is offered for a value of 500 below.
std::string login_user_row(const char* user, const char* password, double limit = -1) {
  char stored[nl_password_width + 1] = "";
  if (*password) {
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this function
    // must return a string.
    EXPECT_EQ(nl_password_scramble(user, password, stored), 0);
  }
  char text[300];
  std::snprintf(text, sizeof text,
                "row\n user \"%s\"\n manager \"%s\"\n name \"Name of %s\"\n allow_authorise \"y\"\n"
                " authorise_limit %.1f\n password \"%s\"\n",
                user, user, user, limit, stored);
  return text;
}

std::string login_rows() {
  return "table nluact.m\n" + login_user_row("OWNER", "") + login_user_row("CLERK", "secret") +
         login_user_row("NOPASS", "") + login_user_row("SMALL", "", 100);
}

TEST(AuthoriserLogin, TheSignedOnUserNeedsNoPassword) {
  LoginSettings settings;
  {
    // The inner block ends this company before the next one is set up, so the two never exist
    // together.
    fixture::RunCompany company(login_rows(), "login_owner_flag");
    EXPECT_EQ(nl_authoriser_login(1), "OWNER");  // no screen at all: the script is empty
  }
  // With flag 0 the user is asked for, and F9 alone accepts OWNER. No password follows in the
  // script, so a prompt for one would find no input.
  fixture::RunCompany company(login_rows(), "login_owner", std::vector<std::string>{}, "<F9>\n");
  EXPECT_EQ(nl_authoriser_login(0), "OWNER") << company.capture();
}

TEST(AuthoriserLogin, AnotherUserGivesHisPasswordWhichIsNeverShown) {
  LoginSettings settings;
  // In order: NOBODY has no row and is refused, ENTER answers the message, then CLERK is entered
  // and the password typed at its own prompt.
  fixture::RunCompany company(login_rows(), "login_clerk", std::vector<std::string>{},
                              "<CLEAR>NOBODY<F9>\n<ENTER>\n<CLEAR>CLERK<F9>\nsecret\n");
  EXPECT_EQ(nl_authoriser_login(0), "CLERK") << company.capture();
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("User NOBODY may not authorise journals"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Password of CLERK:"), std::string::npos) << capture;
  // The script types the password in clear, so finding it in the capture would mean that the field
  // echoed it.
  EXPECT_EQ(capture.find("secret"), std::string::npos) << capture;
}

TEST(AuthoriserLogin, FourWrongPasswordsEndTheLogin) {
  LoginSettings settings;
  // A row without a password is refused like a wrong password: only the
  // signed-on user passes without one.
  fixture::RunCompany company(login_rows(), "login_wrong", std::vector<std::string>{},
                              "<CLEAR>NOPASS<F9>\n<ENTER>\n<ENTER>\n<CLEAR>CLERK<F9>\nSecret\n<ENTER>\n<F9>\nsecre\n"
                              "<ENTER>\n<F9>\nsecrets\n<ENTER>\n");
  // The four misses are NOPASS with an empty password, then CLERK with "Secret", "secre" and
  // "secrets": wrong case, one character short, one too many. The count runs on across users,
  // since CLERK alone fails only three times.
  EXPECT_EQ(nl_authoriser_login(0), "") << company.capture();
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("The password is wrong"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Too many wrong passwords"), std::string::npos) << capture;
}

TEST(AuthoriserLogin, TheScrambledPasswordDependsOnUserAndSetting) {
  LoginSettings settings;
  char clerk[nl_password_width + 1], other[nl_password_width + 1], again[nl_password_width + 1];
  ASSERT_EQ(nl_password_scramble("CLERK", "secret", clerk), 0);
  ASSERT_EQ(nl_password_scramble("OTHER", "secret", other), 0);
  // The result has exactly nl_password_width characters, which is why each buffer has one byte
  // more for the terminator.
  EXPECT_EQ(std::string(clerk).size(), nl_password_width);
  EXPECT_NE(std::string(clerk), "secret");
  EXPECT_NE(std::string(clerk), std::string(other));
  // Needs no reset afterwards, as the destructor of settings unsets the variable whatever its
  // value.
  setenv("CYCLOR_KRYPTON", "another-value", 1);
  ASSERT_EQ(nl_password_scramble("CLERK", "secret", again), 0);
  EXPECT_NE(std::string(clerk), std::string(again));
}

TEST(UserBrowses, EligibleAuthorisersAreThoseWhoMayAuthoriseTheValue) {
  LoginSettings settings;
  // One script serves both look-ups: F1 leaves the first, DOWN and F9 choose the second row of the
  // second.
  fixture::RunCompany company(login_rows(), "eligible_browse", std::vector<std::string>{}, "<F1>\n<DOWN><F9>\n");
  char user[9] = "";
  EXPECT_EQ(nl_eligible_authoriser_browse(user, 500), 1);
  // Taken before the second look-up, whose value of 50 is within SMALL's limit and brings that row
  // into the list.
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Name of CLERK"), std::string::npos) << capture;
  EXPECT_EQ(capture.find("Name of SMALL"), std::string::npos) << capture;  // a limit of 100
  EXPECT_EQ(nl_eligible_authoriser_browse(user, 50), 9);
  EXPECT_STREQ(user, "NOPASS");  // CLERK, NOPASS, OWNER, SMALL: the second row
}

TEST(UserBrowses, TheSystemUsersAreThoseOfTheUserGroupsFile) {
  fixture::RunCompany company("", "system_user_browse", std::vector<std::string>{}, "<DOWN><F9>\n");
  // ZOE comes first in the file, so getting ZOE as the second row shows that the list is sorted by
  // name and not kept in file order.
  std::ofstream(company.file("usergroups")) << "ZOE G1\nADAM G2\nZOE G3\n";
  char user[9] = "";
  EXPECT_EQ(nl_system_user_browse(user), 9) << company.capture();
  EXPECT_STREQ(user, "ZOE");  // ADAM, ZOE: each once
}

TEST(ChooseAuthoriser, ProposesTheDefaultAuthoriserUpTheChain) {
  LoginSettings settings;
  // JUNIOR may not authorise, so the proposal moves up to the manager SMALL, whose limit of 100
  // covers the value 50.
  const std::string rows = "table nluact.m\n" + login_user_row("SMALL", "", 100) +
                           "row\n user \"JUNIOR\"\n manager \"SMALL\"\n allow_authorise \"n\"\n";
  fixture::RunCompany company(rows, "choose_authoriser", std::vector<std::string>{}, "<F9>\n<F1>\n");
  EXPECT_EQ(nl_choose_authoriser("FALLBACK", "JUNIOR", 50), "SMALL") << company.capture();
  // The second key of the script, F1, leaves the field, and the first argument comes back instead
  // of the proposal.
  EXPECT_EQ(nl_choose_authoriser("FALLBACK", "JUNIOR", 50), "FALLBACK") << company.capture();
  EXPECT_NE(company.capture().find("Authoriser"), std::string::npos);
}

}  // namespace
