// Results of the evaluator made in the current value heap, and the
// conversions of operands to numbers.
#include <cmath>
#include <cstring>

#include "src/qel/eval/evaluate.h"
#include "src/qel/eval/type_nodes.h"
#include "src/qel/eval/value.h"
#include "src/qel/eval/value_heap.h"

namespace qel {

// Builds evaluator results and reads operands back as plain numbers. Integers and floats sit in
// the value itself, while money, unit and text payloads are allocated in the current value heap
// and last no longer than it does. as_float and as_int cast other types and return false for void
// or null without writing the output, so callers must test the result first. wrap32 keeps the low
// 32 bits, so 2147483648 becomes -2147483648.
std::int32_t wrap32(long long number) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned long long>(number)));
}

val make_typed_int(type_node* type, std::int32_t number) {
  val v;
  v.type = type;
  v.payload.integer = number;
  return v;
}

val make_int(std::int32_t number) { return make_typed_int(basic().integer, number); }

val make_float(double number) {
  val v;
  v.type = basic().real;
  v.payload.real = number;
  return v;
}

// The two code pointers are stored, not copied, so they must be interned for later pointer
// comparisons to work.
val make_money(double amount, const char* currency, const char* currency_type) {
  val v;
  v.type = basic().money;
  auto* money = static_cast<money_rec*>(heap_calloc(current_heap(), 1, sizeof(money_rec)));
  money->amount = amount;
  money->currency = currency;
  money->currency_type = currency_type;
  v.payload.money = money;
  return v;
}

val make_unit(double amount, int decimals, const char* unit) {
  val v;
  v.type = basic().unit;
  auto* record = static_cast<unit_rec*>(heap_calloc(current_heap(), 1, sizeof(unit_rec)));
  record->amount = amount;
  record->decimals = static_cast<std::int16_t>(decimals);
  record->unit = unit;
  v.payload.unit = record;
  return v;
}

val make_text(const char* text, std::size_t n) {
  val v;
  v.type = heap_str_type(static_cast<int>(n), current_heap());
  char* copy = static_cast<char*>(heap_alloc(current_heap(), n + 1));
  // Copies n bytes without looking for a terminator, so text must have at least n readable
  // characters; the extra byte allocated holds the terminator.
  std::memcpy(copy, text, n);
  copy[n] = '\0';
  v.payload.text = copy;
  return v;
}

bool as_float(const val& v, double* out) {
  if (v.type->code == T_VOID || val_isnull(v)) return false;
  if (v.type->code == T_FLOAT) {
    *out = v.payload.real;
    return true;
  }
  const val f = val_cast(v, basic().real);
  if (val_isnull(f)) return false;
  *out = f.payload.real;
  return true;
}

bool as_int(const val& v, std::int32_t* out) {
  if (v.type->code == T_VOID || val_isnull(v)) return false;
  switch (v.type->code) {
    // These types already keep a 32-bit integer payload, so no cast is needed.
    case T_DATE: case T_INT: case T_TIME: case T_DUR:
      *out = v.payload.integer;
      return true;
    default: {
      double number = 0;
      if (!as_float(v, &number)) return false;
      // Other types pass through float first, and the integer cast can itself give null, hence a
      // second test.
      const val i = val_cast(make_float(number), basic().integer);
      if (val_isnull(i)) return false;
      *out = i.payload.integer;
      return true;
    }
  }
}

}  // namespace qel
