// Messages kept while the run transaction is open, told once it has ended.
#include "src/datafile/access/told_after.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"

namespace {

struct ToldAfterMessage {
  std::array<char, APPSTATE_SIZE> app;  // the module and program it was met in
  std::string key;
  std::vector<std::string> texts;
  MessageShow show;
};

std::vector<ToldAfterMessage>& told_after_kept() {
  static std::vector<ToldAfterMessage> messages;
  return messages;
}

// What the rollbacks to run a document again told, while a
// told_after_rerun_scope stands; met_again holds those the run again has
// met so far (told still, should it be rolled back to run again too).
struct ToldBeforeRerun {
  int scopes = 0;
  bool marked = false;  // the open transaction is rolled back to run again
  std::vector<ToldAfterMessage> told;
  std::vector<ToldAfterMessage> met_again;
};

ToldBeforeRerun& told_before_rerun() {
  static ToldBeforeRerun rerun;
  return rerun;
}

bool same_message(const ToldAfterMessage& a, const ToldAfterMessage& b) {
  return a.key == b.key && a.texts == b.texts && a.show == b.show && a.app == b.app;
}

// Kept under no key: not a notice but a routine run at the end (the audit's
// pending reasons and notes asked), which reads what its own try left and
// so runs after every end, a run again's too.
bool end_routine(const ToldAfterMessage& message) { return message.key.empty(); }

// Whether the run again meets a notice a rollback told: it is then left out.
bool told_before(const ToldAfterMessage& message) {
  if (end_routine(message)) return false;
  ToldBeforeRerun& rerun = told_before_rerun();
  const auto told = std::find_if(rerun.told.begin(), rerun.told.end(),
                                 [&](const ToldAfterMessage& kept) { return same_message(kept, message); });
  if (told == rerun.told.end()) return false;
  rerun.met_again.push_back(std::move(*told));
  rerun.told.erase(told);
  return true;
}

// The transaction's end for the runs again: a rollback to run again adds
// what it tells to what was told; any other end is past the runs again.
void told_before_rerun_end(const std::vector<ToldAfterMessage>& messages) {
  ToldBeforeRerun& rerun = told_before_rerun();
  if (!rerun.marked) {
    rerun.told.clear();
    rerun.met_again.clear();
    return;
  }
  rerun.marked = false;
  for (ToldAfterMessage& message : rerun.met_again) rerun.told.push_back(std::move(message));
  rerun.met_again.clear();
  for (const ToldAfterMessage& message : messages)
    if (!end_routine(message)) rerun.told.push_back(message);
}

void told_after_pop_up(const char* key, const std::vector<const char*>& texts) { fpopmsg_list(key, texts); }

void told_after_show(const std::string& key, const std::vector<std::string>& texts, MessageShow routine) {
  std::vector<const char*> list;
  for (const std::string& text : texts) list.push_back(text.c_str());
  (routine ? routine : told_after_pop_up)(key.c_str(), list);
}

// The transaction has ended: what it kept is told in the order kept, each
// under the module and program it was met in, the status code left as the
// end made it.
void told_after_end(bool) {
  const std::vector<ToldAfterMessage> messages = std::exchange(told_after_kept(), {});
  told_before_rerun_end(messages);
  if (messages.empty()) return;
  const int status = *Geterrcode();
  char current[APPSTATE_SIZE];
  saveapp(current);
  for (const ToldAfterMessage& message : messages) {
    restapp(message.app.data());
    told_after_show(message.key, message.texts, message.show);
  }
  restapp(current);
  *Geterrcode() = status;
}

const bool told_after_registered = (dbi_on_transaction_end(told_after_end), true);

}  // namespace

void tell_after_transaction_list(const char* key, const std::vector<std::string>& texts, MessageShow routine,
                                 bool once) {
  const std::string message_key = key ? key : "";
  if (!dbi_in_transaction()) {
    told_after_show(message_key, texts, routine);
    return;
  }
  ToldAfterMessage message{{}, message_key, texts, routine};
  saveapp(message.app.data());
  if (told_before(message)) return;
  // Told once: not kept again by this transaction, nor by a run again that
  // has met it already (its rollback told it).
  std::vector<ToldAfterMessage>& kept = told_after_kept();
  const auto met = [&](const std::vector<ToldAfterMessage>& messages) {
    return std::any_of(messages.begin(), messages.end(),
                       [&](const ToldAfterMessage& earlier) { return same_message(earlier, message); });
  };
  if (once && (met(kept) || met(told_before_rerun().met_again))) return;
  kept.push_back(std::move(message));
}

told_after_rerun_scope::told_after_rerun_scope() { ++told_before_rerun().scopes; }

told_after_rerun_scope::~told_after_rerun_scope() {
  ToldBeforeRerun& rerun = told_before_rerun();
  if (--rerun.scopes > 0) return;
  rerun.marked = false;
  rerun.told.clear();
  rerun.met_again.clear();
}

void told_after_run_again() {
  ToldBeforeRerun& rerun = told_before_rerun();
  if (rerun.scopes > 0 && dbi_in_transaction()) rerun.marked = true;
}

void tell_system_error_after_transaction(int status) {
  tell_after_transaction_list("system_error", {std::to_string(status)});
}
