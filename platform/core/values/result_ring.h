// A ring of result buffers for routines that return text owned by the
// library, so that a few results can be used in one expression.
#pragma once

#include <array>
#include <cstddef>

template <std::size_t SlotSize, std::size_t Slots = 16>
class ResultRing {
 public:
  static constexpr std::size_t slot_size = SlotSize;
  // The next slot, emptied.
  char* next() {
    char* slot = slots_[next_++ % Slots].data();
    slot[0] = '\0';
    return slot;
  }

 private:
  std::array<std::array<char, SlotSize>, Slots> slots_{};
  std::size_t next_ = 0;
};
