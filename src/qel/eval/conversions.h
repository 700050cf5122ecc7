// Unit values converted between units and money values between currencies,
// the common unit of two unit values, and money rounding.
#pragma once

#include "src/qel/eval/values.h"

namespace qel {

// Converts a unit value in place to the target unit (interned, or null) by
// the conversion of that class; without a conversion the value is null.
void un_convert(unit_rec* value, const char* target, char conversion_class);
// A value as a unit value in the target unit (a non-unit value cast first).
val to_unit(const val& v, const char* target, char conversion_class);
// Assignment to a unit variable: the target's decimals and unit from the
// source (converted first to the target's unit when the target is fixed to
// it).
void unit_for_assign(unit_rec* target, val& source, bool unit_fixed);
// The unit two unit values are combined in, or null when they cannot be.
const char* common_unit(const char* a, const char* b);

// Converts a money value in place to the target currency by the rate of the
// currency type; without a rate the value is null in the base currency.
void money_ipconvert(money_rec* value, const char* target, const char* rate_key);
// A value as a money value in the target currency (a non-money value cast
// first).
val to_money(const val& v, const char* target, const char* rate_key);
// A copy of a money value in the base currency, and the same in place.
val to_base_currency(const val& v);
void base_currency_inplace(money_rec* value);
// Rounds the amount by its currency's smallest unit and rounding method.
void money_round(money_rec* value);

}  // namespace qel
