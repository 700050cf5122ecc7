// The paging browse window run by keystroke scripts: the start page around
// the record buffer's key, paging, the cursor, choosing, search, page mode,
// an empty list and the settings that refuse each other.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "src/common/link_browse/link_browse.h"
#include "tools/run_company.h"
#include "src/cyclor/tests/test_resources.h"

namespace {

const char* const forms = R"(
form keys
  field lines 2 10 4
  field page 2 20 4
  field pages 2 30 4
  array code 4 2 6 10
  array name 4 10 20 10
  array end_of_file 4 40 20 10
end
form eleven
  array code 4 2 6 11
  array name 4 10 20 11
  array end_of_file 4 40 20 11
end
form search
  field search_key 20 2 20
end
form eighteen_character
  array code 4 2 6 10
  array end_of_file 4 40 20 10
end
)";

struct WindowRow {
  char code[4];
  char name[20];
};

// Records "K01" ... "Knn" in a list with one unique key of 3 characters.
class KeyList {
 public:
  explicit KeyList(int count) {
    list_.data_size = sizeof(WindowRow);
    list_.mode = 'U';
    list_.key_count = 1;
    list_.key_length[0] = 3;
    list_create(&list_);
    for (int n = 1; n <= count; ++n) {
      WindowRow row{};
      std::snprintf(row.code, sizeof row.code, "K%02d", n % 100);
      std::snprintf(row.name, sizeof row.name, "Name %d", n);
      list_write(&list_, &row);
    }
  }
  ~KeyList() { list_free(&list_); }
  LinkedList* list() { return &list_; }

 private:
  LinkedList list_{};
};

// The screens of a capture: each one's 24 lines and its "highlighted:" line.
struct Screen {
  std::vector<std::string> lines;
  std::string highlighted;
};
std::vector<Screen> screens_of(const std::string& capture) {
  std::vector<Screen> screens;
  std::size_t at = 0;
  while ((at = capture.find("--- wait", at)) != std::string::npos) {
    at = capture.find('\n', at) + 1;
    Screen screen;
    for (int n = 0; n < 24; ++n) {
      const std::size_t end = capture.find('\n', at);
      screen.lines.push_back(capture.substr(at, end - at));
      at = end + 1;
    }
    if (capture.compare(at, 13, "highlighted: ") == 0)
      screen.highlighted = capture.substr(at + 13, capture.find('\n', at) - at - 13);
    screens.push_back(screen);
  }
  return screens;
}

// The codes shown on the lines of a screen (line 4 is the first).
std::vector<std::string> codes(const Screen& screen, int lines) {
  std::vector<std::string> shown;
  for (int n = 0; n < lines; ++n) {
    const std::string text = screen.lines[3 + n].substr(0, 4);
    if (text.size() == 4 && text[1] == 'K') shown.push_back(text.substr(1));
  }
  return shown;
}

std::vector<std::string> range(int first, int last) {
  std::vector<std::string> codes;
  for (int n = first; n <= last; ++n) {
    char code[4];
    std::snprintf(code, sizeof code, "K%02d", n);
    codes.push_back(code);
  }
  return codes;
}

// The "highlighted:" text of the cursor field on a line of the page.
std::string cursor_on(int line) { return std::to_string(3 + line) + ":2-7"; }

class LinkBrowseWindow : public ::testing::Test {
 protected:
  // A window over the list on the form, its columns set, run by the script.
  void open(const std::string& tag, const std::string& script, LinkedList* list, const char* form = "keys") {
    resources_.reset();
    company_.reset();
    company_ = std::make_unique<fixture::RunCompany>("", "link_browse_" + tag, std::vector<const char*>{}, script);
    resources_ = std::make_unique<TestResources>(company_->file("resources"), forms);
    ASSERT_EQ(linkbrow_init(&browse_, list, &row_, form, "code"), -1);
    linkbrow_add_column(&browse_, row_.code, "code");
    linkbrow_add_column(&browse_, row_.name, "name");
  }
  std::vector<Screen> screens() const { return screens_of(company_->capture()); }

  std::unique_ptr<fixture::RunCompany> company_;
  std::unique_ptr<TestResources> resources_;
  LinkBrowse browse_{};
  WindowRow row_{};
};

}  // namespace

