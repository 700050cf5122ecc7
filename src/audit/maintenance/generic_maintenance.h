// Generic maintenance of any table the data dictionary describes: a key is
// typed, the row read (or a new one started), its columns shown on the
// table's own forms, and the row edited, copied from another, erased,
// printed or the whole table listed. One loop driven by a context; callers
// with more than the generic needs hang their own routines on it.
#pragma once

#include <cstdint>

struct GenmntEngine;

// The size of the text of a key column (GenmntKeyText), its zero included.
constexpr int kGenmntKeyTextSize = 81;

// The routines a caller may give; table is the context's table (handle or
// file number), row its row buffer, data the caller data of GenmntRun,
// extension its extension record (or null).
using GenmntBrowseRoutine = int (*)(int table, void* row, void* data);  // the function key
using GenmntFilterRoutine = int (*)(void* row);                         // nonzero shows the row
using GenmntCheckRoutine = int (*)(void* row, void* data);              // nonzero accepts
using GenmntFieldsRoutine = int (*)(void* row, void* data);             // the number of fields bound
using GenmntLookupRoutine = void (*)(void* row, void* data, int field, void* extension);
using GenmntDataCheckRoutine = int (*)(void* row, void* data, void* extension);  // the field in error, or 0
using GenmntDataFieldsRoutine = int (*)(void* row, void* data, int print, void* extension);
using GenmntPrintRoutine = void (*)(int table, void* row, void* data, int list, const char* form, void* extension);
using GenmntKeyExtraRoutine = void (*)(int table, void* row, void* data);
using GenmntDataExtraRoutine = void (*)(void* row, void* data, int field);

// The maintenance context, zeroed by GenmntInit.
struct GenmntContext {
  char application[3];         // "rw" when none is given
  char table_name[22];         // also the program of the messages and forms
  char version[22];            // shown in the heading
  char main_form[22];          // default "main"
  char print_form[22];         // default "print"
  char list_form[22];          // default "list"
  std::int32_t read_only;      // the mode begins with "2": enquiry only
  std::int32_t no_heading;     // the screen is neither blanked nor headed
  std::int32_t show_all;       // the list browse shows every column
  std::int32_t single_row;     // the caller gives the key: one row only
  std::int32_t pre_write;      // a new row is written as soon as its key is accepted
  GenmntBrowseRoutine list_browse;
  GenmntFilterRoutine row_filter;
  GenmntCheckRoutine key_check;
  GenmntFieldsRoutine key_fields;
  GenmntCheckRoutine erase_check;
  GenmntLookupRoutine data_lookup;
  GenmntDataCheckRoutine data_check;
  GenmntDataFieldsRoutine data_fields;
  GenmntPrintRoutine print;
  std::int32_t key_extra_key;  // an extra key of the key entry
  char key_extra_caption[22];
  GenmntKeyExtraRoutine key_extra;
  std::int32_t data_extra_key;  // an extra key of the data entry
  char data_extra_caption[22];
  GenmntDataExtraRoutine data_extra;
  std::int32_t table;           // platform handle, or file number
  std::int32_t instance;        // 0 held by handle; 4 maintenance, 3 read-only
  std::int32_t next_number;     // F6 "next_number" in the key entry
  char last_number_key[11];
  char number_format_key[11];
  char number_chars_key[11];    // the mask characters; empty: "@#"
  std::int32_t next_number_column;  // index of the key column that takes the number
  std::int32_t key_columns;     // 0: the parts of the table's first key; at most 5
  std::int32_t new_row;         // the key read found no row
  std::int32_t current_field;   // where the next input starts
  std::int32_t extension_length;  // 0: no extension record
  GenmntEngine* engine;         // the engine's own: description, row, fields
};

// The program entry: maintains the table (application code or none, mode
// "2..." read-only), numbering new rows from the series of the number code
// when one is given; ends the run, with status 2 when the table named
// cannot be maintained (no name, not in the dictionary, not available).
void generic_maintenance(const char* application, const char* table_name, const char* mode,
                         const char* number_code);
// Zeroes the context and fills its names; no table name ends the run with
// "bad_dbtable".
void GenmntInit(GenmntContext* context, const char* application, const char* table_name, const char* version,
                const char* mode);
// The whole maintenance; the caller data goes to every routine. 0, or -1
// when it could not start (the table refused or not available, said).
int GenmntRun(GenmntContext* context, void* data);

// The steps of the maintenance.
void genmnt_setup(GenmntContext* context);
int GenmntOpen(GenmntContext* context);  // true when the maintenance can start
void GenmntClose(GenmntContext* context);
// The key entry: 1 abandoned, 6 or 9 accepted (re-entry: the key as typed).
int GenmntKeyEntry(GenmntContext* context, void* data, int re_entry);
// The text of a key column (from 0) for a key fields routine to bind: the
// key entry refreshes it from the row before every binding and takes it into
// the row after every input; kGenmntKeyTextSize bytes. Null for a column
// past the key columns.
char* GenmntKeyText(GenmntContext* context, int column);
// Reads the row of the key in the row (with an empty key the next row the
// row filter shows); true when the entry may go on.
int GenmntKeyRead(GenmntContext* context);
// The data entry: 1 abandoned, 5 erased, 9 accepted.
int GenmntDataEntry(GenmntContext* context, void* data);
// Binds the columns from the first one after the key columns (every column
// with the all flag) to their fields; the number bound.
int GenmntDataFields(GenmntContext* context, int all);
// The list browse of the table by key 1 from the key in the row.
int GenmntListBrowse(GenmntContext* context, void* data);
// F4: the columns of a chosen row under the key being edited.
void GenmntCopyRow(GenmntContext* context, void* data);
// Prints the row, or with the list flag every row the row filter shows.
void GenmntPrint(GenmntContext* context, void* data, int list);
// A new row whose key was taken meanwhile: another key is asked until the
// write succeeds (true) or the operator abandons (false).
int GenmntAlreadyUsed(GenmntContext* context, void* data);
