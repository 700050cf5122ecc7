// Value heaps: arenas of 8-byte-aligned storage taken in blocks and released
// in bulk back to marks.
#pragma once

#include <cstddef>

namespace qel {

struct heap_link {
  char* block = nullptr;
  heap_link* next = nullptr;
};

struct heap_mark_rec {
  heap_link* link = nullptr;
  char* last_pos = nullptr;
  heap_mark_rec* previous = nullptr;
};

struct value_heap {
  heap_link* first_link = nullptr;
  heap_link* cur_link = nullptr;
  std::size_t block_size = 0;  // a multiple of 8
  char* free_pos = nullptr;
  char* last_pos = nullptr;    // last usable byte of the current block
  heap_mark_rec* marks = nullptr;
};

struct type_node;

value_heap* heap_new(std::size_t block_size);
void heap_free(value_heap* heap);
void* heap_alloc(value_heap* heap, std::size_t n);
void* heap_calloc(value_heap* heap, std::size_t count, std::size_t size);
char* heap_strsave(value_heap* heap, const char* text);

heap_mark_rec* heap_mark(value_heap* heap);
void heap_pop(value_heap* heap);
void heap_release(value_heap* heap, heap_mark_rec* mark);

// The run's current value heap (block size 1024), made once.
void value_heap_init();
value_heap* current_heap();

type_node* heap_type_node(int code, value_heap* heap);
type_node* heap_str_type(int length, value_heap* heap);

}  // namespace qel
