// The "INTPHASE" switch is read at the first call and kept for the run.
#include <gtest/gtest.h>

#include <cstdlib>

#include "src/tax/intphase.h"

namespace {

TEST(Intphase, FourTurnsTheCalendarOffAndIsKeptForTheRun) {
  EXPECT_EXIT(
      {
        setenv("INTPHASE", "4", 1);
        const int first = intphase_check();
        setenv("INTPHASE", "3", 1);
        std::exit(first == 0 && intphase_check() == 0 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  for (const char* value : {"3", "", "x"}) {
    EXPECT_EXIT(
        {
          setenv("INTPHASE", value, 1);
          std::exit(intphase_check() == -1 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << value;
  }
}

}  // namespace
