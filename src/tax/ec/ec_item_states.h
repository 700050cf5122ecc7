// Our statistical state of an item, and the caches of the look-up columns:
// the last item's EC row read through a browse's handle, and warehouse rows
// kept in an in-memory list.
#pragma once

#include "src/datafile/list/linked_list.h"
#include "src/tax/ec/ec_rows.h"

// Reads the item's EC row (kinds 2, 3, 4) into the row; our statistical
// state for it is the warehouse's (the key's first two characters) for a
// product, the row's own for a service. The result of the read.
int ec_item_ssd_state(stocke_rec* row, char* state, const char* item_key, int kind);
// The state alone (4 bytes).
void ec_item_state(char* state, const char* item_key, int kind);

// Starts the item cache of a browse over the items of the kind (2, 3 or 4):
// its rows are read through the table's instance 1 and no key is remembered.
void ec_item_cache_start(int kind);
// The item's EC row into the cache's row, remembering the key: the same key
// again answers the remembered result without reading. -1 found; 0 missing,
// the row then zeroed but for the key.
int ec_item_cached_read(const char* item_key);
const stocke_rec& ec_item_cached_row();
// The kind of item the cache was started for.
int ec_item_cache_kind();

// Starts a list of warehouse EC rows, unique on the warehouse.
void ec_wh_list_create(LinkedList* list);
// The warehouse's VAT state into result (4 bytes): its our_vat_state once
// the warehouse screen saved it, else its statistical state. The row comes
// from the list, else is read (through the handle when not negative) and
// added to it; a missing row counts as empty.
void ec_wh_vat_state(char* result, const char* warehouse, int handle, LinkedList* list);
