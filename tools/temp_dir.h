// For tests: a directory of its own under the system's temporary directory,
// removed with the object. A process that ends without destroying it (a
// death test's child ending its run) removes it at exit; a forked child that
// inherited it from its parent leaves it to the parent, whether it destroys
// the object or exits.
#pragma once

#include <string>
#include <vector>

namespace fixture {

class TempDir {
 public:
  // tag names the test; the directory also carries the process id and a
  // count, so parallel tests and several directories of one test never meet.
  explicit TempDir(const std::string& tag);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The path of a file or folder in the directory.
  std::string file(const std::string& relative) const { return path_ + "/" + relative; }
  // The names the directory holds.
  std::vector<std::string> entries() const;

 private:
  std::string path_;
};

}  // namespace fixture
