// Token lists: one record for each token of a text, with its condition-group
// prefix, kind, value, the table and columns it is read from and its parts;
// look-ups by name and kind, and the trace dump.
#pragma once

#include <cstddef>
#include <cstdint>

#include "src/charges/token_value.h"

struct LinkedList;

inline constexpr int token_columns = 10;

#pragma pack(push, 1)

// Key 1 the sequence, key 2 the group.
struct token_list_rec {
  char sequence[11];               // "%010d"
  char group[4];                   // "001"; "000" for parts and tokens without prefix
  char* text;                      // owned: the token as written, prefix included
  std::int32_t kind;               // 0 to 16 (token_kind)
  TokenValue value;                // zero until solved; an "S" value owns its text
  char table[21];                  // dictionary table that supplies the value
  char columns[token_columns][21];
  LinkedList* sub_tokens;          // owned: the parts of a combined token
};

#pragma pack(pop)

static_assert(offsetof(token_list_rec, text) == 15);
static_assert(offsetof(token_list_rec, kind) == 23);
static_assert(offsetof(token_list_rec, value) == 27);
static_assert(offsetof(token_list_rec, table) == 36);
static_assert(offsetof(token_list_rec, sub_tokens) == 267);
static_assert(sizeof(token_list_rec) == 275);

// A zero-filled token list descriptor from the engine's allocator.
LinkedList* CGNewTokenList();
// Releases every record's text, "S" value and parts, then the list and its
// descriptor; null is ignored.
void CGFreeTokenList(LinkedList* tokens);
// Releases what the records own and leaves the list not created.
void cg_empty_token_list(LinkedList* tokens);

// The record of the token of that name: -1 with a copy, else 0. A name that
// begins with a digit is compared without its first four characters (the
// prefix and its "_"), on both sides.
int CGFindToken(const char* name, LinkedList* tokens, token_list_rec* record);
// The first record of the kind after the record of that sequence key (from
// the first when the key is empty): -1 with a copy, else 0.
int CGFindSubToken(LinkedList* tokens, const char* key, int kind, token_list_rec* record);
// The tokens of a condition group (three-digit prefix) in order: with
// *first set the group's first token, else the next; -1 with the record
// while it belongs to the group, else 0.
int cg_read_group_token(LinkedList* tokens, const char* prefix, int* first, token_list_rec* record);
// Writes the list, its values, columns and parts to the trace at the level.
void CGDumpTokenList(LinkedList* tokens, int level);
