// Walking the criteria dataset: the items of a level in depth-first order,
// the leaves with their data rows, sub-datasets, and a data row's row of a
// table.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "src/charges/dataset/criteria_dataset.h"
#include "src/charges/dataset/dataset_items.h"
#include "src/charges/engine_support.h"
#include "src/charges/joins/entity_join.h"
#include "src/charges/lists/charge_lists.h"
#include "src/datafile/list/linked_list.h"

namespace {

// Moves through the tree by keys: down through the subkeys lists, up through upper_level and
// oto_upper_level. The rows below an item may hang off one of its one-to-one items, so a step down
// first asks GetCurrentLevelSubkeySetItem which item holds the list. GetNextSetItemAtLevelN starts
// at the root, or climbs with GetSubsequentSetItem until StepDownToLevelN finds a later branch.
// GetNextDataRow does this for leaves and has CreateDataRow collect the way back to the root. The
// caller's item is the only cursor, and an empty key in it starts the walk.
bool empty_key(const char* key) { return !key[0]; }

bool same_key(const cg_set_item_rec& a, const cg_set_item_rec& b) {
  return std::strncmp(a.key, b.key, cg_item_key_width) == 0;
}

int out(const char* routine, int result, const cg_set_item_rec& item) {
  cg_trace("Out %s: result [%d], item [%s]\n", routine, result, item.key);
  return result;
}

// Adds the item's one-to-one items, then the item itself.
void add_with_one_to_ones(LinkedList* dataset, const cg_set_item_rec& item, LinkedList* items) {
  char key[cg_item_key_width + 1];
  for (int n = 1; cg_key_at(item.one_to_ones, n, key); ++n) {
    cg_set_item_rec linked;
    if (cg_read_item(dataset, key, &linked)) cg_add_item_copy(items, linked);
  }
  cg_add_item_copy(items, item);
}

}  // namespace

// Without sub-keys of its own, the item is looked up through its one-to-one group: its own list,
// or else that of the item it is joined to. If item 1 is joined to 2 and 3 and the next level
// hangs off 3, asking for 1 or for 2 yields 3.
int GetCurrentLevelSubkeySetItem(LinkedList* dataset, const cg_set_item_rec* item, cg_set_item_rec* holder) {
  cg_trace("In GetCurrentLevelSubkeySetItem: item [%s]\n", item->key);
  if (item->subkeys_exist) {
    *holder = *item;
    return out("GetCurrentLevelSubkeySetItem", -1, *holder);
  }
  cg_set_item_rec owner = *item;
  if (!item->one_to_ones_exist && (empty_key(item->oto_upper_level) ||
                                   !cg_read_item(dataset, item->oto_upper_level, &owner)))
    return out("GetCurrentLevelSubkeySetItem", 0, *item);
  int found = 0;
  char key[cg_item_key_width + 1];
  for (int n = 1; cg_key_at(owner.one_to_ones, n, key); ++n) {
    cg_set_item_rec candidate;
    if (cg_read_item(dataset, key, &candidate) && candidate.subkeys_exist) {
      *holder = candidate;
      found = -1;
    }
  }
  return out("GetCurrentLevelSubkeySetItem", found, found ? *holder : *item);
}

