// The main of every test program: runs the tests, then closes the tables
// still open as a program's end does (the data file layer keeps its tables
// open for the whole run), so nothing a test left open outlives it.
#include <gtest/gtest.h>

#include "platform/core/dbi.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  dbi_close(-1, 0);
  return status;
}
