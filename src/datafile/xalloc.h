// The common allocator: it never returns null; when memory runs out the run
// ends with "out_of_memory" naming the caller.
#pragma once

#include <cstddef>

// count <= 0: size bytes, not cleared; otherwise count elements of size
// bytes, cleared. Free the block with std::free.
void* xalloc(int count, std::size_t size, const char* label);
