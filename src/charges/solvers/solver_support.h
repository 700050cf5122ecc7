// Within the token solvers: the parts a solver reads and the values it writes.
#pragma once

#include "src/charges/token_list.h"

// The first part of the kind after the part of that sequence (from the first
// for null): true with a copy.
bool cg_find_part(const token_list_rec* token, int kind, const char* after, token_list_rec* part);
// A part's value as a number (0 unless "N") or a text ("" unless "S").
double cg_part_number(const token_list_rec& part);
const char* cg_part_text(const token_list_rec& part);
// Replaces the token's value by a number, freeing a text it held.
void cg_set_token_number(token_list_rec* token, double number);
// The solver's first trace line: "\n<name>: Token [<text>]\n".
void cg_trace_solver(const char* name, const token_list_rec* token);
