// The two-operand operators of charge expressions: the operand types each
// accepts, and what it yields.
#pragma once

#include "src/charges/token_value.h"

// Evaluator error codes, returned as "E" values.
namespace cgcalc_error {
constexpr int trailing_elements = -1;
constexpr int no_elements = -2;
constexpr int sign_of_non_number = -4;
constexpr int not_a_result = -6;
constexpr int bad_operands = -8;
constexpr int text_not_a_date = -9;
constexpr int number_not_a_day = -10;
constexpr int unclosed_bracket = -12;
constexpr int skipped_brackets = -13;
constexpr int no_token_value = -14;
constexpr int not_of_boolean = -16;
constexpr int undefined = -18;
}  // namespace cgcalc_error

// Values the evaluator makes; numbers are rounded to 9 decimals.
TokenValue cg_number(double number);
TokenValue cg_boolean(int truth);
TokenValue cg_error(int code);

// The operator (its element code, keywords included) applied to two values
// that are neither errors nor undefined. A pair of types the operator does
// not take is logged and gives "E" -8.
TokenValue apply_operator(int code, const TokenValue& left, const TokenValue& right);