int StepDownToLevelN(LinkedList* dataset, cg_set_item_rec* item, int target, int current, const char* start_key) {
  cg_trace("In StepDownToLevelN: item [%s], target [%d], current [%d], start [%s]\n", item->key, target, current,
           start_key ? start_key : "");
  cg_set_item_rec holder;
  // With nothing below, the item is itself the leaf and stays as it is; a numbered target cannot
  // be reached from here.
  if (!GetCurrentLevelSubkeySetItem(dataset, item, &holder))
    return out("StepDownToLevelN", target == cg_deepest_level ? -1 : 0, *item);
  const std::string after = start_key ? start_key : "";
  char key[cg_item_key_width + 1];
  for (int n = 1; cg_key_at(holder.subkeys, n, key); ++n) {
    // Keys are zero-padded to ten digits, so text order is number order: with sub-keys 2, 5 and 9
    // and start key 5, the first taken is 9.
    if (!after.empty() && std::strncmp(key, after.c_str(), cg_item_key_width) <= 0) continue;
    cg_set_item_rec child;
    if (!cg_read_item(dataset, key, &child)) continue;  // outside a sub-dataset
    if (target != cg_deepest_level && target == current + 1) {
      *item = child;
      return out("StepDownToLevelN", -1, *item);
    }
    cg_set_item_rec below = child;
    // The start key holds for this level only; further down each branch is tried from its first
    // row. A branch that ends above a numbered target gives 0, and the loop goes on to the next
    // child.
    if (StepDownToLevelN(dataset, &below, target, current + 1, "")) {
      *item = below;
      return out("StepDownToLevelN", -1, *item);
    }
    // The child has sub-keys but none of their items is in this list, as in a data row made for an
    // item above the leaves, so the child counts as the leaf.
    if (target == cg_deepest_level) {
      *item = child;
      return out("StepDownToLevelN", -1, *item);
    }
  }
  return out("StepDownToLevelN", 0, *item);
}

int GetUpperLEvelSetItem(LinkedList* dataset, const cg_set_item_rec* item, cg_set_item_rec* upper,
                         cg_set_item_rec* child) {
  cg_trace("In GetUpperLEvelSetItem: item [%s]\n", item->key);
  int found = 0;
  if (!empty_key(item->upper_level)) {
    *child = *item;
    found = cg_read_item(dataset, item->upper_level, upper) ? -1 : 0;
  } else if (!empty_key(item->oto_upper_level)) {
    // A one-to-one item hangs where its owner hangs, so the owner is returned as the child. If the
    // owner is the root, its upper_level is empty and the result is 0.
    found = cg_read_item(dataset, item->oto_upper_level, child) && cg_read_item(dataset, child->upper_level, upper)
                ? -1
                : 0;
  }
  return out("GetUpperLEvelSetItem", found, found ? *upper : *item);
}

int GetSubsequentSetItem(LinkedList* dataset, const cg_set_item_rec* item, int target, int current,
                         cg_set_item_rec* next) {
  cg_trace("In GetSubsequentSetItem: item [%s], target [%d], current [%d]\n", item->key, target, current);
  cg_set_item_rec from = *item;
  // Each turn climbs one level and looks for a branch after the one just left. From an item of
  // level 3 with target 3, its later siblings come first; if there are none, the next item of
  // level 2 that has rows below supplies its first one.
  for (int level = current;; --level) {
    cg_set_item_rec upper, child;
    if (!GetUpperLEvelSetItem(dataset, &from, &upper, &child)) return out("GetSubsequentSetItem", 0, *item);
    cg_set_item_rec candidate = upper;
    // In a leaf walk StepDownToLevelN can hand back its starting item unchanged; the key
    // comparison keeps the walk from taking the upper item as the next leaf.
    if (StepDownToLevelN(dataset, &candidate, target, level - 1, child.key) && !same_key(candidate, upper)) {
      *next = candidate;
      return out("GetSubsequentSetItem", -1, *next);
    }
    from = upper;
  }
}

int GetNextSetItemAtLevelN(LinkedList* dataset, cg_set_item_rec* item, int level) {
  cg_trace("In GetNextSetItemAtLevelN: item [%s], level [%d]\n", item->key, level);
  if (empty_key(item->key)) {
    cg_set_item_rec root;
    if (!list_read(dataset, "F", 0, nullptr, &root)) return out("GetNextSetItemAtLevelN", 0, *item);
    // The root is level 1, so a level below 2 yields the root itself.
    if (level >= 2 && !StepDownToLevelN(dataset, &root, level, 1, "")) return out("GetNextSetItemAtLevelN", 0, *item);
    *item = root;
    return out("GetNextSetItemAtLevelN", -1, *item);
  }
  cg_set_item_rec next;
  if (!GetSubsequentSetItem(dataset, item, level, level, &next)) return out("GetNextSetItemAtLevelN", 0, *item);
  *item = next;
  return out("GetNextSetItemAtLevelN", -1, *item);
}

