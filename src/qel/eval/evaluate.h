// The expression evaluator: the value of a syntax tree, its arithmetic,
// comparison, string, logical, rounding, unit and money operators. Every
// result lives in the current value heap until the statement ends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "src/qel/eval/values.h"

namespace qel {

struct tree_node;

val ev_expr(const tree_node* node);

// Arithmetic (a null operand gives the void value).
val ev_addsub(int op, const val& left, const val& right);
val ev_muldiv(int op, const val& left, const val& right);
val ev_rem(int op, const val& left, const val& right);
val ev_idiv(int op, const val& left, const val& right);
// The remainder with the sign of b, and the quotient truncated toward zero,
// of 32-bit integers (b not 0); results wrap at 32 bits.
std::int32_t imod_floor(std::int32_t a, std::int32_t b);
std::int32_t idiv_trunc(std::int32_t a, std::int32_t b);

// The value as a string without trailing blanks (a non-string as its text
// of at most 128 characters); null gives the void value.
val ev_clip(int op, const val& v);
// 1 when a group key changed: exactly one of the two null, or unequal.
int val_differs(const val& a, const val& b);

// The comparers: 1 when a op b holds, else 0.
int cmpstr(int op, const char* a, const char* b);
int cmpint(int op, std::int32_t a, std::int32_t b);
int cmpfloat(int op, double a, double b);

// The operators.
val ev_neg(int op, const val& a);
val ev_cat(int op, const val& a, const val& b);
val ev_slice(int op, const val& text, const val& from, const val& to);
val ev_cmp(int op, const val& a, const val& b);
val ev_andor(int op, const val& a, const val& b);
val ev_not(int op, const val& a);
val ev_isnull(int op, const val& a);
val ev_space(int op, const val& count);
val ev_using(int op, const val& value, const val& picture);
val ev_trunc(int op, const val& a);
val ev_round(const tree_node* arguments);
val ev_tolower(const val& a);

// Unit and money functions: each evaluates its own argument list.
val ev_unitname(const tree_node* arguments);
val ev_unitvalue(const tree_node* arguments);
val ev_moneyname(const tree_node* arguments);
val ev_moneytype(const tree_node* arguments);
val ev_moneybase(const tree_node* arguments);
val ev_moneyunit(const tree_node* arguments);
val ev_moneyvalue(const tree_node* arguments);

// Values made in the current value heap.
val make_int(std::int32_t number);
val make_typed_int(type_node* type, std::int32_t number);
val make_float(double number);
val make_money(double amount, const char* currency, const char* currency_type);
val make_unit(double amount, int decimals, const char* unit);
// A string of exactly the text's first n characters.
val make_text(const char* text, std::size_t n);
// The value as a float / 32-bit integer (strings, floats, money and units
// floored through float); false when it reads as null.
bool as_float(const val& v, double* out);
bool as_int(const val& v, std::int32_t* out);
// The 32-bit result of 64-bit integer arithmetic (two's complement wrap).
std::int32_t wrap32(long long number);

}  // namespace qel
