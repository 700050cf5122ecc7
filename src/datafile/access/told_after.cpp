// Messages kept while the run transaction is open, told once it has ended.
#include "src/datafile/access/told_after.h"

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

void tell_after_transaction_list(const char* key, const std::vector<std::string>& texts, MessageShow routine) {
  const std::string message_key = key ? key : "";
  if (!dbi_in_transaction()) {
    told_after_show(message_key, texts, routine);
    return;
  }
  ToldAfterMessage message{{}, message_key, texts, routine};
  saveapp(message.app.data());
  told_after_kept().push_back(std::move(message));
}

void tell_system_error_after_transaction(int status) {
  tell_after_transaction_list("system_error", {std::to_string(status)});
}
