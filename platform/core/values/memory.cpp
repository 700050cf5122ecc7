// The heap calls; running out of memory ends the run with a message.
#include "platform/core/values/memory.h"

#include <cstdlib>
#include <cstring>

#include "platform/core/output/messages.h"

namespace {

// Wraps the C heap so that callers need no null test: each new or resized block passes through
// checked, which hands a failed request to aborterr with the name of the asking function. That
// name is a default argument evaluated at the call, so dy_strsave and dy_stradd pass their caller
// on instead of naming themselves.
void* checked(void* block, const std::source_location& caller) {
  if (!block) aborterr(fmsg("out_of_memory", caller.function_name(), 0));
  return block;
}

}  // namespace

void* dy_alloc(std::size_t size, std::source_location caller) {
  // malloc may answer a size of 0 with null, which checked would take for exhausted memory.
  return checked(std::malloc(size ? size : 1), caller);
}

void* dy_calloc(std::size_t count, std::size_t size, std::source_location caller) {
  if (count == 0 || size == 0) count = size = 1;
  return checked(std::calloc(count, size), caller);
}

void* dy_realloc(void* block, std::size_t size, std::source_location caller) {
  return checked(std::realloc(block, size ? size : 1), caller);
}

void dy_free(void* block) { std::free(block); }

char* dy_strsave(const char* text, std::source_location caller) {
  if (!text) text = "";
  std::size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(dy_alloc(n, caller));
  std::memcpy(copy, text, n);
  return copy;
}

char* dy_stradd(char* dest, const char* text, std::source_location caller) {
  if (!dest) return dy_strsave(text, caller);
  if (!text) text = "";
  std::size_t have = std::strlen(dest), add = std::strlen(text);
  char* grown = static_cast<char*>(dy_realloc(dest, have + add + 1, caller));
  std::memcpy(grown + have, text, add + 1);
  return grown;
}
