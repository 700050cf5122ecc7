// Entity lists: the rows a calculation works on, each under its dictionary
// table name and row key, with a copy of the row that the list owns.
#include <cstdio>
#include <cstring>

#include "src/charges/engine_memory.h"
#include "src/charges/engine_support.h"
#include "src/charges/lists/charge_lists.h"
#include "src/datafile/list/linked_list.h"

namespace {

// Holds entity records whose row member points to a separately allocated copy of the row. The list
// code frees its records but knows nothing of those copies, so clearing, freeing and removing
// release them with CGFree first. Adding and rewriting pass the record on with the pointer as it
// stands, and a rewrite does not release a row that it replaces.
constexpr int entity_list_table_width = sizeof(cg_entity_rec::table_name);
constexpr int entity_list_key_width = sizeof(cg_entity_rec::row_key);

// Frees the copies but leaves their old pointers in the records, so the list has to be cleared or
// freed straight afterwards, as both callers do.
void free_rows(LinkedList* list) {
  if (!list_created(list)) return;
  cg_entity_rec entry;
  for (const char* mode = "F"; list_read(list, mode, 0, nullptr, &entry); mode = "N") CGFree(entry.row);
}

}  // namespace

LinkedList* CGCreateEntityList() {
  // Both keys start at offset 0: key 0 spans 20 + 40 = 60 bytes, and key 1 the 20 of the table
  // name alone.
  return cg_create_list(sizeof(cg_entity_rec), 'D', {{0, entity_list_table_width + entity_list_key_width}, {0, entity_list_table_width}});
}

void CGFreeEntityList(LinkedList* list) {
  free_rows(list);
  cg_free_list(list);
}

int CGReadEntity(LinkedList* list, const char* mode, int key_no, char* key, cg_entity_rec* entry) {
  return list_read(list, mode, key_no, key, entry);
}

void CGAddEntity(LinkedList* list, const cg_entity_rec* entry) { list_write(list, entry); }

void CGRewriteEntity(LinkedList* list, const cg_entity_rec* entry) { list_rewrite(list, entry); }

void CGClearEntityList(LinkedList* list) {
  free_rows(list);
  list_clear(list);
}

int CGRemoveEntity(LinkedList* list, int key_no, const char* key) {
  cg_entity_rec entry;
  if (!list_read(list, "D", key_no, const_cast<char*>(key), &entry)) return 0;
  // The read has left the list on this record and its pointer in entry, so the row is freed here
  // and list_erase then drops the same record.
  CGFree(entry.row);
  list_erase(list);
  return -1;
}

void CGEntityEntry(cg_entity_rec* entry, const char* table_name, const char* row_key) {
  // 61 bytes, matching table_name, row_key and end, which lie side by side in the packed record.
  // The row pointer at offset 61 is not touched.
  char text[entity_list_table_width + entity_list_key_width + 1];
  std::snprintf(text, sizeof text, "%-*.*s%-*.*s", entity_list_table_width, entity_list_table_width, table_name, entity_list_key_width, entity_list_key_width,
                row_key);
  std::memcpy(entry->table_name, text, sizeof text);
}

void CGSplitEntityEntry(const cg_entity_rec* entry, char* table_name, char* row_key) {
  // The stored fields have no NUL between them, so the precision is what stops the copy at the
  // field's end. Padding blanks are kept.
  std::snprintf(table_name, entity_list_table_width + 1, "%.*s", entity_list_table_width, entry->table_name);
  std::snprintf(row_key, entity_list_key_width + 1, "%.*s", entity_list_key_width, entry->row_key);
}

void PopEntityList(LinkedList* list) {
  if (!CGDebugOn()) return;
  if (!list_created(list)) {
    cg_trace("PopEntityList: Entity list not created\n");
    return;
  }
  cg_entity_rec entry;
  int link = 0;
  for (const char* mode = "F"; list_read(list, mode, 0, nullptr, &entry); mode = "N") {
    char table_name[entity_list_table_width + 1], row_key[entity_list_key_width + 1];
    CGSplitEntityEntry(&entry, table_name, row_key);
    cg_trace("PopEntityList: Link [%d], Entity/Key [%s/%s]\n", ++link, table_name, row_key);
  }
}
