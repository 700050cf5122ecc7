// The print progress window: its action text, the running count, and its
// close.
#include "src/common/screens/spool_tickover.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/run/appstate.h"
#include "platform/screen/vscreen.h"
#include "tools/run_company.h"

namespace {

// Composed afresh at each call, so a check sees the screen as it stands then; the newline after
// each row keeps a match from running across two rows.
std::string screen_text() {
  std::string text;
  for (const std::string& line : vscreen().compose()) text += line + "\n";
  return text;
}

TEST(SpoolTickover, ShowsWhatIsPrintedAndTheCountUntilClosed) {
  fixture::RunCompany company("", "spool_tickover", {}, "<ENTER>\n");
  setapp("op", "op_pick_list", 10);
  open_spool_tickover("printing_shipnote");
  EXPECT_NE(screen_text().find("Printing ship notes"), std::string::npos) << screen_text();
  // Each count must replace the one before. A search for 1 would also match 17, so 17 comes last.
  for (const char* count : {"1", "2", "17"}) {
    spool_tickover_count(count);
    EXPECT_NE(screen_text().find("Documents   " + std::string(count)), std::string::npos) << screen_text();
  }
  close_spool_tickover();
  // Both texts must go: a title cleared alone would leave the count behind.
  EXPECT_EQ(screen_text().find("Printing ship notes"), std::string::npos) << screen_text();
  EXPECT_EQ(screen_text().find("Documents"), std::string::npos) << screen_text();
}

}  // namespace
