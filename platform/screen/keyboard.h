// Keys: the legend line, the keys that end input, the keys a wait accepts,
// captioned keys of a form, and waiting for one key.
#pragma once

#include <vector>

#include "platform/globals/keys.h"
#include "platform/screen/screen_args.h"

// Page keys of the terminal (the arrows and F-keys are those of fkey::).
namespace pagekey {
constexpr int up = 37;
constexpr int down = 38;
}  // namespace pagekey

// fkeys(legend[, second legend[, third legend]], 0): the legend lines, shown
// in order at the foot of the screen; fkeys(0) clears them.
void fkeys_list(const std::vector<const char*>& texts);
template <class... Texts>
void fkeys(Texts... texts) {
  fkeys_list(screen_detail::texts_of(screen_detail::arg_list(texts...)));
}

// setkeys(key, mode, ..., 0): the function keys that end getfield and the
// binding inputs (mode 1: ends the input). setkeys(0): every function key ends.
void setkeys_list(const std::vector<int>& pairs);
template <class... Ints>
void setkeys(Ints... values) {
  setkeys_list(std::vector<int>{static_cast<int>(values)...});
}

// setallow(legend): shows the legend line and makes the function keys it
// names ("F1 Back   F9 Accept": a word "F" and a number) the keys that end
// getfield, as setkeys with mode 1 for each.
void setallow(const char* legend);

// allowkey(key, ..., 0): the keys the next wait for a key accepts;
// allowkey(0) lifts the restriction (any key).
void allowkey_list(const std::vector<int>& keys);
template <class... Ints>
void allowkey(Ints... keys) {
  allowkey_list(std::vector<int>{static_cast<int>(keys)...});
}

// usekey(form, key, caption, ..., 0): keys offered with captions while the
// form takes input (they end its input); usekey(form, 0) withdraws them.
void usekey_list(const char* form, const std::vector<screen_detail::Arg>& args);
template <class... Args>
void usekey(const char* form, Args... args) {
  usekey_list(form, screen_detail::arg_list(args...));
}

// Waits for an allowed key; the key goes into the got-key value and is returned.
int getkey(int wait);
// The key-top label of a key number ("Enter" for the confirm key, "F9" ...).
const char* getlabel(int key);

// For the input routines: whether a key ends input on that form, and
// whether the current wait accepts a key (the allowkey set is used up by it).
bool key_ends_input(const char* form, int key);
bool key_allowed(int key);
void allowed_keys_used();
// Whether allowkey named keys (a restricted set), and whether a function key
// is one of them.
bool allowed_keys_named();
bool key_in_allowed_set(int key);
