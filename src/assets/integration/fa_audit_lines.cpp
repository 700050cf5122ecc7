// The additions and disposals lists, appended after the commit.
#include "src/assets/integration/fa_audit_lines.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/run/files.h"

namespace {

// Holds pairs of file path and asset number in one list for the whole process, which is later
// either appended to the files or dropped.
std::vector<std::pair<std::string, std::string>>& fa_pending_lines() {
  static std::vector<std::pair<std::string, std::string>> lines;
  return lines;
}

}  // namespace

void fa_audit_line_add(const char* directory, const char* file, const char* asset_no) {
  fa_pending_lines().emplace_back(std::string(directory ? directory : "") + file, asset_no);
}

void fa_audit_lines_write() {
  for (const auto& [path, asset] : fa_pending_lines()) {
    FILE* list = ch_fopen(path.c_str(), "a");
    if (!list) continue;
    std::fprintf(list, "%-s\n", asset.c_str());
    tclose(list);
  }
  // Lines whose file did not open are cleared too, so a later call cannot append an asset twice.
  fa_pending_lines().clear();
}

void fa_audit_lines_drop() { fa_pending_lines().clear(); }
