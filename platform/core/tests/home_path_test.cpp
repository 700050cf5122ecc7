// The installation's home directory from the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/run/home_path.h"

namespace {

// A null value removes the variable and "" sets it empty; the two are different states of the
// environment, and the cases need both.
void home_path_set(const char* name, const char* value) {
  if (value) setenv(name, value, 1);
  else unsetenv(name);
}

// An empty variable counts as missing, so the second is used. With neither, the result is an empty
// string and not null, which std::string could not take.
TEST(HomePath, FirstVivaruzivThenPalindrix) {
  struct {
    const char* vivaruziv;
    const char* palindrix;
    const char* home;
  } cases[] = {
      {"/a", "/b", "/a"}, {nullptr, "/b", "/b"}, {"", "/b", "/b"}, {nullptr, nullptr, ""}, {"", "", ""},
  };
  for (const auto& c : cases) {
    home_path_set("VIVARUZIV", c.vivaruziv);
    home_path_set("PALINDRIX", c.palindrix);
    EXPECT_EQ(std::string(HomePath()), c.home) << (c.vivaruziv ? c.vivaruziv : "-") << " "
                                               << (c.palindrix ? c.palindrix : "-");
  }
  unsetenv("VIVARUZIV");
  unsetenv("PALINDRIX");
}

}  // namespace
