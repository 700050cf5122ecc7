// The screen as an 80 x 24 terminal shows it: the lines at its foot
// (message, legends, key captions) and forms drawn over one another.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "screen_fixture.h"

namespace {

// The lines of each wait of a capture (the "highlighted:" line left out).
std::vector<std::vector<std::string>> screens_of(const std::string& capture) {
  std::vector<std::vector<std::string>> screens;
  std::istringstream in(capture);
  for (std::string line; std::getline(in, line);) {
    // rfind with position 0 tests the start of the line. A heading opens a new screen, so row n of
    // wait w is found at [w - 1][n - 1]. This relies on no drawn line beginning with "--- ".
    if (line.rfind("--- ", 0) == 0) {
      screens.emplace_back();
      continue;
    }
    // Lines ahead of the first heading belong to no screen and are dropped.
    if (!screens.empty() && line.rfind("highlighted: ", 0) != 0) screens.back().push_back(line);
  }
  return screens;
}

// Ends each line with a newline, so that a search for "\ntext\n" matches a whole line. The first
// line has no newline before it and cannot be found that way.
std::string lines_text(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

}  // namespace

TEST(ScreenLayout, FootLinesStandTogetherOnTheLastLines) {
  // Long enough that nothing used here fits beside it: with the three blanks between, even "F5
  // Notes" would need 70 + 3 + 8 = 81 columns.
  const std::string long_legend(70, 'L');
  struct Case {
    const char* name;
    std::vector<std::string> legends;
    const char* captions;
    const char* message;  // a refused entry of the field
    std::vector<std::string> foot;  // the last lines, in order
  };
  // An empty string at the head of a foot states that the line above the legend is blank. The
  // legend of the last case is 84 columns long; it is broken after "F2 Look-up,", 74 columns in,
  // so that F12 stays with its caption.
  const Case cases[] = {
      {"one legend", {"F9 Accept  F1 Abandon"}, "", "", {"", "F9 Accept  F1 Abandon"}},
      {"legends that fit share a line, in order", {"F1 Back", "F6 Next page", "F9 Choose"}, "", "",
       {"", "F1 Back   F6 Next page   F9 Choose"}},
      {"legends that do not fit on lines of their own", {long_legend, "F6 Next page"}, "", "",
       {long_legend, "F6 Next page"}},
      {"captions after the legend", {"F9 Accept"}, "F5 Notes", "", {"", "F9 Accept   F5 Notes"}},
      {"captions too long for its line", {long_legend}, "F5 Notes", "", {long_legend, "F5 Notes"}},
      {"captions alone", {}, "F5 Notes", "", {"", "F5 Notes"}},
      {"message on its own line", {"F9 Accept"}, "", "x", {"Not a valid number: x", "F9 Accept"}},
      {"a legend wider than the screen goes on below, broken before a key",
       {"F9 Accept, F1 Abandon, F4 Convert standard order or quotation, F2 Look-up, F12 Notes"}, "", "",
       {"F9 Accept, F1 Abandon, F4 Convert standard order or quotation, F2 Look-up,", "F12 Notes"}},
  };
  const char* form = "form entry\n  field amount 4 10 8\nend\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A refused entry costs one more wait: x with Enter brings up the message, and the next wait,
    // the last one captured, shows it.
    const std::string refused = *c.message ? std::string(c.message) + "\n" : "";
    ScriptedScreen screen("foot", refused + "1<F9>\n", form);
    openform("entry");
    setkeys(0);
    // Holds pointers into the strings of c.legends, which outlive the call to fkeys_list.
    std::vector<const char*> legends;
    for (const auto& legend : c.legends) legends.push_back(legend.c_str());
    fkeys_list(legends);
    if (*c.captions) usekey("entry", 5, c.captions, 0);
    char amount[9] = "";
    getfield("entry", 1, 1, "amount", amount, "N8.0", 0);
    const auto screens = screens_of(screen.capture());
    ASSERT_FALSE(screens.empty());
    const std::vector<std::string>& last = screens.back();
    ASSERT_EQ(last.size(), 24u) << lines_text(last);
    const std::vector<std::string> foot(last.end() - static_cast<long>(c.foot.size()), last.end());
    EXPECT_EQ(foot, c.foot) << lines_text(last);
    // The fixture resets the legend and the key sets but not the captions of a form, so they are
    // dropped here before the next case opens a form of the same name.
    usekey("entry", 0);
  }
}

