// Base calculations and single tokens: formulas and tokens valued on the
// master row of the calculation alone, from the token value cache when it
// holds them, else from one token value set of the master's dataset.
#include <cstdio>
#include <cstring>
#include <string>

#include "src/charges/calculation_state.h"
#include "src/charges/criteria/criteria_solver.h"
#include "src/charges/dataset/criteria_dataset.h"
#include "src/charges/engine_memory.h"
#include "src/charges/engine_support.h"
#include "src/charges/expression_evaluator.h"
#include "src/charges/joins/entity_join.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/rule_elements.h"
#include "src/charges/rules/rule_cache.h"
#include "src/charges/token_list.h"
#include "src/datafile/list/linked_list.h"

namespace {

// Values a formula or a single token on the one master row of the calculation. Both entry points
// split their text into tokens, check that these sit on the master level, fetch a dataset when a
// token needs a row, and fill in the token values. The formula is then evaluated, while the single
// token is just looked up. Values already in the token cache can spare the dataset. The entity is
// read from the shared calculation record, which the single-token path may replace for the length
// of its work.
const char* const master_group = "000";

// The lists of one valuation on the master row, freed together.
struct MasterValuation {
  LinkedList* tokens = CGNewTokenList();
  LinkedList conditions{};
  LinkedList* path = nullptr;
  LinkedList* levels = nullptr;
  LinkedList* dataset = nullptr;
  LinkedList* entities = nullptr;
  bool no_data = false;

  // Runs on each way out, including early failures, when the lists not yet built are still null.
  ~MasterValuation() {
    CGFreeDataSet(dataset);
    CGFreeEntityList(entities);
    CGFreeLevelList(levels);
    CGFreeEJPathList(path);
    CGFreeElementLists(nullptr, tokens, &conditions);
  }

  // Map, path and level check: every token on the master row or needing no
  // row. The trace texts name what failed.
  bool place(const char* map_failure, const char* level_failure) {
    LinkedList* map = CGGetEJMap(cgglob.CalculationEntity);
    // The order matters: the tokens are checked against the map before a path is built from it,
    // and the path is kept for the level list and the retrieval.
    if (!map || !VerifyTokensAgainstEJMap(master_group, tokens, map) || !(path = CGBuildEJPath(map))) {
      cg_trace("%s", map_failure);
      return false;
    }
    levels = CGCreateLevelList();
    int highest = 0, lowest = 0;
    CGBuildLevelList(tokens, path, levels, &highest, &lowest);
    no_data = highest < 0;
    // A negative level means that no token needs a row, and it passes as level 1. So -1/-1 is
    // accepted, while highest 2 with lowest 1 is refused because one token lies off the master
    // row.
    const int high = highest < 0 ? 1 : highest, low = lowest < 0 ? 1 : lowest;
    if (high != 1 || low != 1) {
      cg_trace("%s", level_failure);
      cg_trace("SBC: High [%d], Low [%d]\n", highest, lowest);
      return false;
    }
    return true;
  }

  // The dataset (unless no token needs a row) and the first token value set.
  bool first_set(const char* set_failure) {
    if (!no_data) {
      dataset = CGCreateDataSet();
      entities = CGCreateEntityList();
      if (!DataSetRetrieval(path, cgglob.EntityKey, cgglob.EntityList, entities, dataset)) {
        cg_trace("\nSBC: DataSetRetrieval failed\n");
        return false;
      }
    }
    int set_number = 0;
    // When no row is needed, dataset and entities are still null and the last argument is 1.
    if (!GetTokenValueSet(tokens, dataset, entities, levels, &set_number, path, no_data ? 1 : 0)) {
      cg_trace("%s", set_failure);
      return false;
    }
    return true;
  }
};

// The value of the token of the name in the list, copied; "U" when absent.
TokenValue base_calculation_value_of(LinkedList* tokens, const char* name) {
  TokenValue value{};
  CGSetUndefined(&value);
  token_list_rec record;
  // The list may come straight from the cache, which can hand back null, so it is tested before
  // the search.
  if (list_created(tokens) && CGFindToken(name, tokens, &record)) CGCopyTokenValue(&value, &record.value);
  return value;
}

}  // namespace

