// The captioned keys of a contract entry screen: offered on its form as the
// keys that end its input, waited for on a display-only screen, and checked
// when a key comes back.
#pragma once

#include <string>
#include <utility>
#include <vector>

using EntryKeys = std::vector<std::pair<int, std::string>>;  // key, caption text

// The keys end the form's input and show their captions.
void EntryKeysOffer(const char* form, const EntryKeys& keys);
// Withdraws them again.
void EntryKeysWithdraw(const char* form);
bool EntryKeysOffered(const EntryKeys& keys, int key);
// One of the keys, on a screen where nothing is entered.
int EntryKeysWait(const EntryKeys& keys);
