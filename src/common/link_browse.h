// The paging browse window over an in-memory keyed list: its context and the
// column entries, and the stepping read that every page draw and the list
// print use.
#pragma once

#include <cstdint>

#include "src/datafile/linked_list.h"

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
