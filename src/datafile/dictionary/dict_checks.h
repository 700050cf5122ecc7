// Checks of dictionary names an operator typed (table, column, key number)
// with messages, and the key columns shown on a form. Allowed kinds are a
// text of letters: "S" kind 0, "U" 1, "T" 2, "G" 3, "A" 4; use letters of a
// column: ' ' any, 'E' texts, numbers, dates and times, 'A' fewer.
#pragma once

#include "platform/core/dictionary/dictionary.h"

constexpr int KEY_COLUMN_LINES = 8;
constexpr int KEY_COLUMN_LINE_SIZE = 21;

// -1 when the letters are empty; else true when the kind's letter is among them.
int TableKindAllowed(int kind, const char* letters);
// -1 for the use ' '; for 'E' and 'A' true when the type suits; else false.
int ColumnTypeSuits(int type, char use);

// True when the table can be described and its kind is allowed; the
// descriptor goes to the caller (null on failure). Messages when flag is set.
int CheckDictTable(const char* table, const char* kinds, int flag, DbTable** described);
// CheckDictTable for a name; an empty name gives the default ("table_blank"
// when the default is 0 and the flag is set).
int CheckTableName(const char* table, const char* kinds, int flag, int default_result);
// True when the table has the column and its type suits the use.
int CheckDictColumn(const DbTable* table, const char* column, char use, int flag,
                    const DbColumn** found, int* index);
// The default for an empty column name ("column_blank" when it is 0 and the
// flag is set); else the table and column checks.
int CheckColumnName(const char* column, const char* table, char use, const char* kinds, int flag,
                    int default_result);
// -1 when the number is 0 or more and not above the table's number of keys;
// else "keyno_missing".
int CheckKeyNumber(const char* number, const char* table, const char* kinds, int flag);

// Binds the key's part names (lines 1 to 8, "%-18.18s :") and their range
// separators as display fields "key_column_name" and "range_separator" of
// the current form from *field_no on; returns the next field number.
int ShowKeyColumns(char lines[KEY_COLUMN_LINES][KEY_COLUMN_LINE_SIZE], int* field_no,
                   const DbKey* key, int range_flag);
// Writes the same texts into the form's array fields.
void PutKeyColumns(const char* form, char lines[KEY_COLUMN_LINES][KEY_COLUMN_LINE_SIZE],
                   const DbKey* key, int range_flag);
