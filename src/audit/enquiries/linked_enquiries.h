// Linked enquiries of a row: the configured enquiries related to its table
// and the dictionary's joins from and to its table, listed on "Ajoins";
// following a join shows the one related row or the related rows in a key range.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/dictionary/dictionary_rows.h"

struct DbKey;
struct DbTable;
struct LinkBrowse;

#pragma pack(push, 1)
// One line of the list, keyed on its number.
struct JoinEntry {
  char number[4];          // "%3d", lines numbered from 0 in the order found
  char join_or_table[21];  // "* LINKED ENQUIRIES *", the join name, or the from-table
  char related_table[21];
  char first_column[21];   // the row's own first join column
  dbjoin_rec join;
  std::int32_t direction;  // 0 followed forward (a join from the table), -1 backward
  std::int32_t key_number; // the related table's key read by, 0 while none
  char key[121];           // built from the row; for a range its lower end
  char range_end[121];
  char start_key[121];     // the row browse's start key
};
#pragma pack(pop)
static_assert(sizeof(JoinEntry) == 855);
static_assert(offsetof(JoinEntry, join) == 67 && offsetof(JoinEntry, direction) == 484);
static_assert(offsetof(JoinEntry, key) == 492 && offsetof(JoinEntry, start_key) == 734);

inline constexpr const char* kLinkedEnquiriesLine = "* LINKED ENQUIRIES *";

// Lists and follows the links of the row of the table, under application
// "au", program "tables". The calling browse (or none) shows its head again
// after a nested screen.
void LinkedEnquiries(const DbTable* table, const void* row, const char* empty, int, const char* comment,
                     LinkBrowse* calling_browse, const char* decimals);
// Whether the line's join can be followed from the row: fills the related
// table, first column, key number, key and range end.
bool JoinEnquiryEntry(const DbTable* table, const void* row, JoinEntry& line);
// A forward line looks at the second letter of the join kind, a backward one
// at the first: true when it is "O".
bool JoinIsManyToOne(const JoinEntry& line);
// The line's key from the row by the related key; true when every join
// column was found in both tables.
bool BuildJoinKey(const DbTable* table, const void* row, JoinEntry& line, const char (*own)[21],
                  const DbTable* related, const DbKey& related_key, const char (*related_columns)[21]);
// The pop-up "no_data_found"; 0.
int NoDataFound();
// The rows of a table by a key text and key number text, under application
// "au", program "tables"; a blank or unknown table lets the operator choose
// tables to browse.
void EnquireTableByKey(const char* table_name, const char* key_text, const char* key_number_text);
