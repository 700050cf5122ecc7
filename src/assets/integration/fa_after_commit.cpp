// The additions and disposals lists and the posting files, handed on after
// the commit.
#include "src/assets/integration/fa_after_commit.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/run/files.h"
#include "platform/core/run/paths.h"
#include "src/assets/upper_calls.h"

namespace {

// Collects asset lines and posting files in one store shared by the whole process while a
// transaction runs. Afterwards either fa_pending_done writes and posts them or fa_pending_drop
// discards them and deletes the posting files; both leave the store empty.
struct FaPending {
  std::vector<std::pair<std::string, std::string>> lines;  // file path, asset number
  std::vector<std::string> posting_files;
};

FaPending& fa_pending() {
  static FaPending pending;
  return pending;
}

}  // namespace

void fa_pending_audit_line(const char* directory, const char* file, const char* asset_no) {
  fa_pending().lines.emplace_back(std::string(directory ? directory : "") + file, asset_no);
}

void fa_pending_posting_file(const char* name) { fa_pending().posting_files.emplace_back(name); }

void fa_pending_done() {
  // The store is emptied before the work starts, so an entry is not handed on twice and anything
  // added during the posting stays for the next call.
  const FaPending pending = std::exchange(fa_pending(), FaPending{});
  for (const auto& [path, asset] : pending.lines) {
    FILE* list = ch_fopen(path.c_str(), "a");
    if (!list) continue;
    std::fprintf(list, "%-s\n", asset.c_str());
    tclose(list);
  }
  for (const std::string& name : pending.posting_files) assets_upper_calls().post_nominal_file(name.c_str());
}

void fa_pending_drop() {
  for (const std::string& name : fa_pending().posting_files) _unlink(rmc(name.c_str()));
  fa_pending() = FaPending{};
}
