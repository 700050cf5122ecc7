// Order entry as an operator at an 80 x 24 terminal sees it: every screen
// fits, the keys of each prompt stand at its foot, and no text of a form
// stays under the form drawn over it or after it is closed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "src/orderentry/tests/order_entry_company.h"
#include "tools/fixture.h"

using namespace order_entry_company;

namespace {

// C1 buys from price list L, where P1 costs 10; the VAT code comes from the
// matrix.
std::string screens_company() {
  std::string text = priced_company_text("table cevatmat.m\nrow\n  0 \"          \"\n  10 \"          \"\n  52 \"V20\"\n"
                                  "system OPSUPPVAT \"NO\"\nsystem PL_INSTAL \"NO\"\nsystem CEMINUNIT \"0\"\n");
  return text;
}

// A new order 000043 of C1 with 5 of P1, released at completion.
const std::string new_order_keys = header_keys + "01\nP1<F9>\n5<F9>\n<F9>\n<F9>\n<F1>\n<F9>\n<F1>\n";
// Order 000043 amended: its header forms, its first line and back.
const std::string amend_keys = "000043<F9>\n<F9>\n<F9>\n<F9>\n<F9>\n<F9>\n<F9>\n<F9>\n<F1>\n<F9>\n<F1>\n";

struct Screen {
  std::string heading;
  std::vector<std::string> lines;
};

// The waits of a capture, each with its lines.
std::vector<Screen> waits_of(const std::string& capture) {
  std::vector<Screen> screens;
  std::istringstream in(capture);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("--- ", 0) == 0) {
      if (line.rfind("--- wait ", 0) == 0) screens.push_back({line, {}});
      else screens.emplace_back();  // the end of the run: not a wait
      continue;
    }
    if (!screens.empty() && line.rfind("highlighted: ", 0) != 0) screens.back().lines.push_back(line);
  }
  while (!screens.empty() && screens.back().heading.empty()) screens.pop_back();
  return screens;
}

bool starts_with_key(const std::string& line) {
  return line.size() > 1 && line[0] == 'F' && std::isdigit(static_cast<unsigned char>(line[1]));
}

