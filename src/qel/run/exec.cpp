/*
 * Runs a statement tree by recursion: lists in order, and each other statement between a mark on
 * the value heap and its release. Exit and continue do not unwind the recursion. They leave counts
 * kept per thread, and while either is nonzero exec_stmt does nothing, so control falls back to
 * the enclosing exec_while, which counts down and decides whether to stop or go on.
 */
#include "src/qel/run/exec.h"

#include <cstdio>

#include "src/qel/compile/driver.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/compile/tree.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/evaluate.h"
#include "src/qel/eval/value.h"
#include "src/qel/eval/value_heap.h"
#include "src/qel/eval/variables.h"
#include "src/qel/output/output.h"
#include "src/qel/run/builtins.h"
#include "src/qel/state.h"

namespace qel {
namespace {

// Both zero means normal running. A loop therefore starts with both at zero, since exec_stmt would
// have skipped it otherwise.
struct exec_counts {
  long exits = 0;      // loops still to leave
  long continues = 0;  // loops still to leave before one goes on
};

exec_counts& pending() {
  thread_local exec_counts counts;
  return counts;
}

const tree_node* exec_item(const tree_node* list, int n) {
  for (; list && n > 0; --n) list = list->right.node;
  return list ? list->left.node : nullptr;
}

// A loop's own heap mark is released only when the loop ends, so the condition takes its own;
// without it the values of each round would pile up.
bool exec_condition(const tree_node* condition) {
  value_heap* heap = current_heap();
  heap_mark_rec* mark = heap_mark(heap);
  const bool truth = val_truth(ev_expr(condition)) != 0;
  heap_release(heap, mark);
  return truth;
}

// Each round's condition is the loop's own again: an error in it names the
// loop's line, not that of the body's last statement.
bool exec_loop_condition(const tree_node* loop) {
  state().statement_line = loop->at.line;
  return exec_condition(loop->left.node);
}

// With continues at 2, the inner loop lowers it to 1 and returns; the outer loop lowers it to 0
// and tests its condition again. With exits at 2, both loops return.
void exec_while(const tree_node* node, int event) {
  exec_counts& counts = pending();
  while (exec_loop_condition(node)) {
    exec_stmt(node->right.node, event);
    if (counts.continues > 0) {
      if (--counts.continues != 0) return;  // an enclosing loop goes on
    }
    if (counts.exits > 0) {
      --counts.exits;
      return;
    }
  }
}

void exec_write(const tree_node* node) {
  const tree_node* target = node->left.node;
  if (!target || target->op != O_VAR || target->left.symbol->stream != 2) {
    qel_runtime_error(node->at.line, "can only `write' to an output stream");
  }
  ou_write(target->left.symbol, node);
}

void exec_one(const tree_node* node, int event) {
  switch (node->op) {
    case O_IF: {
      const tree_node* parts = node->right.node;
      const bool truth = val_truth(ev_expr(node->left.node)) != 0;
      // The condition is evaluated even when there are no branches. A missing branch is null,
      // which exec_stmt accepts.
      if (parts) exec_stmt(truth ? parts->left.node : parts->right.node, event);
      break;
    }
    case O_WHILE: exec_while(node, event); break;
    // The stored number counts the loops beyond the innermost: 0 gives a count of 1 and leaves one
    // loop.
    case O_EXIT: pending().exits = node->left.number + 1; break;
    case O_CONTINUE: pending().continues = node->left.number + 1; break;
    case O_PRINT: ou_print(node, event); break;
    case O_ASSIGN: {
      const val value = ev_expr(node->right.node);
      var_assign(node->left.node, value);
      break;
    }
    case O_WRITE: exec_write(node); break;
    case O_BACKGROUND: bi_background(); break;
    // The value, item 1, is evaluated before the name, item 0.
    case O_PUTENV: {
      const val value = ev_expr(exec_item(node->left.node, 1));
      const val name = ev_expr(exec_item(node->left.node, 0));
      bi_putenv(name, value);
      break;
    }
    case O_WRITELOG: bi_writelog(ev_expr(exec_item(node->left.node, 0))); break;
    case O_PROGRESS: bi_progress(ev_expr(exec_item(node->left.node, 0))); break;
    case O_HEADER: case O_TRAILER: ou_headtrail(node->op, ev_expr(node->left.node)); break;
    case O_RETAIN: ou_retain(ev_expr(node->left.node)); break;
    case O_NEED: ou_need(ev_expr(node->left.node)); break;
    case O_NEWPAGE: ou_newpage(); break;
    default: qel_runtime_error(node->at.line, "illegal statement");
  }
}

}  // namespace

void exec_stmt(const tree_node* node, int event) {
  qel_interrupt_check();
  const exec_counts& counts = pending();
  if (!node || counts.exits != 0 || counts.continues != 0) return;
  // A list takes no mark of its own; its statements do.
  if (node->op == O_LIST) {
    exec_stmt(node->left.node, event);
    exec_stmt(node->right.node, event);
    return;
  }
  value_heap* heap = current_heap();
  heap_mark_rec* mark = heap_mark(heap);
  state().statement_line = node->at.line;
  exec_one(node, event);
  heap_release(heap, mark);
}

}  // namespace qel
