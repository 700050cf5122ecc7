// Serial numbers printed as ranges of consecutive numbers: whether one serial
// follows another, and the fields of one block of ranges.
#pragma once

#include <functional>
#include <string>
#include <utility>

// Slots of ranges one block holds at most.
inline constexpr int serial_range_slots = 5;
inline constexpr int serial_text_size = 22;

// -1 when the serial (trailing blanks cut) is the previous one counted up
// by one under the serial-number mask "STSNFORMAT" and the character set
// "STSNCHAR", else 0.
int serial_is_next(const char* previous, const char* serial);

// The ranges one block of the form holds: the elements of its array field
// "from_serial", at least 1 and at most serial_range_slots (1 when the form
// has no such field).
int serial_range_rows(const char* form);

// Serials taken in order and made into ranges of consecutive numbers: each
// range, once closed, goes to the callback with its first and last serial.
class serial_range_walk {
 public:
  using range_callback = std::function<void(const std::string& first, const std::string& last)>;
  explicit serial_range_walk(range_callback on_range) : on_range_(std::move(on_range)) {}
  // The next serial (trailing blanks cut).
  void add(std::string serial);
  // Closes the open range, when there is one.
  void finish();

 private:
  range_callback on_range_;
  std::string first_, previous_;
};

// Binds the fields of one block "serial_range" from print field number
// first_field + 1 on: on the first block "range_prompt" (message
// "serial_range"); for each slot from first to last (1-based)
// "from_serial" and, when its first and last serial differ,
// "range_delimiter" (message "range_delimiter") and "to_serial", each as
// the slot's element. The number of the last field bound.
int serial_range_fields(const char (*starts)[serial_text_size], const char (*ends)[serial_text_size], int first,
                        int last, bool first_block, int first_field);
