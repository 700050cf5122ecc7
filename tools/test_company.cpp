// Test companies in unique temporary directories.
#include "tools/test_company.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "tools/company_builder.h"
#include "tools/fixture.h"

namespace fs = std::filesystem;

namespace fixture {

TestCompany::TestCompany(std::string_view fixture_text, const std::string& tag) {
  static std::atomic<int> made{0};
  base_ = (fs::temp_directory_path() /
           ("cyclor-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++made)))
              .string();
  fs::remove_all(base_);
  fs::create_directories(base_);
  path_ = base_ + "/company";
  try {
    build_company(parse(fixture_text), path_);
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(base_, ignored);
    throw;
  }
}

TestCompany::~TestCompany() {
  std::error_code ignored;
  fs::remove_all(base_, ignored);
}

}  // namespace fixture
