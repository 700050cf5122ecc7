// Entity-join map and path lists: their layouts, the release of what their
// entries own, key texts and the trace dumps.
#include <cstdio>
#include <cstdlib>

#include "platform/core/dictionary/dictionary.h"
#include "src/charges/engine_memory.h"
#include "src/charges/engine_support.h"
#include "src/charges/joins/entity_join.h"
#include "src/charges/lists/charge_lists.h"
#include "src/datafile/list/linked_list.h"

namespace {

// One less than the 21-byte name fields, so the terminator stays out of the key. Search keys must
// be blank-padded to this width by CGTableKeyText.
constexpr int table_key_width = 20;
constexpr int level_width = 2;

// Releases what the entries own but leaves the entries in the list, still holding the old
// pointers. The list must be cleared straight afterwards and not read in between.
template <class Entry, class Release>
void release_entries(LinkedList* list, Release release) {
  if (!list_created(list)) return;
  Entry entry;
  // Mode "F" starts the walk and "N" continues it until a read finds nothing.
  for (const char* mode = "F"; list_read(list, mode, 0, nullptr, &entry); mode = "N") release(&entry);
}

// The join columns of an entry, one trace line each.
template <class Entry>
void trace_columns(const Entry& entry) {
  // The columns fill from the front, so the first null pointer ends them; a full entry stops at
  // the array's end.
  cg_trace("\tCOLUMNS:\n");
  for (int n = 0; n < cg_join_columns && entry.columns[n]; ++n)
    cg_trace("\t\tColumn: [%s], From: [%d], To: [%d]\n", entry.columns[n], static_cast<int>(entry.first[n]),
             static_cast<int>(entry.last[n]));
}

}  // namespace

// The order of the key fields here sets the key numbers that callers pass when reading.
LinkedList* CGCreateEJMapList() {
  return cg_create_list(sizeof(cg_ejmap_rec), 'U',
                        {{offsetof(cg_ejmap_rec, table), table_key_width},
                         {offsetof(cg_ejmap_rec, link_table), table_key_width}});
}

// The level comes first, and several tables can share it, which is why CGRemoveEJPath loops where
// CGRemoveEJMap does not.
LinkedList* CGCreateEJPathList() {
  return cg_create_list(sizeof(cg_ejpath_rec), 'D',
                        {{offsetof(cg_ejpath_rec, level), level_width},
                         {offsetof(cg_ejpath_rec, table), table_key_width}});
}

// The entries are released while the list can still be read; their pointers are out of reach once
// it is freed.
void CGFreeEJMapList(LinkedList* list) {
  CGClearEJMapList(list);
  cg_free_list(list);
}

void CGFreeEJPathList(LinkedList* list) {
  CGClearEJPathList(list);
  cg_free_list(list);
}

int CGReadEJMap(LinkedList* list, const char* mode, int key_no, char* key, cg_ejmap_rec* entry) {
  return list_read(list, mode, key_no, key, entry);
}

int CGReadEJPath(LinkedList* list, const char* mode, int key_no, char* key, cg_ejpath_rec* entry) {
  return list_read(list, mode, key_no, key, entry);
}

// Adding hands the entry's owned pointers to the list, which releases them on clear or remove, so
// the caller must not free them as well.
void CGAddEJMap(LinkedList* list, const cg_ejmap_rec* entry) { list_write(list, entry); }
void CGAddEJPath(LinkedList* list, const cg_ejpath_rec* entry) { list_write(list, entry); }
// Callers read the entry first, change that copy and write it back, which keeps the owned pointers
// intact.
void CGRewriteEJMap(LinkedList* list, const cg_ejmap_rec* entry) { list_rewrite(list, entry); }
void CGRewriteEJPath(LinkedList* list, const cg_ejpath_rec* entry) { list_rewrite(list, entry); }

void CGClearEJMapList(LinkedList* list) {
  if (!list_created(list)) return;
  release_entries<cg_ejmap_rec>(list, CGFreeEJMapEntry);
  list_clear(list);
}

void CGClearEJPathList(LinkedList* list) {
  if (!list_created(list)) return;
  release_entries<cg_ejpath_rec>(list, CGFreeEJPathEntry);
  list_clear(list);
}

int CGRemoveEJMap(LinkedList* list, int key_no, const char* key) {
  cg_ejmap_rec entry;
  // list_erase takes no key and works on the entry this read found, so no other read of the list
  // may come between them.
  if (!list_read(list, "D", key_no, const_cast<char*>(key), &entry)) return 0;
  CGFreeEJMapEntry(&entry);
  list_erase(list);
  return -1;
}