TEST_F(LinkBrowseWindow, PagesFromTheMiddleAndChoosesTheHighlightedRecord) {
  KeyList keys(25);
  open("paging", "<F6>\n<F7>\n<F9>\n", keys.list());
  std::strcpy(row_.code, "K13");
  EXPECT_EQ(linkbrow_run(&browse_), 9);
  EXPECT_STREQ(row_.code, "K13");
  EXPECT_STREQ(static_cast<WindowRow*>(list_current(keys.list()))->code, "K13");
  const std::vector<Screen> shown = screens();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(codes(shown[0], 10), range(9, 18));
  EXPECT_EQ(shown[0].highlighted, cursor_on(5));
  EXPECT_EQ(codes(shown[1], 10), range(19, 25));
  EXPECT_EQ(shown[1].lines[3 + 7].substr(39), "End of list");  // element 8 of "end_of_file"
  EXPECT_EQ(shown[1].highlighted, cursor_on(5));
  EXPECT_EQ(codes(shown[2], 10), range(9, 18));
  EXPECT_EQ(shown[2].highlighted, cursor_on(5));
}

TEST_F(LinkBrowseWindow, StartLineCursorKeysAndTheEndsOfTheList) {
  struct Case {
    const char* tag;
    const char* form;
    int count;
    const char* start;
    const char* script;
    std::vector<std::string> last_page;
    int last_cursor;
    const char* chosen;
  } cases[] = {
      // The middle line of eleven is the sixth.
      {"eleven", "eleven", 25, "K13", "<F9>\n", range(8, 18), 6, "K13"},
      // Fewer records before the key: it stands higher.
      {"near_start", "keys", 25, "K02", "<F9>\n", range(1, 10), 2, "K02"},
      // A key between records starts at the next one (K1: sorts after K19);
      // nothing after it: the page ends with the last record.
      {"between", "keys", 25, "K1:", "<F9>\n", range(16, 25), 5, "K20"},
      {"past_end", "keys", 25, "Z", "<F9>\n", range(22, 25), 4, "K25"},
      // F7 on the first page and F6 on the last change nothing.
      {"start_of_list", "keys", 25, "", "<F7>\n<ENTER>\n<F9>\n", range(1, 10), 1, "K01"},
      {"end_of_list", "keys", 12, "K12", "<F6>\n<ENTER>\n<F9>\n", range(8, 12), 5, "K12"},
      // The cursor wraps round the lines shown; F3 goes back to the start.
      {"cursor", "keys", 12, "K12", "<DOWN>\n<UP>\n<UP>\n<F3>\n<DOWN>\n<F9>\n", range(1, 10), 2, "K02"},
      // F2 asks for a key and starts there on the middle line.
      {"search", "keys", 25, "", "<F2>\nK20<F9>\n<F9>\n", range(16, 25), 5, "K20"},
  };
  for (const Case& c : cases) {
    KeyList keys(c.count);
    open(c.tag, c.script, keys.list(), c.form);
    std::snprintf(row_.code, sizeof row_.code, "%.3s", c.start);
    EXPECT_EQ(linkbrow_run(&browse_), 9) << c.tag;
    EXPECT_STREQ(row_.code, c.chosen) << c.tag;
    const std::vector<Screen> shown = screens();
    ASSERT_FALSE(shown.empty()) << c.tag;
    const int lines = std::strcmp(c.form, "eleven") == 0 ? 11 : 10;
    EXPECT_EQ(codes(shown.back(), lines), c.last_page) << c.tag;
    EXPECT_EQ(shown.back().highlighted, cursor_on(c.last_cursor)) << c.tag;
    const std::string all = company_->capture();
    if (std::strcmp(c.tag, "start_of_list") == 0) {
      EXPECT_NE(all.find("Start of list"), std::string::npos);
    }
    if (std::strcmp(c.tag, "end_of_list") == 0) {
      EXPECT_NE(all.find("End of list"), std::string::npos);
    }
  }
}

