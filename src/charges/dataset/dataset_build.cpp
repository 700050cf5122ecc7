// Building the criteria dataset: the join path's tables opened, the row of
// the entity key read with its one-to-one rows, and level by level the rows
// that hang off it, each entered in the fresh entity list and made a set item.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/dataset/criteria_dataset.h"
#include "src/charges/dataset/dataset_items.h"
#include "src/charges/dictionary/dictionary_access.h"
#include "src/charges/engine_memory.h"
#include "src/charges/engine_support.h"
#include "src/charges/joins/entity_join.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/rule_lists.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/directory/table_description.h"

namespace {

constexpr int key_width = sizeof(cg_entity_rec::row_key);
constexpr int table_width = sizeof(cg_entity_rec::table_name);

enum ItemKind { root_item = 0, one_to_one_item = 1, sub_key_item = 2 };

// A table name as a map key: at most 20 characters, trailing blanks dropped.
std::string table_of(const char* name) {
  char table[table_width + 1];
  std::snprintf(table, sizeof table, "%.*s", table_width, name);
  return s_rspace(table);
}

std::string padded_key(const std::string& key) {
  char text[key_width + 1];
  std::snprintf(text, sizeof text, "%-*.*s", key_width, key_width, key.c_str());
  return text;
}

const DbKey* key_of(const DbTable* description, int key_no) {
  for (const DbKey& key : description->keys)
    if (key.number == key_no) return &key;
  return nullptr;
}

// The text of the key of that number in the row: its parts one after another.
std::string row_key_text(const char* row, const DbTable* description, int key_no) {
  std::string text;
  if (const DbKey* key = key_of(description, key_no))
    for (const DbColumn* part : key->parts) text.append(row + part->offset, static_cast<std::size_t>(part->length));
  return text;
}

// The characters a join key takes from its parent row.
int join_length(const cg_ejpath_rec& step) {
  int length = 0;
  for (int n = 0; n < cg_join_columns && step.columns[n]; ++n) length += step.last[n] - step.first[n] + 1;
  return length;
}

// Equal over the first length characters, trailing blanks not counted.
bool same_start(const std::string& row_key, const std::string& key_text, int length) {
  const auto cut = [length](const std::string& text) { return text.substr(0, static_cast<std::size_t>(length)); };
  return _scomp(cut(row_key).c_str(), cut(key_text).c_str()) == 0;
}

// One build: the path in levels, the lists and the row each table is on.
struct Build {
  LinkedList* entities;  // the caller's
  LinkedList* fresh;
  LinkedList* dataset;
  std::map<int, std::vector<cg_ejpath_rec>> levels;
  std::map<std::string, const cg_ejpath_rec*> steps;  // by table
  // The row the build is on for each table; a join is made from it.
  std::map<std::string, cg_entity_rec*> current;
  int count = 0;
  bool failed = false;

  // 1 read, 0 no such row, -1 the table failed (reported).
  int read(const cg_ejpath_rec& step, int mode, const std::string& key, char* row) {
    char buffer[121] = {};
    std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
    const int status = dbi_read(step.handle, mode, buffer, step.key_number, 0, row, step.description->record_length);
    if (status >= 0) return 1;
    if (status == dbstatus::missing || status == dbstatus::end_of_file) return 0;
    cg_report_table_failure(step.table, status);
    failed = true;
    return -1;
  }

  // The caller's entry of the table and key, copied into the fresh list.
  cg_entity_rec* copy_from_callers(const char* table, const std::string& key40, int length) {
    char wanted[table_width + key_width + 1];
    std::snprintf(wanted, sizeof wanted, "%-*.*s%s", table_width, table_width, table, key40.c_str());
    cg_entity_rec entry;
    const bool found = list_created(entities) && CGReadEntity(entities, "D", 0, wanted, &entry);
    cg_trace(found ? "\nCopyEntityFromList: Row found\n" : "\nCopyEntityFromList: Row NOT found\n");
    cg_trace("\tTable    : [%s]\n", table);
    cg_trace("\tKey      : [%s]\n", key40.c_str());
    if (!found) return nullptr;
    char* row = static_cast<char*>(CGAlloc(static_cast<std::size_t>(length), 1));
    if (entry.row) std::memcpy(row, entry.row, static_cast<std::size_t>(length));
    return add(table, key40, row);
  }

  cg_entity_rec* add(const char* table, const std::string& key40, char* row) {
    cg_entity_rec entry{};
    CGEntityEntry(&entry, table, key40.c_str());
    entry.row = row;
    CGAddEntity(fresh, &entry);
    return static_cast<cg_entity_rec*>(list_current(fresh));
  }

