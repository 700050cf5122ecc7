// Within the dataset: reading items by key, the key lists inside an item,
// and the entity text of an item for the traces.
#pragma once

#include <string>

struct LinkedList;
struct cg_set_item_rec;

inline constexpr int cg_item_key_width = 10;

// Reads the item of the key into item: true when the list holds it.
bool cg_read_item(LinkedList* items, const char* key, cg_set_item_rec* item);
// Adds a copy of the item unless the list holds its key already.
void cg_add_item_copy(LinkedList* items, const cg_set_item_rec& item);
// The n-th key of a key list (from 1) into key (11 bytes): true when there is one.
bool cg_key_at(LinkedList* keys, int n, char* key);
// A new key list, unique on the key.
LinkedList* cg_create_key_list();
// "table/key" of the item's row, blanks trimmed; empty without a row.
std::string cg_item_entity_text(const cg_set_item_rec& item);
