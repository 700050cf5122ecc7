// The demo program at a real terminal: run under tmux, keys sent with
// send-keys, the screen read back with capture-pane.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include "screen_fixture.h"

namespace {

// Drives the demo program at a real terminal: a tmux server of its own runs it in a detached
// session, keys go in with send-keys, and the pane is read back as text. The tests follow one
// pattern, waiting for a text on the pane before sending the next keys, because the demo runs at
// its own pace and a key sent early could meet the wrong screen. The end of a run is seen by
// rc.txt appearing in the test folder, which holds the exit status. Destroying the Tmux object
// ends the server and whatever still runs in it.
class Tmux {
 public:
  explicit Tmux(const std::string& dir) : socket_("screen_test_" + std::to_string(getpid())), dir_(dir) {}
  ~Tmux() { run("kill-server"); }

  int run(const std::string& args) const {
    // The socket name carries the process id, so this server is apart from one the user may have
    // running, and -f /dev/null leaves out the user's settings.
    std::string line = "tmux -f /dev/null -L " + socket_ + " " + args + " >/dev/null 2>&1";
    return std::system(line.c_str());
  }
  std::string pane() const {
    std::string file = dir_ + "/pane.txt";
    // Redirecting anew on each call empties the file first, so a failed capture reads as an empty
    // pane and not as the previous one.
    std::system(("tmux -L " + socket_ + " capture-pane -p -t demo >'" + file + "' 2>/dev/null").c_str());
    return read_file(file);
  }
  // Polls the pane a bounded number of times for the text.
  bool wait_for(const std::string& text) const {
    // 400 tries with 25 ms between them give a text at least 10 seconds to appear before the test
    // is failed.
    for (int tries = 0; tries < 400; ++tries) {
      if (pane().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }

 private:
  std::string socket_, dir_;
};

bool file_appears(const std::string& path) {
  for (int tries = 0; tries < 400; ++tries) {
    if (std::filesystem::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

// The shell line, for tmux in double quotes, that runs the demo command in
// dir, its exit status going to rc.txt ("$?" kept from the shell that starts
// tmux). Standard error goes to err.txt unless it is left on the terminal;
// then the pane stays a while after the run, to be read.
std::string demo_line(const std::string& dir, const std::string& command, bool error_to_file = true) {
  // The status is written to rc.tmp and then renamed, so rc.txt appears with its content complete
  // and file_appears cannot catch it half written. The single quotes around the paths rely on dir
  // holding no single quote.
  return in_demo_company(dir) + "CYCLOR_RESOURCES='" + dir + "/resources' '" SCREEN_DEMO "' " + command + " >'" + dir + "/out.txt'" +
         (error_to_file ? " 2>'" + dir + "/err.txt'" : "") + "; echo \\$? >'" + dir + "/rc.tmp'; mv '" + dir +
         "/rc.tmp' '" + dir + "/rc.txt'" + (error_to_file ? "" : "; sleep 30");
}

// The lines of a captured pane.
std::vector<std::string> pane_lines(const std::string& pane) {
  std::vector<std::string> lines;
  std::istringstream in(pane);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// True when tmux cannot be run, as the shell then gives a nonzero status.
bool skip_without_tmux() { return std::system("tmux -V >/dev/null 2>&1") != 0; }

}  // namespace

TEST(Terminal, DemoRunsAtATerminalUnderTmux) {
  if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed: terminal test skipped";
  std::string dir = test_dir("tmux");
  make_demo_resources(dir + "/resources", true);
  Tmux tmux(dir);
  ASSERT_EQ(tmux.run("new-session -d -s demo -x 100 -y 30 \"" + demo_line(dir, "-d /data/demo demo:form") + "\""), 0);
  ASSERT_TRUE(tmux.wait_for("Quantity")) << tmux.pane();
  tmux.run("send-keys -t demo abc Enter");
  ASSERT_TRUE(tmux.wait_for("Not a valid number: abc")) << tmux.pane();
  // The refused abc leaves the cursor in the quantity field, so the 12 is entered there again.
  // 32/13/25 fits neither a day nor a month and has to be refused in its turn.
  tmux.run("send-keys -t demo 12 Enter Widget Enter 32/13/25 Enter");
  ASSERT_TRUE(tmux.wait_for("Not a valid date (dd/mm/yy): 32/13/25")) << tmux.pane();
  tmux.run("send-keys -t demo 15/03/25 F9");
  ASSERT_TRUE(tmux.wait_for("Products")) << tmux.pane();
  ASSERT_TRUE(tmux.wait_for(">P005")) << tmux.pane();
  // The two keys together take the mark from P005 to P016, a row that the check of the output
  // below expects as the chosen one.
  tmux.run("send-keys -t demo NPage Down");
  ASSERT_TRUE(tmux.wait_for(">P016")) << tmux.pane();
  tmux.run("send-keys -t demo F9");
  ASSERT_TRUE(tmux.wait_for("Order taken")) << tmux.pane();
  tmux.run("send-keys -t demo Enter");
  // Waiting for rc.txt also makes sure that the program has ended, so out.txt is complete when it
  // is read.
  ASSERT_TRUE(file_appears(dir + "/rc.txt")) << tmux.pane();
  EXPECT_EQ(read_file(dir + "/rc.txt"), "0\n") << read_file(dir + "/err.txt");
  EXPECT_NE(read_file(dir + "/out.txt").find("quantity=12 name=Widget due=15/03/25 chosen=P016 data=/data/demo"),
            std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(Terminal, AtEightyByTwentyFourTheLegendStandsOnTheLastLine) {
  if (skip_without_tmux()) GTEST_SKIP() << "tmux is not installed: terminal test skipped";
  std::string dir = test_dir("tmux_80x24");
  make_demo_resources(dir + "/resources", true);
  Tmux tmux(dir);
  ASSERT_EQ(tmux.run("new-session -d -s demo -x 80 -y 24 \"" + demo_line(dir, "demo:form") + "\""), 0);
  ASSERT_TRUE(tmux.wait_for("Quantity")) << tmux.pane();
  const std::vector<std::string> lines = pane_lines(tmux.pane());
  ASSERT_EQ(lines.size(), 24u) << tmux.pane();
  // Trailing blanks are cut before the comparison. On a blank line find_last_not_of gives npos,
  // and npos + 1 wraps to 0, which leaves an empty string.
  EXPECT_EQ(lines[23].substr(0, lines[23].find_last_not_of(' ') + 1), "F9 Accept  F1 Abandon") << tmux.pane();
  tmux.run("send-keys -t demo F1");
  ASSERT_TRUE(file_appears(dir + "/rc.txt")) << tmux.pane();
  EXPECT_EQ(read_file(dir + "/rc.txt"), "0\n") << read_file(dir + "/err.txt");
  std::filesystem::remove_all(dir);
}

TEST(Terminal, ASmallerTerminalIsRefusedWithTheSizeItNeeds) {
  if (skip_without_tmux()) GTEST_SKIP() << "tmux is not installed: terminal test skipped";
  // Each size falls short by one in one direction: 23 lines where 24 are needed, then 79 columns
  // where 80 are needed.
  struct Case {
    const char* size;
    const char* says;
  } cases[] = {
      {"-x 80 -y 23", "the terminal has 23 lines of 80 columns; the screens need 24 lines of 80 columns"},
      {"-x 79 -y 30", "the terminal has 30 lines of 79 columns; the screens need 24 lines of 80 columns"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::string dir = test_dir("tmux_small");
    make_demo_resources(dir + "/resources", true);
    // Made inside the loop, so the server of one case is gone before the next case starts one on
    // the same socket name.
    Tmux tmux(dir);
    ASSERT_EQ(tmux.run(std::string("new-session -d -s demo ") + c.size + " \"" + demo_line(dir, "demo:form") + "\""),
              0);
    ASSERT_TRUE(file_appears(dir + "/rc.txt")) << tmux.pane();
    // The refusal ends the run by itself, with status 2 and no key sent; its reason is read from
    // err.txt.
    EXPECT_EQ(read_file(dir + "/rc.txt"), "2\n");
    EXPECT_NE(read_file(dir + "/err.txt").find(c.says), std::string::npos) << read_file(dir + "/err.txt");
    std::filesystem::remove_all(dir);
  }
}

TEST(Terminal, ATerminalMadeSmallerSaysSoUntilItIsLargeAgain) {
  if (skip_without_tmux()) GTEST_SKIP() << "tmux is not installed: terminal test skipped";
  std::string dir = test_dir("tmux_resize");
  make_demo_resources(dir + "/resources", true);
  Tmux tmux(dir);
  ASSERT_EQ(tmux.run("new-session -d -s demo -x 80 -y 24 \"" + demo_line(dir, "demo:form") + "\""), 0);
  ASSERT_TRUE(tmux.wait_for("Quantity")) << tmux.pane();
  // Ten columns too few while the form is up: the notice has to replace the form, not stand over
  // it, hence the check that "Quantity" is gone.
  tmux.run("resize-window -t demo -x 70 -y 24");
  ASSERT_TRUE(tmux.wait_for("the terminal has 24 lines of 70 columns;")) << tmux.pane();
  EXPECT_NE(tmux.pane().find("80 columns: make it larger"), std::string::npos) << tmux.pane();
  EXPECT_EQ(tmux.pane().find("Quantity"), std::string::npos) << tmux.pane();
  tmux.run("send-keys -t demo F1");  // not taken while the screen cannot be shown
  tmux.run("resize-window -t demo -x 80 -y 24");
  ASSERT_TRUE(tmux.wait_for("Quantity")) << tmux.pane();
  // No rc.txt means that the program is still running: the F1 sent at the small size was dropped,
  // not kept for later. The second F1 then ends it with status 0.
  EXPECT_FALSE(std::filesystem::exists(dir + "/rc.txt"));
  tmux.run("send-keys -t demo F1");
  ASSERT_TRUE(file_appears(dir + "/rc.txt")) << tmux.pane();
  EXPECT_EQ(read_file(dir + "/rc.txt"), "0\n");
  std::filesystem::remove_all(dir);
}

TEST(Terminal, StandardErrorIsWrittenOutWhenTheScreenCloses) {
  if (skip_without_tmux()) GTEST_SKIP() << "tmux is not installed: terminal test skipped";
  std::string dir = test_dir("tmux_stderr");
  make_demo_resources(dir + "/resources", true);
  Tmux tmux(dir);
  // false leaves standard error on the terminal and keeps the pane open for 30 seconds after the
  // run, longer than the two waits at the end of the test need at 10 seconds of pauses each.
  ASSERT_EQ(tmux.run("new-session -d -s demo -x 80 -y 24 \"" + demo_line(dir, "demo:notices", false) + "\""), 0);
  ASSERT_TRUE(tmux.wait_for("Enter Continue")) << tmux.pane();
  const std::vector<std::string> lines = pane_lines(tmux.pane());
  ASSERT_EQ(lines.size(), 24u) << tmux.pane();
  EXPECT_EQ(lines[22].substr(0, lines[22].find_last_not_of(' ') + 1), "A notice for the operator") << tmux.pane();
  EXPECT_EQ(tmux.pane().find("written to standard error"), std::string::npos) << tmux.pane();
  tmux.run("send-keys -t demo Enter");
  ASSERT_TRUE(file_appears(dir + "/rc.txt")) << tmux.pane();
  EXPECT_EQ(read_file(dir + "/rc.txt"), "0\n");
  // Both texts have to be readable on the terminal after the screen has closed, the notice
  // included, although it was already shown while the screen was up.
  EXPECT_TRUE(tmux.wait_for("written to standard error")) << tmux.pane();
  EXPECT_TRUE(tmux.wait_for("A notice for the operator")) << tmux.pane();
  std::filesystem::remove_all(dir);
}
