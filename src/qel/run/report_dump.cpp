// Debug dumps of a compiled report: syntax trees, the symbol table, and the
// input, output and program sections, in a readable text form.
#include "src/qel/run/report_dump.h"

#include <cstring>

#include "src/qel/compile/names.h"
#include "src/qel/compile/parser.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/compile/tree.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/value.h"
#include "src/qel/input/value_names.h"
#include "src/qel/run/value_dump.h"

namespace qel {
namespace {

// The list runs through the right links with its items on the left. An item that is not a variable
// is taken as a nested list, so a variable a followed by a list of b and c prints as "a, outer (b,
// c)".
void dump_from(std::FILE* out, const tree_node* list) {
  bool first = true;
  for (const tree_node* l = list; l; l = l->right.node, first = false) {
    if (!first) std::fputs(", ", out);
    const tree_node* item = l->left.node;
    if (item && item->op == O_VAR) {
      std::fputs(item->left.symbol->base.name, out);
      if (item->right.node) std::fprintf(out, " index %s", item->right.node->left.text);
    } else {
      std::fputs("outer (", out);
      dump_from(out, item);
      std::fputs(")", out);
    }
  }
}

// A null order prints nothing, so callers need not test for one. A field reached through a dot
// shows only the name on the right of the dot, and an operator other than O_ORDERDOWN counts as
// increasing.
void dump_order_items(std::FILE* out, const tree_node* order) {
  for (const tree_node* l = order; l; l = l->right.node) {
    const tree_node* item = l->left.node;
    const tree_node* field = item->left.node;
    const char* name = field && field->op == O_DOT ? field->right.node->left.text
                       : field && field->op == O_VAR ? field->left.symbol->base.name : "?";
    std::fprintf(out, "\t`%s' %s\n", name, item->op == O_ORDERDOWN ? "decreasing" : "increasing");
  }
}

// A record type is shown by its address, not by a type name. The same address comes back as the
// owner of its fields, which lets a reader match the nested lines to their record.
void dump_symbol(std::FILE* out, const char* name, const void* identity, int kind, const type_node* type,
                 const type_node* owner, const sym_entry* variable, int depth) {
  for (int i = 0; i < depth; ++i) std::fputc('\t', out);
  std::fprintf(out, "`%s' (%lx) kind:%d ", name, reinterpret_cast<unsigned long>(identity), printed_kind_of(kind));
  if (type && type->code == T_REC) std::fprintf(out, "type:%lx ", reinterpret_cast<unsigned long>(type));
  else std::fprintf(out, "%s ", type ? get_Rtype(type) : "T_VOID");
  if (owner) std::fprintf(out, "owner:%lx ", reinterpret_cast<unsigned long>(owner));
  // The value needs both a holder and a type. Fields are passed a null variable, so their lines
  // show no value of their own.
  if (variable && variable->current && type) prval(out, val_fetch(const_cast<type_node*>(type), variable->current));
  std::fputc('\n', out);
  if (type && type->code == T_REC) {
    // The field array ends with a null pointer. A field that is itself a record recurses again,
    // one tab deeper.
    for (symbol** f = type->fields; f && *f; ++f) {
      dump_symbol(out, (*f)->name, *f, V_FIELD, (*f)->type, type, nullptr, depth + 1);
    }
  }
}

}  // namespace

// Lists pass their depth on unchanged, so their statements line up. A null node prints "-" to keep
// its place, and this includes the null end of a list: a list of a and b closed by null prints a,
// b and then "-".
void tree_dump(std::FILE* out, const tree_node* node, int depth) {
  if (node && node->op == O_LIST) {
    tree_dump(out, node->left.node, depth);
    tree_dump(out, node->right.node, depth);
    return;
  }
  for (int i = 0; i < depth; ++i) std::fputc('\t', out);
  if (!node) {
    std::fputs("-\n", out);
    return;
  }
  std::fprintf(out, "%d,%d: %s", node->at.line, node->at.column, opname(node->op));
  // The cases that return are leaves. Their left side holds text, a number or a symbol instead of
  // a node, so falling through to the recursion below would follow something that is not a tree. A
  // new leaf operator needs a case here.
  switch (node->op) {
    case O_TYPE: std::fprintf(out, " %ld\n", reinterpret_cast<long>(node->type)); return;
    case O_ID: case O_STR: case O_FIELD: case O_FLOAT: std::fprintf(out, " %s\n", node->left.text); return;
    case O_VAR:
      if (node->left.symbol) {
        std::fprintf(out, " %s %d\n", node->left.symbol->base.name, printed_kind_of(node->left.symbol->kind));
      }
      else std::fputs(" ???\n", out);
      return;
    case O_INT: std::fprintf(out, " %ld\n", node->left.number); return;
    case O_TODAY: case O_NOW: case O_NULL: std::fputc('\n', out); return;
    default: break;
  }
  std::fputc('\n', out);
  tree_dump(out, node->left.node, depth + 1);
  tree_dump(out, node->right.node, depth + 1);
}

void symbol_dump(std::FILE* out) {
  for (const sym_entry* s = sym_first(); s; s = s->declared_next) {
    // A variable, constant or program parameter shows the value its holder
    // has (none before the run is prepared).
    dump_symbol(out, s->base.name, s, s->kind, s->base.type, s->owner, s, 0);
  }
}

// Walks the inputs, the outputs and then the program statements. The shape of an input's
// initialiser tells what kind of input it is, and an output's declaration tells whether it has a
// layout and events to show.
void report_dump(std::FILE* out, const compiled_report& report) {
  std::fputs("----- Input:\n\n", out);
  for (const tree_node* l = report.inputs; l; l = l->right.node) {
    const sym_entry* input = l->left.node->left.symbol;
    std::fprintf(out, "input var %s ", input->base.name);
    const tree_node* init = input->init;
    // A list marks a select: its left side is the where condition, and its right node holds the
    // order on the left and the from list on the right. Either may be missing.
    if (init && init->op == O_LIST) {
      const tree_node* order = init->right.node ? init->right.node->left.node : nullptr;
      const tree_node* from = init->right.node ? init->right.node->right.node : nullptr;
      std::fputs("select\nfrom:\n\t", out);
      if (from) dump_from(out, from);
      else std::fputs("no query tree", out);
      std::fputc('\n', out);
      if (init->left.node) {
        std::fputs("where:\n", out);
        tree_dump(out, init->left.node, 1);
      }
      std::fprintf(out, "orderby %s\n", order ? "..." : "-none-");
      dump_order_items(out, order);
    } else if (input->base.type && input->base.type->code == T_REC && init) {
      std::fprintf(out, "transfer %s\n", init->left.text);
    } else {
      std::fprintf(out, "interface %s\n", init ? init->left.text : "");
    }
    std::fputc('\n', out);
  }
  std::fputs("----- Output:\n\n", out);
  for (const tree_node* l = report.outputs; l; l = l->right.node) {
    const output_decl* d = output_declaration(l->left.node);
    std::fprintf(out, "output var %s ", l->left.node->left.symbol->base.name);
    // Only kind 0 has margins, an order and events. Other kinds, and an output with no
    // declaration, end here with the destination, or nothing if there is none.
    if (!d || d->kind != 0) {
      std::fprintf(out, "transfer %s\n\n", d && d->destination ? d->destination : "");
      continue;
    }
    std::fputs("print\n", out);
    // The destination kind picks which text is meaningful: 0 shows the destination, anything else
    // the paper. A null text prints as an empty pair of quotes.
    std::fprintf(out, "%s \"%s\"\n", d->destination_kind == 0 ? "file" : "paper type",
                 d->destination_kind == 0 ? (d->destination ? d->destination : "") : (d->paper ? d->paper : ""));
    const struct { const char* name; int value; } margins[] = {
        {"top", d->top}, {"bottom", d->bottom}, {"left", d->left}, {"right", d->right}};
    for (const auto& m : margins) std::fprintf(out, "\t%s margin = %d\n", m.name, m.value);
    std::fprintf(out, "order%s %s\n", d->order_is ? "is" : "by", d->order ? "..." : "-none-");
    dump_order_items(out, d->order);
    static const char* const events[] = {"before first row", "header", "before", "row",
                                         "after", "after last row", "trailer"};
    // The event's kind is the index into the names above, so their order must follow the numbering
    // of the kinds: 0 prints "before first row" and 6 "trailer". Outside that range the dump shows
    // "?".
    for (const event_decl* e = d->events; e; e = e->next) {
      std::fprintf(out, "Event: %s", e->kind >= 0 && e->kind <= 6 ? events[e->kind] : "?");
      if (e->key) {
        const char* key = e->key->op == O_DOT ? e->key->right.node->left.text
                          : e->key->op == O_VAR ? e->key->left.symbol->base.name : "?";
        std::fprintf(out, " `%s'", key);
      }
      if (e->form) std::fprintf(out, " form:`%s'", e->form);
      if (e->subform) std::fprintf(out, " subform:`%s'", e->subform);
      std::fputs("\n-action:\n", out);
      // An event without statements still prints a "-" line.
      tree_dump(out, e->statements, 0);
    }
    std::fputc('\n', out);
  }
  std::fputs("----- Program:\n\n", out);
  tree_dump(out, report.program, 0);
}

}  // namespace qel
