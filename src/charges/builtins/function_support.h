// Within the built-in functions: the start of a call (its trace and the
// binding of its parameters) and the values they return.
#pragma once

#include <functional>

#include "src/charges/token_value.h"

struct LinkedList;

// Traces "<name>: STARTED" and binds the parameters into the slots: true,
// or false with the error value reported under the function's name.
bool cg_start_call(const char* name, int count, TokenValue* slots, LinkedList* parameters, TokenValue* result);
// The text bound into a slot ("" when none).
const char* cg_slot_text(const TokenValue& slot);
// The value the work gives, or "E" -106 when a table read on the way failed
// (reported already): an answer from part of the rows is never given as the
// answer from all of them.
TokenValue cg_value_unless_read_failed(const std::function<TokenValue()>& work);
// An "E" value of the code.
TokenValue cg_error_value(int code);
// A number value, rounded to the charge decimals; a boolean value.
TokenValue cg_sum_value(double sum);
TokenValue cg_boolean_value(bool value);
// "S" values of new texts: the whole text, or its first n characters.
TokenValue cg_text_value(const char* text, int n = -1);
