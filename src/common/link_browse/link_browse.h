// The paging browse window over an in-memory keyed list: its context and the
// column entries, its set-up, the key loop and the default key routines, and
// the stepping read that every page draw and the list print use.
#pragma once

#include <cstdint>

#include "src/datafile/list/linked_list.h"

struct LinkBrowse;

constexpr int LINKBROW_SLOTS = 45;      // key routine slots 0 (reads a key) to 44
constexpr int LINKBROW_NAME_SIZE = 21;  // form and field names: 20 characters
constexpr int LINKBROW_KEY_SIZE = 201;  // a list key: 200 characters

using LinkBrowseHandler = int (*)(LinkBrowse* browse);
using LinkBrowseFilter = int (*)(LinkBrowse* browse, void* record, void* filter_data);
// A column's text: given the column's data (or the record buffer when the
// column has none) and the column's format data.
using LinkBrowseFormat = const char* (*)(void* data, void* format_data);

#pragma pack(push, 1)
// One column: the record of the browse's column list (key: the field name).
struct LinkBrowseColumn {
  char name[LINKBROW_NAME_SIZE];  // form field name
  const char* name_text;          // the caller's field name
  void* data;                     // the value text, or the format routine's first argument
  LinkBrowseFormat format;        // none: the text at data is shown
  void* format_data;
};
#pragma pack(pop)
static_assert(sizeof(LinkBrowseColumn) == LINKBROW_NAME_SIZE + 4 * sizeof(void*));

struct LinkBrowse {
  LinkedList* list;
  std::int32_t key_no;      // list key the window reads by (from 0)
  char order;               // 'A' ascending, 'D' descending
  void* record;             // the caller's record buffer: receives every record read
  char form[LINKBROW_NAME_SIZE];
  char cursor_field[LINKBROW_NAME_SIZE];
  std::int32_t attribute;
  std::int32_t paging;      // 0 scrolling, -1 page mode
  LinkedList columns;       // LinkBrowseColumn records, mode "U", key 0 the name
  LinkBrowseHandler handler[LINKBROW_SLOTS];
  void* handler_data[LINKBROW_SLOTS];
  LinkBrowseFilter filter;  // none: every record is shown
  void* filter_data;
  std::int32_t last_key;
  std::int32_t lines;
  std::int32_t form_pages;
  char first_key[LINKBROW_KEY_SIZE];
  std::int32_t page;
  std::int32_t shown;
  std::int32_t cursor;
  std::int32_t form_page;
  char current_form[LINKBROW_NAME_SIZE];
};

// One step through the list in the window's key and order: mode 'F' first,
// 'L' last, 'N' next, 'P' previous (the filter passes over refused records),
// 'D' positions at the key (no filter). -1 when a record was read into the
// record buffer, 0 at the end (or no record with that key).
int linkbrow_read(LinkBrowse* browse, char mode, const char* key);
// Steps the same way up to n times, stopping at the first step that finds
// nothing; the number of steps that read a record.
int linkbrow_steps(LinkBrowse* browse, char mode, int n);

// Set-up, in this order: init, the columns, then any settings. Results are -1
// for success and 0 for failure.

// Zeroes the context, keeps the list and the record buffer, opens the form
// (the cursor field's elements give the lines of a page; they must start at
// 1, else the run ends with "browse_start_not_1"), reads by key 0 ascending,
// installs the default key routines and creates the column list.
int linkbrow_init(LinkBrowse* browse, LinkedList* list, void* record, const char* form, const char* cursor_field);
// A column: the form field shows the text at data. A second column of the
// same field name replaces the first.
int linkbrow_add_column(LinkBrowse* browse, void* data, const char* field);
// A column whose text the format routine gives (from data, or the record
// buffer when data is null, and the format data).
int linkbrow_add_column_fmt(LinkBrowse* browse, void* data, const char* field, LinkBrowseFormat format,
                            void* format_data);
// The list key (-1 keeps it) and order ('A', 'D'; 0 keeps it).
void linkbrow_set_key(LinkBrowse* browse, int key_no, char order);
// A record filter; page mode is switched off with "paging_and_select".
void linkbrow_set_filter(LinkBrowse* browse, LinkBrowseFilter filter, void* filter_data);
// Page mode (fixed pages with page numbers); refused with
// "paging_and_select" while a filter is set.
void linkbrow_set_page_mode(LinkBrowse* browse);
// Any of a new form (opened; the previous one is not closed), a new cursor
// field and a new cursor attribute (-1 keeps it).
void linkbrow_set_form(LinkBrowse* browse, const char* form, const char* cursor_field, int attribute);
// The routine and data of a key slot 0 to 44; slot 0 cannot be emptied.
int linkbrow_set_handler(LinkBrowse* browse, int slot, LinkBrowseHandler routine, void* data);
void linkbrow_clear_handler(LinkBrowse* browse, int slot);

// Positions the page at the key (null: the key of the record in the record
// buffer) with that record on the line (0: the middle line) and draws it.
void linkbrow_start_at(LinkBrowse* browse, const char* key, int line);
// Reads the current page again and draws it (after the caller changed the
// list or the cursor).
void linkbrow_refresh(LinkBrowse* browse);
// Reads one key through slot 0 and runs its slot's routine (a key without a
// routine rings the bell); the key.
int linkbrow_dispatch(LinkBrowse* browse);
// Starts at the record buffer's key and dispatches until F1, or F9 while a
// line is shown; closes the window. The last key (1 or 9).
int linkbrow_run(LinkBrowse* browse);
// Closes the current form and frees the column list.
void linkbrow_close(LinkBrowse* browse);

// The default key routines (each may be installed in any slot).
int linkbrow_read_key(LinkBrowse* browse);         // slot 0: the legend, one key
int linkbrow_no_action(LinkBrowse* browse);        // F1
int linkbrow_search(LinkBrowse* browse);           // F2: asks for a key
int linkbrow_top(LinkBrowse* browse);              // F3: the start of the list
int linkbrow_next_page(LinkBrowse* browse);        // F6
int linkbrow_prev_page(LinkBrowse* browse);        // F7
int linkbrow_accept(LinkBrowse* browse);           // F9: the highlighted record current
int linkbrow_print_list(LinkBrowse* browse);       // F10
int linkbrow_line_up(LinkBrowse* browse);          // up
int linkbrow_line_down(LinkBrowse* browse);        // down, confirm
int linkbrow_line_prev_form(LinkBrowse* browse);   // left: the previous form page
int linkbrow_line_next_form(LinkBrowse* browse);   // right: the next form page

// Window internals shared by the key routines: the page drawn from the list
// position (just before its first record), and the page read again.
void linkbrow_draw(LinkBrowse* browse);
void linkbrow_reread(LinkBrowse* browse);
