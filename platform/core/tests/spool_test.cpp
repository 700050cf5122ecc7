// Spool files: private, never through a planted link, never shared by two
// spools or two runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/run/appstate.h"
#include "platform/core/output/spool.h"
#include "platform/globals/globals.h"
#include "temp_dir.h"

namespace {

// Opens, closes and queries spools against real files in a temporary directory. SetUp points
// CYCLOR_SPOOLDIR at a subdirectory and sets the program name that begins the file names. spoolopn
// hands back a stream and a number: the number leads to the path, stream and paper, while sp_setpr
// takes the stream.
class SpoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("CYCLOR_SPOOLDIR", (dir_.str() + "/spool").c_str(), 1);
    setapp("op", "order_load", 10);
  }
  void TearDown() override { unsetenv("CYCLOR_SPOOLDIR"); }
  TempDir dir_;
};

TEST_F(SpoolTest, SpoolFilesAreOwnerOnlyAndDistinct) {
  ::umask(022);
  FILE* a = nullptr;
  FILE* b = nullptr;
  int na = 0, nb = 0;
  ASSERT_EQ(spoolopn(4, getprog(), &a, &na, ""), 0);
  ASSERT_EQ(spoolopn(2, "title", &b, &nb, "936B4CFC-1A67-4bdc-90EA-B5A98A991A54"), 0);
  EXPECT_NE(na, nb);
  EXPECT_NE(spool_path(na), spool_path(nb));
  EXPECT_NE(spool_path(na).find("order_load-" + std::to_string(::getpid()) + "-"),
            std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(spool_path(na).c_str(), &st), 0);
  // Under umask 022 an ordinary fopen would leave 0644, so the owner-only mode has to come from
  // the spool code.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((dir_.str() + "/spool").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(spool_stream(na), a);
  EXPECT_EQ(spoolcl(a, na), 0);
  EXPECT_EQ(spool_stream(na), nullptr);  // closed spools are not found again
  EXPECT_EQ(spool_stream(nb), b);
  EXPECT_EQ(spoolcl(b, nb), 0);
  EXPECT_EQ(spoolcl(nullptr, 0), -1);
}

TEST_F(SpoolTest, PlantedLinkAtTheNextNameIsPassedOver) {
  FILE* first = nullptr;
  int n = 0;
  ASSERT_EQ(spoolopn(4, getprog(), &first, &n, ""), 0);
  spoolcl(first, n);
  // Plant links at the next names this run would take.
  std::string path = spool_path(n);
  // Cuts after the last dash, so a name ending in -7.spl leaves everything up to and including the
  // dash, ready for the next number.
  std::string stem = path.substr(0, path.rfind('-') + 1);
  dir_.write("victim", "keep");
  for (int next = n + 1; next <= n + 3; ++next)
    ASSERT_EQ(::symlink((dir_.str() + "/victim").c_str(),
                        (stem + std::to_string(next) + ".spl").c_str()), 0);
  FILE* spool = nullptr;
  int number = 0;
  ASSERT_EQ(spoolopn(4, getprog(), &spool, &number, ""), 0);
  // With n at 1 the links occupy 2, 3 and 4, so the spool must get 5.
  EXPECT_EQ(number, n + 4);
  std::fputs("report\n", spool);
  spoolcl(spool, number);
  EXPECT_EQ(read_file(dir_.path() / "victim"), "keep");
  EXPECT_EQ(read_file(spool_path(number)), "report\n");
}

TEST_F(SpoolTest, TwoRunsNeverShareAName) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  pid_t child = ::fork();
  // The child inherits the parent's spool state, so the process id in the name keeps the two
  // apart. It leaves by _exit so that the parent's fixture is not torn down twice.
  if (child == 0) {
    FILE* s = nullptr;
    int n = 0;
    spoolopn(4, getprog(), &s, &n, "");
    std::string path = spool_path(n);
    ssize_t w = ::write(fds[1], path.c_str(), path.size());
    _exit(w > 0 ? 0 : 1);
  }
  ::close(fds[1]);
  char buf[4096] = {};
  // One byte is held back so that the zeroed buffer still ends the path as a C string.
  ssize_t got = ::read(fds[0], buf, sizeof buf - 1);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_GT(got, 0);
  FILE* s = nullptr;
  int n = 0;
  ASSERT_EQ(spoolopn(4, getprog(), &s, &n, ""), 0);
  EXPECT_NE(spool_path(n), std::string(buf));
  spoolcl(s, n);
}

TEST_F(SpoolTest, UnusableSpoolDirectoryFails) {
  dir_.write("file", "");
  setenv("CYCLOR_SPOOLDIR", (dir_.str() + "/file").c_str(), 1);
  // Starts as a non-null dummy, so the null check below proves that a failed open clears the
  // caller's pointer.
  FILE* s = reinterpret_cast<FILE*>(1);
  int n = 0;
  EXPECT_EQ(spoolopn(4, getprog(), &s, &n, ""), -1);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(*Geterrcode(), -1);
}

TEST_F(SpoolTest, PaperIsNamedOnlyForAnOpenSpool) {
  FILE* spool = nullptr;
  int number = 0;
  ASSERT_EQ(spoolopn(4, getprog(), &spool, &number, ""), 0);
  EXPECT_EQ(sp_setpr(spool, ""), -1);
  EXPECT_EQ(spool_paper(number), "");
  *Geterrcode() = 0;
  EXPECT_EQ(sp_setpr(spool, "ZA    "), 0);
  EXPECT_EQ(*Geterrcode(), 0);
  EXPECT_EQ(spool_paper(number), "ZA    ");
  ASSERT_EQ(spoolcl(spool, number), 0);
  EXPECT_EQ(sp_setpr(spool, "ZB"), -1);
  EXPECT_EQ(*Geterrcode(), -1);
  // The paper outlives the close and can still be looked up by number; the refused ZB did not
  // replace it.
  EXPECT_EQ(spool_paper(number), "ZA    ");
}

}  // namespace
