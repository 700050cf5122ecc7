// The built-in function table, calls by name, and the call a SPECIAL token
// makes with its parts as parameters.
#include <array>
#include <cstdio>
#include <string>

#include "platform/core/values/strings.h"
#include "src/charges/builtins/builtin_functions.h"
#include "src/charges/builtins/function_support.h"
#include "src/charges/engine_memory.h"
#include "src/charges/engine_support.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/rule_lists.h"
#include "src/charges/token_kinds.h"
#include "src/charges/token_list.h"
#include "src/datafile/list/linked_list.h"

namespace {

// Finds a built-in function by its name in a fixed table and runs it on a list of parameters.
// CGCalculateSpecialTokenValue takes the name from the token itself or from the first of its
// sub-tokens, gathers the other sub-tokens as parameters, and puts the function's result in place
// of the token's value. The parameter list lasts for one call and is freed together with the
// values it holds.
struct FunctionEntry {
  const char* name;
  CGFunction routine;
};

constexpr std::array<FunctionEntry, 12> function_table{{
    {"TestFunction", TestFunction},
    {"CGGetBaseCurr", CGGetBaseCurr},
    {"CGGetTranCurr", CGGetTranCurr},
    {"CGGetALLDISCValue", CGGetALLDISCValue},
    {"CGALLLINEDISCValue", CGALLLINEDISCValue},
    {"CustomerHierarchy", CustomerHierarchy},
    {"ProductHierarchy", ProductHierarchy},
    {"ClassChargeValue", ClassChargeValue},
    {"ClassSubChargeValue", ClassSubChargeValue},
    {"CGHierSumQty", CGHierSumQty},
    {"CGHierSumOrdVal", CGHierSumOrdVal},
    {"CGAfterDisc", CGAfterDisc},
}};

// A token that calls a function: of kind SPECIAL, or with a table (the
// function's name) and no column.
bool is_call(const token_list_rec& token) {
  return token.kind == token_kind::special || (!token.columns[0][0] && token.table[0]);
}

// The old value is freed before the error value replaces it, so the token still holds exactly one
// value; the 0 tells the caller that no call was made.
int not_a_call(token_list_rec* token) {
  CGReportError(cg_message("internal_error", {"CGCalculateSpecialTokenValue"}).c_str());
  CGFreeTokenValue(&token->value);
  token->value = cg_error_value(cg_call_error::not_a_call);
  return 0;
}

}  // namespace

// Searches in table order and gives nullptr when no name matches; CGCallFunction turns that into a
// reported error value.
CGFunction FindFunction(const char* name) {
  for (const FunctionEntry& entry : function_table) {
    cg_trace("FindFunction: Compare [%s] with [%s]\n", name, entry.name);
    if (_scomp(name, entry.name) == 0) return entry.routine;
  }
  return nullptr;
}

TokenValue CGCallFunction(const char* name, LinkedList* parameters) {
  if (const CGFunction routine = FindFunction(name)) return routine(parameters);
  CGReportError(cg_message("invalid_function", {name}).c_str());
  return cg_error_value(cg_call_error::invalid_function);
}

// Returns -1 once a call was attempted, even if its result is an error value, so a caller must
// look at the value's type to learn whether the function succeeded.
int CGCalculateSpecialTokenValue(token_list_rec* token) {
  if (!is_call(*token)) return not_a_call(token);
  char name[sizeof token->table];
  LinkedList* parameters = nullptr;
  if (list_created(token->sub_tokens)) {
    token_list_rec part;
    if (!list_read(token->sub_tokens, "F", 0, nullptr, &part) || !is_call(part)) return not_a_call(token);
    // The name is copied out now because the loop below reads the parameters into the same part.
    std::snprintf(name, sizeof name, "%.20s", part.table);
    parameters = cg_create_parameter_list();
    while (list_read(token->sub_tokens, "N", 0, nullptr, &part)) cg_add_parameter(parameters, part.kind, part.value);
  } else {
    std::snprintf(name, sizeof name, "%.20s", token->table);
  }
  // Without sub-tokens parameters is still nullptr; binding and freeing both test list_created
  // before they read the list.
  const TokenValue result = CGCallFunction(name, parameters);
  cg_free_parameter_list(parameters);
  CGFreeTokenValue(&token->value);
  token->value = result;
  return -1;
}

LinkedList* cg_create_parameter_list() { return cg_create_list(sizeof(cg_parameter_rec), 'U', {{0, 10}}); }

void cg_add_parameter(LinkedList* parameters, int kind, const TokenValue& value) {
  cg_parameter_rec parameter{};
  // Sequences start at 1: with two records in the list the next parameter gets 3.
  sequence_key(parameter.sequence, parameters->record_count + 1);
  parameter.kind = kind;
  CGCopyTokenValue(&parameter.value, &value);
  list_write(parameters, &parameter);
}

void cg_free_parameter_list(LinkedList* parameters) {
  // The values are freed record by record first, since they can no longer be reached once the list
  // is gone.
  if (!list_created(parameters)) return cg_free_list(parameters);
  cg_parameter_rec parameter;
  for (const char* mode = "F"; list_read(parameters, mode, 0, nullptr, &parameter); mode = "N")
    CGFreeTokenValue(&parameter.value);
  cg_free_list(parameters);
}
