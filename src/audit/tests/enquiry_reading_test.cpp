// Reading an enquiry window's rows: pages, paging at the ends, the sorted
// order and its direction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/forms.h"
#include "platform/screen/vscreen.h"
#include "src/audit/enquiries/enquiry_paint.h"
#include "src/audit/enquiries/enquiry_reading.h"
#include "src/audit/tests/enquiry_fixture.h"
#include "tools/capture_screens.h"

namespace {

using enquiry_test::LoadedWindow;
using enquiry_test::TRow;
using fixture::shows;

const std::vector<TRow> kRows = {{"A", "1", "x", 5}, {"B", "2", "y", -2}, {"C", "3", "z", 0.5}};

std::vector<std::string> page_keys(EnquiryWindow& window) {
  std::vector<std::string> keys;
  for (int line = 0; line <= window.last_line; ++line)
    keys.push_back(std::string(window.page_rows[static_cast<std::size_t>(line)].data(), 1));
  return keys;
}

std::string screen_text() {
  std::string text;
  for (const std::string& line : vscreen().compose()) text += line + "\n";
  return text;
}

}  // namespace

// A page of three rows on a form of five lines: F6 says "end_of_file", F7
// "file_start", and the page stays.
TEST(EnquiryReading, OnePageWindowAtBothEnds) {
  LoadedWindow w({}, {"W1", 1}, kRows);
  ASSERT_EQ(w.loaded, -1) << w.company.capture();
  w.company.script("<ENTER>\n<ENTER>\n");
  EnquiryWindow& window = w.window();
  openform("t_disp");
  EnquiryCall call;
  int reads = 0;
  FetchFirstPage(call, window, true, 'F', reads, w.context);
  EXPECT_EQ(page_keys(window), (std::vector<std::string>{"A", "B", "C"}));
  PageWindow(window, call, -1, 0, 6, reads, w.context);
  PageWindow(window, call, -1, 0, 7, reads, w.context);
  EXPECT_EQ(page_keys(window), (std::vector<std::string>{"A", "B", "C"}));
  const std::vector<std::string> waits = fixture::capture_waits(w.company.capture());
  ASSERT_EQ(waits.size(), 2u) << w.company.capture();
  EXPECT_TRUE(shows(waits[0], fmsg("end_of_file", 0))) << waits[0];
  EXPECT_TRUE(shows(waits[1], fmsg("file_start", 0))) << waits[1];
}

// A selection narrows the rows read; the page paints them with the
// end-of-file marker on the line below the last.
TEST(EnquiryReading, SelectionNarrowsTheRowsShown) {
  LoadedWindow w({enquiry_test::column_row("ES", "W1", "k1", "B:C")}, {"W1", 1}, kRows);
  ASSERT_EQ(w.loaded, -1) << w.company.capture();
  EnquiryWindow& window = w.window();
  openform("t_disp");
  EnquiryCall call;
  int reads = 0;
  FetchFirstPage(call, window, true, 'F', reads, w.context);
  EXPECT_EQ(page_keys(window), (std::vector<std::string>{"B", "C"}));
  ShowPage(window, -1);
  EXPECT_TRUE(shows(screen_text(), fmsg("end_of_file", 0)));
}

// Sorted by an amount: negative amounts first; "D" gives the highest first.
TEST(EnquiryReading, SortOrderOfAmounts) {
  for (const char* order : {"", "D"}) {
    LoadedWindow w({}, {"W1", 1, "t", "T", "t_disp", "", "", "a", order}, kRows);
    ASSERT_EQ(w.loaded, -1) << w.company.capture();
    EnquiryCall call;
    int reads = 0;
    FetchFirstPage(call, w.window(), true, 'F', reads, w.context);
    EXPECT_TRUE(w.window().sorted);
    const std::vector<std::string> expected =
        order[0] ? std::vector<std::string>{"A", "C", "B"} : std::vector<std::string>{"B", "C", "A"};
    EXPECT_EQ(page_keys(w.window()), expected) << order;
  }
}
