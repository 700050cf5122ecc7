// Building the entity-join map of a master table from the join tables and
// the data dictionary, the set of maps kept for the run, and the marking of
// the tables a condition group's tokens need.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/printlog.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/engine_memory.h"
#include "src/charges/engine_support.h"
#include "src/charges/joins/entity_join.h"
#include "src/charges/token_list.h"
#include "src/datafile/list/linked_list.h"

namespace {

constexpr int join_key_width = 43;
constexpr int master_width = 20;
constexpr int link_steps = 100;
constexpr unsigned char marked = 255;

// The set of maps: one per master, and the master set it was built for.
// A map asked for before the set is built is made afresh on each call and is
// not looked up again; the set keeps it all the same, so that it is freed
// with the maps. The engine's end frees them (CGTerminate); a run that ends
// without it (an exit part-way) still holds them, for the set is never
// destroyed.
struct MapSet {
  bool built = false;
  int number = -1;
  std::map<std::string, LinkedList*> maps;
  std::vector<LinkedList*> unlisted;
};
MapSet& map_set() {
  static MapSet* const set = new MapSet;
  return *set;
}

bool report(const char* key, const std::string& argument = "") {
  SyslogErrorMsg(cg_message(key, {argument.c_str()}).c_str());
  return false;
}

// The join columns of a join row into the entry, and its link table. False
// after reporting (no columns, more than 8, a failed table).
bool read_join_columns(const cgejhead_rec& join, cg_ejmap_rec* entry) {
  const std::string join_key(join.master_table, join_key_width);
  char key[121] = {};
  std::memcpy(key, join_key.data(), join_key.size());
  cgejdet_rec column{};
  if (cg_table_read(cgejdet_file, "D", key, &column) < 0) return false;
  int count = 0, read = 0;
  while ((read = cg_table_read(cgejdet_file, "N", key, &column)) > 0 &&
         std::memcmp(column.join_key, join_key.data(), join_key_width) == 0) {
    if (count == cg_join_columns) return report("ex_details_on_cgejdt", join_key);
    entry->columns[count] = s_rspace(CGStrDup(column.column_name));
    entry->first[count] = static_cast<unsigned char>(column.first_position);
    entry->last[count] = static_cast<unsigned char>(column.last_position);
    std::snprintf(entry->link_table, sizeof entry->link_table, "%s", column.link_table);
    s_rspace(entry->link_table);
    ++count;
  }
  if (read < 0) return false;
  return count > 0 || report("no_details_on_cgejdt", join_key);
}

// The map entry of a join row. False after reporting what is wrong with it.
bool join_entry(const cgejhead_rec& join, const std::string& master, cg_ejmap_rec* entry) {
  const std::string join_key(join.master_table, join_key_width);
  if (std::strncmp(join.sequence, "001", 3) != 0) return report("bad_seqno_on_cgejhd", join_key);
  *entry = cg_ejmap_rec{};
  std::snprintf(entry->table, sizeof entry->table, "%.20s", join.joined_table);
  const std::string joined = s_rspace(entry->table);
  if (joined == master) return report("join_same_as_master", join_key);
  entry->description = db_describe(joined.c_str(), nullptr);
  if (!entry->description) return report("join_table_not_in_dd", joined);
  if (!read_join_columns(join, entry)) {
    CGFreeEJMapEntry(entry);
    return false;
  }
  entry->one_to_many = join.one_to_many[0] == 'Y' ? -1 : 0;
  entry->join_number = join.join_number;
  entry->key_number = join.key_number;
  return true;
}

// Reads the map's entry of the table; a missing one is reported.
bool map_entry(LinkedList* map, const char* table_name, cg_ejmap_rec* entry) {
  char key[21];
  CGTableKeyText(key, table_name);
  return CGReadEJMap(map, "D", 0, key, entry) || report("bad_required_table", table_name);
}

}  // namespace

void SyslogErrorMsg(const char* text) {
  if (CGDebugOn() && run_attended()) pop_s("msg", text, "cgejmap: SyslogErrorMsg");
  printlog(text, 0);
}

