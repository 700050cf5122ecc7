// A resources folder of a test's own: the project's messages and forms, and
// one form file of the test's as module "t", program "t".
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/appstate.h"
#include "platform/core/resources.h"

namespace fixture {

class TestForms {
 public:
  TestForms(const std::string& name, const std::string& form_text)
      : root_(resource_root()),
        dir_((std::filesystem::temp_directory_path() /
              ("forms-" + std::to_string(getpid()) + "-" + name)).string()) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ + "/forms/t");
    std::filesystem::copy(root_ + "/messages", dir_ + "/messages",
                          std::filesystem::copy_options::recursive);
    std::filesystem::copy(root_ + "/forms", dir_ + "/forms",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::skip_existing);
    std::ofstream(dir_ + "/forms/t/t.frm") << form_text;
    setenv("CYCLOR_RESOURCES", dir_.c_str(), 1);
    setapp("t", "t", 0);
  }
  ~TestForms() {
    setenv("CYCLOR_RESOURCES", root_.c_str(), 1);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string root_;
  std::string dir_;
};

}  // namespace fixture
