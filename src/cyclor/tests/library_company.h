// For the order-input library's tests: a company built from fixture text,
// made the current company (working and master data directory) with the
// feature items given, and everything kept per company forgotten after.
#pragma once

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/appstate.h"
#include "platform/core/features.h"
#include "platform/globals/globals.h"
#include "platform/screen/screen_session.h"
#include "src/common/order_line_values.h"
#include "src/datafile/file_open.h"
#include "platform/core/dbi.h"
#include "src/pricing/narratives.h"
#include "tools/fixture.h"
#include "tools/test_company.h"

// The directory keys every library fixture starts with.
inline constexpr std::string_view library_directories = R"(
system OPFILESDD "op/"
system STFILESDD "st/"
system SLFILESDD "sl/"
system CEFILESDD "ce/"
system PRFILESDD "pr/"
system NLFILESDD "nl/"
)";

class LibraryCompany {
 public:
  // With a keystroke script the screen runs scripted, captured in
  // capture.txt of the company.
  LibraryCompany(std::string_view fixture_text, const std::string& tag,
                 const std::vector<const char*>& features = {}, const std::string& script = "")
      : company_(std::string(library_directories) + std::string(fixture_text), tag),
        old_cwd_(std::filesystem::current_path().string()) {
    std::filesystem::current_path(company_.path());
    std::snprintf(Get_mdpath(), PATH_TEXT_SIZE, "%s", company_.path().c_str());
    std::ofstream features_file(company_.file("features"));
    for (const char* item : features) features_file << item << "\n";
    features_file.close();
    features_reload();
    narrative_caches_reset();
    setapp("op", "order_entry", 0);
    if (!script.empty()) {
      std::ofstream(company_.file("script.keys")) << script;
      std::string error;
      if (!screen_start({company_.file("script.keys"), company_.file("capture.txt")}, error))
        throw std::runtime_error(error);
    }
  }
  ~LibraryCompany() {
    FileCloseAll();
    dbi_close(-1, 0);
    round_min_unit_forget();
    narrative_caches_reset();
    std::filesystem::current_path(old_cwd_);
    features_reload();
  }
  LibraryCompany(const LibraryCompany&) = delete;
  LibraryCompany& operator=(const LibraryCompany&) = delete;

  const fixture::TestCompany& company() const { return company_; }
  std::string file(const std::string& relative) const { return company_.file(relative); }
  std::string capture() const { return fixture::read_file(company_.file("capture.txt")); }

 private:
  fixture::TestCompany company_;
  std::string old_cwd_;
};
