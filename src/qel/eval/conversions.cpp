// Unit and money conversions.
#include "src/qel/eval/conversions.h"

#include "platform/core/output/log_internal.h"
#include "src/qel/eval/money.h"
#include "src/qel/eval/type_nodes.h"
#include "src/qel/eval/units.h"
#include "src/qel/eval/value.h"

namespace qel {

namespace {

// Converts unit amounts between units and money amounts between currencies, either in place on a
// record or on the value prepared by to_unit, to_money and to_base_currency. Units and currencies
// are compared by pointer, so the names passed in must be interned. A unit conversion is searched
// for in the list hanging from the source unit's entry, while a money conversion takes a rate
// found by source currency, rate key and target. When neither is found the amount becomes
// kNullAmount, so an unconverted number never passes under the wrong name.
const unit_conversion* conversion_to(const unit_entry* from, const char* target, char conversion_class,
                                     bool any_class) {
  for (const unit_conversion* c = from ? from->conversions : nullptr; c; c = c->next) {
    if (c->target == target && (any_class || c->conversion_class == conversion_class)) return c;
  }
  return nullptr;
}

std::int16_t conversion_decimals(const char* unit) {
  const unit_entry* entry = unit ? qel_unit_lookup(unit) : nullptr;
  return entry ? entry->decimals : static_cast<std::int16_t>(-1);
}

// Gives the target units in one source unit, which common_unit uses to rank two units: factor 4
// yields 4 for '*' and 0.25 for '/'.
double conversion_multiplier(const unit_conversion* c) { return c->op == '*' ? c->factor : 1.0 / c->factor; }

}  // namespace

void un_convert(unit_rec* value, const char* target, char conversion_class) {
  if (value->unit && target) {
    if (target == value->unit) return;
    const unit_conversion* c = conversion_to(qel_unit_lookup(value->unit), target, conversion_class, false);
    if (c) {
      switch (c->op) {
        case '*': value->amount *= c->factor; break;
        case '/': value->amount /= c->factor; break;
        // A reciprocal conversion divides the factor by the amount: factor 100 turns 4 into 25,
        // and 25 back into 4.
        case 'R': value->amount = c->factor / value->amount; break;
        default: badcase("un_convert");
      }
      value->unit = target;
      value->decimals = conversion_decimals(target);
      return;
    }
    value->amount = kNullAmount;
    value->unit = nullptr;
    value->decimals = -1;
    return;
  }
  // With either side lacking a unit there is nothing to convert: the amount stays as it is and
  // only its label and decimals change. A null target strips the unit.
  value->unit = target;
  value->decimals = target ? conversion_decimals(target) : static_cast<std::int16_t>(-1);
}

val to_unit(const val& v, const char* target, char conversion_class) {
  val result = v.type->code == T_UNIT ? val_fetch(v.type, &v.payload) : val_cast(v, basic().unit);
  if (!val_isnull(result)) un_convert(result.payload.unit, target, conversion_class);
  return result;
}

// Sets only the target's unit and decimals, not its amount. A fixed unit converts the source
// itself, so the caller's source value changes.
void unit_for_assign(unit_rec* target, val& source, bool unit_fixed) {
  target->decimals = -1;
  if (source.type->code != T_UNIT) return;
  if (target->unit && unit_fixed) un_convert(source.payload.unit, target->unit, ' ');
  else target->decimals = source.payload.unit->decimals;
  // Read after un_convert, so a failed conversion leaves the target without a unit too.
  target->unit = source.payload.unit->unit;
}

const char* common_unit(const char* a, const char* b) {
  if (!a) return b;
  if (!b || a == b) return a;
  const unit_conversion* a_to_b = conversion_to(qel_unit_lookup(a), b, ' ', true);
  const unit_conversion* b_to_a = conversion_to(qel_unit_lookup(b), a, ' ', true);
  if (!a_to_b && !b_to_a) return nullptr;
  if (!a_to_b) return a;
  if (!b_to_a) return b;
  // The larger multiplier points to the finer unit: if one a makes 12 b, 12 beats 1/12 and b is
  // chosen. A tie keeps a.
  return conversion_multiplier(a_to_b) > conversion_multiplier(b_to_a) ? b : a;
}

void money_ipconvert(money_rec* value, const char* target, const char* rate_key) {
  if (target == value->currency) return;
  currency_entry* currency = currency_lookup(value->currency);
  const rate_entry* rate = currency ? rate_lookup(currency, rate_key, target) : nullptr;
  if (!rate) {
    value->amount = kNullAmount;
    value->currency = base_currency();
    value->currency_type = default_currency_type(nullptr, nullptr);
    return;
  }
  // The source currency's entry decides how the rate applies: at rate 4, 100 becomes 400 under '*'
  // and 25 under '/'.
  switch (currency->method) {
    case '*': value->amount *= rate->rate; break;
    case '/': value->amount /= rate->rate; break;
    default: badcase("money_ipconvert");
  }
  value->currency = target;
  value->currency_type = rate_key;
}

val to_money(const val& v, const char* target, const char* rate_key) {
  val result = v.type->code == T_CASH ? val_fetch(v.type, &v.payload) : val_cast(v, basic().money);
  if (!val_isnull(result)) money_ipconvert(result.payload.money, target, rate_key);
  return result;
}

val to_base_currency(const val& v) {
  val result = val_fetch(basic().money, &v.payload);
  if (!val_isnull(result)) base_currency_inplace(result.payload.money);
  return result;
}

void base_currency_inplace(money_rec* value) {
  if (value->amount == kNullAmount || value->currency == base_currency()) return;
  money_ipconvert(value, base_currency(), value->currency_type);
}

void money_round(money_rec* value) {
  const currency_entry* currency = currency_lookup(value->currency);
  // A smallest unit of zero or less means the amount is left unrounded.
  if (value->amount == kNullAmount || !currency || currency->smallest_unit <= 0) return;
  value->amount = val_round(value->amount, currency->smallest_unit, currency->rounding);
}

}  // namespace qel
