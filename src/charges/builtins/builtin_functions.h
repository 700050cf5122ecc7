// Built-in functions of the rule language ("SPECIAL" tokens) with their
// parameter binding, the internal variables of the calculation, and the
// run-wide cache of hierarchy membership.
#pragma once

#include <cstddef>
#include <cstdint>

#include "src/charges/charge_table_reads.h"
#include "src/charges/token_value.h"

struct LinkedList;
struct token_list_rec;
struct opdet_rec;
struct stock_rec;
struct stock_xstruct;

// Error codes of calls and internal values.
namespace cg_call_error {
constexpr int bad_internal_value = -15;  // a value the token's kind cannot take
constexpr int cannot_join = -17;         // internal values that are not texts
constexpr int invalid_function = -101;
constexpr int not_a_call = -102;
constexpr int parameter_count = -103;
constexpr int parameter_type = -104;
constexpr int bad_parameter = -105;
constexpr int table_failed = cg_table_failed_error;  // a table the function reads failed
}  // namespace cg_call_error

#pragma pack(push, 1)
// A parameter of a call; the list is unique on the sequence.
struct cg_parameter_rec {
  char sequence[11];     // "%010d" from 1
  std::int32_t kind;     // the token kind of the parameter
  TokenValue value;      // a copy: an "S" value owns its text
};
#pragma pack(pop)
static_assert(sizeof(cg_parameter_rec) == 24);
static_assert(offsetof(cg_parameter_rec, kind) == 11);
static_assert(offsetof(cg_parameter_rec, value) == 15);

// A built-in function: its value from the parameter list.
using CGFunction = TokenValue (*)(LinkedList* parameters);

// The routine of the function's name, or null.
CGFunction FindFunction(const char* name);
// The function's value, or "E" -101 after reporting "invalid_function".
TokenValue CGCallFunction(const char* name, LinkedList* parameters);
// Calls the function a SPECIAL token (or its first part) names with its
// other parts as parameters, into the token's value: -1, or 0 with "E" -102
// when the token is no call.
int CGCalculateSpecialTokenValue(token_list_rec* token);

// Parameter lists: a new list, a parameter appended (its value copied), the
// list freed with the texts it owns.
LinkedList* cg_create_parameter_list();
void cg_add_parameter(LinkedList* parameters, int kind, const TokenValue& value);
void cg_free_parameter_list(LinkedList* parameters);

// Binds the list's parameters into the function's slots: 1, or 0 with the
// result "E" -103 (count), -104 (type) or -105 (slot type).
int CGBindParameters(int count, TokenValue* slots, LinkedList* parameters, TokenValue* result);
int SetVariable(TokenValue* slot, cg_parameter_rec* parameter, TokenValue* result);
// Reports the binding error of the function.
void CGReportParameterError(int error_code, const char* function_name);

// The value of the internal variables the token's columns name, given as
// its kind can take it: 1, or 0 when the value is an error.
int CGInternalTokenValue(token_list_rec* token);

// The hierarchy cache: 'P' products, 'C' customers; -1 found with the result.
void AddToHierCache(char kind, const char* key, const char* hierarchy, int result);
int GetFromHierCache(char kind, const char* key, const char* hierarchy, int* result);

// The product-group level ("A" to "F") whose groups form the product
// hierarchy, or a blank.
char CGProductHierLevel();
// The product's group code at that level; empty for any other letter.
const char* CGProductHierCode(char level, const stock_rec* stock, const stock_xstruct* extension);
// Whether the line's product (stock key) belongs to the hierarchy, by the
// cache or its group code and the product hierarchy, then cached.
bool cg_stock_in_hierarchy(const char* stock_key, const char* hierarchy);
// A stock line ("P" or "b") whose product belongs to the hierarchy (any
// product when the hierarchy is empty).
bool cg_line_in_hierarchy(const opdet_rec& line, const char* hierarchy);

// The functions of the table.
TokenValue TestFunction(LinkedList* parameters);
TokenValue CGGetBaseCurr(LinkedList* parameters);
TokenValue CGGetTranCurr(LinkedList* parameters);
TokenValue CGGetALLDISCValue(LinkedList* parameters);
TokenValue CGALLLINEDISCValue(LinkedList* parameters);
TokenValue CustomerHierarchy(LinkedList* parameters);
TokenValue ProductHierarchy(LinkedList* parameters);
TokenValue ClassChargeValue(LinkedList* parameters);
TokenValue ClassSubChargeValue(LinkedList* parameters);
TokenValue CGHierSumQty(LinkedList* parameters);
TokenValue CGHierSumOrdVal(LinkedList* parameters);
TokenValue CGAfterDisc(LinkedList* parameters);
