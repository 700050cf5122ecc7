// The core library's heap: malloc-like calls that never return null. When
// memory runs out the run ends through aborterr with the "out_of_memory"
// message naming the routine that asked.
#pragma once

#include <cstddef>
#include <source_location>

// A block of size bytes (a size of 0 gives a 1-byte block).
void* dy_alloc(std::size_t size,
               std::source_location caller = std::source_location::current());
// A zero-filled block of count x size bytes.
void* dy_calloc(std::size_t count, std::size_t size,
                std::source_location caller = std::source_location::current());
// The block grown or shrunk to size bytes, its contents kept; null allocates.
void* dy_realloc(void* block, std::size_t size,
                 std::source_location caller = std::source_location::current());
// Frees a block of the calls above; null is ignored.
void dy_free(void* block);

// A copy of the text on the heap (null copies as empty).
char* dy_strsave(const char* text,
                 std::source_location caller = std::source_location::current());
// The destination grown to hold itself followed by the text; null starts one.
char* dy_stradd(char* dest, const char* text,
                std::source_location caller = std::source_location::current());
