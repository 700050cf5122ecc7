// Where clauses split into terms: key terms keep their table's column on the
// left, join conditions get a mirrored partner in one ring, and terms on the
// first table of an outer group are oriented toward it.
#include <cstring>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/log_internal.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/compile/tables.h"
#include "src/qel/compile/tree.h"
#include "src/qel/diagnostics.h"
#include "src/qel/input/join_plan.h"
#include "src/qel/input/where_internal.h"

namespace qel {
namespace {

constexpr const char* kWhereSource = "src\\qel\\input\\where";

// O_NE is left out, so a != term does not become a key term.
bool where_is_comparison(int op) { return op == O_EQ || op == O_LT || op == O_LE || op == O_GE || op == O_GT; }

// The table variable a column chain starts from, or null.
sym_entry* where_chain_table(const tree_node* node) {
  // Follows the left side of nested dots down to the variable. A slice is not looked through, so a
  // sliced column yields null here, unlike in where_node_table.
  if (!node || node->op != O_DOT) return nullptr;
  const tree_node* n = node;
  while (n && n->op == O_DOT) n = n->left.node;
  if (!n || n->op != O_VAR) bad_tree("chopwhere");
  return n->left.symbol->kind == V_TABLE ? n->left.symbol : nullptr;
}

// Searches nested groups depth first. The result points into the from list itself.
const from_element* where_find(const from_list& from, const sym_entry* table) {
  for (const from_element& e : from) {
    if (e.table == table) return &e;
    if (!e.table) {
      if (const from_element* inner = where_find(e.group, table)) return inner;
    }
  }
  return nullptr;
}

void where_set_key(where_term* term, sym_entry* table, const from_list& from) {
  term->flags |= kTermKey;
  term->key_table = from_position(from, table);
  term->key_description = table_description(table);
}

// 0 the name is not an outer group's first table, 1 it is, -1 not found.
int where_outer(const sym_entry* table, const from_list& list, int flag) {
  // The flag survives only up to the first element of a list. The main level is entered with 0 and
  // a group with 1, so for t1, (t2, t3) the answers are 0 for t1, 1 for t2 and 0 for t3.
  for (std::size_t i = 0; i < list.size(); ++i) {
    const from_element& e = list[i];
    if (!e.table) {
      const int inner = where_outer(table, e.group, 1);
      if (inner != -1) return inner;
      flag = 0;
      continue;
    }
    if (e.table == table) return flag;
    flag = 0;
  }
  return -1;
}

// 0 no table column, 1 a column of a table, 2 of the first table of an
// outer group, -1 a table not in the list.
int where_node_table(const tree_node* node, const from_list& from) {
  if (!node) return 0;
  if (node->op == O_SLICE || node->op == O_DOT) {
    if (!node->left.node) {
      qel_warning(nullptr, "%s: O_DOT but no left node", "CheckNodeIsTable");
      return -1;
    }
    return where_node_table(node->left.node, from);
  }
  if (node->op != O_VAR) return 0;
  if (!node->left.symbol) {
    qel_warning(nullptr, "%s: O_VAR: var is NULL", "CheckNodeIsTable");
    return -1;
  }
  if (node->left.symbol->kind != V_TABLE) return 0;
  switch (where_outer(node->left.symbol, from, 0)) {
    case 0: return 1;
    case 1: return 2;
    default:
      qel_warning(nullptr, "%s: V_TABLE %s not found", "CheckNodeIsTable", node->left.symbol->base.name);
      return -1;
  }
}

// Changes the tree node in place and leaves its operator alone; the caller must reverse the
// operator unless it is symmetric.
void where_swap(tree_node* node) {
  tree_node* left = node->left.node;
  node->left.node = node->right.node;
  node->right.node = left;
}

// Marks the term first, so a second call does nothing and cannot swap the sides back. What follows
// concerns the first equality found down the left side, and then only when its left operand
// belongs to the first table of an outer group.
void term_orient(where_term* term, const from_list& from) {
  if (term->flags & kTermOriented) return;
  term->flags |= kTermOriented;
  tree_node* n = term->expression;
  while (n && n->op < O_LEAFSTART && n->op != O_EQ) n = n->left.node;
  if (!n || n->op != O_EQ) return;
  if (where_node_table(n->left.node, from) != 2) return;
  if (term->flags & kTermKey) {
    const int right = where_node_table(n->right.node, from);
    // One term of a mirrored pair carries the outer-join mark: it is not set when the next term in
    // the ring already has it.
    if ((right == 1 || right == 2) && !(term->ring->flags & kTermOuterJoin)) term->flags |= kTermOuterJoin;
  } else {
    // A term without a key has its outer table moved to the right. The operator can stay, since =
    // reads the same both ways.
    where_swap(n);
  }
}

void term_mirror(term_list& terms, where_term* term, const from_list& from) {
  if (!(term->flags & kTermKey)) return;
  tree_node* right = term->expression->right.node;
  const tree_node* column = right && right->op == O_SLICE ? right->left.node : right;
  // A slice's column does not bind a key: only whole columns are mirrored.
  if (column != right) return;
  sym_entry* table = where_chain_table(column);
  if (!table) return;
  auto* mirror = new where_term{};
  // The new node shares both operand subtrees with the original term; only the top node is new.
  mirror->expression = mknode(revrelop(term->expression->op), right, term->expression->left.node);
  mirror->expression->at = term->expression->at;
  where_set_key(mirror, table, from);
  mirror->referenced = term->key_table >= 0 ? 1U << (term->key_table % 32) : 0;
  // Inserts the mirror behind the term, so the ring still closes. This must come before
  // term_orient, which reads the ring neighbour's flags.
  mirror->ring = term->ring;
  term->ring = mirror;
  term_orient(mirror, from);
  terms.push_back(mirror);
}

}  // namespace

int from_position(const from_list& from, const sym_entry* table) {
  const from_element* e = where_find(from, table);
  return e ? e->position : -1;
}

// The operator that keeps a comparison true to its meaning when its sides are exchanged: 3 < x
// becomes x > 3.
int revrelop(int op) {
  switch (op) {
    case O_LT: return O_GT;
    case O_LE: return O_GE;
    case O_EQ: return O_EQ;
    case O_GE: return O_LE;
    case O_GT: return O_LT;
    default: s_badcase(kWhereSource, __LINE__, "revrelop"); return 0;
  }
}

// Returns a set with one bit per table position, so a table at position 2 gives 4. Positions are
// taken modulo 32. A table outside the from list adds nothing.
std::uint32_t tables_of(const tree_node* node, const from_list& from) {
  if (!node) return 0;
  if (node->op == O_VAR) {
    if (!node->left.symbol || node->left.symbol->kind != V_TABLE) return 0;
    const int position = from_position(from, node->left.symbol);
    return position >= 0 ? 1U << (position % 32) : 0;
  }
  if (node->op >= O_TYPE) return 0;
  // Leaves of the operator range hold texts or numbers in their slots.
  if (node->op == O_STR || node->op == O_FIELD) return 0;
  std::uint32_t set = tables_of(node->left.node, from);
  // The right side of a dot holds the column name, not an operand, so only the left is followed.
  if (node->op != O_DOT) set |= tables_of(node->right.node, from);
  return set;
}

// Splits at "and" and appends the terms. For a.x = 5 and b.y > a.x the list gets a.x = 5, b.y >
// a.x and the mirror a.x < b.y, the last two in one ring. The expression nodes may be rearranged
// in place.
void chopwhere(tree_node* node, term_list& terms, const from_list& from) {
  if (!node) return;
  if (node->op == O_AND) {
    chopwhere(node->left.node, terms, from);
    chopwhere(node->right.node, terms, from);
    return;
  }
  auto* term = new where_term{};
  term->expression = node;
  // A new term is a ring of its own; ring walks rely on coming back to their start.
  term->ring = term;
  terms.push_back(term);
  if (where_is_comparison(node->op)) {
    if (sym_entry* t = where_chain_table(node->left.node)) {
      where_set_key(term, t, from);
      term->referenced = tables_of(node->right.node, from);
    } else if (sym_entry* r = where_chain_table(node->right.node)) {
      where_set_key(term, r, from);
      // The referenced set is taken from the left before the swap. Then 5 < a.x becomes a.x > 5,
      // which puts the key column on the left as term_column_name expects.
      term->referenced = tables_of(node->left.node, from);
      where_swap(node);
      node->op = revrelop(node->op);
    }
  }
  if (!(term->flags & kTermKey)) term->referenced = tables_of(node, from);
  // Oriented before mirroring, because the mirror checks this term's outer-join mark when it is
  // oriented itself.
  term_orient(term, from);
  term_mirror(terms, term, from);
}

std::uint32_t term_set(const where_term* term) {
  std::uint32_t set = term->referenced;
  if ((term->flags & kTermKey) && term->key_table >= 0) set |= 1U << (term->key_table % 32);
  return set;
}

// Mirrors are in the list as well, so rings are not followed. Lists from terms_take and
// upper_terms share these pointers and must not be used afterwards. The expression nodes are not
// deleted here.
void terms_free(term_list& terms) {
  for (where_term* t : terms) delete t;
  terms.clear();
}

// A term is ready when it needs no table outside the set: with set 3, a term needing 2 is taken
// and one needing 4 waits.
term_list terms_take(term_list& terms, std::uint32_t set) {
  term_list taken;
  for (where_term* t : terms) {
    if ((t->flags & kTermUsed) || (term_set(t) & ~set)) continue;
    taken.push_back(t);
    // The whole ring is marked, so a mirror of a taken term is not taken again. The loop marks the
    // term itself even when it is alone.
    where_term* r = t;
    do {
      r->flags |= kTermUsed;
      r = r->ring;
    } while (r != t);
  }
  return taken;
}

// The key column on a key term's left side.
const char* term_column_name(const where_term* term) {
  const tree_node* left = term->expression->left.node;
  if (left && left->op == O_DOT && left->right.node) return left->right.node->left.text;
  return nullptr;
}

term_list upper_terms(const DbColumn* column, int position, const term_list& terms, std::uint32_t set) {
  term_list upper;
  for (where_term* t : terms) {
    if ((t->flags & kTermUsed) || !(t->flags & kTermKey) || t->key_table != position) continue;
    if (term_set(t) & ~set) continue;
    // A bound taken from the row itself does not rise with the key: a row
    // that fails it is no sign that the rows after it fail too.
    if (t->referenced & (1U << (position % 32))) continue;
    const int op = t->expression->op;
    if (op != O_EQ && op != O_LT && op != O_LE) continue;
    const char* name = term_column_name(t);
    if (name && column->name == name) upper.push_back(t);
  }
  return upper;
}

// An equality wins wherever it stands in the list; otherwise the first range bound in the asked
// direction is kept. With lower set, x > 3, x >= 5, x = 7 gives x = 7, and without the equality x
// > 3. Terms already used still qualify, but those needing tables outside bound do not. Null when
// nothing fits.
where_term* choosewhere(int position, const DbColumn* column, std::uint32_t bound, const term_list& terms,
                        bool lower) {
  where_term* found = nullptr;
  for (where_term* t : terms) {
    if (!(t->flags & kTermKey) || t->key_table != position || (t->referenced & ~bound)) continue;
    const int op = t->expression->op;
    const bool fits = op == O_EQ || (lower ? (op == O_GT || op == O_GE) : (op == O_LT || op == O_LE));
    if (!fits) continue;
    const char* name = term_column_name(t);
    if (!name) {
      s_badcase(kWhereSource, __LINE__, "choosewhere");
      continue;
    }
    if (column->name != name) continue;
    if (op == O_EQ) return t;
    if (!found) found = t;
  }
  return found;
}

}  // namespace qel