// A run of suite at a terminal of 80 x 24 under tmux; its exit status goes
// to rc.txt in the company folder.
class TerminalRun {
 public:
  TerminalRun(const std::string& directory, const std::string& command)
      : socket_("oe_screens_" + std::to_string(getpid())), directory_(directory) {
    const std::string line = "cd '" + directory + "' && " + now + " '" SUITE_PROGRAM "' -d '" + directory + "' " +
                             command + "; echo \\$? >rc.tmp; mv rc.tmp rc.txt";
    started_ = tmux("new-session -d -s run -x 80 -y 24 \"" + line + "\"") == 0;
  }
  ~TerminalRun() { tmux("kill-server"); }
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  bool started() const { return started_; }
  int tmux(const std::string& args) const {
    return std::system(("tmux -f /dev/null -L " + socket_ + " " + args + " >/dev/null 2>&1").c_str());
  }
  std::vector<std::string> pane() const {
    const std::string file = directory_ + "/pane.txt";
    std::system(("tmux -L " + socket_ + " capture-pane -p -t run >'" + file + "' 2>/dev/null").c_str());
    std::istringstream in(fixture::read_file(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line.erase(line.find_last_not_of(' ') + 1));
    return lines;
  }
  std::string pane_text() const {
    std::string text;
    for (const std::string& line : pane()) text += line + "\n";
    return text;
  }
  // Polls a bounded number of times.
  template <class Check>
  static bool eventually(Check check) {
    for (int tries = 0; tries < 400; ++tries) {
      if (check()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }
  bool shows(const std::string& text) const {
    return eventually([&] { return pane_text().find(text) != std::string::npos; });
  }

 private:
  std::string socket_, directory_;
  bool started_ = false;
};

const char* const line_heading = "Line Wh Product                    Quantity               Value B Description";

}  // namespace

TEST(OrderEntryScreens, EveryPromptFitsWithItsKeysOnTheLastLine) {
  const fixture::RunCompany company(screens_company(), "oe-screens-keys");
  for (const std::string& keys : {new_order_keys, amend_keys}) {
    const fixture::ProgramRun run = order_entry(company, keys);
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    const std::vector<Screen> screens = waits_of(run.capture);
    ASSERT_GT(screens.size(), 8u) << run.capture;
    for (const Screen& screen : screens) {
      ASSERT_EQ(screen.lines.size(), 24u) << screen.heading;
      EXPECT_TRUE(starts_with_key(screen.lines.back())) << screen.heading << ": " << screen.lines.back();
    }
    EXPECT_EQ(screens.front().lines.back(), "F1 Leave   F6 New number   F9 Accept");
  }
}

TEST(OrderEntryScreens, NoTextOfAFormStaysUnderAnother) {
  const fixture::RunCompany company(screens_company(), "oe-screens-forms");
  // The main form's texts that the line details stand over.
  const char* const main_texts[] = {"Received", "Required", "Promised", "Order number", "Cust order", "Address",
                                    "Gross value"};
  for (const std::string& keys : {new_order_keys, amend_keys}) {
    const fixture::ProgramRun run = order_entry(company, keys);
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    int details = 0, lines = 0;
    for (const Screen& screen : waits_of(run.capture)) {
      ASSERT_EQ(screen.lines.size(), 24u) << screen.heading;
      const bool in_lines = screen.heading.find("opdet") != std::string::npos ||
                            screen.heading.find("linestep") != std::string::npos ||
                            screen.heading.find("order_completion") != std::string::npos;
      if (in_lines) {
        ++lines;
        EXPECT_EQ(screen.lines[4], line_heading) << screen.heading;  // the order's status stays under it
      }
      if (screen.heading.find("GET opdet") != std::string::npos) {
        ++details;
        for (int n = 7; n < 22; ++n)
          for (const char* text : main_texts)
            EXPECT_EQ(screen.lines[n].find(text), std::string::npos) << screen.heading << " line " << n + 1;
      }
      if (screen.heading.find("order_entry:") != std::string::npos) {  // the number prompt: the last order gone
        for (int n = 2; n < 18; ++n) EXPECT_EQ(screen.lines[n], "") << screen.heading << " line " << n + 1;
      }
    }
    EXPECT_GT(details, 0) << run.capture;
    EXPECT_GT(lines, 0) << run.capture;
  }
}

TEST(OrderEntryScreens, AtAnEightyByTwentyFourTerminalTheCompletionKeysShow) {
  if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  const fixture::RunCompany company(screens_company(), "oe-screens-terminal");
  TerminalRun run(company.path(), "op:order_entry ''");
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.shows("Order number")) << run.pane_text();
  // The keys of new_order_keys up to the completion prompt.
  run.tmux("send-keys -t run F6 N F9 Down Down Down Down C 1 F9 F9 F9 F9 0 1 Enter P 1 F9 5 F9 F9 F9 F1");
  ASSERT_TRUE(run.shows("F1 Hold")) << run.pane_text();
  const std::vector<std::string> lines = run.pane();
  ASSERT_EQ(lines.size(), 24u) << run.pane_text();
  EXPECT_EQ(lines[23], "F1 Hold   F9 Release") << run.pane_text();
  EXPECT_EQ(lines[4], line_heading) << run.pane_text();
  run.tmux("send-keys -t run F9");
  ASSERT_TRUE(run.shows("F6 New number")) << run.pane_text();
  run.tmux("send-keys -t run F1");
  ASSERT_TRUE(TerminalRun::eventually([&] { return std::filesystem::exists(company.file("rc.txt")); }))
      << run.pane_text();
  EXPECT_EQ(fixture::read_file(company.file("rc.txt")), "0\n");
  bool found = false;
  EXPECT_STREQ(stored_header("000043", &found).status, "5");
  EXPECT_TRUE(found);
}
