// For screen tests of the order-input library: a resources folder of the
// test's own, holding the project's messages and the forms the test gives
// (as module "op", program "order_entry"), in use while the object lives;
// and the lines of the virtual screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/screen/vscreen.h"

class TestResources {
 public:
  TestResources(const std::string& dir, const std::string& forms) {
    namespace fs = std::filesystem;
    fs::create_directories(dir);
    fs::copy(fs::path(CYCLOR_SOURCE_DIR) / "resources" / "messages", fs::path(dir) / "messages",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(fs::path(dir) / "forms" / "op");
    std::ofstream(dir + "/forms/op/order_entry.frm") << forms;
    old_ = std::getenv("CYCLOR_RESOURCES") ? std::getenv("CYCLOR_RESOURCES") : "";
    setenv("CYCLOR_RESOURCES", dir.c_str(), 1);
    messages_reload();
  }
  ~TestResources() {
    setenv("CYCLOR_RESOURCES", old_.c_str(), 1);
    messages_reload();
  }
  TestResources(const TestResources&) = delete;
  TestResources& operator=(const TestResources&) = delete;

 private:
  std::string old_;
};

// The screen line (from 1), trailing blanks removed.
inline std::string screen_line(int number) {
  return trimmed_right(vscreen().compose().at(number - 1));
}
