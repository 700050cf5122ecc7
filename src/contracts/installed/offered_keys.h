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
