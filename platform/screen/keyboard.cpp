// Keys: legends, ending keys, allowed keys, captioned form keys, getkey.
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "platform/globals/globals.h"
#include "platform/screen/screen_session.h"
#include "platform/screen/vscreen.h"

namespace {

// Holds the key rules that input waits go by, in one KeyState shared through keys(): the function
// keys that end input, the keys the current wait accepts, and the captioned keys of each form.
// setkeys_list and allowkey_list replace their set whole, while usekey_list changes one form's
// list in place. An empty ending or allowed set means no restriction. The allowed set serves a
// single wait: getkey clears it through allowed_keys_used once it has taken a key.
struct KeyState {
  std::vector<int> ending;   // empty: every function key ends input
  std::vector<int> allowed;  // empty: any key
  std::map<std::string, std::vector<std::pair<int, std::string>>> form_keys;
};

KeyState& keys() {
  static KeyState state;
  return state;
}

bool contains(const std::vector<int>& list, int key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}

void show_captions(const std::string& form) {
  std::string text;
  auto found = keys().form_keys.find(form);
  // Keys without a caption still work but are left out of the line. A form with no keys gives an
  // empty text, which replaces the captions shown before.
  if (found != keys().form_keys.end())
    for (const auto& [key, caption] : found->second)
      if (!caption.empty()) text += (text.empty() ? "" : "  ") + caption;
  vscreen().set_key_captions(text);
}

}  // namespace

void fkeys_list(const std::vector<const char*>& texts) {
  std::vector<std::string> lines;
  for (const char* text : texts) {
    if (lines.size() == MOST_LEGENDS) break;
    lines.emplace_back(text ? text : "");
  }
  vscreen().set_legends(std::move(lines));
}

void setkeys_list(const std::vector<int>& pairs) {
  auto& ending = keys().ending;
  ending.clear();
  // Reads key and mode in twos up to a key of 0: {1, 1, 9, 0, 0} makes F1 an ending key and passes
  // over 9. If no pair has a mode other than 0, the set stays empty and every function key ends
  // input.
  for (std::size_t i = 0; i + 1 < pairs.size() && pairs[i] != 0; i += 2)
    if (pairs[i + 1] != 0) ending.push_back(pairs[i]);
}

void setallow(const char* legend) {
  const std::string text = legend ? legend : "";
  fkeys_list({text.c_str()});
  std::vector<int> pairs;
  for (std::size_t at = 0; at + 1 < text.size(); ++at) {
    const bool word_start = at == 0 || text[at - 1] == ' ';
    // An F counts only at the start of a word with a digit after it. "F1 Back   F9 Accept" yields
    // the pairs 1, 1, 9, 1 and then the closing 0.
    if (!word_start || text[at] != 'F' || text[at + 1] < '0' || text[at + 1] > '9') continue;
    int key = 0;
    std::size_t end = at + 1;
    for (; end < text.size() && text[end] >= '0' && text[end] <= '9'; ++end) key = key * 10 + (text[end] - '0');
    if (end < text.size() && text[end] != ' ') continue;  // not a key word
    // Numbers outside 1 to 16 are passed over, so a legend naming only "F17" leaves every function
    // key ending input.
    if (key >= 1 && key <= 16) pairs.insert(pairs.end(), {key, 1});
  }
  pairs.push_back(0);
  setkeys_list(pairs);
}

void allowkey_list(const std::vector<int>& list) {
  auto& allowed = keys().allowed;
  allowed.clear();
  for (int key : list) {
    if (key == 0) break;
    allowed.push_back(key);
  }
}

void usekey_list(const char* form, const std::vector<screen_detail::Arg>& args) {
  std::string name = form ? form : "";
  auto& list = keys().form_keys[name];
  screen_detail::ArgReader reader(args);
  if (reader.at_end()) list.clear();
  while (!reader.at_end()) {
    int key = static_cast<int>(reader.number());
    std::string caption = reader.text();
    // Removing the key first keeps it in the list once; naming it again replaces its caption and
    // moves it to the end of the line.
    list.erase(std::remove_if(list.begin(), list.end(), [key](const auto& k) { return k.first == key; }),
               list.end());
    list.emplace_back(key, caption);
  }
  show_captions(name);
}

bool key_ends_input(const char* form, int key) {
  // Only function keys can end input here. A key captioned for the form does so even when setkeys
  // left it out.
  if (key < 1 || key > 16) return false;
  auto found = keys().form_keys.find(form ? form : "");
  if (found != keys().form_keys.end())
    for (const auto& k : found->second)
      if (k.first == key) return true;
  return keys().ending.empty() || contains(keys().ending, key);
}

bool key_allowed(int key) { return keys().allowed.empty() || contains(keys().allowed, key); }

void allowed_keys_used() { keys().allowed.clear(); }

bool allowed_keys_named() { return !keys().allowed.empty(); }

bool key_in_allowed_set(int key) { return key >= 1 && key <= 16 && contains(keys().allowed, key); }

int getkey(int) {
  for (;;) {
    ScreenInput input = screen_input();
    if (input.key > 0 && key_allowed(input.key)) {
      *Getgotkey() = input.key;
      // Cleared only after a key is taken: a refused key sounds the bell and the same restriction
      // goes on.
      allowed_keys_used();
      return input.key;
    }
    // Typed characters arrive with key 0 and are dropped without the bell.
    if (input.key != 0) screen_bell();
  }
}

const char* getlabel(int key) {
  // The empty first entry lets the key number serve as the index.
  static const char* const f_labels[] = {"",    "F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",
                                         "F9",  "F10", "F11", "F12", "F13", "F14", "F15", "F16"};
  if (key >= 1 && key <= 16) return f_labels[key];
  switch (key) {
    case fkey::confirm: return "Enter";
    case fkey::left: return "Left";
    case fkey::right: return "Right";
    case fkey::up: return "Up";
    case fkey::down: return "Down";
    case pagekey::up: return "PgUp";
    case pagekey::down: return "PgDn";
    default: return "";
  }
}
