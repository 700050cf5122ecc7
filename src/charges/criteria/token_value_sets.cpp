// Token value sets: the walk of a dataset that gives a token list the values
// of one combination of current rows after another, one current item per
// level used; and the valuing of one token from a sub-dataset, summed over
// its rows for a token with a SUM part.
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "src/charges/calculation_state.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/criteria/criteria_solver.h"
#include "src/charges/dataset/criteria_dataset.h"
#include "src/charges/engine_memory.h"
#include "src/charges/engine_support.h"
#include "src/charges/joins/entity_join.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/rule_lists.h"
#include "src/charges/rule_text_edit.h"
#include "src/charges/rules/rule_cache.h"
#include "src/charges/token_kinds.h"
#include "src/charges/token_list.h"
#include "src/datafile/list/linked_list.h"

namespace {

// The current items of the walk in progress, levels 1 to 10 at 0 to 9. A
// walk started inside another (the criteria of a summed row) keeps the
// outer walk's items as they were.
cg_set_item_rec current_items[cg_walk_levels];

// The distinct levels of the level list from the first level on, ascending.
std::set<int> levels_from(LinkedList* levels, int first_level) {
  std::set<int> found;
  cg_level_rec entry;
  for (const char* mode = "F"; list_read(levels, mode, 0, nullptr, &entry); mode = "N") {
    const int level = CGLevelNumber(entry.level);
    if (level >= first_level) found.insert(level);
  }
  return found;
}

using TokenKey = std::string;

// The token keys of the level list's entries of one level, in order.
std::vector<TokenKey> keys_at(LinkedList* levels, int level) {
  std::vector<TokenKey> keys;
  cg_level_rec entry;
  for (const char* mode = "F"; list_read(levels, mode, 0, nullptr, &entry); mode = "N")
    if (CGLevelNumber(entry.level) == level) keys.emplace_back(entry.token_key, sizeof entry.token_key - 1);
  return keys;
}

std::vector<TokenKey> all_keys(LinkedList* tokens) {
  std::vector<TokenKey> keys;
  token_list_rec record;
  for (const char* mode = "F"; list_read(tokens, mode, 0, nullptr, &record); mode = "N")
    keys.emplace_back(record.sequence, sizeof record.sequence - 1);
  return keys;
}

// Values the token of the key on a copy whose value starts empty; when the
// solver answers true the new value replaces the list's. False when the list
// has no such token.
bool solve_entry(LinkedList* tokens, const TokenKey& key, const std::function<bool(token_list_rec&)>& solve) {
  char wanted[sizeof(token_list_rec::sequence)];
  std::snprintf(wanted, sizeof wanted, "%s", key.c_str());
  token_list_rec record;
  if (!list_read(tokens, "D", 0, wanted, &record)) return false;
  token_list_rec work = record;
  work.value = TokenValue{};
  if (solve(work) && list_read(tokens, "D", 0, wanted, &record)) {
    CGFreeTokenValue(&record.value);
    record.value = work.value;
    list_rewrite(tokens, &record);
  } else {
    CGFreeTokenValue(&work.value);
  }
  return true;
}

// What a summed token needs beside its rows: the token summed for each row
// and the criteria a row must meet to be counted.
struct SumParts {
  token_list_rec summed{};
  char* criteria = nullptr;
  char criteria_table[21] = {};

