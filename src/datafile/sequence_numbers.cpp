// Sequence numbers as fixed-width texts.
#include "src/datafile/sequence_numbers.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"

namespace {
constexpr int MAX_WIDTH = 20;

char* number_buffer() {
  static char buffer[512];
  return buffer;
}
}  // namespace

const char* EncodeSequenceNumber(double number, int width) {
  if (width > MAX_WIDTH) aborterr("EncodeSequenceNumber length too long");
  std::snprintf(number_buffer(), 512, "%*.0f", width, number);
  return number_buffer();
}

const char* max_sequence_number(int width) {
  // Widths beyond 15 digits are not exact in a double: write the nines.
  if (width < 1 || width > MAX_WIDTH) return EncodeSequenceNumber(std::pow(10.0, width) - 1, width);
  char* buffer = number_buffer();
  std::memset(buffer, '9', static_cast<std::size_t>(width));
  buffer[width] = '\0';
  return buffer;
}

int max_six_digits() { return 999999; }