int CreateDataRow(LinkedList* dataset, const cg_set_item_rec* item, LinkedList* data_row) {
  cg_trace("In CreateDataRow: item [%s]\n", item->key);
  cg_set_item_rec at = *item;
  for (;;) {
    add_with_one_to_ones(dataset, at, data_row);
    // From a one-to-one item the climb goes to its owner, whose whole one-to-one group is then
    // added; the item already copied is not added twice.
    const char* above = !empty_key(at.upper_level) ? at.upper_level : at.oto_upper_level;
    if (empty_key(above)) break;
    cg_set_item_rec upper;
    // A broken link ends the climb with 0, and the rows added so far stay in the list.
    if (!cg_read_item(dataset, above, &upper)) {
      cg_trace("CreateDataRow: ReadLinkError [%s]\n", above);
      return out("CreateDataRow", 0, *item);
    }
    at = upper;
  }
  return out("CreateDataRow", -1, *item);
}

int GetNextDataRow(LinkedList* dataset, cg_set_item_rec* current, LinkedList* data_row) {
  cg_trace("In GetNextDataRow: item [%s]\n", current->key);
  // Cleared before the step, so the row is empty once the leaves are used up.
  list_clear(data_row);
  if (!GetNextSetItemAtLevelN(dataset, current, cg_deepest_level)) return out("GetNextDataRow", 0, *current);
  return out("GetNextDataRow", CreateDataRow(dataset, current, data_row), *current);
}

int GetAllLowerLEvelData(LinkedList* dataset, const cg_set_item_rec* item, LinkedList* sub_dataset) {
  cg_trace("In GetAllLowerLEvelData: item [%s]\n", item->key);
  add_with_one_to_ones(dataset, *item, sub_dataset);
  cg_set_item_rec holder;
  if (GetCurrentLevelSubkeySetItem(dataset, item, &holder)) {
    char key[cg_item_key_width + 1];
    for (int n = 1; cg_key_at(holder.subkeys, n, key); ++n) {
      cg_set_item_rec child;
      // The recursion adds each child with its one-to-one rows; the result stays -1 even if a
      // listed child is not in the dataset.
      if (cg_read_item(dataset, key, &child)) GetAllLowerLEvelData(dataset, &child, sub_dataset);
    }
  }
  return out("GetAllLowerLEvelData", -1, *item);
}

int GetSubDataSet(LinkedList* dataset, const cg_set_item_rec* item, LinkedList* sub_dataset) {
  cg_trace("In GetSubDataSet: item [%s]\n", item->key);
  list_clear(sub_dataset);
  // The rows above come first, then those below; the item itself is met in both passes and kept
  // once. Siblings are left out although the shared key lists still name them.
  if (!CreateDataRow(dataset, item, sub_dataset)) return out("GetSubDataSet", 0, *item);
  return out("GetSubDataSet", GetAllLowerLEvelData(dataset, item, sub_dataset), *item);
}

cg_entity_rec* GetEntityInfoFromDataRow(LinkedList* data_row, LinkedList* path, DbTable** description,
                                        const char* table_name) {
  char wanted[sizeof(cg_entity_rec::table_name) + 1];
  CGTableKeyText(wanted, table_name);
  cg_ejpath_rec step;
  *description = CGReadEJPath(path, "D", 1, wanted, &step) ? step.description : nullptr;
  cg_set_item_rec item;
  for (const char* mode = "F"; list_read(data_row, mode, 0, nullptr, &item); mode = "N") {
    // Compared over the full width of the name field; items without a row are passed over and the
    // first match is returned. The description is set before this search, so it can be filled in
    // even when the result is null.
    if (!item.entity || std::strncmp(item.entity->table_name, wanted, sizeof wanted - 1) != 0) continue;
    char table[sizeof wanted], key[sizeof(cg_entity_rec::row_key) + 1];
    CGSplitEntityEntry(item.entity, table, key);
    cg_trace("\nGetEntityInfoFromDataRow: Found entity ...\n");
    cg_trace("\tTable     : [%s]\n", table);
    cg_trace("\tKey       : [%s]\n", key);
    return item.entity;
  }
  return nullptr;
}
