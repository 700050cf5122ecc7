// Type nodes of the compiler and the run's basic types.
#include "src/qel/eval/type_nodes.h"

#include <cstring>

#include "src/qel/diagnostics.h"

namespace qel {

// The assignment of type_node{} gives the raw memory the struct's default values, so a caller sets
// only the fields its type needs.
type_node* new_type_node(int code) {
  auto* node = static_cast<type_node*>(qel_alloc(sizeof(type_node), "type node"));
  *node = type_node{};
  node->code = code;
  return node;
}

type_node* new_record_type(int field_count) {
  type_node* node = new_type_node(T_REC);
  // The extra slot stays null and ends the array: 3 fields take 4 slots, and a zero or negative
  // count still takes one.
  const std::size_t slots = static_cast<std::size_t>(field_count > 0 ? field_count : 0) + 1;
  node->fields = static_cast<symbol**>(qel_alloc(slots * sizeof(symbol*), "record type"));
  std::memset(node->fields, 0, slots * sizeof(symbol*));
  return node;
}

type_node* new_string_type(int length) {
  type_node* node = new_type_node(T_STR);
  node->size = length;
  return node;
}

void basic_types_setup() {
  basic_types& types = state().types;
  // The integer node marks the whole set as made, so later calls return here and the nodes keep
  // their addresses for the run.
  if (types.integer) return;
  types.integer = new_type_node(T_INT);
  types.date = new_type_node(T_DATE);
  types.real = new_type_node(T_FLOAT);
  types.money = new_type_node(T_CASH);
  types.time = new_type_node(T_TIME);
  types.duration = new_type_node(T_DUR);
  types.nothing = new_type_node(T_VOID);
  types.unit = new_type_node(T_UNIT);
  types.text = new_string_type(100);
}

const basic_types& basic() {
  basic_types_setup();
  return state().types;
}

}  // namespace qel
