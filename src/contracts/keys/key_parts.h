// Formatting of key parts: texts left-justified to their width, dates in six
// zero-padded digits, sequences right-justified without decimals.
#pragma once

#include <string>

class KeyParts {
 public:
  KeyParts& text(const char* part, int width);
  KeyParts& date(long day);
  KeyParts& sequence(double number, int width);
  // A band or run text as a number right-justified in the width, the high
  // end of that width kept as it is.
  KeyParts& number_text(const char* part, int width);
  // Copies the key into the buffer of size bytes (cut to fit) and returns it.
  const char* into(char* buffer, int size) const;

 private:
  std::string key_;
};
