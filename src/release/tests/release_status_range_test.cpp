// The status range of the release: a single stopped status or a rising range.
#include <gtest/gtest.h>

#include <string>

#include "src/release/backorders/stopped_orders/release_status_range.h"

// Each entry must give either no message and both bounds, or a message only. A single digit fills
// both bounds, so "2" gives '2' to '2'. "1-5" fails on its range, but "1/4" on its separator.
TEST(ReleaseStatusRange, RangesAndRefusals) {
  const struct {
    const char* entry;
    const char* message;
    char from, to;
  } cases[] = {
      {"2-3", nullptr, '2', '3'}, {"1-4", nullptr, '1', '4'},  {"2", nullptr, '2', '2'},
      {"3-3", nullptr, '3', '3'}, {"3-2", "invalid_range", ' ', ' '},    {"0", "invalid_range", ' ', ' '},
      {"5", "invalid_range", ' ', ' '},     {"12", "invalid_range", ' ', ' '},     {"1-5", "invalid_range", ' ', ' '},
      {"1/4", "invalid_char", ' ', ' '},    {"1234", "invalid_range", ' ', ' '},
  };
  for (const auto& c : cases) {
    const release_status_range range = check_status_range(c.entry);
    EXPECT_EQ(range.message ? std::string(range.message) : "", c.message ? c.message : "") << c.entry;
    // The bounds are compared for accepted entries only; the blanks in the refused rows are
    // filler.
    if (!c.message) {
      EXPECT_EQ(range.from, c.from) << c.entry;
      EXPECT_EQ(range.to, c.to) << c.entry;
    }
  }
}
