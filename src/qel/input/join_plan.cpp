// The join-order search and the compiled plan: for each level of a select's
// from list a best-first search over subsets of its tables, costed by row
// counts and the keys the bound tables make usable; a requested order that
// the chosen keys deliver saves the sort, and losing it weighs five times.
#include "src/qel/input/join_plan.h"

#include <cmath>
#include <cstring>
#include <list>

#include "platform/core/dictionary/described_rows.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/log_internal.h"
#include "platform/core/storage/dbi.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/compile/tables.h"
#include "src/qel/compile/tree.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/value.h"
#include "src/qel/input/where_internal.h"

namespace qel {
namespace {

constexpr const char* kPlanSource = "src\\qel\\input\\plan";
constexpr std::uint32_t kOrderLost = 0x80000000U;
constexpr std::uint32_t kCostBits = 0x7fffffffU;

struct order_info {
  std::vector<int> positions;
  std::vector<int> keys;
  bool sort_needed = false;
};

struct plan_item {
  const from_element* element = nullptr;
  DbTable* table = nullptr;
  long rows = 1;
};

std::uint32_t cost_extend(std::uint32_t g, std::uint32_t c) {
  const std::uint32_t value = g & kCostBits;
  if (value == 0) return c | (g & kOrderLost);
  const std::uint32_t extended = (value + (value * c) / 4) & kCostBits;
  return extended | (g & kOrderLost);
}

bool cost_less(std::uint32_t a, std::uint32_t b) {
  const std::uint64_t x = static_cast<std::uint64_t>(a & kCostBits) * ((a & kOrderLost) ? 5 : 1);
  const std::uint64_t y = static_cast<std::uint64_t>(b & kCostBits) * ((b & kOrderLost) ? 5 : 1);
  return x < y;
}

// The table and column an order item (a field of the input) comes from.
bool plan_order_column(const tree_node* item, const from_list& from, const from_element*& element,
                       const char*& column) {
  if (!item || item->op != O_DOT) return false;
  column = item->right.node->left.text;
  const tree_node* left = item->left.node;
  for (const from_element& e : from) {
    if (!e.table) continue;
    const DbTable* d = table_description(e.table);
    if (left && left->op == O_DOT) {
      if (std::strcmp(left->right.node->left.text, e.table->base.name) != 0) continue;
    } else if (!d || !table_field_column(d, column)) {
      continue;
    }
    element = &e;
    return true;
  }
  return false;
}

// The storage layer orders keys by their bytes: only the columns that hold
// texts run in the order of their values. A number's bytes do not, so a
// bound other than equality cannot start a scan on it, nor does its key
// deliver an order by it.
bool plan_bytes_ordered(const DbColumn* column) { return column->type == 1 || column->type == 61; }

bool order_keys(const from_list& from, const tree_node* order, order_info& info) {
  std::uint32_t used = 0;
  const tree_node* l = order;
  while (l && l->left.node->op == O_ORDERUP) {
    const from_element* element = nullptr;
    const char* column = nullptr;
    if (!plan_order_column(l->left.node->left.node, from, element, column)) break;
    if (element->position < 0 || (used & (1U << (element->position % 32)))) break;
    const DbTable* table = table_description(element->table);
    int best = -1, best_count = 0;
    for (std::size_t k = 0; table && k < table->keys.size(); ++k) {
      if (element->index && table->keys[k].name != element->index) continue;
      int count = 0;
      const tree_node* m = l;
      for (const DbColumn* part : table->keys[k].parts) {
        if (!m || m->left.node->op != O_ORDERUP || !plan_bytes_ordered(part)) break;
        const from_element* e2 = nullptr;
        const char* c2 = nullptr;
        if (!plan_order_column(m->left.node->left.node, from, e2, c2) || e2 != element || part->name != c2) break;
        ++count;
        m = m->right.node;
      }
      if (count > best_count) best = static_cast<int>(k), best_count = count;
    }
    if (best_count == 0) break;
    info.positions.push_back(element->position);
    info.keys.push_back(best);
    used |= 1U << (element->position % 32);
    for (int i = 0; i < best_count; ++i) l = l->right.node;
    // Items of a later table follow in order only when this table's rows
    // differ in the items taken: its whole key, and a unique one.
    const DbKey& key = table->keys[static_cast<std::size_t>(best)];
    if (l && (!key.unique || best_count < static_cast<int>(key.parts.size()))) break;
  }
  return l == nullptr;
}

struct search_node {
  std::uint32_t set = 0;
  std::uint32_t cost = 0;
  int depth = 0;
  int last = -1;
  int key = 0;
  bool closed = false;
  bool open = false;
  int parent = -1;
};

int search_find(const std::vector<search_node>& nodes, std::uint32_t set) {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].set == set) return static_cast<int>(i);
  }
  return -1;
}

