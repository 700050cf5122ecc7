// The list of fields a contract screen binds for one input or display pass
// (numbered from 1 in the order added, each entered or only shown), and the
// function keys the screen offers with their captions.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/screen/field_input.h"
#include "platform/screen/keyboard.h"

class BoundFields {
 public:
  // Binds the next field to the buffer; shown only when display is set.
  void add(const char* field, char* buffer, const char* format, bool display = false, int occurrence = 0) {
    AccessScreen(display ? bindkind::display : bindkind::input, nullptr, nullptr, ++count_, field, occurrence,
                 buffer, format, 0, 0);
    names_.emplace_back(field);
  }
  int count() const { return count_; }
  // The number of the field by name (the first occurrence bound), 0 when absent.
  int number(const char* field) const {
    for (std::size_t at = 0; at < names_.size(); ++at)
      if (names_[at] == field) return static_cast<int>(at) + 1;
    return 0;
  }
  const std::string& name(int number) const {
    static const std::string none;
    return number > 0 && number <= count_ ? names_[static_cast<std::size_t>(number) - 1] : none;
  }

 private:
  int count_ = 0;
  std::vector<std::string> names_;
};

// Function keys with their captions; an empty caption offers the key without one.
using KeyCaptions = std::vector<std::pair<int, std::string>>;

// Shows the captions on the form and lets each key end the input.
inline void OfferKeys(const char* form, const KeyCaptions& keys) {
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

inline bool KeyOffered(const KeyCaptions& keys, int key) {
  for (const auto& entry : keys)
    if (entry.first == key) return true;
  return false;
}

// A screen that is only shown: the fields put, then one of the keys read.
inline int ShowAndReadKey(int count, const KeyCaptions& keys) {
  newput(count);
  std::vector<int> allowed;
  for (const auto& entry : keys) allowed.push_back(entry.first);
  allowkey_list(allowed);
  return getkey(1);
}
