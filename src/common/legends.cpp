// Legends of function keys built from message texts.
#include "src/common/legends.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/messages.h"

namespace {

constexpr int kBuffers = 20;
constexpr std::size_t kBufferSize = 100;

// The message key a legend key stands for: "1" ... "10" are captions.
std::string message_key(const char* key) {
  char* end = nullptr;
  const long number = std::strtol(key, &end, 10);
  // The whole key must be a number: "3" and "03" both become "f3", while "3a", "0" and "11" are
  // looked up as they stand.
  if (end != key && *end == '\0' && number >= 1 && number <= 10) return "f" + std::to_string(number);
  return key;
}

}  // namespace

const char* join_msgs_list(const char* const* keys) {
  static char buffers[kBuffers][kBufferSize];
  static int next = 0;
  std::string legend;
  for (const char* const* key = keys; *key; ++key) {
    if (!**key) continue;
    const std::string text = fmsg(message_key(*key).c_str(), 0);
    if (text.empty()) continue;
    // The separator goes in only before a second or later text, so skipped keys leave no doubled
    // or leading one.
    if (!legend.empty()) legend += std::string(fmsg("separator", 0)) + " ";
    legend += text;
  }
  char* buffer = buffers[next];
  // A returned pointer holds its text through the next 19 calls; the twentieth writes over it.
  next = (next + 1) % kBuffers;
  std::strncpy(buffer, legend.c_str(), kBufferSize - 1);
  buffer[kBufferSize - 1] = '\0';
  return buffer;
}