// The chain of nodes from the first placed item to the last.
std::vector<search_node> join_search(const std::vector<plan_item>& items, const term_list& terms,
                                     const order_info* order, std::uint32_t base) {
  const int count = static_cast<int>(items.size());
  std::vector<search_node> nodes(1);
  std::list<int> open{0};
  nodes[0].open = true;
  while (!open.empty()) {
    const int at = open.front();
    if (nodes[static_cast<std::size_t>(at)].depth == count) {
      std::vector<search_node> chain;
      for (int n = at; n > 0; n = nodes[static_cast<std::size_t>(n)].parent) {
        chain.insert(chain.begin(), nodes[static_cast<std::size_t>(n)]);
      }
      return chain;
    }
    open.pop_front();
    nodes[static_cast<std::size_t>(at)].open = false;
    nodes[static_cast<std::size_t>(at)].closed = true;
    const search_node node = nodes[static_cast<std::size_t>(at)];
    std::uint32_t bound = base;
    for (int n = at; n > 0; n = nodes[static_cast<std::size_t>(n)].parent) {
      bound |= 1U << (items[static_cast<std::size_t>(nodes[static_cast<std::size_t>(n)].last)].element->position % 32);
    }
    for (int i = 0; i < count; ++i) {
      if (node.set & (1U << i)) continue;
      const std::uint32_t set = node.set | (1U << i);
      int existing = search_find(nodes, set);
      if (existing >= 0 && nodes[static_cast<std::size_t>(existing)].closed) continue;
      const plan_item& item = items[static_cast<std::size_t>(i)];
      const int position = item.element->position;
      access_candidate candidate = best_access(item.table, position, bound, terms, item.element->index, item.rows);
      std::uint32_t e = cost_extend(node.cost, static_cast<std::uint32_t>(candidate.cost));
      const bool ordered = order && node.depth < static_cast<int>(order->positions.size());
      if (ordered && !(e & kOrderLost)) {
        if (order->positions[static_cast<std::size_t>(node.depth)] != position
            || order->keys[static_cast<std::size_t>(node.depth)] != candidate.key_index) {
          e |= kOrderLost;
        }
      }
      if (ordered && !(node.cost & kOrderLost) && (e & kOrderLost)
          && order->positions[static_cast<std::size_t>(node.depth)] == position) {
        const int key = order->keys[static_cast<std::size_t>(node.depth)];
        access_candidate second =
            best_access(item.table, position, bound, terms, item.table->keys[static_cast<std::size_t>(key)].name.c_str(),
                        item.rows);
        const std::uint32_t e2 = cost_extend(node.cost, static_cast<std::uint32_t>(second.cost));
        if (second.key_index >= 0 && cost_less(e2, e)) candidate = second, e = e2;
      }
      const std::uint32_t f = ((e & kCostBits) + 4U * static_cast<std::uint32_t>(count - node.depth - 1)) | (e & kOrderLost);
      if (existing < 0) {
        nodes.push_back({set, e, node.depth + 1, i, candidate.key_index, false, false, at});
        existing = static_cast<int>(nodes.size()) - 1;
      } else {
        search_node& old = nodes[static_cast<std::size_t>(existing)];
        if (old.open) {
          const std::uint32_t estimate = ((old.cost & kCostBits) + 4U * static_cast<std::uint32_t>(count - old.depth)) |
                                         (old.cost & kOrderLost);
          if (cost_less(estimate, f)) continue;
          open.remove(existing);
        }
        old.cost = e;
        old.parent = at;
        old.depth = node.depth + 1;
        old.last = i;
        old.key = candidate.key_index;
      }
      search_node& fresh = nodes[static_cast<std::size_t>(existing)];
      fresh.open = true;
      auto place = open.begin();
      while (place != open.end() && !cost_less(fresh.cost, nodes[static_cast<std::size_t>(*place)].cost)) ++place;
      open.insert(place, existing);
    }
  }
  s_badcase(kPlanSource, __LINE__, "A*2");
  return {};
}

