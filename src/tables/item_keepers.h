// The run-wide handles of the ledger item tables and the sales price list,
// and the reads through them (true when the status code is 0 or more).
#pragma once

// Single-handle keepers (src/tables/table_keeper.h): plitem.m of the
// purchase-ledger directory, oplist.m of the order-processing directory,
// slitem.m of the sales-ledger directory. Command 1 opens (value: the open
// mode), 2 closes, 4 adopts the value; any other command (callers use 3)
// gives the handle.
int plitem_file(int command, int value);
int oplist_file(int command, int value);
int slitem_file(int command, int value);

// The price-list row of the key (exact, 120 bytes).
int oplist_read(char* key, int key_no, int lock, void* record);
// The ledger item row of the key (exact, 443 bytes).
int slitem_read(char* key, int key_no, int lock, void* record);
// The next ledger item by key 1, the record serving as its own key buffer.
// At the end of the table the handle is positioned again at an empty key and
// the answer is false with status -4.
int slitem_read_next(int lock, void* record);
// Positions the ledger item handle at the key without reading a row.
int slitem_position(char* key, int key_no);
