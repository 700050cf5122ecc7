// The charge engine's allocator: heap blocks that can be tracked, so that a
// calculation context can free at its end whatever its parts left behind.
#pragma once

#include <cstddef>
#include <cstdint>

// One tracked block (a record of the tracking list, keyed by its address).
#pragma pack(push, 1)
struct cg_memory_rec {
  char address[17];     // the block's address, 16 hexadecimal digits
  void* block;
  std::int64_t size;    // the size argument of the allocation
};
#pragma pack(pop)
static_assert(sizeof(cg_memory_rec) == 33);
static_assert(offsetof(cg_memory_rec, block) == 17);
static_assert(offsetof(cg_memory_rec, size) == 25);

// A zero-filled block of count x size bytes; recorded while tracking is on.
void* CGAlloc(std::size_t count, std::size_t size);
// The block resized; its old record is replaced by the new address's.
void* CGRealloc(void* block, std::size_t size);
// Frees the block and forgets its record; null is ignored.
void CGFree(void* block);

// Starts tracking when "CGMEMFREE" is exactly "Y" and no tracking list exists.
void CGStartMemoryTracking();
// Frees the tracking list itself (not the blocks it records).
void CGStopMemoryTracking();
// Frees every block still recorded and empties the list.
void CGFreeTrackedMemory();

// A copy of the text (null copies as empty) from the engine's allocator.
char* CGStrDup(const char* text);
