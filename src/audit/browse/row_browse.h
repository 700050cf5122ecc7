// The row browse of any described table: its live rows in the order of one
// of its keys, the key's columns first and up to 19 columns in all; a row's
// audit enquiry shown, a row picked, rows tagged, a key searched.
#pragma once

#include <cstdint>

#include "platform/screen/browse.h"

struct AuditKeyRecord;
struct DbKey;
struct DbTable;
struct LinkBrowse;

// What the caller asks of a row browse; fields it does not use stay zero.
struct RowBrowseOptions {
  char title[79];             // empty: "browse_rows_title" of the table
  char comment[79];           // handed to a shown row's audit enquiry
  const char* decimals;       // decimals of double columns (2 when none), and of a shown row
  BrowseFilter row_filter;
  BrowseEmptyRoutine empty_range;  // called when the range holds no rows
  const char* low_key;        // the key range, used when both are given
  const char* high_key;
  std::int32_t no_display;    // nonzero: no row can be shown from here
  LinkBrowse* calling_browse; // after a shown row, the caller's row head again
  const DbTable* calling_table;
  const void* calling_row;
};

// Browses the table (open_table, or -1 to open it for reading here) by the
// key number (0: the only key, or one the operator chooses). Select mode 0
// shows a row's audit enquiry on F9 (display mode), 1 picks a row with F9
// (F8 shows it), more lets up to that many rows be tagged. True when F9
// chose a row in pick or tag mode; its key into start_key (terminated) and
// the row into start_row, each when given.
int BrowseTableRows(const DbTable* table, int open_table, int key_no, char* start_key, void* start_row,
                    int select_mode, const RowBrowseOptions* options);
// Browses the named table in display mode, the operator choosing the key;
// "table_not_described" when the dictionary does not know it.
int BrowseTable(const char* table_name);
// Picks a row by key 1 from the primary key of the audit key record, through
// the filter; the chosen key into the record. -1 when a row was chosen.
int PickTableRow(const DbTable* table, AuditKeyRecord* record, BrowseFilter filter);
// Sets up and runs one browse by the key from the key in the row (the
// browse's row buffer); the function key that ended it.
int BrowseRowsWindow(const DbTable* table, int open_table, const DbKey* key, char* row, int select_mode,
                     const RowBrowseOptions* options);
// Asks for a search key on "Asearch_key" (at most 78 characters); on F9 the
// text replaces the key (its length) at key.
void SearchKeyEntry(char* key, int key_length);