  ~SumParts() {
    CGFree(summed.text);
    CGFreeTokenValue(&summed.value);
    CGFreeTokenList(summed.sub_tokens);
    CGFree(criteria);
  }
};

void append_text(char** text, int* capacity, const char* more) { CGAppendText(more, -1, text, capacity, 100); }

// The summed token and the sum criteria from the token's parts: the parts
// before the SUM part make the summed token, each CRITGROUP part adds the
// criteria of its global criteria group.
void build_sum(const token_list_rec& token, SumParts& sum) {
  std::vector<token_list_rec> summed_parts;
  int capacity = 0;
  bool after_sum = false, first = true;
  token_list_rec part;
  for (const char* mode = "F"; list_read(token.sub_tokens, mode, 0, nullptr, &part); mode = "N") {
    if (first) std::snprintf(sum.criteria_table, sizeof sum.criteria_table, "%s", part.table);
    first = false;
    if (part.kind == token_kind::criteria_group) {
      char key[24];
      std::snprintf(key, sizeof key, "G%s", part.text ? part.text : "");
      char* group_text = nullptr;
      CGCriteriaText(&group_text, key);
      append_text(&sum.criteria, &capacity, group_text);
      CGFree(group_text);
      continue;
    }
    if (part.kind == token_kind::sum) after_sum = true;
    if (!after_sum) summed_parts.push_back(part);
  }
  if (sum.criteria && !sum.criteria[0]) {
    CGFree(sum.criteria);
    sum.criteria = nullptr;
  }
  token_list_rec& summed = sum.summed;
  std::memcpy(summed.group, token.group, sizeof summed.group);
  summed.kind = token.kind;
  CGSetUndefined(&summed.value);
  if (summed_parts.size() == 1) {
    summed.text = CGStrDup(summed_parts.front().text);
    std::memcpy(summed.table, summed_parts.front().table, sizeof summed.table);
    std::memcpy(summed.columns, summed_parts.front().columns, sizeof summed.columns);
    return;
  }
  std::string name;
  summed.sub_tokens = CGNewTokenList();
  create_token_list(summed.sub_tokens);
  int n = 0;
  for (const token_list_rec& source : summed_parts) {
    name += (name.empty() ? "" : "_") + std::string(source.text ? source.text : "");
    token_list_rec copy = source;
    sequence_key(copy.sequence, ++n);
    copy.text = CGStrDup(source.text);
    copy.value = TokenValue{};
    copy.sub_tokens = nullptr;
    list_write(summed.sub_tokens, &copy);
  }
  summed.text = CGStrDup(name.c_str());
}

// Whether the data row's row of the criteria table meets the sum criteria,
// decided with that row as the calculation entity.
bool row_meets(const SumParts& sum, LinkedList* data_row, LinkedList* entities, LinkedList* path) {
  const CGGlobal saved = cgglob;
  DbTable* description = nullptr;
  cg_entity_rec* entity = GetEntityInfoFromDataRow(data_row, path, &description, sum.criteria_table);
  std::snprintf(cgglob.CalculationEntity, sizeof cgglob.CalculationEntity, "%s", sum.criteria_table);
  cgglob.EntityList = entities;
  if (entity) {
    char table[21], key[41];
    CGSplitEntityEntry(entity, table, key);
    std::snprintf(cgglob.EntityKey, sizeof cgglob.EntityKey, "%s", key);
  }
  cg_set_item_rec outer[cg_walk_levels];
  std::memcpy(outer, current_items, sizeof outer);
  int result = 0;
  const bool held = entity && SolveCriteria(sum.criteria, &result) && result;
  std::memcpy(current_items, outer, sizeof outer);
  CGTokenValueCache(4, cgglob.CalculationEntity);
  cg_restore_entity(saved);
  cgglob.EntityList = saved.EntityList;
  return held;
}

// The rows' values of the summed token, added up, into the token's first
// part; then the token from its parts. A table that failed on the way (a
// row's criteria could not be read) gives the token "E" -106 instead of a
// sum that leaves that row out.
int solve_sum(LinkedList* sub_dataset, token_list_rec* token, LinkedList* entities, LinkedList* path) {
  const int failed_before = cg_failed_read_count();
  SumParts sum;
  build_sum(*token, sum);
  double total = 0;
  int rows = 0;
  LinkedList* data_row = CGCreateDataRow();
  cg_set_item_rec item{};
  while (GetNextDataRow(sub_dataset, &item, data_row)) {
    if (!sum.criteria || row_meets(sum, data_row, entities, path)) {
      CGFreeTokenValue(&sum.summed.value);
      SolveTokenElements(&sum.summed, data_row, path, list_created(sum.summed.sub_tokens) ? 1 : 0);
      if (sum.summed.value.type == tvtype::number) total += tv_number(sum.summed.value);
    }
    ++rows;
  }
  CGFreeDataRow(data_row);
  if (cg_failed_read_count() != failed_before) {
    CGFreeTokenValue(&token->value);
    tv_set_integer(token->value, tvtype::error, cg_table_failed_error);
    return rows;
  }
  token_list_rec first;
  if (list_read(token->sub_tokens, "F", 0, nullptr, &first)) {
    CGFreeTokenValue(&first.value);
    tv_set_number(first.value, total);
    list_rewrite(token->sub_tokens, &first);
  }
  SolveTokenElements(token, nullptr, path, 0);
  return rows;
}

bool is_sum_token(const token_list_rec& token) {
  if (!list_created(token.sub_tokens)) return false;
  token_list_rec part;
  return CGFindSubToken(token.sub_tokens, "", token_kind::sum, &part) != 0;
}

}  // namespace

