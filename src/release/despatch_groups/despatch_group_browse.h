// The browse of a despatch group's entries, and the entry screen through
// which orders, sections and lines are added to a group.
#pragma once

#include <cstddef>

#include "src/common/link_browse/link_browse.h"
#include "src/datafile/list/linked_list.h"
#include "src/release/despatch_groups/despatch_group_tables.h"

#pragma pack(push, 1)
// One line of the entry browse; the list's key is its first 21 characters.
struct despatch_entry_item {
  char key[22];        // order, section or line, type
  char entry_key[32];  // the entry's key 1
  char order[11];
  char line[11];       // section code or line number
  char type[2];
  char value[13];      // "%10.*f", 2 decimals
  char weight[13];     // "%10.*f", 3 decimals
  char status[2];      // despatch_line_status
};
#pragma pack(pop)
static_assert(sizeof(despatch_entry_item) == 106);

// What the browse and the entry screen share: the list and its record
// buffer, the window, the entry table's handle, the group and the entry row
// chosen; edit -1 offers F4 (add entries) and F5 (delete one).
struct despatch_group_view {
  despatch_entry_item item{};
  LinkedList list{};
  LinkBrowse browse{};
  int opdespd = -1;
  char despatch_no[11] = {};
  opdespd_rec row{};
  int edit = 0;
};

// Builds the group's entry list (nothing while despatch groups are off) and
// sets up its window on form "details"; the number of entries.
int despatch_group_browse(despatch_group_view* view);
// Runs the window, frees the list and, when F9 chose an entry, reads it into
// view->row: -1; else 0.
int despatch_group_lines(despatch_group_view* view);
// F5 of the window: the highlighted entry erased after "curr_erase".
int despatch_entry_delete(LinkBrowse* browse);

// The entry screen (form "detail_entry"): whole orders, sections or lines
// typed or tagged (F2), checked, and added to the group and the list on F6
// or F9; F6 also moves to the next mode. F1 leaves; the window is redrawn
// from its top.
void despatch_detail_entry(despatch_group_view* view);

// A list line for an entry row, with its status.
despatch_entry_item despatch_entry_item_of(const opdespd_rec& entry);