  // The fresh list's entry of the table and key, when the key is unique.
  cg_entity_rec* present(const char* table, const std::string& key40) {
    char wanted[table_width + key_width + 1];
    std::snprintf(wanted, sizeof wanted, "%-*.*s%s", table_width, table_width, table, key40.c_str());
    cg_entity_rec entry;
    return CGReadEntity(fresh, "D", 0, wanted, &entry) ? static_cast<cg_entity_rec*>(list_current(fresh)) : nullptr;
  }

  bool unique_read_key(const cg_ejpath_rec& step) {
    const DbKey* key = key_of(step.description, step.key_number);
    return key && key->unique;
  }

  // Enters a row read from the table: a row of a unique key already present
  // is reused, one the caller holds is copied over; otherwise a new entry.
  cg_entity_rec* enter(const cg_ejpath_rec& step, const std::string& key40, const char* row) {
    if (unique_read_key(step)) {
      const int length = step.description->record_length;
      if (cg_entity_rec* entry = present(step.table, key40)) return entry;
      if (cg_entity_rec* entry = copy_from_callers(step.table, key40, length)) return entry;
    }
    return add_copy(step, key40, row);
  }

  // A new entry with a copy of the row.
  cg_entity_rec* add_copy(const cg_ejpath_rec& step, const std::string& key40, const char* row) {
    const int length = step.description->record_length;
    char* copy = static_cast<char*>(CGAlloc(static_cast<std::size_t>(length), 1));
    std::memcpy(copy, row, static_cast<std::size_t>(length));
    return add(step.table, key40, copy);
  }

  std::string create_item(const char* upper, ItemKind kind, cg_entity_rec* entity) {
    cg_set_item_rec item{};
    sequence_key(item.key, ++count);
    if (kind == sub_key_item) std::snprintf(item.upper_level, sizeof item.upper_level, "%s", upper);
    if (kind == one_to_one_item) std::snprintf(item.oto_upper_level, sizeof item.oto_upper_level, "%s", upper);
    item.entity = entity;
    list_write(dataset, &item);
    if (kind != root_item) {
      // The packed item's fields are set by value, never through a reference.
      cg_set_item_rec above;
      cg_read_item(dataset, upper, &above);
      LinkedList* keys = kind == one_to_one_item ? above.one_to_ones : above.subkeys;
      if (!keys) keys = cg_create_key_list();
      if (kind == one_to_one_item) {
        above.one_to_ones = keys;
        above.one_to_ones_exist = 1;
      } else {
        above.subkeys = keys;
        above.subkeys_exist = 1;
      }
      list_rewrite(dataset, &above);
      list_write(keys, item.key);
    }
    return item.key;
  }

  // The key a step is read by, from the row the build is on for its parent
  // table; false when there is no such row or the key would pass 40
  // characters.
  bool join_key(const cg_ejpath_rec& step, std::string* key) {
    const auto parent = current.find(table_of(step.link_table));
    const auto parent_step = steps.find(table_of(step.link_table));
    if (parent == current.end() || !parent->second || !parent->second->row || parent_step == steps.end())
      return false;
    if (join_length(step) > key_width) return false;
    key->clear();
    for (int n = 0; n < cg_join_columns && step.columns[n]; ++n) {
      const DbColumn* column = db_findcol(parent_step->second->description, step.columns[n]);
      if (!column) return false;
      const char* value = parent->second->row + column->offset;
      const std::size_t value_length = strnlen(value, static_cast<std::size_t>(column->length));
      for (int position = step.first[n]; position <= step.last[n]; ++position) {
        const std::size_t at = static_cast<std::size_t>(position - 1);
        key->push_back(at < value_length ? value[at] : ' ');
      }
    }
    return true;
  }