int SolveToken(LinkedList* sub_dataset, token_list_rec* token, LinkedList* entities, LinkedList* path) {
  CGFreeTokenValue(&token->value);
  CGSetUndefined(&token->value);
  LinkedList* data_row = CGCreateDataRow();
  cg_set_item_rec item{};
  const bool found = GetNextDataRow(sub_dataset, &item, data_row) != 0;
  int rows = 0;
  if (found && is_sum_token(*token)) {
    rows = solve_sum(sub_dataset, token, entities, path);
  } else if (found) {
    SolveTokenElements(token, data_row, path, list_created(token->sub_tokens) ? 1 : 0);
    rows = 1;
  }
  CGFreeDataRow(data_row);
  return rows;
}

int SolveTokensForLevel(LinkedList* sub_dataset, LinkedList* tokens, LinkedList* levels, LinkedList* entities,
                        LinkedList* path, int level) {
  for (const TokenKey& key : keys_at(levels, level)) {
    const bool found = solve_entry(tokens, key, [&](token_list_rec& work) {
      if (level == -1) return SolveTokenElements(&work, nullptr, path, 1) != 0;
      if (!SolveToken(sub_dataset, &work, entities, path)) return false;
      if (level == 1) CGCacheTokenValue(&work, cgglob.CalculationEntity);
      return true;
    });
    if (!found) {
      cg_trace("SolveTokensForLevel: token [%s] is not in the token list\n", key.c_str());
      return 0;
    }
  }
  return -1;
}

int InitialiseDataSetFromLevel(cg_set_item_rec* current, LinkedList* levels, LinkedList* dataset,
                               LinkedList* tokens, LinkedList* entities, LinkedList* path, int first_level) {
  for (const int level : levels_from(levels, first_level)) {
    if (level > cg_walk_levels) return 0;
    cg_set_item_rec& item = current[level - 1];
    if (!GetNextSetItemAtLevelN(dataset, &item, level)) return 0;
    LinkedList* sub_dataset = CGCreateDataRow();
    const bool solved = GetSubDataSet(dataset, &item, sub_dataset) &&
                        SolveTokensForLevel(sub_dataset, tokens, levels, entities, path, level);
    CGFreeDataRow(sub_dataset);
    if (!solved) return 0;
  }
  return -1;
}

int GetTokenValueSet(LinkedList* tokens, LinkedList* dataset, LinkedList* entities, LinkedList* levels,
                     int* set_number, LinkedList* path, int no_data) {
  if (!list_created(tokens) || tokens->record_count == 0) return 0;
  if (*set_number == 0) {
    *set_number = 1;
    if (no_data) {
      bool solved = true;
      for (const TokenKey& key : all_keys(tokens)) {
        solve_entry(tokens, key, [&](token_list_rec& work) {
          solved = SolveTokenElements(&work, nullptr, path, 1) && solved;
          return true;
        });
      }
      return solved ? -1 : 0;
    }
    for (cg_set_item_rec& item : current_items) item = cg_set_item_rec{};
    const bool first_set = InitialiseDataSetFromLevel(current_items, levels, dataset, tokens, entities, path, 1) &&
                           SolveTokensForLevel(nullptr, tokens, levels, entities, path, -1);
    return first_set ? -1 : 0;
  }
  if (no_data) return 0;
  ++*set_number;
  const std::set<int> used = levels_from(levels, 1);
  for (auto level = used.rbegin(); level != used.rend(); ++level) {
    if (*level > cg_walk_levels) return 0;
    cg_set_item_rec& item = current_items[*level - 1];
    if (!GetNextSetItemAtLevelN(dataset, &item, *level)) continue;
    LinkedList* sub_dataset = CGCreateDataRow();
    const bool solved = GetSubDataSet(dataset, &item, sub_dataset) &&
                        SolveTokensForLevel(sub_dataset, tokens, levels, entities, path, *level);
    CGFreeDataRow(sub_dataset);
    if (solved && InitialiseDataSetFromLevel(current_items, levels, dataset, tokens, entities, path, *level + 1))
      return -1;
  }
  return 0;
}
