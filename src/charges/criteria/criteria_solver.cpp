// The criteria solver: a rule's criteria decided group by group on the rows
// of the entity being charged, each group's conditions replaced by TRUE or
// FALSE until the text as a whole has a boolean value.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "src/charges/calculation_state.h"
#include "src/charges/criteria/criteria_solver.h"
#include "src/charges/dataset/criteria_dataset.h"
#include "src/charges/engine_memory.h"
#include "src/charges/engine_support.h"
#include "src/charges/expression_evaluator.h"
#include "src/charges/expression_operators.h"
#include "src/charges/joins/entity_join.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/rule_elements.h"
#include "src/charges/rule_text_edit.h"
#include "src/charges/rules/rule_cache.h"
#include "src/charges/token_list.h"
#include "src/datafile/list/linked_list.h"

namespace {

constexpr int text_step = 100;
constexpr int condition_mode = 2;

const char* const slashes = "////////////////////////////////////////////////////////////\n";

// An owned copy of one condition list entry: its strings stay valid after the list they were read
// from is freed, which SolveCriteria does before it solves any group.
struct Condition {
  std::string group;
  std::string text;
};

std::vector<Condition> conditions_of(LinkedList* list) {
  std::vector<Condition> found;
  condition_group_rec record;
  // Mode "F" reads the first record and "N" each next one, so the conditions keep the order of the
  // list. A null condition text becomes an empty string.
  for (const char* mode = "F"; list_read(list, mode, 0, nullptr, &record); mode = "N")
    found.push_back({record.group, record.condition ? record.condition : ""});
  return found;
}

// A number, a text or an error is not a truth value here: a condition that works out to the number
// 1 does not hold.
bool holds(const TokenValue& value) { return value.type == tvtype::boolean && tv_integer(value) != 0; }

// The group decided from the token value cache alone: true with *held when
// every condition tried gave a boolean.
bool decided_by_cache(const std::vector<const Condition*>& group, bool* held) {
  LinkedList* cached = cg_cached_tokens(cgglob.CalculationEntity);
  if (!cached) return false;
  *held = true;
  // The conditions are tried in order and the first FALSE settles the group, so a later one may
  // lack cached values without harm. A non-boolean result before that means the cache is not
  // enough, and the caller must then ignore *held and read the data.
  for (const Condition* condition : group) {
    const TokenValue value = cgcalc(condition->text.c_str(), cached);
    if (value.type != tvtype::boolean) return false;
    if (!holds(value)) {
      *held = false;
      break;
    }
  }
  return true;
}

// A group's data: its tokens, their join path, the dataset and the fresh
// entity list the dataset points into.
struct GroupData {
  LinkedList* tokens = CGNewTokenList();
  LinkedList* path = nullptr;
  LinkedList* dataset = nullptr;
  LinkedList* entities = nullptr;

  // The dataset goes before the entity list because its rows point into that list. Being a
  // destructor, it covers the early returns of solve_group as well.
  ~GroupData() {
    CGFreeDataSet(dataset);
    CGFreeEntityList(entities);
    CGFreeEJPathList(path);
    CGFreeTokenList(tokens);
  }
};

// Reads the rows the group's tokens need; false when they cannot be read.
bool fetch_group_data(const std::string& group, const std::string& combined, LinkedList* map, GroupData& data) {
  int error_code = 0;
  // The tokens come from the combined text, so one retrieval serves every condition of the group.
  if (!CreateElementLists(combined.c_str(), nullptr, data.tokens, nullptr, cgglob.OptionName, 0, &error_code))
    return false;
  // Constant conditions need no rows. Path and dataset stay null, and SolveCondition then
  // calculates each text without tokens.
  if (data.tokens->record_count == 0) return true;
  // The tokens are checked against the map before the path is built from it; the path is stored in
  // data here, so it is released with the rest.
  if (!VerifyTokensAgainstEJMap(group.c_str(), data.tokens, map) || !(data.path = CGBuildEJPath(map))) {
    cg_trace("SC: FAIL VerifyTokensAgainstEJMap: END\n");
    return false;
  }
  data.dataset = CGCreateDataSet();
  data.entities = CGCreateEntityList();
  return DataSetRetrieval(data.path, cgglob.EntityKey, cgglob.EntityList, data.entities, data.dataset) != 0;
}

// Whether the group holds, solved from the cache or the data; false in
// *solved when its data cannot be read.
bool solve_group(const std::string& group, const std::vector<const Condition*>& members, LinkedList* map,
                 bool* solved) {
  *solved = true;
  std::string combined;
  // Two members "A" and "B" give "A && B". This text only gathers tokens and feeds the trace; the
  // members are evaluated one by one below.
  for (const Condition* condition : members) combined += (combined.empty() ? "" : " && ") + condition->text;
  cg_trace("SolveCriteria: Solving condition group [%s]\n", group.c_str());
  cg_trace("SolveCriteria: Combined condition [%s]\n", combined.c_str());
  bool held = false;
  const bool from_cache = decided_by_cache(members, &held);
  cg_trace("OUT: Solve..UsingCache: Group  [%s]\n", group.c_str());
  cg_trace("OUT: Solve..UsingCache: Result [%d]\n", held ? -1 : 0);
  cg_trace("OUT: Solve..UsingCache: solved [%d]\n", from_cache ? -1 : 0);
  if (from_cache) {
    if (CGDebugOn()) CGDumpTokenList(cg_cached_tokens(cgglob.CalculationEntity), 0);
    return held;
  }
  GroupData data;
  if (!fetch_group_data(group, combined, map, data)) {
    cg_trace("SC: Error getting data - returning FALSE\n");
    *solved = false;
    return false;
  }
  held = true;
  // Each condition walks the dataset from its start, so two members may hold on different rows and
  // the group still holds. The first that fails ends the loop.
  for (const Condition* condition : members) {
    held = SolveCondition(condition->text.c_str(), data.path, data.dataset, data.entities) != 0;
    if (!held) break;
  }
  return held;
}

}  // namespace

