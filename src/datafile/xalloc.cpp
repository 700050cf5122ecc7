// The common allocator.
#include "src/datafile/xalloc.h"

#include <cstdlib>
#include <limits>

#include "platform/core/output/messages.h"

// Obtains its blocks from the C heap; a zero size is raised to one byte, and a count times size
// that would overflow is treated like exhausted memory, without calling calloc.
void* xalloc(int count, std::size_t size, const char* label) {
  void* block = nullptr;
  if (count <= 0) {
    block = std::malloc(size ? size : 1);
  } else if (size <= std::numeric_limits<std::size_t>::max() / static_cast<std::size_t>(count)) {
    block = std::calloc(static_cast<std::size_t>(count), size ? size : 1);
  }
  if (!block) aborterr(fmsg("out_of_memory", label ? label : "", 0));
  return block;
}
