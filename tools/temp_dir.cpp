// Test directories under the temporary directory, removed by the process
// that made them.
#include "tools/temp_dir.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

namespace fs = std::filesystem;

namespace fixture {
namespace {

// The directories made and not yet removed, with the process that made each.
// Never destroyed, so the exit routine can still read it after the statics.
struct Made {
  std::mutex lock;
  std::map<std::string, pid_t> paths;
};

Made& made() {
  static Made* list = new Made;
  return *list;
}

void remove_left_at_exit() {
  Made& list = made();
  const std::lock_guard<std::mutex> guard(list.lock);
  for (const auto& [path, maker] : list.paths) {
    std::error_code ignored;
    if (maker == ::getpid()) fs::remove_all(path, ignored);
  }
}

}  // namespace

TempDir::TempDir(const std::string& tag) {
  static std::atomic<int> count{0};
  static const bool exit_routine = std::atexit(remove_left_at_exit) == 0;
  (void)exit_routine;
  path_ = (fs::temp_directory_path() /
           ("cyclor-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++count)))
              .string();
  fs::remove_all(path_);
  fs::create_directories(path_);
  Made& list = made();
  const std::lock_guard<std::mutex> guard(list.lock);
  list.paths[path_] = ::getpid();
}

TempDir::~TempDir() {
  pid_t maker = 0;
  {
    Made& list = made();
    const std::lock_guard<std::mutex> guard(list.lock);
    if (const auto found = list.paths.find(path_); found != list.paths.end()) {
      maker = found->second;
      list.paths.erase(found);
    }
  }
  // A forked child that destroys what it inherited leaves the directory to
  // the process that made it, as at exit.
  if (maker != ::getpid()) return;
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::entries() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename().string());
  return names;
}

}  // namespace fixture
