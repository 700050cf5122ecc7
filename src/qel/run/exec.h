// Statement execution: statement lists, if, loops with their exit and
// continue counts, assignment, print outside any output and the built-in
// procedures. Each statement runs in its own stretch of the value heap.
#pragma once

namespace qel {

struct tree_node;

// The event index is -1 for the program's own statements.
void exec_stmt(const tree_node* node, int event);

}  // namespace qel
