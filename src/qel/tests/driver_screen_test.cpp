// The `qel' driver with screen handling, run in the test's process on a
// scripted screen: its errors appear in pop-ups.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "src/qel/compile/driver.h"
#include "tools/run_company.h"

namespace {

TEST(QelDriverScreen, StandardInputIsRefusedWithTheScreen) {
  fixture::RunCompany company("", "qelstdin");
  company.script("<ENTER>\n");
  setenv("VIVARUZIV", company.company().path().c_str(), 1);
  char program[] = "qel", screen[] = "-s", from_stdin[] = "-";
  char* arguments[] = {program, screen, from_stdin, nullptr};
  // The run ends itself: in a child, whose pop-up the script answers.
  EXPECT_EXIT(qel::qel_main(3, arguments), testing::ExitedWithCode(1), "");
  EXPECT_NE(company.capture().find("cannot take input from stdin with -s option set"), std::string::npos)
      << company.capture();
}

}  // namespace
