// Our statistical state of an item and the caches of the EC look-up columns.
#include "src/tax/ec/ec_item_states.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "src/datafile/access/file_open.h"
#include "src/tax/ec/ec_row_access.h"

namespace {

// Finds our statistical state for an item and saves repeated reads while browse columns or
// warehouse states are worked out. One static cache holds the kind, handle and last EC row of the
// current browse; it must be started before it is read, and a new start discards what the last
// browse left. Warehouse rows are kept instead in a list the caller owns, which ec_wh_list_create
// must set up before ec_wh_vat_state uses it.
struct ItemCache {
  int kind = ec_kind::stock_product;
  int handle = -1;
  bool known = false;
  std::string key;
  int found = 0;
  stocke_rec row{};
};

ItemCache& item_cache() {
  static ItemCache cache;
  return cache;
}

}  // namespace

int ec_item_ssd_state(stocke_rec* row, char* state, const char* item_key, int kind) {
  const int found = ec_item_read(item_key, row, nullptr, nullptr, kind);
  // The product key begins with the warehouse, so its first two characters are enough to find the
  // state.
  if (kind == ec_kind::stock_product) {
    char warehouse[4];
    std::snprintf(warehouse, sizeof warehouse, "%.2s", item_key ? item_key : "");
    stkwhe_rec warehouse_row{};
    ec_wh_read(warehouse, &warehouse_row);
    std::snprintf(state, 4, "%.3s", warehouse_row.our_ssd_state);
  } else {
    std::snprintf(state, 4, "%.3s", row->our_ssd_state);
  }
  return found;
}

void ec_item_state(char* state, const char* item_key, int kind) {
  stocke_rec row{};
  ec_item_ssd_state(&row, state, item_key, kind);
}

void ec_item_cache_start(int kind) {
  ItemCache& cache = item_cache();
  cache = ItemCache{};
  // Kinds other than the two services fall back to product, so the table entry looked up next is
  // one of three.
  cache.kind = kind == ec_kind::purchase_service || kind == ec_kind::sales_service ? kind : ec_kind::stock_product;
  cache.handle = FileHandle(ec_kind_entry(cache.kind)->file, 1);
}

int ec_item_cached_read(const char* item_key) {
  ItemCache& cache = item_cache();
  const std::string key = item_key ? item_key : "";
  // A miss is remembered as well, so a row without EC details is not read again for each column.
  if (cache.known && cache.key == key) return cache.found;
  cache.known = true;
  cache.key = key;
  cache.found = ec_kind_read(cache.kind, key.c_str(), &cache.row, cache.handle, 1);
  if (!cache.found) ec_set(cache.row.item, key);
  return cache.found;
}

const stocke_rec& ec_item_cached_row() { return item_cache().row; }

int ec_item_cache_kind() { return item_cache().kind; }

void ec_wh_list_create(LinkedList* list) {
  *list = LinkedList{};
  list->data_size = sizeof(stkwhe_rec);
  list->mode = 'U';
  list->key_count = 1;
  list->key_offset[0] = 0;
  list->key_length[0] = 2;
  list_create(list);
}

void ec_wh_vat_state(char* result, const char* warehouse, int handle, LinkedList* list) {
  char key[4];
  std::snprintf(key, sizeof key, "%-2.2s", warehouse ? warehouse : "");
  stkwhe_rec row{};
  if (!list_read(list, "D", 0, key, &row)) {
    if (handle >= 0)
      ec_kind_read(ec_kind::warehouse, key, &row, handle, 1);
    else
      ec_wh_read(key, &row);
    // The key is put in even after a failed read, so that the empty row is stored under its
    // warehouse and the next call finds it in the list.
    std::memcpy(row.warehouse, key, 2);
    list_write(list, &row);
  }
  std::snprintf(result, 4, "%.3s", row.vat_state_set[0] == '1' ? row.our_vat_state : row.our_ssd_state);
}
