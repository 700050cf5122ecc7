// The status and hold texts of an order header on the order form.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/values/strings.h"
#include "platform/screen/forms.h"
#include "platform/screen/vscreen.h"
#include "src/orderlines/confirm_f9.h"
#include "src/orderlines/order_status_text.h"
#include "tools/run_company.h"

namespace {

// Line 14 of the screen, below the line form: the status text, then the hold
// text.
std::string status_line() { return vscreen().compose().at(13); }

}  // namespace

TEST(OrderStatusText, WordedByTheDocumentKind) {
  fixture::RunCompany company("", "order-status-text");
  openform("main");
  const struct {
    const char* status;
    unsigned flags;
    const char* hold;
    const char* status_text;
    bool held;
  } cases[] = {
      {"7", 0, "", "Order despatched", false},  {"7", 8, "", "Credit note", false},
      {"7", 8 | 512, "", "Credit reclaim", false}, {"7", 0, "", "Order despatched", false},
      {"8", 512, "H", "Credit reclaim sent", true}, {"5", 0, "H", "Awaiting despatch", true},
      {"S", 0, " ", "Standard order", false},      {"C", 0, "", "Consolidated", false},
      {" ", 0, "", "", false},                      {"X", 0, "H", "", true},
  };
  for (const auto& c : cases) {
    show_order_status("main", c.status, c.flags, c.hold);
    const std::string line = status_line();
    EXPECT_EQ(trimmed_right(line.substr(1, 36)), c.status_text) << c.status << " " << c.flags;
    EXPECT_EQ(line.find("Order held") != std::string::npos, c.held) << c.status << " " << c.flags;
  }
  closform("main");
}

// The confirmation takes only F9 (yes) or F1 (no); any other key rings the
// bell and is asked again.
TEST(ConfirmF9, OnlyF9OrF1EndsIt) {
  fixture::RunCompany company("", "confirm-f9", {}, "<F5>\n<F9>\n<F1>\n");
  EXPECT_EQ(confirm_f9("f1_f9ovd"), 1);
  EXPECT_EQ(confirm_f9("f1_f9pcd"), 0);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("--- wait 1: GETKEY opfuncs:"), std::string::npos) << capture;
}
