// Type nodes: the run's basic types, and new string and record types.
#pragma once

#include "src/qel/eval/values.h"
#include "src/qel/state.h"

namespace qel {

// Makes the run's basic types once (integer, date, float, money, time,
// duration, void, unit, and the default string of length 100).
void basic_types_setup();
// The basic types, made on first use.
const basic_types& basic();

type_node* new_type_node(int code);
// A record type with room for its fields (the array null-ended).
type_node* new_record_type(int field_count);
type_node* new_string_type(int length);

}  // namespace qel
