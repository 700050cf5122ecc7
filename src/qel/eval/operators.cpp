// Unary minus, concatenation, slices, comparisons, three-valued logic, is
// null, spaces, using, trunc, round and tolower.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/core/output/log_internal.h"
#include "platform/core/values/strings.h"
#include "src/qel/compile/tree.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/conversions.h"
#include "src/qel/eval/evaluate.h"
#include "src/qel/eval/money.h"
#include "src/qel/eval/type_nodes.h"
#include "src/qel/eval/type_rules.h"
#include "src/qel/eval/units.h"
#include "src/qel/eval/using_format.h"
#include "src/qel/eval/value.h"

namespace qel {
namespace {

// Works out the operators on values that are already evaluated; rounding alone takes argument
// nodes, because its step and mode may be left out. In most operators a null or void operand gives
// void before ty_op looks at the types, so the type check sees real operands only. And, or and the
// null test handle nulls themselves. After the checks the work is split by type code, and money
// and unit results keep the currency or unit of the operand. Comparisons first choose a common
// form for both sides and then share one routine that turns an order into 0 or 1.
constexpr const char* kOperatorsSource = "src\\qel\\eval\\ops";
// The longest string the language makes.
constexpr long long kLongestString = 30000;
// Limits the picture and the edited text of ev_using, and is the string size ev_tolower gives to a
// value that is not text.
constexpr int kEditedRoom = 128;

// Void is tested by its type code, and both kinds of missing value are treated alike by the
// operators below.
bool ops_null(const val& v) { return v.type->code == T_VOID || val_isnull(v); }

// A string is passed on as it is, without ev_clip, so its blanks stay; other types become text
// through ev_clip.
val ops_text_of(const val& v) { return v.type->code == T_STR ? v : ev_clip(O_CLIP, v); }

// The order is negative, 0 or positive, as strcmp gives it. With order -1, O_LE and O_NE give 1
// and O_EQ gives 0. An operator not listed is answered as "greater".
int ops_compare_result(int op, int order) {
  switch (op) {
    case O_LT: return order < 0;
    case O_LE: return order <= 0;
    case O_EQ: return order == 0;
    case O_NE: return order != 0;
    case O_GE: return order >= 0;
    default: return order > 0;
  }
}

// Compares rather than subtracts: for -2147483648 and 1 a 32-bit difference would overflow.
template <typename T>
int ops_order(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

// strcmp goes by byte values, so capitals and small letters differ and the locale plays no part.
int cmpstr(int op, const char* a, const char* b) { return ops_compare_result(op, std::strcmp(a, b)); }
int cmpint(int op, std::int32_t a, std::int32_t b) { return ops_compare_result(op, ops_order(a, b)); }
int cmpfloat(int op, double a, double b) { return ops_compare_result(op, ops_order(a, b)); }

// Text is negated as a number and comes back as a float. Money keeps its currency and currency
// type, a unit value its decimals and unit.
val ev_neg(int op, const val& a) {
  if (ops_null(a)) return val_void();
  ty_op(op, a.type->code, kNoOperand);
  switch (a.type->code) {
    case T_STR: case T_FLOAT: {
      double number = 0;
      if (!as_float(a, &number)) return val_void();
      return make_float(-number);
    }
    // The integer is widened before the sign changes, since 2147483648, the opposite of
    // -2147483648, does not fit 32 bits; wrap32 then brings it back to that size.
    case T_INT: return make_int(wrap32(-static_cast<long long>(a.payload.integer)));
    case T_CASH:
      return make_money(-a.payload.money->amount, a.payload.money->currency, a.payload.money->currency_type);
    case T_UNIT: return make_unit(-a.payload.unit->amount, a.payload.unit->decimals, a.payload.unit->unit);
    default:
      s_badcase(kOperatorsSource, __LINE__, "ev_neg");
      return val_void();
  }
}

val ev_cat(int op, const val& a, const val& b) {
  if (ops_null(a) || ops_null(b)) return val_void();
  ty_op(op, a.type->code, b.type->code);
  const val l = ops_text_of(a), r = ops_text_of(b);
  if (ops_null(l) || ops_null(r)) return val_void();
  const std::size_t ln = std::strlen(l.payload.text), rn = std::strlen(r.payload.text);
  // A result that is too long becomes void and is not cut: 15000 and 15000 characters still join,
  // one more does not.
  if (static_cast<long long>(ln + rn) > kLongestString) return val_void();
  val v = make_text(l.payload.text, ln + rn);
  std::memcpy(v.payload.text + ln, r.payload.text, rn);
  return v;
}

// Positions count from 0 and both ends belong to the slice. Places outside the text become blanks,
// so the result has last - first + 1 characters whatever the text's length: "abc" from 1 to 4
// gives "bc" and two blanks, and from -1 to 1 a blank and "ab". An end before the start gives
// void.
val ev_slice(int op, const val& text, const val& from, const val& to) {
  if (ops_null(text) || ops_null(from) || ops_null(to)) return val_void();
  ty_op(op, text.type->code, kNoOperand);
  const val t = ops_text_of(text);
  std::int32_t first = 0, last = 0;
  if (ops_null(t) || !as_int(from, &first) || !as_int(to, &last) || last < first) return val_void();
  // Computed in 64 bits, because the distance between two 32-bit positions may not fit in 32.
  const long long n = static_cast<long long>(last) - first + 1;
  if (n > kLongestString) return val_void();
  const long long length = static_cast<long long>(std::strlen(t.payload.text));
  val v = make_text("", 0);
  v = make_text(std::string(static_cast<std::size_t>(n), ' ').c_str(), static_cast<std::size_t>(n));
  for (long long i = 0; i < n; ++i) {
    const long long at = first + i;
    if (at >= 0 && at < length) v.payload.text[i] = t.payload.text[at];
  }
  return v;
}

namespace {

enum class ops_compare_as { text, number, real, money, unit };

// How a pair of types compares: what each side is converted to first.
ops_compare_as ops_compare_kind(int l, int r, type_node** left_to, type_node** right_to) {
  const basic_types& b = basic();
  *left_to = *right_to = nullptr;
  // The order of these tests matters: the last lines take every pair that no earlier test has
  // claimed.
  if (l == T_STR && r == T_STR) return ops_compare_as::text;
  // Text against a date, time or duration is cast to that type, so the two compare by their stored
  // integers and not letter by letter.
  if (l == T_STR && (r == T_DATE || r == T_TIME || r == T_DUR)) {
    *left_to = r == T_DATE ? b.date : r == T_TIME ? b.time : b.duration;
    return ops_compare_as::number;
  }
  if (r == T_STR && (l == T_DATE || l == T_TIME || l == T_DUR)) {
    *right_to = l == T_DATE ? b.date : l == T_TIME ? b.time : b.duration;
    return ops_compare_as::number;
  }
  // Two values of one of these types compare by their integers directly. A date against a time
  // does not match here and falls through to the real comparison.
  if (l == r && (l == T_DATE || l == T_TIME || l == T_DUR || l == T_INT)) return ops_compare_as::number;
  // An integer and a duration compare by their stored integers without a cast on either side.
  if ((l == T_INT && r == T_DUR) || (l == T_DUR && r == T_INT)) return ops_compare_as::number;
  if (l == T_CASH && r == T_CASH) return ops_compare_as::money;
  if (l == T_UNIT && r == T_UNIT) return ops_compare_as::unit;
  *left_to = b.real;
  *right_to = b.real;
  return ops_compare_as::real;
}

// Codes are interned, so comparing pointers is enough to see one currency. Amounts in one currency
// are compared as they stand, even if their currency types differ, and need no rate. Otherwise
// both sides go to the base currency, and a side that cannot be converted makes the answer void
// rather than false.
val ops_cmpcash(int op, const val& a, const val& b) {
  double l = a.payload.money->amount, r = b.payload.money->amount;
  if (a.payload.money->currency != b.payload.money->currency) {
    const val lb = to_base_currency(a), rb = to_base_currency(b);
    if (val_isnull(lb) || val_isnull(rb)) return val_void();
    l = lb.payload.money->amount;
    r = rb.payload.money->amount;
  }
  return make_int(cmpfloat(op, l, r));
}

val ops_cmpunit(int op, const val& a, const val& b) {
  const char* common = common_unit(a.payload.unit->unit, b.payload.unit->unit);
  // Having no common unit is accepted only when neither value has a unit; a unit against none, or
  // two units that do not convert, gives void.
  if (!common && (a.payload.unit->unit || b.payload.unit->unit)) return val_void();
  const val l = to_unit(a, common, ' '), r = to_unit(b, common, ' ');
  if (val_isnull(l) || val_isnull(r)) return val_void();
  return make_int(cmpfloat(op, l.payload.unit->amount, r.payload.unit->amount));
}

}  // namespace

// An unknown comparison is void, not 0, so that ev_andor can treat it as unknown.
val ev_cmp(int op, const val& a, const val& b) {
  if (ops_null(a) || ops_null(b)) return val_void();
  ty_op(op, a.type->code, b.type->code);
  type_node* left_to = nullptr;
  type_node* right_to = nullptr;
  const ops_compare_as kind = ops_compare_kind(a.type->code, b.type->code, &left_to, &right_to);
  switch (kind) {
    case ops_compare_as::text: {
      // Strings go through ev_clip here too, unlike in ops_text_of, so both sides are compared in
      // their clipped form.
      const val l = ev_clip(O_CLIP, a), r = ev_clip(O_CLIP, b);
      if (ops_null(l) || ops_null(r)) return val_void();
      return make_int(cmpstr(op, l.payload.text, r.payload.text));
    }
    case ops_compare_as::number: {
      // Only the text side has a type to be cast to. A text that does not read as that type comes
      // back null, and the comparison is then void.
      const val l = left_to ? val_cast(a, left_to) : a;
      const val r = right_to ? val_cast(b, right_to) : b;
      if (ops_null(l) || ops_null(r)) return val_void();
      return make_int(cmpint(op, l.payload.integer, r.payload.integer));
    }
    case ops_compare_as::money: return ops_cmpcash(op, a, b);
    case ops_compare_as::unit: return ops_cmpunit(op, a, b);
    default: {
      double l = 0, r = 0;
      if (!as_float(a, &l) || !as_float(b, &r)) return val_void();
      return make_int(cmpfloat(op, l, r));
    }
  }
}

namespace {

// -1 unknown, 0 false, 1 true.
int ops_truth3(const val& v) {
  // Void is sorted out before val_truth is asked.
  if (v.type->code == T_VOID) return -1;
  const int truth = val_truth(v);  // a date, time or record ends the run
  // The null test follows val_truth, so a null date is still refused there and does not pass as
  // unknown.
  if (val_isnull(v)) return -1;
  return truth;
}

// Unknown leaves as a null integer, where the other operators return void; ops_truth3 reads both
// as -1.
val ops_truth_value(int truth) { return truth < 0 ? make_int(kNullInt) : make_int(truth); }

}  // namespace

// Both sides are checked, even if the first settles the answer. A known side can decide alone:
// false and unknown is false, true or unknown is true. In the remaining cases one unknown side
// makes the result unknown, as in true and unknown.
val ev_andor(int op, const val& a, const val& b) {
  const int l = ops_truth3(a), r = ops_truth3(b);
  if (op == O_AND) {
    if (l == 0 || r == 0) return ops_truth_value(0);
    return ops_truth_value(l < 0 || r < 0 ? -1 : 1);
  }
  if (l == 1 || r == 1) return ops_truth_value(1);
  return ops_truth_value(l < 0 || r < 0 ? -1 : 0);
}

// Not of an unknown value stays unknown, so a null never turns into true.
val ev_not(int op, const val& a) {
  if (ops_null(a)) return val_void();
  ty_op(op, a.type->code, kNoOperand);
  return make_int(val_truth(a) ? 0 : 1);
}

// The answer is 1 or 0, never null, and void counts as null. A record is reported through
// ty_error, as it has no null state to ask for.
val ev_isnull(int op, const val& a) {
  if (a.type->code == T_REC) ty_error(op, T_REC, kNoOperand);
  return make_int(ops_null(a) ? 1 : 0);
}

val ev_space(int op, const val& count) {
  if (ops_null(count)) return val_void();
  ty_op(op, count.type->code, kNoOperand);
  std::int32_t n = 0;
  if (!as_int(count, &n)) return val_void();
  // Checked before the string is built, so a huge count allocates nothing.
  if (n > kLongestString) return val_void();
  if (n < 0) n = 0;  // a negative count makes no blanks
  return make_text(std::string(static_cast<std::size_t>(n), ' ').c_str(), static_cast<std::size_t>(n));
}

val ev_using(int op, const val& value, const val& picture) {
  if (ops_null(value) || ops_null(picture)) return val_void();
  ty_op(op, value.type->code, picture.type->code);
  const val p = ops_text_of(picture);
  if (ops_null(p)) return val_void();
  char out[kEditedRoom + 1] = "";
  std::string shape(p.payload.text);
  // The picture is cut to 128 characters, the room in out without its closing null.
  if (shape.size() > kEditedRoom) shape.resize(kEditedRoom);
  int done = 0;
  switch (value.type->code) {
    case T_DATE: done = using_date(out, shape.c_str(), value.payload.integer); break;
    case T_TIME: done = using_time(out, shape.c_str(), value.payload.integer); break;
    case T_DUR: done = using_duration(out, shape.c_str(), value.payload.integer); break;
    case T_CASH: {
      const currency_entry* currency = currency_lookup(value.payload.money->currency);
      // The currency's own precision guides the editing; -1 is passed when the currency is
      // unknown, as for plain numbers.
      done = using_number(out, shape.c_str(), value.payload.money->amount, currency ? currency->precision : -1);
      break;
    }
    case T_UNIT: {
      int decimals = value.payload.unit->decimals;
      // Decimals set on the value win. Only a negative count falls back to the unit's entry, and
      // it stays -1 if there is no unit or it is unknown.
      if (decimals < 0) {
        const unit_entry* unit = value.payload.unit->unit ? qel_unit_lookup(value.payload.unit->unit) : nullptr;
        decimals = unit ? unit->decimals : -1;
      }
      done = using_number(out, shape.c_str(), value.payload.unit->amount, decimals);
      break;
    }
    default: {
      double number = 0;
      if (!as_float(value, &number)) return val_void();
      done = using_number(out, shape.c_str(), number, -1);
    }
  }
  // A formatter that returns 0 has made no text, so the contents of out are not used.
  if (!done) return val_void();
  return make_text(out, std::strlen(out));
}

// Cuts toward zero: -2.7 becomes -2. A plain number, an integer too, comes back as a float.
val ev_trunc(int op, const val& a) {
  if (ops_null(a)) return val_void();
  ty_op(op, a.type->code, kNoOperand);
  switch (a.type->code) {
    case T_CASH:
      return make_money(std::trunc(a.payload.money->amount), a.payload.money->currency,
                        a.payload.money->currency_type);
    case T_UNIT: return make_unit(std::trunc(a.payload.unit->amount), a.payload.unit->decimals, a.payload.unit->unit);
    default: {
      double number = 0;
      if (!as_float(a, &number)) return val_void();
      return make_float(std::trunc(number));
    }
  }
}

// The arguments are value, step and mode, evaluated in that order. A step left out or not readable
// as a number is 1.0; a mode left out, unreadable or outside 0-3 is 2. Given 7.3 alone, val_round
// thus gets 7.3, 1.0 and 2.
val ev_round(const tree_node* arguments) {
  const tree_node* value_node = arguments ? arguments->left.node : nullptr;
  const tree_node* rest = arguments ? arguments->right.node : nullptr;
  const tree_node* step_node = rest ? rest->left.node : nullptr;
  const tree_node* mode_node = rest && rest->right.node ? rest->right.node->left.node : nullptr;
  const val value = ev_expr(value_node);
  double step = 1.0;
  int mode = 2;
  if (step_node) {
    const val s = ev_expr(step_node);
    double given = 0;
    if (as_float(s, &given)) step = given;
  }
  if (mode_node) {
    const val m = ev_expr(mode_node);
    std::int32_t given = 0;
    if (as_int(m, &given)) mode = given < 0 || given > 3 ? 2 : given;
  }
  // This comes after all three evaluations but before the type check, so with a step of 0 the
  // result is void whatever the value's type.
  if (step == 0.0 || ops_null(value)) return val_void();
  ty_op(O_ROUND, value.type->code, kNoOperand);
  switch (value.type->code) {
    case T_CASH:
      return make_money(val_round(value.payload.money->amount, step, mode), value.payload.money->currency,
                        value.payload.money->currency_type);
    case T_UNIT:
      return make_unit(val_round(value.payload.unit->amount, step, mode), value.payload.unit->decimals,
                       value.payload.unit->unit);
    default: {
      double number = 0;
      if (!as_float(value, &number)) return val_void();
      return make_float(val_round(number, step, mode));
    }
  }
}

// Only A to Z change. Other bytes, accented letters among them, stay as they are, whatever the
// locale.
val ev_tolower(const val& a) {
  if (ops_null(a)) return val_void();
  ty_op(O_TOLOWER, a.type->code, kNoOperand);
  const val text = a.type->code == T_STR ? a : val_cast(a, heap_str_type(kEditedRoom, current_heap()));
  if (ops_null(text)) return val_void();
  val v = make_text(text.payload.text, std::strlen(text.payload.text));
  for (char* c = v.payload.text; *c; ++c) {
    if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
  }
  return v;
}

}  // namespace qel
