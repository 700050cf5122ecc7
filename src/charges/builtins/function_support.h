// Within the built-in functions: the start of a call (its trace and the
// binding of its parameters) and the values they return.
#pragma once

#include "src/charges/token_value.h"

struct LinkedList;

// Traces "<name>: STARTED" and binds the parameters into the slots: true,
// or false with the error value reported under the function's name.
bool cg_start_call(const char* name, int count, TokenValue* slots, LinkedList* parameters, TokenValue* result);
// The text bound into a slot ("" when none).
const char* cg_slot_text(const TokenValue& slot);
// A number value, rounded to the charge decimals; a boolean value.
TokenValue cg_sum_value(double sum);
TokenValue cg_boolean_value(bool value);
// "S" values of new texts: the whole text, or its first n characters.
TokenValue cg_text_value(const char* text, int n = -1);