  bool level(int n, const std::string& key_text, const char* upper);
  bool after_row(int n, const std::string& item_key);
};

bool Build::level(int n, const std::string& key_text, const char* upper) {
  const cg_ejpath_rec& main = levels[n].front();
  const std::string key40 = padded_key(key_text);
  std::vector<char> row(static_cast<std::size_t>(main.description->record_length));
  const std::string table = table_of(main.table);
  if (n == 1) {
    cg_entity_rec* entry = copy_from_callers(main.table, key40, main.description->record_length);
    if (!entry) {
      if (read(main, readmode::exact, key40, row.data()) <= 0) return false;
      entry = add_copy(main, key40, row.data());
    }
    current[table] = entry;
    return after_row(n, create_item("", root_item, entry));
  }
  const int length = join_length(main);
  int found = read(main, readmode::exact, key40, row.data());
  if (found == 0) found = read(main, readmode::next, key40, row.data());
  while (found > 0) {
    const std::string row_key = row_key_text(row.data(), main.description, main.key_number);
    if (!same_start(row_key, key_text, length)) return true;
    cg_entity_rec* entry = enter(main, padded_key(row_key), row.data());
    current[table] = entry;
    if (!after_row(n, create_item(upper, sub_key_item, entry))) return false;
    found = read(main, readmode::next, key40, row.data());
  }
  return found == 0;
}

bool Build::after_row(int n, const std::string& item_key) {
  const std::vector<cg_ejpath_rec>& here = levels[n];
  const auto below = levels.find(n + 1);
  const std::string next_parent = below == levels.end() ? "" : table_of(below->second.front().link_table);
  std::string upper = item_key;
  for (std::size_t s = 1; s < here.size(); ++s) {
    const cg_ejpath_rec& step = here[s];
    const std::string table = table_of(step.table);
    current.erase(table);
    std::string key;
    if (!join_key(step, &key)) continue;
    const std::string key40 = padded_key(key);
    cg_entity_rec* entry = nullptr;
    if (unique_read_key(step)) {
      entry = present(step.table, key40);
      if (!entry) entry = copy_from_callers(step.table, key40, step.description->record_length);
    }
    if (!entry) {
      std::vector<char> row(static_cast<std::size_t>(step.description->record_length));
      const int found = read(step, readmode::exact, key40, row.data());
      if (found < 0) return false;
      if (found == 0) continue;
      entry = add_copy(step, key40, row.data());
    }
    current[table] = entry;
    const std::string created = create_item(item_key.c_str(), one_to_one_item, entry);
    if (table == next_parent) upper = created;
  }
  if (below == levels.end()) return true;
  std::string key;
  if (!join_key(below->second.front(), &key)) return true;
  return level(n + 1, key, upper.c_str());
}

// Opens every table of the path into its record; false when one cannot be
// opened (reported), with those opened here by name closed again.
bool open_tables(LinkedList* path, std::vector<int>* by_name) {
  cg_ejpath_rec step;
  for (const char* mode = "F"; CGReadEJPath(path, mode, 0, nullptr, &step); mode = "N") {
    const std::string table = table_of(step.table);
    const int file = TableFile(table.c_str(), 0);
    const int handle = file >= 0 ? FileHandle(file, 1) : CGOpenDictHandle(table.c_str());
    if (handle < 0) {
      cg_report_table_failure(table.c_str(), handle);
      return false;
    }
    if (file < 0) by_name->push_back(handle);
    step.handle = handle;
    CGRewriteEJPath(path, &step);
  }
  return true;
}

void close_tables(LinkedList* path, const std::vector<int>& by_name) {
  for (const int handle : by_name) dbi_close(handle, 0);
  cg_ejpath_rec step;
  for (const char* mode = "F"; CGReadEJPath(path, mode, 0, nullptr, &step); mode = "N") {
    for (const int handle : by_name) {
      if (step.handle != handle) continue;
      step.handle = 0;
      CGRewriteEJPath(path, &step);
    }
  }
}

}  // namespace

int DataSetRetrieval(LinkedList* path, const char* entity_key, LinkedList* entities, LinkedList* fresh,
                     LinkedList* dataset) {
  std::vector<int> by_name;
  if (!open_tables(path, &by_name)) {
    close_tables(path, by_name);
    return 0;
  }
  Build build{entities, fresh, dataset, {}, {}, {}};
  cg_ejpath_rec step;
  for (const char* mode = "F"; CGReadEJPath(path, mode, 0, nullptr, &step); mode = "N")
    build.levels[CGLevelNumber(step.level)].push_back(step);
  for (const auto& [number, steps] : build.levels)
    for (const cg_ejpath_rec& one : steps) build.steps[table_of(one.table)] = &one;
  CGClearDataSet(dataset);
  const bool built = build.levels.count(1) && build.level(1, entity_key ? entity_key : "", "") && !build.failed;
  if (!built) {
    CGClearDataSet(dataset);
    CGClearEntityList(fresh);
  } else {
    PrintDataSet(dataset);
  }
  close_tables(path, by_name);
  return built ? -1 : 0;
}