// Returns -1 when solved and 0 when not. The error code is set only from an evaluation that ends
// in an error value; a text that cannot be split into tokens is traced and leaves it at 0.
int SolveBaseCalculation(const char* text, double* value, int* error_code) {
  *value = 0;
  *error_code = 0;
  if (!text || !text[0]) {
    cg_trace("SBC: Error : Empty base calculation\n");
    return 0;
  }
  MasterValuation valuation;
  int tokenise_error = 0;
  if (!CreateElementLists(text, nullptr, valuation.tokens, &valuation.conditions, cgglob.OptionName, 0,
                          &tokenise_error)) {
    cg_trace("SBC: CreateElementList error = %d\n", tokenise_error);
    return 0;
  }
  // Counts as solved, with the value 0.
  if (valuation.conditions.record_count == 0) {
    cg_trace("SBC: No conditions so no value\n");
    return -1;
  }
  // A formula without tokens, such as one of plain numbers, needs no map, cache or row and goes
  // straight to the evaluation at the end.
  if (valuation.tokens->record_count > 0) {
    condition_group_rec condition;
    for (const char* mode = "F"; list_read(&valuation.conditions, mode, 0, nullptr, &condition); mode = "N") {
      if (std::strcmp(condition.group, master_group) != 0) {
        cg_trace("SBC: non-zero condition group\n");
        return 0;
      }
    }
    if (!valuation.place("SBC: Couldn't validate tokens against map\n", "SBC: Tokens on incorrect map levels\n"))
      return 0;
    // Tried only after the level check, so a token off the master row is refused even when the
    // cache holds a value for it.
    if (LinkedList* cached = cg_cached_tokens(cgglob.CalculationEntity)) {
      const TokenValue result = cgcalc(text, cached);
      cg_trace("OUT: Solve..UsingCache: Base calc  [%s]\n", text);
      cg_trace("OUT: Solve..UsingCache: Result     [%f]\n", result.type == tvtype::number ? tv_number(result) : 0);
      cg_trace("OUT: Solve..UsingCache: solved     [%d]\n", result.type == tvtype::number ? -1 : 0);
      // Any other result falls through to a fresh dataset. An error code from the cached attempt
      // then lasts only if that set cannot be built, since the final evaluation writes it again.
      if (result.type == tvtype::number) {
        if (CGDebugOn()) CGDumpTokenList(cached, 0);
        *value = tv_number(result);
        return -1;
      }
      *error_code = result.type == tvtype::error ? tv_integer(result) : 0;
    }
    if (!valuation.first_set("\nSBC: Couldn't get good token value set\n")) return 0;
  }
  const TokenValue result = cgcalc(text, valuation.tokens);
  DisplayTokenValue(&result, "Result of base calculation");
  *value = result.type == tvtype::number ? tv_number(result) : 0;
  *error_code = result.type == tvtype::error ? tv_integer(result) : 0;
  return result.type == tvtype::number ? -1 : 0;
}

// Gives the token's value on the calculation's own row or, when both table and key are given, on
// that other row. Each failure is traced and yields an undefined value.
TokenValue SolveSingleToken(const char* token_name, const char* table_name, const char* key) {
  TokenValue value{};
  CGSetUndefined(&value);
  if (!token_name || !token_name[0]) return value;
  const bool replaced = table_name && table_name[0] && key && key[0];
  // Taken before the entity is replaced below, as it is the source for putting it back.
  const CGGlobal saved = cgglob;
  if (replaced) {
    std::snprintf(cgglob.CalculationEntity, sizeof cgglob.CalculationEntity, "%s", table_name);
    std::snprintf(cgglob.EntityKey, sizeof cgglob.EntityKey, "%s", key);
  } else {
    // The cache is asked only for the calculation's own entity. Whatever it holds other than
    // undefined is returned, an error value included.
    TokenValue cached = base_calculation_value_of(cg_cached_tokens(cgglob.CalculationEntity), token_name);
    if (cached.type != tvtype::undefined) return cached;
  }
  {
    // The inner block frees these lists before the entity is put back; the value is copied out
    // first and outlives them.
    MasterValuation valuation;
    int error_code = 0;
    if (!CreateElementLists(token_name, nullptr, valuation.tokens, nullptr, cgglob.OptionName, 0, &error_code)) {
      cg_trace("SST: CreateElementList error = %d\n", error_code);
    } else if (valuation.tokens->record_count == 0) {
      cg_trace("\nSST: Couldn't create token [%s]\n", token_name);
    } else if (valuation.place("\nSST: Couldn't validate token against map\n",
                               "\nSST: Token on incorrect map level\n") &&
               valuation.first_set("\nSST: Couldn't get token value set\n")) {
      value = base_calculation_value_of(valuation.tokens, token_name);
    }
  }
  if (replaced) {
    // Must come before the restore, while CalculationEntity still names the other table;
    // afterwards the call would be given the calculation's own entity.
    CGTokenValueCache(4, cgglob.CalculationEntity);
    cg_restore_entity(saved);
  }
  return value;
}
