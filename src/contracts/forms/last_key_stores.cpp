// The last-key stores of the contract screens and their shared counter.
#include "src/contracts/forms/last_key_stores.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/screen/popups.h"

namespace {

// Remembers the keys of rows touched by the maintenance screens, and the last customer, in static
// storage for the length of the run. Each store has its own slots, but all draw sequence numbers
// from one counter, so a higher number marks a later storing until the counter is reset. An
// unknown action is reported here and the caller carries on.
void invalid_parameter(const char* routine) {
  const std::string text = std::string(routine) + " - invalid parameter";
  poplist(text.c_str(), 0);
}

bool last_key_stores_is(const char* action, char letter) { return action && action[0] == letter && action[1] == '\0'; }

template <int Width, int Slots>
class KeyStore {
 public:
  explicit KeyStore(const char* name) : name_(name) {}

  int act(char* key, const char* action, int number, int* sequence) {
    // Applies to "F" and "I", where the number picks a slot; for "S" it is the mark and is not
    // checked.
    const bool slot_valid = number >= 0 && number < Slots;
    if (last_key_stores_is(action, 'S')) {
      // Drawn once per storing, so all slots of the store get the same sequence.
      const int count = LastKeyCount("N");
      for (Slot& slot : slots_) {
        std::snprintf(slot.key, sizeof slot.key, "%s", key ? key : "");
        // Storing with 0 turns a mark of -1 into 0 but leaves 1 as it is; storing with 1 gives 1
        // in either case.
        if (slot.mark == -1 || number != 0) slot.mark = number;
        slot.sequence = count;
      }
      return 0;
    }
    if (last_key_stores_is(action, 'F') && slot_valid) {
      const Slot& slot = slots_[number];
      // The caller's buffer must hold the store's width plus the ending null, 26 bytes for a width
      // of 25.
      if (key) std::strcpy(key, slot.key);
      if (sequence) *sequence = slot.sequence;
      // The slot is a reference, so key, sequence and mark have to be taken before the clearing
      // overwrites them.
      const int mark = slot.mark;
      clear_from(number);
      return mark;
    }
    if (last_key_stores_is(action, 'I') && slot_valid) {
      clear_from(number);
      if (number == 0) LastKeyCount("I");
      return 0;
    }
    invalid_parameter(name_);
    return 0;
  }

 private:
  // A slot starts with mark 0, whereas clearing sets -1.
  struct Slot {
    char key[Width + 1] = "";
    int mark = 0;
    int sequence = 0;
  };

  void clear_from(int number) {
    // In a store of three slots, number 1 clears slots 1 and 2 and keeps slot 0.
    for (int at = number; at < Slots; ++at) slots_[at] = Slot{"", -1, 0};
  }

  const char* name_;
  Slot slots_[Slots];
};

}  // namespace

int LastKeyCount(const char* action) {
  static int counter = 0;
  if (last_key_stores_is(action, 'I'))
    counter = 0;
  else if (last_key_stores_is(action, 'N'))
    ++counter;
  else
    invalid_parameter("LastKeyCount");
  return counter;
}

// The static object sits inside each generated function, which gives every store slots of its own.
#define KEY_STORE(name, width, slots)                                       \
  int name(char* key, const char* action, int number, int* sequence) {      \
    static KeyStore<width, slots> store(#name);                             \
    return store.act(key, action, number, sequence);                        \
  }

KEY_STORE(RBCCKeyStore, 25, 1)
KEY_STORE(RBCHKeyStore, 35, 2)
KEY_STORE(RBPCKeyStore, 51, 3)
KEY_STORE(RBPBKeyStore, 54, 3)
KEY_STORE(RBACKeyStore, 45, 1)
KEY_STORE(RBAPKeyStore, 35, 1)
KEY_STORE(RBAUKeyStore, 23, 1)
KEY_STORE(RBLSKeyStore, 33, 1)
KEY_STORE(RBCEKeyStore, 53, 2)
KEY_STORE(RBICKeyStore, 20, 3)

#undef KEY_STORE

void CustomerStore(char* customer, const char* action) {
  static char stored[9] = "";
  if (last_key_stores_is(action, 'F'))
    std::strcpy(customer, stored);
  else if (last_key_stores_is(action, 'S'))
    std::snprintf(stored, sizeof stored, "%s", customer ? customer : "");
  else
    invalid_parameter("CustomerStore");
}