TEST(ScreenLayout, AFormDrawnOverAnotherLeavesNothingOfItShowing) {
  const char* forms =
      "form main\n"
      "  text 3 2 \"Customer\"\n"
      "  field status_message 5 2 36\n"
      "  text 20 21 \"Required\"\n"
      "end\n"
      "form lines\n"
      "  text 5 1 \"Line\"\n"
      "  text 5 6 \"Wh\"\n"
      "  text 5 9 \"Product\"\n"
      "  array quantity 6 24 20 3\n"
      "  array description2 6 24 40 3\n"
      "end\n"
      "form pagedef\n"
      "  text 6 10 \"Company\"\n"
      "  field company 6 40 1\n"
      "end\n"
      "form options\n"
      "  text 19 20 \"Print\"\n"
      "  field print 21 30 1\n"
      "end\n";
  ScriptedScreen screen("overdraw", "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n", forms);
  openform("main");
  putfield("main", "status_message", "Awaiting despatch", 0);
  openform("lines");
  putarray("lines", "description2", 1, "Engineering", 0);
  // The 20 characters fill the field from column 24 on, so the 16 leading blanks also have to
  // cover "Engineering", which begins in the same column.
  putarray("lines", "quantity", 1, "                3.00", 0);  // written last: it stands over the description
  getkey(1);
  // A form of a single row, laid over the quantity row of lines. Closing it must give back the row
  // with the quantity on top, in the order in which the fields were written.
  openform("pagedef");
  getkey(1);
  closform("pagedef");
  getkey(1);
  // options puts nothing on row 20, but that row lies between its rows 19 and 21, so "Required"
  // there has to be covered too.
  openform("options");  // over "Required" of the main form
  getkey(1);
  // Closes a form from the middle of the pile while options is still open. Row 5 falls back to
  // main, whose status was put before lines was opened.
  closform("lines");  // the main form's status shows again
  getkey(1);
  const auto screens = screens_of(screen.capture());
  ASSERT_EQ(screens.size(), 5u);
  const std::string lines = lines_text(screens[0]);
  EXPECT_NE(lines.find("\nLine Wh Product\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("\n                       " + std::string(16, ' ') + "3.00\n"), std::string::npos) << lines;
  // A form covers whole lines: nothing of the line beneath stands beside it.
  EXPECT_EQ(screens[1][5], "         Company") << lines_text(screens[1]);
  const std::string closed = lines_text(screens[2]);
  EXPECT_EQ(closed, lines) << "the lines show again as they were";
  const std::string options = lines_text(screens[3]);
  EXPECT_EQ(options.find("Required"), std::string::npos) << options;
  EXPECT_NE(options.find("\n                   Print\n"), std::string::npos) << options;
  EXPECT_EQ(screens[3][4], "Line Wh Product") << options;
  EXPECT_EQ(screens[4][4], " Awaiting despatch") << lines_text(screens[4]);
}

TEST(ScreenLayout, TheHeaderShowsAgainWhenAFormOverItCloses) {
  ScriptedScreen screen("header_again", "<ENTER>\n<ENTER>\n",
                        "form batch\n  text 1 1 \"Warehouse\"\n  text 1 66 \"Batch selection\"\nend\n");
  screen_set_title("suite");
  header("K7/1.14", "Demo Co", "", "");
  openform("batch");
  getkey(1);
  closform("batch");
  getkey(1);
  const auto screens = screens_of(screen.capture());
  ASSERT_EQ(screens.size(), 2u);
  // Nine letters and 56 blanks bring the second text to column 66; nothing of the header shows
  // between the two.
  EXPECT_EQ(screens[0][0], "Warehouse" + std::string(56, ' ') + "Batch selection");
  // The header returns without a second call to header, spaced as at first: 5 + 31 + 7 + 30 + 7 =
  // 80 columns.
  EXPECT_EQ(screens[1][0], "suite" + std::string(31, ' ') + "Demo Co" + std::string(30, ' ') + "K7/1.14");
}
