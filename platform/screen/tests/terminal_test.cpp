// The demo program at a real terminal: run under tmux, keys sent with
// send-keys, the screen read back with capture-pane.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "screen_fixture.h"

namespace {

class Tmux {
 public:
  explicit Tmux(const std::string& dir) : socket_("screen_test_" + std::to_string(getpid())), dir_(dir) {}
  ~Tmux() { run("kill-server"); }

  int run(const std::string& args) const {
    std::string line = "tmux -f /dev/null -L " + socket_ + " " + args + " >/dev/null 2>&1";
    return std::system(line.c_str());
  }
  std::string pane() const {
    std::string file = dir_ + "/pane.txt";
    std::system(("tmux -L " + socket_ + " capture-pane -p -t demo >'" + file + "' 2>/dev/null").c_str());
    return read_file(file);
  }
  // Polls the pane a bounded number of times for the text.
  bool wait_for(const std::string& text) const {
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

}  // namespace

TEST(Terminal, DemoRunsAtATerminalUnderTmux) {
  if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed: terminal test skipped";
  std::string dir = test_dir("tmux");
  make_demo_resources(dir + "/resources", true);
  Tmux tmux(dir);
  std::string command = "CYCLOR_RESOURCES='" + dir + "/resources' '" SCREEN_DEMO "' -d /data/demo demo:form >'" +
                        dir + "/out.txt' 2>'" + dir + "/err.txt'; echo $? >'" + dir + "/rc.tmp'; mv '" + dir +
                        "/rc.tmp' '" + dir + "/rc.txt'";
  ASSERT_EQ(tmux.run("new-session -d -s demo -x 100 -y 30 \"" + command + "\""), 0);
  ASSERT_TRUE(tmux.wait_for("Quantity")) << tmux.pane();
  tmux.run("send-keys -t demo abc Enter");
  ASSERT_TRUE(tmux.wait_for("Not a valid number: abc")) << tmux.pane();
  tmux.run("send-keys -t demo 12 Enter Widget Enter 32/13/25 Enter");
  ASSERT_TRUE(tmux.wait_for("Not a valid date (dd/mm/yy): 32/13/25")) << tmux.pane();
  tmux.run("send-keys -t demo 15/03/25 F9");
  ASSERT_TRUE(tmux.wait_for("Products")) << tmux.pane();
  ASSERT_TRUE(tmux.wait_for(">P005")) << tmux.pane();
  tmux.run("send-keys -t demo NPage Down");
  ASSERT_TRUE(tmux.wait_for(">P016")) << tmux.pane();
  tmux.run("send-keys -t demo F9");
  ASSERT_TRUE(tmux.wait_for("Order taken")) << tmux.pane();
  tmux.run("send-keys -t demo Enter");
  ASSERT_TRUE(file_appears(dir + "/rc.txt")) << tmux.pane();
  EXPECT_EQ(read_file(dir + "/rc.txt"), "0\n") << read_file(dir + "/err.txt");
  EXPECT_NE(read_file(dir + "/out.txt").find("quantity=12 name=Widget due=15/03/25 chosen=P016 data=/data/demo"),
            std::string::npos);
  std::filesystem::remove_all(dir);
}
