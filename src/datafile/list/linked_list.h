// The in-memory keyed list: fixed-size records kept in up to six key orders
// at once, read with the table read modes "D", "F", "L", "N" and "P"; with no
// key it is a plain sequence with positioned writes and moves.
//
// The caller declares a LinkedList (zeroed storage starts "not created"),
// fills data_size, mode, key_count, key_offset and key_length, and calls
// list_create. Results are -1 for success or found, 0 for none or a refused
// call. Key numbers run from 0 to key_count - 1. An error ends the run with
// "linked list error : ..." unless TEST_LINKEDLIST is set, when the text is
// shown and the call returns 0 with the list unchanged.
#pragma once

#include <cstdint>

constexpr int LIST_MAX_KEYS = 6;
constexpr int LIST_MAX_DATA_SIZE = 100000;
constexpr int LIST_MAX_KEY_LENGTH = 200;
constexpr std::int32_t LIST_CREATED = 22157;

// One stored record: its neighbours in every key order and the list's copy.
struct ListLink {
  ListLink* previous[LIST_MAX_KEYS];
  ListLink* next[LIST_MAX_KEYS];
  char* data;
};

struct LinkedList {
  // Set by the caller.
  std::int32_t data_size;                    // 1 .. 100000 bytes a record
  char mode;                                 // 'U' key 0 unique, 'D' duplicates allowed
  std::int32_t key_count;                    // 0 .. 6; 0 is a sequential list
  std::int32_t key_offset[LIST_MAX_KEYS];
  std::int32_t key_length[LIST_MAX_KEYS];    // 0 .. 200; 0 keeps the written order
  // Kept by the list.
  std::int32_t record_count;
  std::int32_t created;                      // LIST_CREATED while the list exists
  std::int32_t current_key;                  // key order of the last read or write, -1 none
  ListLink* first[LIST_MAX_KEYS];
  ListLink* previous[LIST_MAX_KEYS];         // per key order: before the position
  ListLink* current[LIST_MAX_KEYS];          // at the position, or null
  ListLink* next[LIST_MAX_KEYS];             // after the position
  ListLink* last[LIST_MAX_KEYS];
};

int list_create(LinkedList* list);
// Creates the list afresh with records of the size, unique on their first
// key_length bytes (one key, in order of those bytes).
int list_create_unique(LinkedList* list, int data_size, int key_length);
// True while the list exists (created and not yet freed); null is false.
inline bool list_created(const LinkedList* list) { return list && list->created == LIST_CREATED; }
int list_clear(LinkedList* list);
int list_free(LinkedList* list);

// A copy of the record goes into every key order; in a "U" list an equal
// key 0 is the error "write : duplicate record".
int list_write(LinkedList* list, const void* record);
int list_insert(LinkedList* list, const void* record);
// As list_write, but a duplicate key 0 returns 0 without an error.
int list_try_write(LinkedList* list, const void* record);
// Sequential lists: the record becomes the n-th (from 1). A position that
// cannot be reached is the error "write : invalid number".
void list_write_at(LinkedList* list, int n, const void* record);
// As list_write_at, but a position beyond the end appends (and n below 1
// puts it first): -1 when placed at n, else 0.
int list_write_at_or_end(LinkedList* list, int n, const void* record);

// Positions key order key_no by mode ("D" exact key from the key buffer, "F",
// "L", "N", "P") and copies the record out, and, except in "D", its key
// (key length + 1 bytes) when a key buffer is given.
int list_read(LinkedList* list, const char* mode, int key_no, char* key, void* record);
// The n-th record (from 1) of the key order; 0 without an error when there is none.
int list_read_nth(LinkedList* list, int n, int key_no, char* key, void* record);
int list_read_seq(LinkedList* list, const char* mode, void* record);
int list_read_nth_seq(LinkedList* list, int n, void* record);

// Overwrites the current record of the current key order with the record.
int list_rewrite(LinkedList* list, const void* record);
// Removes the current record of the current key order from every order.
int list_erase(LinkedList* list);
// Sequential lists: moves the current record to the start ("F") or end ("L").
int list_move(LinkedList* list, const char* mode);
// The list's own copy of the current record, or null.
void* list_current(LinkedList* list);

// Who shows a list error while TEST_LINKEDLIST is set: the screen's alert
// pop-up unless a test hands in its own.
using ListErrorReporter = void (*)(const char* text);
void set_list_error_reporter(ListErrorReporter reporter);