std::string CGReplaceCriteriaKeywords(const char* criteria) {
  static const struct {
    const char* word;
    const char* symbol;
  } keywords[] = {{"AND", "&"}, {"OR", "|"},  {"MAX", "["},   {"MIN", "]"},
                  {"DIV", "{"}, {"MOD", "%"}, {"ROUND", "@"}, {"RND", "@"}};
  std::string text = criteria ? criteria : "";
  // Each keyword gets its own pass over the result of the pass before. With "AND", the text A AND
  // "X AND Y" becomes A & "X AND Y".
  for (const auto& keyword : keywords) {
    const std::size_t length = std::strlen(keyword.word);
    std::string replaced;
    // The loop header does not advance; each of the three branches moves the position on by what
    // it consumed.
    for (std::size_t at = 0; at < text.size();) {
      if (text[at] == '"') {
        // A quoted text is copied whole; one left open runs to the end.
        const std::size_t close = text.find('"', at + 1);
        const std::size_t end = close == std::string::npos ? text.size() : close + 1;
        replaced.append(text, at, end - at);
        at = end;
      } else if (text.compare(at, length, keyword.word) == 0) {
        replaced += keyword.symbol;
        at += length;
      } else {
        replaced += text[at++];
      }
    }
    text = replaced;
  }
  return text;
}

void PopConditionList(LinkedList* conditions) {
  if (!CGDebugOn() || !list_created(conditions)) return;
  condition_group_rec record;
  for (const char* mode = "F"; list_read(conditions, mode, 0, nullptr, &record); mode = "N") {
    cg_trace("Condition key   : [%s]\n", record.sequence);
    cg_trace("Condition group : [%s]\n", record.group);
    cg_trace("Condition       : [%s]\n", record.condition ? record.condition : "");
  }
}

int EvaluateCondition(const char* condition, LinkedList* tokens, LinkedList* dataset, LinkedList* entities,
                      LinkedList* levels, LinkedList* path, int no_data) {
  bool held = false;
  int set_number = 0;
  // Set number 0 makes GetTokenValueSet start a new walk, and each call counts it up. Testing held
  // first avoids fetching another set after a match. A failed fetch ends the loop like the end of
  // the data, so the condition does not hold.
  while (!held && GetTokenValueSet(tokens, dataset, entities, levels, &set_number, path, no_data)) {
    const TokenValue value = cgcalc(condition, tokens);
    // In calculation mode 1 an undefined result counts as holding, so values that are not known
    // yet do not rule the condition out.
    held = holds(value) ||
           (cgglob.CalculationMode == 1 && value.type == tvtype::error &&
            tv_integer(value) == cgcalc_error::undefined);
    cg_trace("EvaluateCondition: Result from cgcalc for value set [%d]\n", set_number);
    cg_trace("\nCONDITION: %s\n", condition);
    if (value.type == tvtype::boolean) cg_trace("RESULT    : %d (boolean)\n", tv_integer(value));
    else if (value.type == tvtype::number) cg_trace("RESULT    : %f (number)\n", tv_number(value));
    else if (value.type == tvtype::error) cg_trace("RESULT    : %d (error)\n", tv_integer(value));
    else cg_trace("RESULT    : (undefined)\n");
  }
  return held ? -1 : 0;
}