void access_fill(table_access& access, const access_candidate& candidate, const term_list& terms,
                 std::uint32_t set, int position) {
  access.key_index = candidate.key_index;
  access.bound = candidate.bound;
  const DbKey& key = access.table->keys[static_cast<std::size_t>(candidate.key_index)];
  bool all_equal = true, all_greater = true;
  for (int c = 0; c < candidate.bound; ++c) {
    key_bind bind;
    bind.column = key.parts[static_cast<std::size_t>(c)];
    bind.column_type = dbtoqeltype(bind.column->type, bind.column->length);
    where_term* chosen = candidate.chosen[static_cast<std::size_t>(c)];
    if (chosen) bind.value = chosen->expression->right.node;
    bind.upper = upper_terms(bind.column, position, terms, set);
    const int op = chosen ? chosen->expression->op : 0;
    all_equal = all_equal && op == O_EQ;
    all_greater = all_greater && op == O_GT;
    access.binds.push_back(bind);
  }
  access.mode = candidate.bound == 0 ? 4 : all_equal ? 1 : all_greater ? 3 : 2;
  access.key_buffer = db_keyfor(access.table, access.key_index);
}

// The columns a level copies: the input's fields of this table's columns,
// and the columns of a field that holds the table's whole row.
std::vector<col_seq> mkcolseq(sym_entry* input, const DbTable* table, const char* table_name) {
  std::vector<col_seq> sequence;
  type_node* type = input->base.type;
  if (!type || type->code != T_REC || !input->current || !input->old) {
    s_badcase(kPlanSource, __LINE__, "mkcolseq1");
    return sequence;
  }
  for (int i = 0; type->fields[i]; ++i) {
    symbol* field = type->fields[i];
    rval* current = input->current->fields[i];
    rval* old = input->old->fields[i];
    if (field->type->code != T_REC) {
      if (const DbColumn* column = table_field_column(table, field->name)) {
        sequence.push_back({column, field->type, current, old});
      }
      continue;
    }
    if (std::strcmp(field->name, table_name) != 0) continue;
    for (int k = 0; field->type->fields[k]; ++k) {
      symbol* column_field = field->type->fields[k];
      const DbColumn* column = table_field_column(table, column_field->name);
      if (!column) {
        s_badcase(kPlanSource, __LINE__, "mkcolseq4");
        continue;
      }
      sequence.push_back({column, column_field->type, current->fields[k], old->fields[k]});
    }
  }
  return sequence;
}

// The plan's own copy of a table's description, so that its scans have a
// handle of their own.
DbTable* plan_table(const sym_entry* symbol) {
  const DbTable* description = table_description(symbol);
  if (!description) return nullptr;
  auto* own = new DbTable(*description);
  own->handle = -1;
  return own;
}

long plan_rows(DbTable* table) {
  if (db_open(table, 0) < 0) {
    qel_fatal(1, "cannot open table %s: %s", table->name.c_str(), dbi_error_text());
  }
  const long rows = dbi_nrecords(table->handle);
  if (rows < 0) qel_fatal(1, "cannot count the rows of table %s: %s", table->name.c_str(), dbi_error_text());
  return rows < 1 ? 1 : rows;
}

void compile_level(sym_entry* input, const from_list& list, term_list& terms, std::uint32_t& bound,
                   join_plan& plan, int& level, std::uint32_t groups, order_info* order) {
  std::vector<plan_item> items;
  for (const from_element& e : list) {
    if (!e.table) continue;
    DbTable* table = plan_table(e.table);
    if (!table) continue;
    items.push_back({&e, table, plan_rows(table)});
  }
  if (items.empty()) return;
  const int number = level;
  groups |= 1U << (number % 32);
  const std::vector<search_node> chain = join_search(items, terms, order, bound);
  for (std::size_t n = 0; n < chain.size(); ++n) {
    const plan_item& item = items[static_cast<std::size_t>(chain[n].last)];
    plan.accesses.emplace_back();
    table_access& access = plan.accesses.back();
    access.table = item.table;
    access.symbol = item.element->table;
    const int position = item.element->position;
    const char* key_name =
        chain[n].key >= 0 ? item.table->keys[static_cast<std::size_t>(chain[n].key)].name.c_str() : nullptr;
    const access_candidate candidate = best_access(item.table, position, bound, terms, key_name, item.rows);
    if (number == 0 && n + 1 == chain.size()) plan.cost = static_cast<int>(chain[n].cost & kCostBits);
    bound |= 1U << (position % 32);
    if (candidate.key_index < 0) qel_fatal(1, "table %s has no key to read it by", item.table->name.c_str());
    access_fill(access, candidate, terms, bound, position);
    if ((chain[n].cost & kOrderLost) && order) order->sort_needed = true;
    access.columns = mkcolseq(input, item.table, item.element->table->base.name);
    access.group_set = groups;
    access.outer_level = number;
    if (n == 0) access.flags |= kAccessFirst;
    if (n + 1 == chain.size()) access.flags |= kAccessLast;
    access.level_terms = terms_take(terms, bound);
  }
  ++level;
  for (const from_element& e : list) {
    if (!e.table) compile_level(input, e.group, terms, bound, plan, level, groups, nullptr);
  }
}

}  // namespace

