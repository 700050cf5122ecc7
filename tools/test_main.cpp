// The main of every test program: runs the tests, then closes the tables
// still open as a program's end does (the data file layer keeps its tables
// open for the whole run), so nothing a test left open outlives it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/dbi.h"

int main(int argc, char** argv) {
  // Test companies are built once per program and copied (tools/company_templates.h).
  ::setenv("CYCLOR_TEST_COMPANIES", CYCLOR_BINARY_DIR "/test-companies", 0);
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  dbi_close(-1, 0);
  return status;
}
