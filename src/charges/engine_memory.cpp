// The charge engine's allocator and its optional tracking of every block
// ("CGMEMFREE"). Blocks are keyed by their full address, so no two live
// blocks ever share a record.
#include "src/charges/engine_memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/values/memory.h"
#include "src/datafile/list/linked_list.h"

namespace {

// Hands out heap blocks and, while this list exists, keeps one record for each. A null list means
// tracking is off, and recording and forgetting then do nothing. CGAlloc and CGRealloc add
// records, CGRealloc and CGFree remove them. CGFreeTrackedMemory has to run before
// CGStopMemoryTracking, which discards the records without freeing their blocks.
LinkedList* tracking_list = nullptr;

// The buffer needs 17 bytes. Leading zeros give every key the 16 characters the list compares:
// address 0x7f10 becomes "0000000000007f10".
void address_key(const void* block, char* key) {
  std::snprintf(key, 17, "%016llx",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(block)));
}

void record_block(void* block, std::size_t size) {
  if (!tracking_list) return;
  cg_memory_rec record{};
  address_key(block, record.address);
  record.block = block;
  record.size = static_cast<std::int64_t>(size);
  list_try_write(tracking_list, &record);
}

void forget_block(const void* block) {
  if (!tracking_list) return;
  char key[17];
  address_key(block, key);
  cg_memory_rec record;
  // The read by key makes the record current, and the erase then removes the current one. A block
  // allocated before tracking began has no record and is passed over.
  if (list_read(tracking_list, "D", 0, key, &record)) list_erase(tracking_list);
}

}  // namespace

void* CGAlloc(std::size_t count, std::size_t size) {
  void* block = dy_calloc(count, size);
  record_block(block, size);
  return block;
}

void* CGRealloc(void* block, std::size_t size) {
  // The old address is forgotten first, because resizing may move the block.
  if (block) forget_block(block);
  void* resized = dy_realloc(block, size);
  record_block(resized, size);
  return resized;
}

void CGFree(void* block) {
  if (!block) return;
  dy_free(block);
  forget_block(block);
}

void CGStartMemoryTracking() {
  const char* setting = std::getenv("CGMEMFREE");
  // A second start keeps the existing list and its records.
  if (tracking_list || !setting || std::strcmp(setting, "Y") != 0) return;
  tracking_list = static_cast<LinkedList*>(dy_calloc(1, sizeof(LinkedList)));
  tracking_list->data_size = sizeof(cg_memory_rec);
  tracking_list->mode = 'U';
  tracking_list->key_count = 1;
  tracking_list->key_offset[0] = offsetof(cg_memory_rec, address);
  tracking_list->key_length[0] = 16;
  list_create(tracking_list);
}

void CGStopMemoryTracking() {
  if (!tracking_list) return;
  list_free(tracking_list);
  dy_free(tracking_list);
  // Back to null, so that later frees skip the list and a new start can create another.
  tracking_list = nullptr;
}

void CGFreeTrackedMemory() {
  if (!tracking_list || tracking_list->record_count == 0) return;
  cg_memory_rec record;
  // Calls dy_free rather than CGFree, which would erase records from the list during the walk; the
  // list is emptied once at the end.
  for (const char* mode = "F"; list_read(tracking_list, mode, 0, nullptr, &record); mode = "N")
    dy_free(record.block);
  list_clear(tracking_list);
}

char* CGStrDup(const char* text) {
  if (!text) text = "";
  const std::size_t length = std::strlen(text);
  char* copy = static_cast<char*>(CGAlloc(length + 1, 1));
  // The terminator is not copied: it is the extra byte that CGAlloc has already zeroed.
  std::memcpy(copy, text, length);
  return copy;
}
