// The charge expression evaluator: a rule-language text evaluated over the
// values of a token list.
#pragma once

#include "src/charges/token_value.h"

struct LinkedList;

// The value of the expression: "B", "N" or "E" (error codes in
// expression_operators.h). Tokens take their values from the token list,
// which may be absent. The text is not changed.
TokenValue cgcalc(const char* text, LinkedList* tokens);
