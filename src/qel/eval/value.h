// Routines over report values: holders and their nulls, typed values, casts
// with their text forms, zero and truth tests, rounding, today and now.
#pragma once

#include "src/qel/eval/value_heap.h"
#include "src/qel/eval/values.h"

namespace qel {

// Holders: a new holder of the type's null value, in the heap, or (no heap)
// from the core library's allocator for its owner to free.
rval* qel_rval_new(const type_node* type, value_heap* heap);
rval* rval_new(const type_node* type);        // in the current value heap
rval* rval_new_fixed(const type_node* type);  // in no heap
// Frees a holder of rval_new_fixed with its text, money, unit or fields.
void rval_free_fixed(rval* holder, const type_node* type);
rval* rval_new_in(const type_node* type, value_heap* heap);
money_rec* rval_money_new(value_heap* heap);  // amount null, base currency, default type
unit_rec* rval_unit_new(value_heap* heap);    // amount null, decimals -1, no unit

rval* rval_copy(rval* destination, const rval* source, const type_node* type);
rval* rval_dup(const rval* source, const type_node* type);
int rval_isnull(const rval* holder, const type_node* type);
void rval_tonull(rval* holder, const type_node* type);
// The null marker of a type written into raw storage of the type.
void value_tonull(void* storage, int code);

// Typed values: a copy of a holder's value in the current value heap.
val val_fetch(type_node* type, const rval* holder);
int val_isnull(const val& v);
void val_tonull(val& v);
val val_void();
// The value as the target type, in a new holder of the current value heap;
// a text that is no value of the type gives null.
val val_cast(const val& v, type_node* target);
// 1 when the value is null or zero (strings, floats, money and units as
// floats; integers and durations as integers).
int val_iszero(const val& v);
// The truth of a condition: a date, time or record is a run-time error.
int val_truth(const val& v);
// The value as a 32-bit integer (null gives 2147483647).
std::int32_t val_toint(const val& v);
// x rounded to a whole number of steps: mode 0 away from zero, 1 toward
// zero, 2 nearest with halves away, 3 nearest with halves toward zero;
// within a relative 1e-5 of a whole number of steps counts as on it.
double val_round(double x, double step, int mode);
// The whole number x lies within a relative 1e-5 of, else x.
double integer_snap(double x);
val val_today();
val val_now();

}  // namespace qel
