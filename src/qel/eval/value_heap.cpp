// Value heaps.
#include "src/qel/eval/value_heap.h"

#include <cstdint>
#include <cstring>

#include "platform/core/values/memory.h"
#include "src/qel/eval/values.h"
#include "src/qel/state.h"

namespace qel {

namespace {

constexpr std::size_t kHeapAlign = 8;

// Gives 16 for 13 and leaves 16 as it is.
std::size_t heap_round_up(std::size_t n) { return (n + kHeapAlign - 1) / kHeapAlign * kHeapAlign; }

// A new block chained after the current one (or first) and made current.
void heap_add_block(value_heap* heap) {
  auto* link = static_cast<heap_link*>(dy_calloc(1, sizeof(heap_link)));
  link->block = static_cast<char*>(dy_alloc(heap->block_size + kHeapAlign));
  if (heap->cur_link) {
    // Blocks after the current one are freed by heap_pop, so the current block is the end of the
    // chain and the new one becomes the end in turn.
    link->next = heap->cur_link->next;
    heap->cur_link->next = link;
  } else {
    heap->first_link = link;
  }
  heap->cur_link = link;
  heap->free_pos = link->block;
  heap->last_pos = link->block + heap->block_size - 1;
}

}  // namespace

value_heap* heap_new(std::size_t block_size) {
  auto* heap = static_cast<value_heap*>(dy_calloc(1, sizeof(value_heap)));
  heap->block_size = heap_round_up(block_size ? block_size : kHeapAlign);
  heap_add_block(heap);
  return heap;
}

void heap_free(value_heap* heap) {
  if (!heap) return;
  for (heap_link* link = heap->first_link; link;) {
    heap_link* next = link->next;
    dy_free(link->block);
    dy_free(link);
    link = next;
  }
  dy_free(heap);
}

void* heap_alloc(value_heap* heap, std::size_t n) {
  // The free position may be left unaligned by the last request and is rounded up here: after 13
  // bytes the next request starts at offset 16. An exact fit is accepted, and a request that does
  // not fit leaves the rest of the block unused.
  const auto offset = static_cast<std::size_t>(heap->free_pos - heap->cur_link->block);
  heap->free_pos = heap->cur_link->block + heap_round_up(offset);
  if (heap->free_pos + n > heap->last_pos + 1) {
    // A request larger than the blocks makes them larger for good.
    if (heap->block_size < n) heap->block_size = heap_round_up(n + 12);
    heap_add_block(heap);
  }
  void* given = heap->free_pos;
  heap->free_pos += n;
  return given;
}

void* heap_calloc(value_heap* heap, std::size_t count, std::size_t size) {
  void* block = heap_alloc(heap, count * size);
  // Needed even in an old block, since storage given back by heap_pop is handed out again with its
  // former contents.
  std::memset(block, 0, count * size);
  return block;
}

char* heap_strsave(value_heap* heap, const char* text) {
  if (!text) return nullptr;
  const std::size_t n = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(heap_alloc(heap, n));
  std::memcpy(copy, text, n);
  return copy;
}

heap_mark_rec* heap_mark(value_heap* heap) {
  auto* mark = static_cast<heap_mark_rec*>(heap_calloc(heap, 1, sizeof(heap_mark_rec)));
  // Read after the mark is allocated, because that request may itself open a block. The link must
  // name the block that holds the mark.
  mark->link = heap->cur_link;
  mark->last_pos = heap->last_pos;
  mark->previous = heap->marks;
  heap->marks = mark;
  return mark;
}

void heap_pop(value_heap* heap) {
  heap_mark_rec* mark = heap->marks;
  if (!mark) return;
  heap->marks = mark->previous;
  heap->cur_link = mark->link;
  heap->last_pos = mark->last_pos;
  // The mark's own address is the position to go back to, so its storage is reused too. All that
  // was allocated after the mark is invalid from here on.
  heap->free_pos = reinterpret_cast<char*>(mark);
  for (heap_link* link = mark->link->next; link;) {
    heap_link* next = link->next;
    dy_free(link->block);
    dy_free(link);
    link = next;
  }
  mark->link->next = nullptr;
}

// Pops newer marks first, then the given one. A mark that is not on the stack is never met, so all
// marks are popped.
void heap_release(value_heap* heap, heap_mark_rec* mark) {
  while (heap->marks) {
    const bool last = heap->marks == mark;
    heap_pop(heap);
    if (last) return;
  }
}

void value_heap_init() {
  if (!state().heap) state().heap = heap_new(1024);
}

value_heap* current_heap() {
  value_heap_init();
  return state().heap;
}

// Types compare by pointer, so each node made here is a type of its own, even when code and length
// equal another's.
type_node* heap_type_node(int code, value_heap* heap) {
  auto* node = static_cast<type_node*>(heap_calloc(heap, 1, sizeof(type_node)));
  node->code = code;
  return node;
}

type_node* heap_str_type(int length, value_heap* heap) {
  type_node* node = heap_type_node(T_STR, heap);
  node->size = length;
  return node;
}

}  // namespace qel
