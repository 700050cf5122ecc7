// Report values: the ten value types, the type node that describes a type,
// the 8-byte holder a value lives in, the typed value operators pass, and
// the money and unit records.
#pragma once

#include <cstdint>

namespace qel {

enum type_code : std::int32_t {
  T_STR = 0,
  T_DATE = 1,
  T_FLOAT = 2,
  T_INT = 3,
  T_CASH = 4,
  T_TIME = 5,
  T_DUR = 6,
  T_UNIT = 7,
  T_REC = 8,
  T_VOID = 9,
};

// Null markers: the first byte of a string, the 32-bit types' value, and the
// double of a float, money or unit amount.
constexpr char kNullText = 0x01;
constexpr std::int32_t kNullInt = 2147483647;
constexpr double kNullAmount = 1e37;

struct symbol;
struct tree_node;

// The type of a value. Two values have the same type exactly when they
// point to the same type node.
struct type_node {
  std::int32_t code = T_VOID;
  std::int32_t size = 0;      // T_STR: the maximum length in characters
  symbol** fields = nullptr;  // T_REC: the record's field symbols, null-ended
};

// A field of a record type: its name, type and declared initial value (the
// symbol table carries more for its own names).
struct symbol {
  const char* name = nullptr;
  type_node* type = nullptr;
  const tree_node* init = nullptr;  // a record field's declared initial value
  int line = 0;                     // where a record field was declared (0 for a table's column)
};

// A money value: amount, interned currency code (at most 3 characters) and
// interned currency type. Codes compare by pointer.
struct money_rec {
  double amount = kNullAmount;
  const char* currency = nullptr;
  const char* currency_type = nullptr;
};

// A unit value: amount, decimals (-1 the unit's own) and interned unit code
// (null for none).
struct unit_rec {
  double amount = kNullAmount;
  std::int16_t decimals = -1;
  const char* unit = nullptr;
};

union rval;

// The 8-byte value holder: dates, floats, integers, times and durations in
// itself; strings, money, units and records through a pointer. It does not
// know its type: every operation is given the type node.
union rval {
  std::int32_t integer;  // integers, dates, times, durations
  double real;
  char* text;
  money_rec* money;
  unit_rec* unit;
  rval** fields;         // a record: one holder per field, null-ended
};
static_assert(sizeof(rval) == 8);

// A typed value.
struct val {
  type_node* type = nullptr;
  rval payload{};
};

}  // namespace qel
