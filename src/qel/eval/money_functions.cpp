// The unit and money functions: names and descriptions of a value's unit,
// currency and currency type, the base currency, the smallest unit of a
// currency, and values converted to a unit or a currency. A wrong type or
// an unknown code gives the void value.
#include <cstring>

#include "src/qel/compile/tree.h"
#include "src/qel/eval/conversions.h"
#include "src/qel/eval/evaluate.h"
#include "src/qel/eval/money.h"
#include "src/qel/eval/units.h"
#include "src/qel/eval/value.h"

namespace qel {
namespace {

// Answers the unit and money functions from argument nodes that each function evaluates for
// itself. The arguments form a list: the item hangs on the left, the rest follows on the right,
// and items count from 0, with null for one not given. A value's type is tested before its payload
// is read, since the payload's shape depends on it. Names and descriptions then come from the
// unit, currency or currency type tables, while conversions go on to to_unit, to_money or
// make_money with interned codes.
const tree_node* money_fn_item(const tree_node* list, int n) {
  for (; list && n > 0; --n) list = list->right.node;
  return list ? list->left.node : nullptr;
}

// A void value counts as null here, so callers need one test before they read a payload.
bool money_fn_null(const val& v) { return v.type->code == T_VOID || val_isnull(v); }

// Which text a function gives: 1 to the largest; null or out of range is 1.
int money_fn_which(const tree_node* arguments, int n, int largest) {
  const tree_node* node = money_fn_item(arguments, n);
  if (!node) return 1;
  std::int32_t which = 1;
  if (!as_int(ev_expr(node), &which) || which < 1 || which > largest) return 1;
  return which;
}

// The null test must come first, as strlen cannot take null; a description missing from the table
// thus becomes void.
val money_fn_text(const char* text) {
  if (!text) return val_void();
  return make_text(text, std::strlen(text));
}

// A code argument: a string as it is, anything else clipped.
val money_fn_code(const val& v) { return v.type->code == T_STR ? v : ev_clip(O_CLIP, v); }

}  // namespace

// The choice is evaluated even when the value turns out not to be a unit value. A unit value
// without a unit gives void as well.
val ev_unitname(const tree_node* arguments) {
  const val value = ev_expr(money_fn_item(arguments, 0));
  const int which = money_fn_which(arguments, 1, 3);
  if (value.type->code != T_UNIT || !value.payload.unit->unit) return val_void();
  const unit_entry* unit = qel_unit_lookup(value.payload.unit->unit);
  if (!unit) return val_void();
  return money_fn_text(which == 1 ? unit->code : which == 2 ? unit->description : unit->long_description);
}

// The class is optional and only its first character counts: "abc" works as 'a'. When it is left
// out or empty the class stays a blank, but a null class makes the whole result void.
val ev_unitvalue(const tree_node* arguments) {
  const val value = ev_expr(money_fn_item(arguments, 0));
  const val unit = money_fn_code(ev_expr(money_fn_item(arguments, 1)));
  char conversion_class = ' ';
  if (const tree_node* class_node = money_fn_item(arguments, 2)) {
    const val given = money_fn_code(ev_expr(class_node));
    if (money_fn_null(given)) return val_void();
    if (given.payload.text[0]) conversion_class = given.payload.text[0];
  }
  if (money_fn_null(unit)) return val_void();
  // The text is interned before the lookup, because equal codes are meant to be one pointer.
  const unit_entry* entry = qel_unit_lookup(code_intern(unit.payload.text));
  if (!entry) return val_void();
  if (money_fn_null(value)) return val_void();
  return to_unit(value, entry->code, conversion_class);
}

val ev_moneyname(const tree_node* arguments) {
  const val value = ev_expr(money_fn_item(arguments, 0));
  const int which = money_fn_which(arguments, 1, 2);
  if (value.type->code != T_CASH) return val_void();
  const currency_entry* currency = currency_lookup(value.payload.money->currency);
  if (!currency) return val_void();
  return money_fn_text(which == 1 ? currency->code : currency->description);
}

val ev_moneytype(const tree_node* arguments) {
  const val value = ev_expr(money_fn_item(arguments, 0));
  const int which = money_fn_which(arguments, 1, 2);
  if (value.type->code != T_CASH) return val_void();
  const currency_type_entry* type = currency_type_lookup(value.payload.money->currency_type);
  if (!type) return val_void();
  return money_fn_text(which == 1 ? type->code : type->description);
}

// There is no value argument, so the choice of text is item 0 here, not item 1.
val ev_moneybase(const tree_node* arguments) {
  const int which = money_fn_which(arguments, 0, 2);
  const currency_entry* currency = currency_lookup(base_currency());
  if (!currency) return val_void();
  return money_fn_text(which == 1 ? currency->code : currency->description);
}

val ev_moneyunit(const tree_node* arguments) {
  const val value = ev_expr(money_fn_item(arguments, 0));
  if (value.type->code != T_CASH) return val_void();
  const currency_entry* currency = currency_lookup(value.payload.money->currency);
  if (!currency) return val_void();
  return make_float(currency->smallest_unit);
}

// The type argument is evaluated only once the value and the currency are known not to be null.
val ev_moneyvalue(const tree_node* arguments) {
  const val value = ev_expr(money_fn_item(arguments, 0));
  const val currency = money_fn_code(ev_expr(money_fn_item(arguments, 1)));
  const tree_node* type_node_given = money_fn_item(arguments, 2);
  if (money_fn_null(value) || money_fn_null(currency)) return val_void();
  const char* rate_key = nullptr;
  if (type_node_given) {
    const val type = money_fn_code(ev_expr(type_node_given));
    if (money_fn_null(type)) return val_void();
    rate_key = code_intern(type.payload.text);
  } else if (value.type->code == T_CASH) {
    // Without a type argument a money value keeps its own currency type. Any other value takes the
    // default for no module and no transaction type, and the run ends when there is none.
    rate_key = value.payload.money->currency_type;
  } else {
    rate_key = default_currency_type(nullptr, nullptr);
  }
  const char* target = code_intern(currency.payload.text);
  // Only a money value is converted by a rate. A plain number is taken to be in the target
  // currency already: 5 becomes 5 of that currency.
  if (value.type->code == T_CASH) return to_money(value, target, rate_key);
  double amount = 0;
  if (!as_float(value, &amount)) return val_void();
  return make_money(amount, target, rate_key);
}

}  // namespace qel
