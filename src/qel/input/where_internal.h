// Term helpers shared by the plan compiler and the outer-join checks.
#pragma once

#include <cstdint>

#include "src/qel/input/join_plan.h"

namespace qel {

// The position of a table in the select's from list, -1 when not there.
int from_position(const from_list& from, const sym_entry* table);
// The positions a term needs: its referenced set and its key table.
std::uint32_t term_set(const where_term* term);
// Every term not yet used whose tables lie within the set, marked used with
// its ring.
term_list terms_take(term_list& terms, std::uint32_t set);
// The upper bounds (=, <, <=) of a key column of the table at the position
// whose values come from the tables of the set other than the table itself.
term_list upper_terms(const DbColumn* column, int position, const term_list& terms, std::uint32_t set);
where_term* choosewhere(int position, const DbColumn* column, std::uint32_t bound, const term_list& terms,
                        bool lower);
const char* term_column_name(const where_term* term);

}  // namespace qel
