// Datasets, data rows and the key lists of items: their layouts, reads and
// release, and the dataset's trace dump.
#include "src/charges/dataset/dataset_items.h"

#include <cstring>

#include "platform/core/values/strings.h"
#include "src/charges/dataset/criteria_dataset.h"
#include "src/charges/engine_support.h"
#include "src/charges/lists/charge_lists.h"
#include "src/datafile/list/linked_list.h"

namespace {

// Creates, reads, clears and frees the lists that hold set items, and prints a whole dataset to
// the trace. A dataset and a data row are lists of the same layout, but only the dataset owns the
// key lists its items point to, so the two are released differently. Those key lists must be freed
// while the items are still in the list, since the pointers are read from the items. Lookups by
// key go through cg_read_item; key lists are read by position, from 1 until cg_key_at finds no
// more.
void free_key_lists(LinkedList* dataset) {
  if (!list_created(dataset)) return;
  cg_set_item_rec item;
  for (const char* mode = "F"; list_read(dataset, mode, 0, nullptr, &item); mode = "N") {
    cg_free_list(item.subkeys);
    cg_free_list(item.one_to_ones);
  }
}

// "key, table/key" of a linked item, or the key alone when it cannot be read.
void trace_link(LinkedList* dataset, const char* format_with, const char* format_without, const char* key) {
  cg_set_item_rec linked;
  if (cg_read_item(dataset, key, &linked))
    cg_trace(format_with, key, cg_item_entity_text(linked).c_str());
  else
    cg_trace(format_without, key);
}

void trace_keys(LinkedList* dataset, LinkedList* keys, const char* format) {
  char key[cg_item_key_width + 1];
  for (int n = 1; cg_key_at(keys, n, key); ++n) {
    cg_set_item_rec linked;
    // A key whose item the dataset does not hold is still printed, with empty text after it.
    cg_trace(format, key, cg_read_item(dataset, key, &linked) ? cg_item_entity_text(linked).c_str() : "");
  }
}

}  // namespace

LinkedList* CGCreateDataSet() { return cg_create_list(sizeof(cg_set_item_rec), 'U', {{0, cg_item_key_width}}); }

void CGClearDataSet(LinkedList* dataset) {
  if (!list_created(dataset)) return;
  free_key_lists(dataset);
  list_clear(dataset);
}

void CGFreeDataSet(LinkedList* dataset) {
  free_key_lists(dataset);
  cg_free_list(dataset);
}

LinkedList* CGCreateDataRow() { return CGCreateDataSet(); }

// Frees the list alone: the copied items still point to key lists of the dataset they came from,
// which must outlive the row.
void CGFreeDataRow(LinkedList* data_row) { cg_free_list(data_row); }

bool cg_read_item(LinkedList* items, const char* key, cg_set_item_rec* item) {
  // An empty key means no link, as in the root's upper_level, and finds nothing.
  if (!key || !key[0]) return false;
  char wanted[cg_item_key_width + 1];
  // Ten bytes are copied whatever the key's length, so the caller's buffer must have that many
  // readable; it need not be terminated there.
  std::memcpy(wanted, key, cg_item_key_width);
  wanted[cg_item_key_width] = '\0';
  return list_read(items, "D", 0, wanted, item) != 0;
}

void cg_add_item_copy(LinkedList* items, const cg_set_item_rec& item) { list_try_write(items, &item); }

bool cg_key_at(LinkedList* keys, int n, char* key) {
  return list_created(keys) && list_read_nth(keys, n, 0, nullptr, key) != 0;
}

// An entry is 11 bytes, ten digits and a terminator, so an item's key field can be written as it
// is.
LinkedList* cg_create_key_list() { return cg_create_list(cg_item_key_width + 1, 'U', {{0, cg_item_key_width}}); }

std::string cg_item_entity_text(const cg_set_item_rec& item) {
  if (!item.entity) return "";
  char table_name[sizeof(cg_entity_rec::table_name) + 1], row_key[sizeof(cg_entity_rec::row_key) + 1];
  CGSplitEntityEntry(item.entity, table_name, row_key);
  return std::string(s_rspace(table_name)) + "/" + s_rspace(row_key);
}

void PrintDataSet(LinkedList* dataset) {
  if (!CGDebugOn() || !list_created(dataset)) return;
  cg_trace("\n\nTobin's Patented Dataset Printer\n\n");
  cg_set_item_rec item;
  for (int n = 1; list_read_nth(dataset, n, 0, nullptr, &item); ++n) {
    cg_trace("\n\n\n\n\nsetitem.key               = %s\n", item.key);
    cg_trace("entity                    = %s\n", cg_item_entity_text(item).c_str());
    trace_link(dataset, "setitem.upper_level       = %s, %s\n", "setitem.upper_level       = %s\n",
               item.upper_level);
    trace_link(dataset, "setitem.oto_upper_level   = %s, %s\n", "setitem.oto_upper_level   = %s\n",
               item.oto_upper_level);
    cg_trace("setitem.subkeys_exist     = %d\n", item.subkeys_exist);
    cg_trace("setitem.one_to_ones_exist = %d\n\n", item.one_to_ones_exist);
    trace_keys(dataset, item.subkeys, "\tsubkey.key               = %s, %s\n");
    trace_keys(dataset, item.one_to_ones, "\tone_to_ones.key          = %s, %s\n");
  }
  cg_trace("\n\n");
}
