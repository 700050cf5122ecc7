// The subcontract details of a route's operations (wsscrd.m): deleted with
// their route, copied or moved to a new key, and renumbered with the
// route's operations.
#pragma once

#include <cstddef>

inline constexpr int wsscrd_file = 852;
inline constexpr std::size_t wsscrd_size = 1082;
inline constexpr std::size_t wsscrd_key_width = 26;   // route (22), operation (3), suffix (1)

#pragma pack(push, 1)
struct wsscrd_rec {
  char route[22];        // warehouse (2) and product (20)
  char operation[3];     // three digits
  char suffix;
  char unused_26[3];
  char details[1053];
};
#pragma pack(pop)
static_assert(sizeof(wsscrd_rec) == wsscrd_size);

// Deletes the row of exactly that key when there is one; false when it could
// not be deleted.
bool scrd_delete(const char* key);
// Writes a copy of the row of the key under the new key; a missing row is
// left be. False when the copy could not be written.
bool scrd_copy(const char* key, const char* new_key);
// Deletes every row whose first length characters are the key's; false
// when one could not be deleted (nothing is deleted then).
bool scrd_delete_route(const char* key, std::size_t length);
// Moves the row of the old key to the new key; a missing row is left be.
// False when the move failed.
bool scrd_rekey(const char* old_key, const char* new_key);

// Renumbering a route's operations: start, add each operation that gets a
// new number (old and new line keys: route, three digits and a suffix),
// apply, end. Every row moves first to a temporary number above the
// route's highest operation, then to its new number, so no new key meets an
// old one; all the moves commit together. apply answers false, moving
// nothing, when the temporaries would pass 999 or a move fails.
void op_renumber_start();
void op_renumber_add(const char* old_key, const char* new_key);
bool op_renumber_apply();
void op_renumber_end();
