// The level of a token on a join path and the level list of a token list:
// which data row of a dataset each token is valued from.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "src/charges/criteria/criteria_solver.h"
#include "src/charges/engine_memory.h"
#include "src/charges/joins/entity_join.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/token_kinds.h"
#include "src/charges/token_list.h"
#include "src/datafile/list/linked_list.h"

namespace {

constexpr int no_data_level = -1;
constexpr int error_level = 0;

// The level of a token or part without parts of its own.
int plain_level(LinkedList* path, const token_list_rec& token) {
  if (!token.table[0] || !token.columns[0][0]) return no_data_level;
  char key[21];
  CGTableKeyText(key, token.table);
  cg_ejpath_rec step;
  if (!path || !CGReadEJPath(path, "D", 1, key, &step)) return error_level;
  return CGLevelNumber(step.level);
}

// The number after "SUM" in the part's text; "SUM" alone or 0 is 1.
int sum_level(const char* text) {
  const int level = text && std::strlen(text) > 3 ? std::atoi(text + 3) : 0;
  return level ? level : 1;
}

}  // namespace

LinkedList* CGCreateLevelList() { return cg_create_list(sizeof(cg_level_rec), 'D', {{0, 2}}); }

void CGFreeLevelList(LinkedList* levels) { cg_free_list(levels); }

int CGTokenLevel(LinkedList* path, const token_list_rec* token) {
  if (!list_created(token->sub_tokens)) return plain_level(path, *token);
  // A first part that needs no row lets the later parts raise the level to
  // their highest; a first part on a data level allows no higher part.
  int level = 0, sum = 0, first_level = 0;
  bool first = true;
  token_list_rec part;
  for (const char* mode = "F"; list_read(token->sub_tokens, mode, 0, nullptr, &part); mode = "N") {
    if (part.kind == token_kind::sum) {
      sum = sum_level(part.text);
      break;
    }
    const int part_level = plain_level(path, part);
    if (part_level == error_level) return error_level;
    if (first) {
      level = first_level = part_level;
      first = false;
    } else if (first_level == no_data_level) {
      if (part_level > level) level = part_level;
    } else if (part_level > level) {
      return error_level;
    }
  }
  if (!sum) return level;
  if (level == error_level) return error_level;
  return sum < level ? sum : error_level;
}

void CGBuildLevelList(LinkedList* tokens, LinkedList* path, LinkedList* levels, int* highest, int* lowest) {
  list_clear(levels);
  token_list_rec token;
  if (list_created(tokens)) {
    for (const char* mode = "F"; list_read(tokens, mode, 0, nullptr, &token); mode = "N") {
      cg_level_rec entry{};
      CGLevelText(entry.level, CGTokenLevel(path, &token));
      std::memcpy(entry.token_key, token.sequence, sizeof entry.token_key);
      list_write(levels, &entry);
    }
  }
  cg_level_rec entry;
  *lowest = list_read(levels, "F", 0, nullptr, &entry) ? CGLevelNumber(entry.level) : 0;
  *highest = list_read(levels, "L", 0, nullptr, &entry) ? CGLevelNumber(entry.level) : 0;
}
