// The capture file of -c: made like every file a run creates, and never
// written through a name that leads to another file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "screen_fixture.h"

namespace {

namespace fs = std::filesystem;

struct CaptureRun {
  int status;
  std::string err;
};

// The demo program with its capture at the given name, under umask 000.
CaptureRun run_with_capture(const std::string& dir, const std::string& capture) {
  make_demo_resources(dir + "/resources", true);
  write_file(dir + "/script.keys", "<F1>\n");
  const std::string line = in_demo_company(dir) + "umask 000; CYCLOR_RESOURCES='" + dir + "/resources' '" SCREEN_DEMO "' -k '" + dir +
                           "/script.keys' -c '" + capture + "' demo:form >/dev/null 2>'" + dir + "/err.txt' </dev/null";
  const int raw = std::system(line.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(dir + "/err.txt")};
}

TEST(CaptureFile, ANewFileIsOwnerOnlyAndAPlainOneIsWrittenAfresh) {
  const std::string dir = test_dir("capture_plain");
  const std::string capture = dir + "/screens.txt";
  CaptureRun run = run_with_capture(dir, capture);
  EXPECT_EQ(run.status, 0) << run.err;
  struct stat st {};
  ASSERT_EQ(::stat(capture.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  const std::string first = read_file(capture);
  EXPECT_NE(first.find("--- wait 1"), std::string::npos) << first;
  write_file(capture, std::string(20000, 'x'));  // an old, longer capture
  run = run_with_capture(dir, capture);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_file(capture), first);
  fs::remove_all(dir);
}

// A symbolic link, a second name of another file, or a pipe at the name:
// the run is refused before anything, and the file behind is left as it was.
TEST(CaptureFile, ANameThatLeadsElsewhereIsRefused) {
  struct Case {
    const char* what;
    std::function<void(const std::string& name, const std::string& target)> plant;
    const char* reason;
  };
  const Case cases[] = {
      {"symbolic link", [](const std::string& name, const std::string& target) {
         ASSERT_EQ(::symlink(target.c_str(), name.c_str()), 0);
       }, "it is a symbolic link"},
      {"hard link", [](const std::string& name, const std::string& target) {
         ASSERT_EQ(::link(target.c_str(), name.c_str()), 0);
       }, "it is not a plain file of its own"},
      {"pipe", [](const std::string& name, const std::string&) { ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0); },
       "cannot write the screen capture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = test_dir("capture_planted");
    const std::string target = dir + "/ledger.txt";
    write_file(target, "keep");
    c.plant(dir + "/screens.txt", target);
    const CaptureRun run = run_with_capture(dir, dir + "/screens.txt");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_EQ(read_file(target), "keep");
    fs::remove_all(dir);
  }
}

}  // namespace
