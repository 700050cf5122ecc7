// A source row of the outbound publishing, read by offset: texts within the
// row (up to their terminator), doubles and single characters.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

class OutboundSource {
 public:
  static constexpr std::size_t kTextMost = 80;

  OutboundSource(const char* row, int length) : row_(row), length_(length) {}

  // The length of the source row of an outbound kind (953 to 960).
  static int LengthOf(int file);

  std::string text(int offset, std::size_t most) const {
    if (offset >= length_) return "";
    const std::size_t room = std::min(most, static_cast<std::size_t>(length_ - offset));
    return std::string(row_ + offset, strnlen(row_ + offset, room));
  }
  double number(int offset) const {
    double value = 0;
    if (offset + static_cast<int>(sizeof value) <= length_) std::memcpy(&value, row_ + offset, sizeof value);
    return value;
  }
  char character(int offset) const { return offset < length_ ? row_[offset] : '\0'; }

 private:
  const char* row_;
  int length_;
};

// A read the publishing makes: 1 a row, 0 no row (none of that key, none
// further), -1 the table failed, which is never taken for "no row".
int outbound_row_read(int done);
// One line to the run's log: a change record of the kind was not written,
// and why.
void log_not_published(int file, const char* why);
