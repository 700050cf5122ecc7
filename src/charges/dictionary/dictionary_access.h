// Tables the charge engine reads by their data-dictionary names: opening with
// description and row buffer, reads by key, places of keys and columns in a
// row, and column values as typed values.
#pragma once

struct DbTable;
struct TokenValue;

// Opens the table by its dictionary name (described, so it is opened only
// through the dictionary's own path): the handle, or -1.
int CGOpenDictHandle(const char* table_name);
// Describes and opens the table and allocates its row buffer: the handle, or
// -1 after reporting what failed, with nothing left open or allocated.
int CGOpenDictTable(const char* table_name, char** row, DbTable** description);
// Frees the description, closes the handle (when not negative) and frees the
// row buffer; any of them may be absent. The status code is the close's.
void CGCloseDictTable(int handle, DbTable* description, char* row);

// A zero-filled row buffer of the table's record length (engine memory).
char* CGAllocRow(const DbTable* description);
// A zero-filled buffer for a text column (length + 1), or null.
char* CGAllocColumnText(const DbTable* description, const char* column_name);
// The length of a text column, else 0.
int CGTextColumnLength(const DbTable* description, const char* column_name);
// The place of the column in the row, or null when the table has no such column.
char* CGColumnPointer(char* row, const char* column_name, const DbTable* description);
// The place in the row of the first column of the key (numbered from 1), or
// null when the table has no such key.
char* CGKeyField(char* row, int key_no, const DbTable* description);

// Reads the row of exactly the key; true when read.
bool CGReadDictRow(int handle, int key_no, const char* key, char* row, const DbTable* description);
// Reads the row after the one in the buffer in the key's order; true when read.
bool CGReadDictNext(int handle, int key_no, char* row, const DbTable* description);
// Positions without reading: "N" next, "P" previous, any other letter the
// exact key. True when the status is not negative.
bool CGPositionDict(int handle, const char* mode, int key_no, const char* key);

// The column's value by its dictionary type: "S" a new text (the caller
// frees it), "B", "N" or "D"; "U" without a row, for a column the table
// lacks or a type without value.
void CGColumnValue(TokenValue* value, const DbTable* description, const char* column_name, const char* row);
// The column of the table's row of key 1; "E" -1 when the table cannot be
// opened or has no such row. The fourth argument is not read.
void CGLookUpColumn(TokenValue* value, const char* table_name, const char* column_name, const char* unused,
                    const char* key);
// A new text of the first value's text cut or padded to its length followed
// by the second's (a negative length: the whole text); "E" -11 unless both
// values are texts.
void CGJoinStrings(TokenValue* value, const TokenValue* first, const TokenValue* second, int first_length,
                   int second_length);
