// A table is created whole or not at all: a disk that fills up while a new
// company's dictionary tables are made leaves none half made (nor a
// database that no longer opens), and once space is freed the next run
// makes them.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>

#include <fstream>
#include <functional>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/tests/storage_fixture.h"

namespace {

namespace fs = std::filesystem;

bool write_file(const char* file, const std::string& text) {
  std::ofstream out(file);
  return static_cast<bool>(out << text);
}

// A small filesystem for this process and its children: a tmpfs in a mount
// namespace of their own (through a user namespace when not root). false
// when none can be had.
bool mount_small_filesystem(const std::string& dir) {
  if (::unshare(CLONE_NEWNS) != 0) {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !write_file("/proc/self/setgroups", "deny") ||
        !write_file("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !write_file("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return false;
  }
  return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=2m") == 0;
}

long long free_bytes(const std::string& dir) {
  struct statvfs st;
  return ::statvfs(dir.c_str(), &st) == 0 ? static_cast<long long>(st.f_bavail) * st.f_frsize : -1;
}

// Runs a routine in a process of its own (a run); its exit status.
int run(const std::function<int()>& routine) {
  const pid_t pid = fork();
  if (pid == 0) _exit(routine());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// A run on a company directory: it makes the dictionary's tables (a new
// company's first run does) and reads them; 0 when all of that worked.
int first_use(const std::string& company) {
  std::strcpy(Get_mdpath(), company.c_str());
  std::strcpy(Get_wdpath(), company.c_str());
  if (::chdir(company.c_str()) != 0 || dictionary::install() != 0) return 1;
  for (int which = 1; which <= 4; ++which) {
    const int h = dbi_open(dictionary::dictionary_table_path(which).c_str(), 0, 0, 1);
    if (h < 0 || dbi_nrecords(h) <= 0 || dbi_close(h, 0) != 0) return 2;
  }
  return 0;
}

// With each amount of space left, from none to what a first use takes, the
// first use fails or works; then, space freed, the next works. What went
// wrong, "" when nothing did; the number of first uses that failed.
std::string fill_and_free(const std::string& root, int& failed) {
  const std::string probe = root + "/probe";
  fs::create_directories(probe);
  if (storage::Database::create(probe) != 0) return "no company database could be made";
  const long long before = free_bytes(root);
  if (run([&] { return first_use(probe); }) != 0) return "a first use with space to spare failed";
  const long long needed = before - free_bytes(root);
  fs::remove_all(probe);
  std::string faults;
  for (long long left = 0; left <= needed + 8192; left += 4096) {
    const std::string company = root + "/co" + std::to_string(left);
    const std::string filler = root + "/filler";
    fs::create_directories(company);
    if (storage::Database::create(company) != 0) return "no company database could be made";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const long long fill = free_bytes(root) - left;
    if (fd < 0 || (fill > 0 && ::posix_fallocate(fd, 0, fill) != 0)) return "cannot fill the filesystem";
    ::close(fd);
    if (run([&] { return first_use(company); }) != 0) ++failed;
    fs::remove(filler);
    if (const int next = run([&] { return first_use(company); }); next != 0)
      faults += "with " + std::to_string(left) + " bytes left the next use fails (" + std::to_string(next) + "); ";
    fs::remove_all(company);
  }
  return faults;
}

TEST(TableCreation, AFullDiskLeavesNoHalfMadeTableBehind) {
  const fs::path root = fs::temp_directory_path() / ("small_fs_" + std::to_string(::getpid()));
  fs::create_directories(root);
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    ::close(report[0]);
    if (!mount_small_filesystem(root.string())) _exit(77);
    int failed = 0;
    const std::string faults = fill_and_free(root.string(), failed);
    const std::string text = std::to_string(failed) + " " + faults;
    _exit(::write(report[1], text.data(), text.size()) > 0 ? 0 : 1);
  }
  ::close(report[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(report[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  fs::remove_all(root);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "no small filesystem can be mounted here";
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
  const std::size_t space = text.find(' ');
  EXPECT_GT(std::atoi(text.c_str()), 0) << "no first use met a full disk";
  EXPECT_EQ(text.substr(space + 1), "");
}

}  // namespace
