// The function keys a contract entry screen offers, with their captions:
// shown on the form, ending the field input, and allowed when the screen
// only waits for a key.
#pragma once

#include <string>
#include <utility>
#include <vector>

using OfferedKeys = std::vector<std::pair<int, std::string>>;  // key, caption

// Shows the captions on the form and makes the keys end the input.
void OfferKeys(const char* form, const OfferedKeys& keys);
bool KeyOffered(const OfferedKeys& keys, int key);
// Shows the bound fields and waits for one of the keys; the key.
int WaitOfferedKey(const OfferedKeys& keys, int field_count);
// Clears the captions and the ending keys.
void WithdrawKeys(const char* form);
// One number field of the form edited under F1, F6 (its caption given:
// the next number) and F9; the key that ended it.
int NumberFieldInput(const char* form, const char* field, char* number, const char* format, const char* next_caption);