LinkedList* CGBuildEJMap(const char* master_table) {
  const std::string master = master_table ? master_table : "";
  DbTable* description = db_describe(master.c_str(), nullptr);
  if (!description) {
    report("master_ent_not_in_dd", master);
    return nullptr;
  }
  LinkedList* map = CGCreateEJMapList();
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s%-20.20s%-3.3s", master.c_str(), "", "001");
  cgejhead_rec join{};
  int read = cg_table_read(cgejhead_file, "D", key, &join);
  cg_ejmap_rec entry{};
  std::snprintf(entry.table, sizeof entry.table, "%s", master.c_str());
  entry.description = description;
  entry.key_number = read > 0 ? join.key_number : 1;
  CGAddEJMap(map, &entry);
  bool sound = read >= 0;
  while (sound && (read = cg_table_read(cgejhead_file, "N", key, &join)) > 0 &&
         _scomp(std::string(join.master_table, master_width).c_str(), master.c_str()) == 0) {
    sound = join_entry(join, master, &entry);
    if (sound) CGAddEJMap(map, &entry);
  }
  if (!sound || read < 0) {
    CGFreeEJMapList(map);
    return nullptr;
  }
  return map;
}

int CGBuildEJMaps(int master_set) {
  MapSet& set = map_set();
  if (set.built && set.number == master_set) return -1;
  CGFreeEJMaps();
  if (master_set == 0) {
    for (const char* master : {"sop_order_header", "sop_order_detail"}) {
      LinkedList* map = CGBuildEJMap(master);
      if (!map) {
        CGFreeEJMaps();
        return 0;
      }
      set.maps[master] = map;
    }
  }
  if (set.maps.empty()) return 0;
  set.built = true;
  set.number = master_set;
  return -1;
}

void CGFreeEJMaps() {
  MapSet& set = map_set();
  for (auto& [master, map] : set.maps) CGFreeEJMapList(map);
  for (LinkedList* map : set.unlisted) CGFreeEJMapList(map);
  set = MapSet{};
}

LinkedList* CGGetEJMap(const char* master_table) {
  MapSet& set = map_set();
  char name[master_width + 1];
  std::snprintf(name, sizeof name, "%.20s", master_table ? master_table : "");
  const std::string master = s_rspace(name);
  if (auto found = set.maps.find(master); found != set.maps.end()) return found->second;
  LinkedList* map = CGBuildEJMap(master.c_str());
  if (map && set.built) set.maps[master] = map;
  else if (map) set.unlisted.push_back(map);
  return map;
}

int CGRequireTable(const char* table_name, LinkedList* map) {
  cg_ejmap_rec entry;
  if (!map_entry(map, table_name, &entry)) return 0;
  if (entry.required) return -1;
  for (int step = 0;; ++step) {
    if (step == link_steps) return report("no_path_to_master", table_name);
    entry.required = marked;
    CGRewriteEJMap(map, &entry);
    if (!entry.link_table[0]) return -1;
    const std::string link = entry.link_table;
    if (!map_entry(map, link.c_str(), &entry)) return 0;
  }
}

void CGClearEJMarks(LinkedList* map) {
  if (!list_created(map)) return;
  cg_ejmap_rec entry;
  for (const char* mode = "F"; CGReadEJMap(map, mode, 0, nullptr, &entry); mode = "N") {
    if (!entry.required) continue;
    entry.required = 0;
    CGRewriteEJMap(map, &entry);
  }
}

int VerifyTokensAgainstEJMap(const char* prefix, LinkedList* tokens, LinkedList* map) {
  token_list_rec token;
  for (int first = 1; cg_read_group_token(tokens, prefix, &first, &token);) {
    const bool needed = token.table[0] && token.columns[0][0];
    if ((needed && !CGRequireTable(token.table, map)) ||
        (token.sub_tokens && !VerifyTokensAgainstEJMap("000", token.sub_tokens, map))) {
      CGClearEJMarks(map);
      return 0;
    }
  }
  return -1;
}
