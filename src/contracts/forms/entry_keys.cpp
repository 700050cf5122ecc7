// Offering, withdrawing and waiting for the captioned keys of a contract
// entry screen.
#include "src/contracts/forms/entry_keys.h"

#include "platform/core/output/messages.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"

// Keeps one list of keys and captions as the source for what a form shows, which keys end its
// input and which keys a display-only wait accepts. Offering a list first clears the captions of
// the one before.
void EntryKeysOffer(const char* form, const EntryKeys& keys) {
  // Keys 1 with a caption and 9 without give one caption pair for key 1, but the ending list 1, 1,
  // 9, 1: a key without caption still ends the input.
  std::vector<screen_detail::Arg> captions;
  std::vector<int> ending;
  for (const auto& [key, caption] : keys) {
    if (!caption.empty()) {
      captions.push_back(screen_detail::to_arg(key));
      captions.push_back(screen_detail::to_arg(caption.c_str()));
    }
    ending.push_back(key);
    ending.push_back(1);
  }
  usekey(form, 0);
  usekey_list(form, captions);
  setkeys_list(ending);
}

void EntryKeysWithdraw(const char* form) {
  usekey(form, 0);
  setkeys(0);
}

bool EntryKeysOffered(const EntryKeys& keys, int key) {
  for (const auto& entry : keys)
    if (entry.first == key) return true;
  return false;
}

int EntryKeysWait(const EntryKeys& keys, int field_count) {
  // The bound fields must be on the screen before the wait starts.
  newput(field_count);
  std::vector<int> allowed;
  for (const auto& entry : keys) allowed.push_back(entry.first);
  allowkey_list(allowed);
  return getkey(1);
}

int NumberFieldInput(const char* form, const char* field, char* number, const char* format, const char* next_caption) {
  EntryKeysOffer(form, {{fkey::abandon, fmsg("f_abandon", 0)},
                        {fkey::f6, fmsg(next_caption, 0)},
                        {fkey::accept, fmsg("f_accept", 0)}});
  AccessScreen(bindkind::input, nullptr, nullptr, 1, field, 0, number, format, 0, 0);
  // The keys are still offered on return; this routine does not withdraw them.
  return newget(1, 1, 1);
}
