// The criteria dataset: the row a calculation charges and the rows joined to
// it along a join path, read into a tree of set items; and the walks of that
// tree, level by level and leaf by leaf as data rows.
#pragma once

#include <cstddef>
#include <cstdint>

struct DbTable;
struct LinkedList;
struct cg_entity_rec;

// The target level of a walk that goes as deep as the tree does.
inline constexpr int cg_deepest_level = 99999;

#pragma pack(push, 1)

// One row of the tree. An item with an empty key stands before the first.
// The key lists belong to the dataset's own item; copies in data rows and
// sub-datasets share them.
struct cg_set_item_rec {
  char key[11];                   // "%010d", from 1 in the order of building
  std::int32_t subkeys_exist;
  std::int32_t one_to_ones_exist;
  char upper_level[11];           // the item this row hangs off one-to-many
  char oto_upper_level[11];       // the item this row is joined to one-to-one
  LinkedList* subkeys;            // keys of the one-to-many rows below, in reading order
  LinkedList* one_to_ones;        // keys of the one-to-one rows of this item
  cg_entity_rec* entity;          // the row's entry in the fresh entity list
};

#pragma pack(pop)

static_assert(offsetof(cg_set_item_rec, subkeys_exist) == 11);
static_assert(offsetof(cg_set_item_rec, upper_level) == 19);
static_assert(offsetof(cg_set_item_rec, oto_upper_level) == 30);
static_assert(offsetof(cg_set_item_rec, subkeys) == 41);

// A dataset: set items unique on their key. Freeing (or clearing) it frees
// every item's key lists too.
LinkedList* CGCreateDataSet();
void CGClearDataSet(LinkedList* dataset);
void CGFreeDataSet(LinkedList* dataset);
// A data row or a sub-dataset: copies of a dataset's items, unique on key.
LinkedList* CGCreateDataRow();
void CGFreeDataRow(LinkedList* data_row);

// Builds the dataset of the row of the entity key along the join path:
// the path's tables are opened (the table directory's on instance 1, any
// other by its dictionary name), the rows read, kept in the caller's entity
// list or copied into the fresh one, and the tables opened by name closed
// again. -1 built, 0 not (a table that cannot be opened or read, or no row
// of the key), in which case the dataset and the fresh list are emptied.
int DataSetRetrieval(LinkedList* path, const char* entity_key, LinkedList* entities, LinkedList* fresh,
                     LinkedList* dataset);

// Walks. Results -1, or 0 when there is no such item.
// The next item of the level after the item (from an empty item the first).
int GetNextSetItemAtLevelN(LinkedList* dataset, cg_set_item_rec* item, int level);
// The first item of the target level below the item whose branch comes after
// the start key (empty: from the first); cg_deepest_level: the first leaf.
int StepDownToLevelN(LinkedList* dataset, cg_set_item_rec* item, int target, int current, const char* start_key);
// The item of the target level that follows the item in depth-first order.
int GetSubsequentSetItem(LinkedList* dataset, const cg_set_item_rec* item, int target, int current,
                         cg_set_item_rec* next);
// The item the item hangs off one-to-many, and the item through which it hangs.
int GetUpperLEvelSetItem(LinkedList* dataset, const cg_set_item_rec* item, cg_set_item_rec* upper,
                         cg_set_item_rec* child);
// The item of the item's level that holds the sub-key list.
int GetCurrentLevelSubkeySetItem(LinkedList* dataset, const cg_set_item_rec* item, cg_set_item_rec* holder);

// The next leaf after the current item (the first for an empty one) and its
// data row: the leaf, its one-to-one rows and every row above them.
int GetNextDataRow(LinkedList* dataset, cg_set_item_rec* current, LinkedList* data_row);
// Adds the item's data row to the list.
int CreateDataRow(LinkedList* dataset, const cg_set_item_rec* item, LinkedList* data_row);
// The item's data row and everything below it; its leaves are the leaves
// below the item.
int GetSubDataSet(LinkedList* dataset, const cg_set_item_rec* item, LinkedList* sub_dataset);
int GetAllLowerLEvelData(LinkedList* dataset, const cg_set_item_rec* item, LinkedList* sub_dataset);

// The entry of the data row's row of the table, with the table's description
// from the join path; null when the data row holds no row of it.
cg_entity_rec* GetEntityInfoFromDataRow(LinkedList* data_row, LinkedList* path, DbTable** description,
                                        const char* table_name);

// The trace dump of every item with its links.
void PrintDataSet(LinkedList* dataset);