TEST_F(LinkBrowseWindow, AnEmptyListShowsTheEndAndEndsOnlyOnF1) {
  KeyList keys(0);
  open("empty", "<F9>\n<DOWN>\n<F1>\n", keys.list());
  std::memset(&row_, 'x', sizeof row_);
  EXPECT_EQ(linkbrow_run(&browse_), 1);
  const WindowRow zero{};
  EXPECT_EQ(std::memcmp(&row_, &zero, sizeof row_), 0);
  const std::vector<Screen> shown = screens();
  ASSERT_EQ(shown.size(), 3u);  // F9 and the cursor key leave the window open
  EXPECT_EQ(shown[0].lines[3].substr(39), "End of list");
  EXPECT_EQ(codes(shown[0], 10), std::vector<std::string>{});
  EXPECT_EQ(shown[0].highlighted, "");
}

TEST_F(LinkBrowseWindow, PageModeNumbersThePages) {
  const struct {
    int count;
    const char* start;
    const char* expected;  // lines, page, pages
  } cases[] = {{0, "", "0 1 1"}, {10, "K05", "10 1 1"}, {11, "K11", "11 2 2"}, {25, "K13", "25 2 3"}};
  for (const auto& c : cases) {
    KeyList keys(c.count);
    open("pages_" + std::to_string(c.count), "<F1>\n", keys.list());
    linkbrow_set_page_mode(&browse_);
    std::snprintf(row_.code, sizeof row_.code, "%s", c.start);
    EXPECT_EQ(linkbrow_run(&browse_), 1);
    const Screen first = screens().at(0);
    char expected[32];
    int lines = 0, page = 0, pages = 0;
    std::sscanf(c.expected, "%d %d %d", &lines, &page, &pages);
    std::snprintf(expected, sizeof expected, "         %-4d      %-4d      %d", lines, page, pages);
    EXPECT_EQ(first.lines[1], expected) << c.count;
    // Page mode writes no end-of-list text.
    EXPECT_EQ(first.lines[3].find("End of list"), std::string::npos) << c.count;
    if (c.count == 25) {
      EXPECT_EQ(codes(first, 10), range(11, 20));
      EXPECT_EQ(first.highlighted, cursor_on(3));
    }
  }
}

namespace {
int odd_only(LinkBrowse*, void* record, void*) { return (static_cast<WindowRow*>(record)->code[2] - '0') % 2 == 1; }
}  // namespace

TEST_F(LinkBrowseWindow, AFilterAndPageModeNeverHoldTogether) {
  KeyList keys(6);
  open("filter", "<ENTER>\n<ENTER>\n<F9>\n", keys.list());
  linkbrow_set_page_mode(&browse_);
  linkbrow_set_filter(&browse_, odd_only, nullptr);  // page mode goes
  EXPECT_EQ(browse_.paging, 0);
  linkbrow_set_page_mode(&browse_);  // refused while the filter is set
  EXPECT_EQ(browse_.paging, 0);
  EXPECT_EQ(linkbrow_run(&browse_), 9);
  EXPECT_STREQ(row_.code, "K01");
  const std::vector<Screen> shown = screens();
  EXPECT_EQ(codes(shown.back(), 10), (std::vector<std::string>{"K01", "K03", "K05"}));
  EXPECT_NE(company_->capture().find("Paging cannot be used with a selection"), std::string::npos);
}

TEST_F(LinkBrowseWindow, ALaterColumnOfAFieldReplacesTheFirst) {
  KeyList keys(3);
  open("columns", "<F9>\n", keys.list());
  linkbrow_add_column(&browse_, row_.code, "name");  // the name field shows the code
  EXPECT_EQ(linkbrow_run(&browse_), 9);
  EXPECT_EQ(screens().at(0).lines[3].substr(0, 12), " K01     K01");
}

TEST_F(LinkBrowseWindow, PrintingNeedsRoomForThePrintFormSuffix) {
  KeyList keys(12);
  open("print_long_name", "<DOWN>\n<F10>\n<F9>\n", keys.list(), "eighteen_character");
  EXPECT_EQ(linkbrow_run(&browse_), 9);  // F10 only rings the bell; F9 still takes the cursor line
  EXPECT_STREQ(row_.code, "K02");
  EXPECT_FALSE(std::filesystem::exists(company_->file("spool")) &&
               !std::filesystem::is_empty(company_->file("spool")));
}
