// The captioned keys of a contract entry screen: offered on its form as the
// keys that end its input, waited for on a display-only screen, and checked
// when a key comes back.
#pragma once

#include <string>
#include <utility>
#include <vector>

// A key with an empty caption is offered without one.
using EntryKeys = std::vector<std::pair<int, std::string>>;  // key, caption text

// The keys end the form's input and show their captions.
void EntryKeysOffer(const char* form, const EntryKeys& keys);
// Withdraws them again.
void EntryKeysWithdraw(const char* form);
bool EntryKeysOffered(const EntryKeys& keys, int key);
// Shows the bound fields and waits for one of the keys, on a screen where
// nothing is entered; the key.
int EntryKeysWait(const EntryKeys& keys, int field_count);
// One number field of the form edited under F1, F6 (its caption given:
// the next number) and F9; the key that ended it.
int NumberFieldInput(const char* form, const char* field, char* number, const char* format, const char* next_caption);
