// For tests of the order-input library: a company built from fixture text,
// made the run's working and master data directory, with the order tables'
// usual directory keys, the features given and a scripted screen whose
// captured screens the test can read.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/appstate.h"
#include "platform/core/features.h"
#include "platform/globals/globals.h"
#include "platform/screen/screen_session.h"
#include "src/datafile/file_open.h"
#include "src/datafile/syskeys.h"
#include "tools/test_company.h"

class OrderCompany {
 public:
  // The fixture text follows the directory keys "op/", "st/", "sl/", "ce/".
  OrderCompany(const std::string& fixture_text, const std::string& tag,
               const std::vector<std::string>& features = {})
      : company_(directory_keys() + fixture_text, tag), old_cwd_(std::filesystem::current_path()) {
    std::ofstream out(company_.path() + "/features");
    for (const std::string& item : features) out << item << "\n";
    out.close();
    std::filesystem::current_path(company_.path());
    std::snprintf(Get_mdpath(), PATH_TEXT_SIZE, "%s", company_.path().c_str());
    std::snprintf(Get_wdpath(), PATH_TEXT_SIZE, "%s", company_.path().c_str());
    features_reload();
    setapp("op", "order_entry", 10);
  }
  ~OrderCompany() {
    FileCloseAll();
    SysDirHandle(2, 0);
    std::filesystem::current_path(old_cwd_);
  }
  OrderCompany(const OrderCompany&) = delete;
  OrderCompany& operator=(const OrderCompany&) = delete;

  const std::string& path() const { return company_.path(); }

  // Starts the scripted screen with these keys; every wait is captured.
  void script(const std::string& keys) {
    std::ofstream(path() + "/keys.txt") << keys;
    std::string error;
    ASSERT_TRUE(screen_start({path() + "/keys.txt", path() + "/capture.txt"}, error)) << error;
  }
  // The screens captured so far.
  std::string capture() const {
    std::stringstream text;
    text << std::ifstream(path() + "/capture.txt").rdbuf();
    return text.str();
  }

 private:
  static std::string directory_keys() {
    return "system OPFILESDD \"op/\"\nsystem STFILESDD \"st/\"\nsystem SLFILESDD \"sl/\"\n"
           "system CEFILESDD \"ce/\"\n";
  }
  fixture::TestCompany company_;
  std::filesystem::path old_cwd_;
};