int SolveCondition(const char* condition, LinkedList* path, LinkedList* dataset, LinkedList* entities) {
  LinkedList* tokens = CGNewTokenList();
  int error_code = 0;
  // The failure gives 0, which the caller cannot tell from a condition that does not hold.
  if (!CreateElementLists(condition, nullptr, tokens, nullptr, cgglob.OptionName, 0, &error_code)) {
    cg_trace("\nSolveCondition: Failed creating token list\n");
    CGFreeTokenList(tokens);
    return 0;
  }
  int held = 0;
  if (tokens->record_count == 0) {
    held = holds(cgcalc(condition, nullptr)) ? -1 : 0;
  } else {
    LinkedList* levels = CGCreateLevelList();
    int highest = 0, lowest = 0;
    CGBuildLevelList(tokens, path, levels, &highest, &lowest);
    // The highest level decides whether rows are walked. If every token is on level -1, highest is
    // -1 and a single value set is tried without data; with levels -1 and 2, highest is 2 and the
    // dataset is walked.
    held = EvaluateCondition(condition, tokens, dataset, entities, levels, path, highest < 0 ? 1 : 0);
    CGFreeLevelList(levels);
  }
  CGFreeTokenList(tokens);
  return held;
}

// The return value says whether the solver got through, *result whether the criteria hold; callers
// need both. The entity, its key and its entity list are taken from cgglob and must be set
// beforehand. Valuing a summed token can call this again for a single row, with cgglob switched to
// that row.
int SolveCriteria(const char* criteria, int* result) {
  *result = 0;
  cg_trace("%s// SolveCriteria - START\n%s", slashes, slashes);
  if (!criteria || !criteria[0]) {
    cg_trace("SC: No criteria - must be TRUE\n");
    *result = -1;
    return -1;
  }
  char* working = nullptr;
  int capacity = 0;
  CGAppendText(CGReplaceCriteriaKeywords(criteria).c_str(), -1, &working, &capacity, text_step);
  LinkedList condition_list{};
  int error_code = 0;
  // The conditions are taken from the text with its keywords already replaced, so that their texts
  // can be found again in working when they are replaced below.
  if (!CreateElementLists(working, nullptr, nullptr, &condition_list, cgglob.OptionName, 0, &error_code)) {
    cg_trace("SC: CreateElementList error = [%d]\n", error_code);
    CGFree(working);
    return 0;
  }
  PopConditionList(&condition_list);
  const std::vector<Condition> conditions = conditions_of(&condition_list);
  CGFreeElementLists(nullptr, nullptr, &condition_list);
  LinkedList* map = CGGetEJMap(cgglob.CalculationEntity);
  if (!map) {
    cg_trace("SolveCriteria: Couldn't get ejmap for [%s]\n", cgglob.CalculationEntity);
    CGFree(working);
    return 0;
  }
  if (conditions.empty()) {
    CGFree(working);
    return 0;
  }
  // The set gives each group once, in text order: "10" comes before "2".
  std::set<std::string> groups;
  for (const Condition& condition : conditions) groups.insert(condition.group);
  for (const std::string& group : groups) {
    // These pointers refer into conditions, which must not change while the groups are solved.
    std::vector<const Condition*> members;
    for (const Condition& condition : conditions)
      if (condition.group == group) members.push_back(&condition);
    bool solved = true;
    const bool held = solve_group(group, members, map, &solved);
    // One group whose data cannot be read leaves the whole criteria undecided, with *result still
    // 0.
    if (!solved) {
      CGFree(working);
      return 0;
    }
    // All members get the group's outcome, not their own: if A=1 holds and B=2 in the same group
    // does not, both become FALSE.
    const char* replacement = held ? "TRUE" : "FALSE";
    cg_trace("SC: Criteria B4 replacement of cond_group [%s] with [%s]\n", group.c_str(), working);
    for (const Condition* condition : members)
      CGReplaceWholeOperand(&working, &capacity, replacement, condition->text.c_str(), condition_mode, 1);
    cg_trace("SC: Criteria AFTER replacement of group [%s] with [%s]\n", group.c_str(), working);
    // While unsolved conditions keep the text from having a boolean value, the next group is
    // solved; once it has one, the remaining groups' data is not read. If no group brings a
    // boolean, *result stays 0 and the function still returns -1.
    const TokenValue value = cgcalc(working, nullptr);
    if (value.type == tvtype::boolean) {
      *result = tv_integer(value);
      break;
    }
  }
  cg_trace("SolveCriteria: Result [%s]\n", *result ? "TRUE" : "FALSE");
  cg_trace("%s// SolveCriteria - END\n%s", slashes, slashes);
  CGFree(working);
  return -1;
}