access_candidate best_access(const DbTable* table, int position, std::uint32_t bound, const term_list& terms,
                             const char* index, long rows) {
  access_candidate best;
  const long n = rows < 1 ? 1 : rows;
  for (std::size_t k = 0; k < table->keys.size(); ++k) {
    const DbKey& key = table->keys[k];
    if (index && key.name != index) continue;
    access_candidate c;
    c.key_index = static_cast<int>(k);
    bool all_equal = true;
    for (const DbColumn* column : key.parts) {
      where_term* t = choosewhere(position, column, bound, terms, true);
      // An equality is the first choice: any other term is one only when
      // there is none.
      if (t && t->expression->op != O_EQ && !plan_bytes_ordered(column)) break;
      if (!t) {
        if (!plan_bytes_ordered(column) || !choosewhere(position, column, bound, terms, false)) break;
        c.chosen.push_back(nullptr);
        all_equal = false;
      } else {
        c.chosen.push_back(t);
        if (t->expression->op != O_EQ) all_equal = false;
      }
      ++c.bound;
    }
    const int columns = static_cast<int>(key.parts.size());
    if (c.bound == 0) {
      c.cost = static_cast<int>(4 * n);
    } else if (!all_equal) {
      c.cost = static_cast<int>((4 * n) / 5);
    } else {
      const double k4 = key.unique ? 4.0 : 8.0;
      c.cost = c.bound < columns
                   ? static_cast<int>(static_cast<double>(n) *
                                      std::exp(std::log(k4 / (4.0 * static_cast<double>(n))) / columns * c.bound) * 4)
                   : static_cast<int>(k4);
    }
    if (best.key_index < 0 || c.cost < best.cost) best = c;
  }
  return best;
}

join_plan* compile_input(sym_entry* input, select_query& query, term_list& terms) {
  auto* plan = new join_plan{};
  plan->record_type = input->base.type;
  plan->constant_terms = terms_take(terms, 0);
  order_info info;
  const bool have_order = query.order && order_keys(query.from, query.order, info);
  plan->saved = rval_new_fixed(input->base.type);
  std::uint32_t bound = 0;
  int level = 0;
  compile_level(input, query.from, terms, bound, *plan, level, 0, have_order ? &info : nullptr);
  plan->sort_needed = have_order ? info.sort_needed : query.order != nullptr;
  return plan;
}

join_plan* compile_single(sym_entry* input) {
  sym_entry* table_symbol = input->init ? sym_lookup(input->init->left.text) : nullptr;
  DbTable* table = table_symbol ? plan_table(table_symbol) : nullptr;
  if (!table) qel_fatal(1, "transfer file %s cannot be read", input->base.name);
  auto* plan = new join_plan{};
  plan->record_type = input->base.type;
  plan->saved = rval_new_fixed(input->base.type);
  plan->accesses.emplace_back();
  table_access& access = plan->accesses.back();
  access.table = table;
  access.symbol = table_symbol;
  access.key_index = 0;
  access.mode = 4;
  access.key_buffer = db_keyfor(table, 0);
  type_node* type = input->base.type;
  for (int i = 0; type && type->code == T_REC && type->fields[i]; ++i) {
    if (const DbColumn* column = table_field_column(table, type->fields[i]->name)) {
      access.columns.push_back({column, type->fields[i]->type, input->current->fields[i], input->old->fields[i]});
    }
  }
  return plan;
}

}  // namespace qel