int CGRemoveEJPath(LinkedList* list, int key_no, const char* key) {
  int removed = 0;
  cg_ejpath_rec entry;
  // Each pass searches afresh, since the entry found before has been erased.
  while (list_read(list, "D", key_no, const_cast<char*>(key), &entry)) {
    CGFreeEJPathEntry(&entry);
    list_erase(list);
    removed = -1;
  }
  return removed;
}

// Pointers are nulled once released, so a second call on the same entry does nothing. It also
// copes with an entry only partly filled, as when reading the join columns fails.
void CGFreeEJMapEntry(cg_ejmap_rec* entry) {
  for (int n = 0; n < cg_join_columns && entry->columns[n]; ++n) {
    CGFree(entry->columns[n]);
    entry->columns[n] = nullptr;
  }
  if (entry->description) db_undescribe(entry->description);
  entry->description = nullptr;
}

// The description is left alone because it belongs to the map, so a path must not be used after
// its map is freed.
void CGFreeEJPathEntry(cg_ejpath_rec* entry) {
  for (int n = 0; n < cg_join_columns && entry->columns[n]; ++n) {
    CGFree(entry->columns[n]);
    entry->columns[n] = nullptr;
  }
}

void PopEJMAPList(LinkedList* list) {
  // Leaves before walking the list, so the dump costs next to nothing while traces are off.
  if (!CGDebugOn()) return;
  if (!list_created(list)) {
    cg_trace("PopEJMAPList: Entity join map not created\n");
    return;
  }
  cg_trace("PopEJMAPList: Number of links on map [%d]\n", list->record_count);
  cg_ejmap_rec entry;
  int link = 0;
  for (const char* mode = "F"; list_read(list, mode, 0, nullptr, &entry); mode = "N") {
    cg_trace("PopEJMAPList: MAP INFORMATION ...\n");
    cg_trace("\tLink       : [%d]\n", ++link);
    cg_trace("\tJoin table : [%s]\n", entry.table);
    cg_trace("\tLink table : [%s]\n", entry.link_table);
    cg_trace("\tOM/OO Join : [%s]\n", entry.one_to_many ? "OM" : "OO");
    // The labels here differ from the field names: "Key length" shows join_number and "Join index"
    // shows key_number.
    cg_trace("\tKey length : [%d]\n", entry.join_number);
    cg_trace("\tJoin index : [%d]\n", entry.key_number);
    cg_trace("\tRequired?  : [%s]\n", entry.required ? "TRUE" : "FALSE");
    trace_columns(entry);
  }
}

void PopEJPATHList(LinkedList* list) {
  if (!CGDebugOn()) return;
  if (!list_created(list)) {
    cg_trace("PopEJPATHList: Entity join path not created\n");
    return;
  }
  cg_trace("PopEJPATHList: Number of links on path [%d]\n", list->record_count);
  cg_ejpath_rec entry;
  int link = 0;
  for (const char* mode = "F"; list_read(list, mode, 0, nullptr, &entry); mode = "N") {
    cg_trace("PopEJPATHList: PATH INFORMATION ...\n");
    cg_trace("\tLink       : [%d]\n", ++link);
    cg_trace("\tLevel      : [%s]\n", entry.level);
    cg_trace("\tJoin table : [%s]\n", entry.table);
    cg_trace("\tLink table : [%s]\n", entry.link_table);
    cg_trace("\tOM/OO Join : [%s]\n", entry.one_to_many ? "OM" : "OO");
    cg_trace("\tKey length : [%d]\n", entry.join_number);
    cg_trace("\tJoin index : [%d]\n", entry.key_number);
    trace_columns(entry);
  }
}

// Pads with blanks and cuts to exactly 20 characters, so a 3-letter name is followed by 17 blanks.
void CGTableKeyText(char* out, const char* table_name) {
  std::snprintf(out, table_key_width + 1, "%-*.*s", table_key_width, table_key_width, table_name);
}

// The precision bounds the read, so the entry needs no terminator within its first 20 characters.
// Trailing blanks are kept.
void CGTableKeyCopy(const char* entry, char* out) {
  std::snprintf(out, table_key_width + 1, "%.*s", table_key_width, entry);
}

// The leading zero makes text order follow number order, "02" before "10". Levels must stay within
// 99: 100 would be cut to "10".
void CGLevelText(char* out, int level) { std::snprintf(out, level_width + 1, "%0*d", level_width, level); }

int CGLevelNumber(const char* entry) {
  // The two characters are copied out first, so that atoi cannot run on into digits that follow
  // them. Text without digits gives 0.
  char text[level_width + 1];
  std::snprintf(text, sizeof text, "%.*s", level_width, entry);
  return std::atoi(text);
}
