// The join path of the tables marked on an entity-join map, in levels of
// one-to-many joins from the master, and the level of a SUM token.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "src/charges/engine_memory.h"
#include "src/charges/engine_support.h"
#include "src/charges/joins/entity_join.h"
#include "src/charges/token_kinds.h"
#include "src/charges/token_list.h"
#include "src/datafile/list/linked_list.h"

namespace {

bool entity_join_path_report(const char* key, const std::string& argument = "") {
  SyslogErrorMsg(cg_message(key, {argument.c_str()}).c_str());
  return false;
}

// The map's entries, whose marks the path build takes off as it places them.
struct PathBuild {
  std::vector<cg_ejmap_rec> entries;
  LinkedList* path;
  int level = 1;
  std::vector<std::string> level_tables;

  void add(cg_ejmap_rec& entry, int at_level) {
    entry.required = 0;
    cg_ejpath_rec step{};
    CGLevelText(step.level, at_level);
    std::memcpy(step.table, entry.table, sizeof step.table);
    step.description = entry.description;
    std::memcpy(step.link_table, entry.link_table, sizeof step.link_table);
    step.one_to_many = entry.one_to_many;
    step.join_number = entry.join_number;
    step.key_number = entry.key_number;
    for (int n = 0; n < cg_join_columns && entry.columns[n]; ++n) {
      step.columns[n] = CGStrDup(entry.columns[n]);
      step.first[n] = entry.first[n];
      step.last[n] = entry.last[n];
    }
    CGAddEJPath(path, &step);
    level_tables.push_back(entry.table);
  }

  // The marked one-to-one tables joined to the table, and theirs, depth first.
  void add_one_to_one(const std::string& table) {
    for (cg_ejmap_rec& entry : entries) {
      if (!entry.required || entry.one_to_many || table != entry.link_table) continue;
      add(entry, level);
      add_one_to_one(entry.table);
    }
  }

  // The one marked one-to-many table joined to a table of the level, or null
  // when there is none; false when there are more.
  bool next_one_to_many(cg_ejmap_rec** found) {
    *found = nullptr;
    for (cg_ejmap_rec& entry : entries) {
      if (!entry.required || !entry.one_to_many) continue;
      bool joined = false;
      for (const std::string& table : level_tables) joined = joined || table == entry.link_table;
      if (!joined) continue;
      if (*found) return false;
      *found = &entry;
    }
    return true;
  }
};

bool build_levels(PathBuild& build) {
  cg_ejmap_rec* master = nullptr;
  for (cg_ejmap_rec& entry : build.entries)
    if (!master && !entry.link_table[0]) master = &entry;
  if (!master) return entity_join_path_report("master_not_on_ejmap");
  build.add(*master, 1);
  for (std::string table = master->table; !table.empty(); ++build.level) {
    build.add_one_to_one(table);
    cg_ejmap_rec* next = nullptr;
    if (!build.next_one_to_many(&next)) return entity_join_path_report("multiple_om_joins");
    build.level_tables.clear();
    table.clear();
    if (next) {
      build.add(*next, build.level + 1);
      table = next->table;
    }
  }
  for (const cg_ejmap_rec& entry : build.entries)
    if (entry.required) return entity_join_path_report("table_not_included", entry.table);
  return true;
}

// The SUM level of a token's text: the number after "SUM", 1 for none.
int sum_level_of(const char* text) {
  const char* sum = text ? std::strstr(text, "SUM") : nullptr;
  const int level = sum ? std::atoi(sum + 3) : 0;
  return level ? level : 1;
}

}  // namespace

LinkedList* CGBuildEJPath(LinkedList* map) {
  PathBuild build;
  cg_ejmap_rec entry;
  for (const char* mode = "F"; CGReadEJMap(map, mode, 0, nullptr, &entry); mode = "N")
    build.entries.push_back(entry);
  build.path = CGCreateEJPathList();
  const bool built = build_levels(build);
  // A failed build leaves no mark behind either, so that the next path of
  // the same map is not built from this one's tables.
  CGClearEJMarks(map);
  if (!built) {
    CGFreeEJPathList(build.path);
    return nullptr;
  }
  return build.path;
}

int CGSumLevel(const char* prefix, LinkedList* tokens) {
  token_list_rec token;
  for (int first = 1; cg_read_group_token(tokens, prefix, &first, &token);) {
    if (token.sub_tokens) {
      if (const int level = CGSumLevel("000", token.sub_tokens)) return level;
    }
    if (token.kind == token_kind::sum) return sum_level_of(token.text);
  }
  return 0;
}

int CGCheckSumLevel(const char* prefix, LinkedList* tokens, LinkedList* path) {
  cg_ejpath_rec last;
  const int deepest = CGReadEJPath(path, "L", 0, nullptr, &last) ? CGLevelNumber(last.level) : 0;
  const int sum = CGSumLevel(prefix, tokens);
  if (sum == 0) return deepest;
  if (sum > deepest) return entity_join_path_report("sum_level_too_big");
  return sum;
}
