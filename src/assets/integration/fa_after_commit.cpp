// The additions and disposals lists and the posting files, handed on after
// the commit.
#include "src/assets/integration/fa_after_commit.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/run/files.h"
#include "platform/core/run/paths.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/nominal/posting/nl_posting.h"

namespace {

// A message for the operator with the module and program it is of.
struct FaMessage {
  std::string app;
  std::string key;
  std::vector<std::string> texts;
};

struct FaPending {
  std::vector<std::pair<std::string, std::string>> lines;  // file path, asset number
  std::vector<std::string> posting_files;
  std::vector<FaMessage> messages;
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

void fa_pending_message(const char* key, const std::vector<std::string>& texts) {
  FaMessage message{std::string(APPSTATE_SIZE, '\0'), key ? key : "", texts};
  saveapp(message.app.data());
  fa_pending().messages.push_back(std::move(message));
}

void fa_tell(const char* key, const std::vector<std::string>& texts) {
  fa_pending_message(key, texts);
  if (!dbi_in_transaction()) fa_pending_tell();
}

bool fa_held_row_wait(LockWait& wait, const char* message, const char* text) {
  if (run_attended() && !dbi_in_transaction()) {
    fpopmsg(message, text, nullptr);
    return true;
  }
  if (wait.again()) return true;
  if (run_attended()) fa_pending_message(message, {text});
  return false;
}

void fa_pending_tell() {
  const std::vector<FaMessage> messages = std::move(fa_pending().messages);
  fa_pending().messages.clear();
  for (const FaMessage& message : messages) {
    char current[APPSTATE_SIZE];
    saveapp(current);
    restapp(message.app.data());
    std::vector<const char*> texts;
    for (const std::string& text : message.texts) texts.push_back(text.c_str());
    fpopmsg_list(message.key.c_str(), texts);
    restapp(current);
  }
}

void fa_pending_done() {
  FaPending pending = std::move(fa_pending());
  fa_pending() = FaPending{};
  fa_pending().messages = std::move(pending.messages);
  for (const auto& [path, asset] : pending.lines) {
    FILE* list = ch_fopen(path.c_str(), "a");
    if (!list) continue;
    std::fprintf(list, "%-s\n", asset.c_str());
    tclose(list);
  }
  for (const std::string& name : pending.posting_files) nl_post_batch(name.c_str(), "");
  fa_pending_tell();
}

void fa_pending_drop() {
  for (const std::string& name : fa_pending().posting_files) _unlink(rmc(name.c_str()));
  std::vector<FaMessage> messages = std::move(fa_pending().messages);
  fa_pending() = FaPending{};
  fa_pending().messages = std::move(messages);
  fa_pending_tell();
}
