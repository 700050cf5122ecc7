// The operator type rules: the result type of every operator over the
// operands' types, and the check of an assignment between two types.
#pragma once

namespace qel {

struct type_node;

// No right operand (a one-operand operation).
constexpr int kNoOperand = -1;

// The result type code of the operation; a pair the rules refuse (or a
// record or void operand) ends the run with the type error.
int ty_op(int op, int left, int right);
// Returns only when a value of the source type may be assigned to the
// target; otherwise ends the run with the assignment error on the line.
void ty_assign(const type_node* target, const type_node* source, int line);
[[noreturn]] void ty_error(int op, int left, int right);
// The operation's name in messages ("unknown" for a code without one).
const char* opname_short(int op);
// The type's name in messages ("string" ... "void").
const char* type_name(int code);

}  // namespace qel
