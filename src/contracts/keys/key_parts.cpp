// Formatting of the parts of contract keys.
#include "src/contracts/keys/key_parts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/values/strings.h"
#include "src/common/general_text.h"
#include "src/datafile/sequence_numbers.h"

// Builds one key by appending each part to key_ in call order; every part method returns the
// object so calls chain, and into copies the result out.
KeyParts& KeyParts::text(const char* part, int width) {
  key_ += fit_text(part, width);
  return *this;
}

// Six is a minimum width: day 736 gives 000736, while a longer number keeps all its digits.
KeyParts& KeyParts::date(long day) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%0*ld", 6, day);
  key_ += digits;
  return *this;
}

KeyParts& KeyParts::sequence(double number, int width) {
  key_ += EncodeSequenceNumber(number, width);
  return *this;
}

KeyParts& KeyParts::number_text(const char* part, int width) {
  // Tested before atof, which gives 0 for text that is not a number; a null part also counts as 0.
  if (part && std::strcmp(part, HighChar(width)) == 0) {
    key_ += part;
    return *this;
  }
  return sequence(part ? std::atof(part) : 0.0, width);
}

const char* KeyParts::into(char* buffer, int size) const {
  std::snprintf(buffer, static_cast<std::size_t>(size), "%s", key_.c_str());
  return buffer;
}
