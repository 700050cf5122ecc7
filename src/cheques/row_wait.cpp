// The wait of the letters library on a held row or file.
#include "src/cheques/row_wait.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/cheques/letters/ledgers/letter_instalments.h"

namespace {

struct kept_message {
  std::string key;
  std::string text;
};

std::vector<kept_message>& kept() {
  static std::vector<kept_message> messages;
  return messages;
}

}  // namespace

bool letters_wait_again(LockWait& wait, const char* message_key, const char* text) {
  if (!run_attended()) return wait.again();
  fpopmsg(message_key, text, 0);
  return true;
}

bool letters_wait_or_keep(LockWait& wait, const char* message_key, const char* text) {
  if (!run_attended() || !dbi_in_transaction()) return letters_wait_again(wait, message_key, text);
  if (wait.again()) return true;
  kept().push_back({message_key, text ? text : ""});
  return false;
}

void letters_tell_kept() {
  const std::vector<kept_message> messages = std::move(kept());
  kept().clear();
  for (const kept_message& message : messages) fpopmsg(message.key.c_str(), message.text.c_str(), 0);
}
