// Value holders, their nulls and copies, and typed values.
#include <cstring>

#include "platform/core/output/log_internal.h"
#include "platform/core/values/memory.h"
#include "src/qel/eval/money.h"
#include "src/qel/eval/type_nodes.h"
#include "src/qel/eval/value.h"

namespace qel {

namespace {

constexpr const char* kValueSource = "src\\qel\\eval\\value";

// With a heap, storage goes when the heap is popped or freed. Without one, each piece is allocated
// singly and has to be given back through rval_free_fixed.
void* holder_storage(value_heap* heap, std::size_t n) {
  return heap ? heap_calloc(heap, 1, n) : dy_calloc(1, n);
}

// A string type's buffer holds its maximum length (at least 1) and a zero.
std::size_t holder_text_room(const type_node* type) {
  return static_cast<std::size_t>(type->size > 0 ? type->size : 1);
}

}  // namespace

// The amount starts null, but currency and currency type are already set, so code that writes only
// the amount, as val_cast does, leaves a complete money value.
money_rec* rval_money_new(value_heap* heap) {
  auto* money = static_cast<money_rec*>(holder_storage(heap, sizeof(money_rec)));
  money->amount = kNullAmount;
  money->currency = base_currency();
  money->currency_type = default_currency_type(nullptr, nullptr);
  return money;
}

unit_rec* rval_unit_new(value_heap* heap) {
  auto* unit = static_cast<unit_rec*>(holder_storage(heap, sizeof(unit_rec)));
  unit->amount = kNullAmount;
  // Negative decimals make the text form look up the unit's own count.
  unit->decimals = -1;
  unit->unit = nullptr;
  return unit;
}

// Builds a holder in its null state, with the storage its type needs. Void has no holder and ends
// in the default case, so callers such as val_fetch test for it first.
rval* qel_rval_new(const type_node* type, value_heap* heap) {
  auto* holder = static_cast<rval*>(holder_storage(heap, sizeof(rval)));
  switch (type->code) {
    case T_STR: {
      const std::size_t n = holder_text_room(type);
      holder->text = static_cast<char*>(holder_storage(heap, n + 1));
      holder->text[n] = '\0';
      // The null text is the marker byte followed by zeros. An empty string starts with a zero
      // byte instead and is not null.
      holder->text[0] = kNullText;
      break;
    }
    case T_CASH:
      holder->money = rval_money_new(heap);
      break;
    case T_UNIT:
      holder->unit = rval_unit_new(heap);
      break;
    case T_REC: {
      std::size_t n = 0;
      while (type->fields && type->fields[n]) ++n;
      // One pointer more than there are fields: the storage is zeroed, so the last one stays null
      // and ends the list. Holder i belongs to type->fields[i], and nested records are built by
      // the recursion.
      holder->fields = static_cast<rval**>(holder_storage(heap, (n + 1) * sizeof(rval*)));
      for (std::size_t i = n; i-- > 0;) holder->fields[i] = qel_rval_new(type->fields[i]->type, heap);
      break;
    }
    case T_DATE: case T_INT: case T_TIME: case T_DUR:
      holder->integer = kNullInt;
      break;
    case T_FLOAT:
      holder->real = kNullAmount;
      break;
    default:
      s_badcase(kValueSource, __LINE__, "qel_rval_new");
  }
  return holder;
}

rval* rval_new(const type_node* type) { return qel_rval_new(type, current_heap()); }
rval* rval_new_fixed(const type_node* type) { return qel_rval_new(type, nullptr); }
rval* rval_new_in(const type_node* type, value_heap* heap) { return qel_rval_new(type, heap); }

// For holders from rval_new_fixed only, with the type they were made for, since the type tells
// which inner pointer to free. Inner storage goes before the holder that points to it. Currency
// and unit codes are interned and stay.
void rval_free_fixed(rval* holder, const type_node* type) {
  if (!holder) return;
  switch (type->code) {
    case T_STR: dy_free(holder->text); break;
    case T_CASH: dy_free(holder->money); break;
    case T_UNIT: dy_free(holder->unit); break;
    case T_REC:
      for (std::size_t i = 0; type->fields && type->fields[i]; ++i)
        rval_free_fixed(holder->fields[i], type->fields[i]->type);
      dy_free(holder->fields);
      break;
    default: break;
  }
  dy_free(holder);
}

// Copies contents into storage the destination already owns, so the two share no text buffer or
// record afterwards. Both must have been made for this type, as the holder cannot tell what it
// contains.
rval* rval_copy(rval* destination, const rval* source, const type_node* type) {
  switch (type->code) {
    case T_STR: {
      // The search stops at the type's maximum length, so a longer source is cut and the closing
      // zero stays inside the destination. A null text is copied like any other, marker included.
      const std::size_t n = strnlen(source->text, holder_text_room(type));
      std::memcpy(destination->text, source->text, n);
      destination->text[n] = '\0';
      break;
    }
    case T_FLOAT:
      destination->real = source->real;
      break;
    case T_CASH:
      *destination->money = *source->money;
      break;
    case T_UNIT:
      *destination->unit = *source->unit;
      break;
    case T_DATE: case T_INT: case T_TIME: case T_DUR:
      destination->integer = source->integer;
      break;
    case T_REC:
      for (std::size_t i = 0; type->fields && type->fields[i]; ++i)
        rval_copy(destination->fields[i], source->fields[i], type->fields[i]->type);
      break;
    default:
      s_badcase(kValueSource, __LINE__, "rval_copy");
  }
  return destination;
}

rval* rval_dup(const rval* source, const type_node* type) {
  return rval_copy(rval_new(type), source, type);
}

// Comparing doubles exactly works because the null amount is stored as it is, not computed. A
// record is not null even when all its fields are, while void always is.
int rval_isnull(const rval* holder, const type_node* type) {
  switch (type->code) {
    case T_STR: return holder->text[0] == kNullText;
    case T_FLOAT: return holder->real == kNullAmount;
    case T_CASH: return holder->money->amount == kNullAmount;
    case T_UNIT: return holder->unit->amount == kNullAmount;
    case T_REC: return 0;
    case T_VOID: return 1;
    case T_DATE: case T_INT: case T_TIME: case T_DUR: return holder->integer == kNullInt;
    default:
      s_badcase(kValueSource, __LINE__, "rval_isnull");
      return 0;
  }
}

void rval_tonull(rval* holder, const type_node* type) {
  switch (type->code) {
    case T_STR: holder->text[0] = kNullText; break;
    // Currency stays in place, as does the unit in the next case. Only the amount carries the
    // null.
    case T_CASH: holder->money->amount = kNullAmount; break;
    case T_UNIT: holder->unit->amount = kNullAmount; break;
    case T_REC:
      for (std::size_t i = 0; type->fields && type->fields[i]; ++i)
        rval_tonull(holder->fields[i], type->fields[i]->type);
      break;
    case T_VOID: break;
    case T_FLOAT: holder->real = kNullAmount; break;
    case T_DATE: case T_INT: case T_TIME: case T_DUR: holder->integer = kNullInt; break;
    default: s_badcase(kValueSource, __LINE__, "rval_tonull");
  }
}

// Works on raw storage instead of a holder. memcpy is used since the address need not be aligned
// for a double or integer. Money and units get only their amount, which is the first member of
// their records.
void value_tonull(void* storage, int code) {
  switch (code) {
    case T_STR: *static_cast<char*>(storage) = kNullText; break;
    case T_FLOAT: case T_CASH: case T_UNIT: std::memcpy(storage, &kNullAmount, sizeof kNullAmount); break;
    case T_DATE: case T_INT: case T_TIME: case T_DUR: std::memcpy(storage, &kNullInt, sizeof kNullInt); break;
    case T_VOID: break;
    default: s_badcase(kValueSource, __LINE__, "value_tonull");
  }
}

val val_fetch(type_node* type, const rval* holder) {
  val v;
  v.type = type;
  // Void returns early because rval_new has no holder to offer for it.
  if (type->code == T_VOID) return v;
  // The value gets its own copy in the current heap, so assigning to the source holder later does
  // not change a value already fetched.
  v.payload = *rval_copy(rval_new(type), holder, type);
  return v;
}

int val_isnull(const val& v) { return rval_isnull(&v.payload, v.type); }

void val_tonull(val& v) { rval_tonull(&v.payload, v.type); }

val val_void() {
  val v;
  v.type = basic().nothing;
  return v;
}

}  // namespace qel
