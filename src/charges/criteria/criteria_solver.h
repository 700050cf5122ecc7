// Rule texts decided or valued over the rows of the entity being charged:
// the criteria solver, the token value sets that feed it, and the base
// calculation and single tokens of the master row.
#pragma once

#include <cstddef>
#include <string>

#include "src/charges/token_value.h"

struct LinkedList;
struct cg_set_item_rec;
struct token_list_rec;

// The deepest level a walk of token value sets takes.
inline constexpr int cg_walk_levels = 10;

#pragma pack(push, 1)
// An entry of a level list: the token's level ("%02d", so -1 is "-1") and
// its sequence key in the token list; ordered by level.
struct cg_level_rec {
  char level[3];
  char token_key[11];
};
#pragma pack(pop)
static_assert(sizeof(cg_level_rec) == 14);
static_assert(offsetof(cg_level_rec, token_key) == 3);

// Level lists: duplicates allowed, ordered by level. Free releases the
// descriptor too; null is ignored.
LinkedList* CGCreateLevelList();
void CGFreeLevelList(LinkedList* levels);
// The token's level on the join path: -1 when it needs no data row, 0 when
// it cannot be placed (a table off the path, parts on two levels).
int CGTokenLevel(LinkedList* path, const token_list_rec* token);
// Empties the level list and enters every token of the list; the lowest and
// highest levels entered (0 for an empty list).
void CGBuildLevelList(LinkedList* tokens, LinkedList* path, LinkedList* levels, int* highest, int* lowest);

// Token value sets. Results -1, or 0 (no further set, or a failure).
// The set number starts at 0 and is counted up by each call.
int GetTokenValueSet(LinkedList* tokens, LinkedList* dataset, LinkedList* entities, LinkedList* levels,
                     int* set_number, LinkedList* path, int no_data);
// Moves the current item of every level from the first level on to its next
// item and solves that level's tokens; current holds cg_walk_levels items.
int InitialiseDataSetFromLevel(cg_set_item_rec* current, LinkedList* levels, LinkedList* dataset,
                               LinkedList* tokens, LinkedList* entities, LinkedList* path, int first_level);
// Solves the tokens of one level from the sub-dataset and writes them back.
int SolveTokensForLevel(LinkedList* sub_dataset, LinkedList* tokens, LinkedList* levels, LinkedList* entities,
                        LinkedList* path, int level);
// Values one token (a copy the caller writes back) from the sub-dataset's
// rows, summing them for a token with a SUM part: 0 when no data row was
// there, else the number of rows taken.
int SolveToken(LinkedList* sub_dataset, token_list_rec* token, LinkedList* entities, LinkedList* path);
// Values one token from one data row (none for a token that needs no row);
// with the solve-parts flag its parts first.
int SolveTokenElements(token_list_rec* token, LinkedList* data_row, LinkedList* path, int solve_parts);

// Criteria. SolveCriteria: -1 decided with *result non-zero when they hold,
// 0 not decided (result 0). An empty text holds.
int SolveCriteria(const char* criteria, int* result);
// -1 when the condition holds for at least one token value set, else 0.
int SolveCondition(const char* condition, LinkedList* path, LinkedList* dataset, LinkedList* entities);
int EvaluateCondition(const char* condition, LinkedList* tokens, LinkedList* dataset, LinkedList* entities,
                      LinkedList* levels, LinkedList* path, int no_data);
// The trace dump of a condition list.
void PopConditionList(LinkedList* conditions);
// The criteria text with its keywords replaced by their symbols ("AND" "&",
// "OR" "|", "MAX" "[", "MIN" "]", "DIV" "{", "MOD" "%", "ROUND" and "RND"
// "@"), quoted texts left as they are.
std::string CGReplaceCriteriaKeywords(const char* criteria);

// Base calculation: -1 with the number, else 0 with *value 0 and the
// evaluator's error code when it gave one.
int SolveBaseCalculation(const char* text, double* value, int* error_code);
// The value of one token of the calculation entity, or of the row of the
// key in the named table; "U" when it cannot be valued. A text value is the
// caller's (CGFreeTokenValue).
TokenValue SolveSingleToken(const char* token_name, const char* table_name, const char* key);
