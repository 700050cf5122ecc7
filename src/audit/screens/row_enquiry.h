// The audit enquiry of one live row of any described table: the row's head
// (table, comment, key columns and values) and a browse of its other
// columns, from which the row is printed and its audit history shown.
#pragma once

#include <cstddef>

struct AuditKeyRecord;
struct DbTable;
struct LinkBrowse;
struct LinkedList;

#pragma pack(push, 1)
// One column of a live row, 102 bytes; the list is keyed on the name.
struct RowColumnLine {
  char column_name[21];
  char column_value[81];
};
#pragma pack(pop)
static_assert(sizeof(RowColumnLine) == 102);
static_assert(offsetof(RowColumnLine, column_value) == 21);

// The enquiry of the row, under application "au", program "tables". Head
// flag 0 shows no head, 1 shows it and closes it at the end, 2 leaves it
// open. History flag "Y" offers F11 (the row's history) when auditing is on
// and the table is auditable. The decimals go to every value's text.
void RowAuditEnquiry(const DbTable* table, const void* row, int head_flag, const char* history_flag,
                     const char* comment, int, const char* decimals);
// Reads the live row of the key (text) by the key number; true when it
// exists. Unless check_only is set, shows its enquiry, or the pop-up
// "no_current_row" (message choice 1) or "no_data_found" (any other).
int ReadMasterRowEnquiry(const DbTable* table, int key_no, const char* key, int head_flag,
                         const char* history_flag, const char* decimals, int message_choice, int check_only);

// Opens "Arow_head" as the current form and shows the table, its
// description, the comment, the key's column lines and the record's key values.
void ShowRowHead(const DbTable* table, AuditKeyRecord* key_record, const char* comment);
// With a browse: the row's head shown again, the browse's form opened again
// and its page refreshed (after a nested screen).
void RedrawRowHead(LinkBrowse* browse, const DbTable* table, const void* row, const char* comment);
// Creates the column list (unique on the name) with one line per column
// outside the primary key: its name and its value's text (80 characters).
void BuildColValsFromRow(const DbTable* table, const void* row, LinkedList* columns, const char* decimals);
// Shows one column on "Aaudit_column" (with the previous value when one is
// given) until F9.
void ShowAudColumnValue(const char* column_name, const char* value, const char* previous);
// True when the table is in the data file layer's auditable list, its file
// number into *file. A blank or unknown name is false, with "blank_auditable_tab"
// or "table_not_auditable" when the flag is -1.
int TableAuditable(const char* table_name, int* file, int flag);
