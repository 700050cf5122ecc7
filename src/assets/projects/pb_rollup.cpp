// The roll-up of a link's planned amounts to its ancestors, the value
// recompute of a detail row, and the walks of the project bill of materials.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/unaligned.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "src/assets/projects/pb_links.h"
#include "src/common/browses/project_browse.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/settings/using_da.h"

namespace {

// Keeps the stored totals of a project tree in step when one of its rows changes, and walks that
// tree upward, downward or leaf by leaf. A roll-up runs in order: pb_ancestors_collect notes the
// rows above a node, pb_rollup_apply adds the new values to them and takes off the old, and
// pb_ancestors_free drops the list. The list and the running version total live in one static
// state, so a second collect replaces the first one's list. The walks hand on the first non-zero
// answer of their routine, and the downward ones use pb_read_failed to tell a failed read from an
// ordinary end.
constexpr int pb_ancestor_record_size = 14;  // mark and detail key, NUL
// One byte of mark, 12 of detail key and the closing NUL; the unique key below covers the first
// 13, mark included.
constexpr int pb_ancestor_key_size = 13;
constexpr int pb_parent_limit = 1000;     // a parent chain that loops ends here

// version_total is set by pb_version_total and then carried on by pb_rollup_apply, which adds just
// the difference, so it is a version's total only if that order is kept.
struct PbRollupState {
  LinkedList ancestors{};
  double version_total = 0;
};
PbRollupState& pb_rollup_state() {
  static PbRollupState state;
  return state;
}

// first stays true until an ancestor is recorded, so a node of type '7' that is passed over does
// not use up the 'S' mark.
struct AncestorCollect {
  bool first_is_replaced;
  bool first = true;
};

// Records the detail key behind an 'S' for a row whose values will be replaced, or an 'X' for one
// that takes the difference. It returns 0 throughout, so the walk goes on to the top.
int pb_ancestor_add(pbldet_rec* details, void* argument, pb_node*) {
  auto* collect = static_cast<AncestorCollect*>(argument);
  if (details->node_type[0] == '7') return 0;
  char record[pb_ancestor_record_size] = {};
  record[0] = collect->first && collect->first_is_replaced ? 'S' : 'X';
  std::memcpy(record + 1, details->link_key, pb_link_key_width);
  collect->first = false;
  list_try_write(&pb_rollup_state().ancestors, record);
  return 0;
}

// Gives the six rolled amounts one index, so that copy, add and subtract cover the same set. k
// must lie between 0 and 5; a new amount needs a place here and a higher pb_rolled_count.
double* pb_rolled_amounts(pbldet_rec* row, int k) {
  double* amounts[] = {&row->amount_0, &row->amount_1, &row->amount_2,
                       &row->posting_value, &row->amount_4, &row->amount_5};
  return amounts[k];
}
double pb_rolled_amount(const pbldet_rec* row, int k) {
  // The const_cast serves to reuse the address table; the value is only read.
  return load_unaligned(pb_rolled_amounts(const_cast<pbldet_rec*>(row), k));
}
constexpr int pb_rolled_count = 6;

}  // namespace

void pb_values_copy(pbldet_rec* to, const pbldet_rec* from) {
  for (int k = 0; k < pb_rolled_count; ++k) store_unaligned(pb_rolled_amounts(to, k), pb_rolled_amount(from, k));
}
void pb_values_add(pbldet_rec* to, const pbldet_rec* from) {
  for (int k = 0; k < pb_rolled_count; ++k) store_unaligned(pb_rolled_amounts(to, k), pb_rolled_amount(to, k) + pb_rolled_amount(from, k));
}
void pb_values_subtract(pbldet_rec* to, const pbldet_rec* from) {
  for (int k = 0; k < pb_rolled_count; ++k) store_unaligned(pb_rolled_amounts(to, k), pb_rolled_amount(to, k) - pb_rolled_amount(from, k));
}

// The amounts are rounded first, so the variance and the unit amounts derive from the figures that
// get stored. With amount_0 at 80, amount_2 at 100 and 4 planned, the variance is 20, its
// percentage 20 and unit_amount_2 25. A zero quantity or a zero amount_2 gives 0 in place of a
// division by zero.
void pb_values_recompute(pbldet_rec* row) {
  row->amount_0 = pb_value_round(row->amount_0);
  row->amount_1 = pb_value_round(row->amount_1);
  row->amount_2 = pb_value_round(row->amount_2);
  row->posting_value = pb_value_round(row->posting_value);
  row->variance = pb_value_round(row->amount_2 - row->amount_0);
  const bool planned = row->planned_quantity != 0;
  row->unit_amount_1 = planned ? pb_value_round(row->amount_1 / row->planned_quantity) : 0;
  row->unit_amount_2 = planned ? pb_value_round(row->amount_2 / row->planned_quantity) : 0;
  row->variance_percent =
      row->amount_2 != 0 ? vemoround((row->amount_2 - row->amount_0) / row->amount_2 * 100, 2, 0) : 0;
}

// A list left from an earlier roll-up is freed first. The walk starts at the node's parent, so the
// node itself is not in the list. A walk that ends with a non-zero answer drops the partial list
// and gives 0, so the caller does not roll up part of the chain.
int pb_ancestors_collect(pb_node* node, int first_is_replaced) {
  LinkedList& list = pb_rollup_state().ancestors;
  if (list_created(&list)) list_free(&list);
  list = LinkedList{};
  list_create_unique(&list, pb_ancestor_record_size, pb_ancestor_key_size);
  AncestorCollect collect{first_is_replaced != 0};
  if (pb_walk_up(node, 0, -1, pb_ancestor_add, &collect) != 0) {
    list_free(&list);
    return 0;
  }
  return -1;
}

void pb_ancestors_free() {
  LinkedList& list = pb_rollup_state().ancestors;
  if (list_created(&list)) list_free(&list);
}

int pb_rollup_add(const pbldet_rec* details) { return pb_rollup_apply(details, nullptr); }
int pb_rollup_remove(const pbldet_rec* details) { return pb_rollup_apply(nullptr, details); }

// Null stands for a row of zeros: without old values the call adds, without new ones it removes. A
// failed ancestor sets the result to 0, but the loop still goes on to the others. With no list
// collected, just the version total moves.
int pb_rollup_apply(const pbldet_rec* new_values, const pbldet_rec* old_values) {
  PbRollupState& state = pb_rollup_state();
  pbldet_rec new_row = new_values ? *new_values : pbldet_rec{};
  pbldet_rec old_row = old_values ? *old_values : pbldet_rec{};
  int result = -1;
  if (list_created(&state.ancestors)) {
    char record[pb_ancestor_record_size];
    for (int found = list_read(&state.ancestors, "F", 0, nullptr, record); found;
         found = list_read(&state.ancestors, "N", 0, nullptr, record)) {
      char key[121];
      std::snprintf(key, sizeof key, "%.12s", record + 1);
      pbldet_rec row{};
      if (!FileRead(pbldet_file, 2, "D", 1, key, 0, &row, 0)) {
        // An ancestor that is not there is passed over; one that cannot be
        // read leaves the totals above it unsettled.
        if (!dbstatus::no_row(*Geterrcode())) {
          pb_set_error(pb_error::read_failed);
          result = 0;
        }
        continue;
      }
      // Kept from before the change, because the value hook at the end runs just when amount_0 has
      // moved.
      const double former_amount = row.amount_0;
      // The 'S' row takes the new values whole, and from then on its own former and new amounts
      // are the difference for the rows above, so it must be read before them. If it held 100 and
      // gets 130, a grandparent at 500 becomes 530 and the version total rises by 30.
      if (record[0] == 'S') {
        if (!new_values) continue;
        old_row = row;
        pb_values_copy(&row, &new_row);
        pb_values_recompute(&row);
        new_row = row;
      } else {
        pb_values_add(&row, &new_row);
        pb_values_subtract(&row, &old_row);
        pb_values_recompute(&row);
      }
      if (!pb_row_rewrite(pbldet_file, &row, pb_link_key_width)) {
        pb_set_error(pb_error::write_failed);
        result = 0;
      }
      if (UsingDA0556() && row.amount_0 != former_amount) pb_value_hook(row.project_code);
    }
  }
  state.version_total += new_row.amount_0 - old_row.amount_0;
  return result;
}

// The routine sees the nodes below the given one, each before its own children, and not the node
// itself. Depth 1 stops at the direct children, and a negative depth sets no limit.
int pb_walk_down(pb_node* node, int into_sub_projects, int depth, pb_walk_routine routine, void* argument) {
  if (!node || !node->link_found) {
    pb_set_error(pb_error::wrong_kind);
    return -1;
  }
  if (depth == 0) return 0;
  // The mode is shared by the node calls, so it is saved here and put back at the end; nested
  // walks thereby restore their caller's setting.
  const int saved = pb_links_only();
  pb_links_only_on();
  // A level that could not be read ends the walk with -1 (read_failed): a
  // caller ending a sub-tree must not take it for the last of it.
  int answer = 0;
  pb_node* level = pb_node_child(node);
  if (!level && pb_read_failed()) answer = -1;
  if (level) {
    int moved = pb_node_first(level);
    for (; moved && answer == 0; moved = pb_node_next(level)) {
      pbldet_rec* details = pb_node_details(level);
      if (!details) {
        if (pb_read_failed()) answer = -1;
        continue;
      }
      answer = routine(details, argument, level);
      if (answer != 0) break;
      // A node of type '5' is itself shown to the routine, but its children are entered only on
      // request.
      if (details->node_type[0] != '5' || into_sub_projects)
        answer = pb_walk_down(level, into_sub_projects, depth < 0 ? -1 : depth - 1, routine, argument);
      if (answer != 0) break;  // the level's next move would overwrite the failure
    }
    // No further node can mean the end of the level or a failed move, and the read state tells
    // which.
    if (!moved && answer == 0 && pb_read_failed()) answer = -1;
    pb_node_free(level);
  }
  pb_set_links_only(saved);
  return answer;
}

// Calls the routine from the parent upward until the parent id is blank, the depth is used up, the
// routine answers non-zero or the step limit is reached. A negative depth is not counted down. The
// node given to the routine is freed in the next step, so the routine must not keep it.
int pb_walk_up(pb_node* node, int flag, int depth, pb_walk_routine routine, void* argument) {
  (void)flag;  // passed on by callers, not read
  pb_node* current = nullptr;
  pblink_rec link = node->link;
  for (int steps = 0; depth != 0 && !pb_id_blank(link.parent) && steps < pb_parent_limit; ++steps) {
    pb_node* parent = pb_node_open(std::string(link.parent, strnlen(link.parent, pb_id_width)).c_str(), nullptr);
    pb_node_free(current);
    current = parent;
    if (!parent) return -1;
    pbldet_rec* details = parent->link_found ? pb_node_details(parent) : nullptr;
    if (!details) {
      pb_node_free(current);
      return 0;
    }
    const int answer = routine(details, argument, parent);
    if (answer != 0) {
      pb_node_free(current);
      return answer;
    }
    link = parent->link;
    if (depth > 0) --depth;
  }
  pb_node_free(current);
  return 0;
}

// Adds up amount_0 over the nodes directly below the root. It need not go deeper, because those
// rows already carry the amounts rolled up from below.
double pb_version_total(const pbvers_rec* version_row) {
  PbRollupState& state = pb_rollup_state();
  state.version_total = 0;
  // Clears an error from earlier work, so that the check after the loop speaks of this read.
  pb_set_error(0);
  if (pb_id_blank(version_row->root_link)) return 0;
  pb_node* root = pb_node_open(std::string(version_row->root_link, pb_id_width).c_str(), nullptr);
  if (!root) return 0;
  const int saved = pb_links_only();
  pb_links_only_on();
  int moved = pb_node_first(root);
  for (; moved; moved = pb_node_next(root))
    if (root->kind == 'D') state.version_total += root->details.amount_0;
  pb_set_links_only(saved);
  pb_node_free(root);
  // A level that could not be read to its end has no total.
  if (pb_read_failed()) {
    state.version_total = 0;
    return 0;
  }
  pb_set_error(0);
  return state.version_total;
}

double pb_version_total_value() { return pb_rollup_state().version_total; }

namespace {

using PbLeafRoutine = int (*)(pbldet_rec* details);

// The first non-blank of the project's two inherited texts (its dates), up
// the parent projects; false with error 15 at the top, 2 for a missing row,
// read_failed for one that could not be read.
bool pb_project_inherited(const char* project, char texts[2][9]) {
  // The two texts are settled apart from each other: a project with an end date but no start date
  // keeps its own end and takes the start from the nearest parent that has one.
  bool wanted[2] = {true, true};
  std::string code = project;
  for (int steps = 0; steps < pb_parent_limit; ++steps) {
    char key[121];
    std::snprintf(key, sizeof key, "%-20.20s", code.c_str());
    prpj_rec row{};
    if (!FileRead(prpj_file, 1, "D", 1, key, 0, &row, 0)) {
      pb_set_error(dbstatus::no_row(*Geterrcode()) ? pb_error::not_found : pb_error::read_failed);
      return false;
    }
    const char* fields[2] = {row.start_date, row.end_date};
    for (int k = 0; k < 2; ++k)
      if (wanted[k] && !blank(fields[k], 8)) {
        std::snprintf(texts[k], 9, "%.8s", fields[k]);
        wanted[k] = false;
      }
    if (!wanted[0] && !wanted[1]) return true;
    if (blank(row.parent, 20)) break;
    code = std::string(row.parent, 20);
  }
  pb_set_error(pb_error::no_inherited);
  return false;
}

// The routine over the level's leaves, depth first; its first non-zero
// answer, or -1 with read_failed where a row or a level could not be read
// (a link whose children could not be read is no leaf).
int pb_leaves_of_level(pb_node* level, const char texts[2][9], PbLeafRoutine routine) {
  int moved = pb_node_first(level);
  for (; moved; moved = pb_node_next(level)) {
    const pbldet_rec* stored = pb_node_details(level);
    if (!stored) {
      if (pb_read_failed()) return -1;
      continue;
    }
    // The filling in of inherited texts works on a copy, so the node's own row keeps its blanks.
    // The filled texts pass to the children, and a text set lower down overrides the one from
    // above.
    pbldet_rec details = *stored;
    for (int k = 0; k < 2; ++k)
      if (blank(details.inherited[k], 8)) std::memcpy(details.inherited[k], texts[k], 9);
    const char type = details.node_type[0];
    // Type '5' is neither entered nor given to the routine. Types '6' and '7' are entered when
    // they have children, but without any they do not count as leaves.
    const bool children = type != '5' && pb_node_has_children(level);
    if (type != '5' && !children && pb_read_failed()) return -1;
    int answer = 0;
    if (children) {
      pb_node* child = pb_node_child(level);
      if (!child) return pb_read_failed() ? -1 : 0;
      answer = pb_leaves_of_level(child, details.inherited, routine);
      pb_node_free(child);
    } else if (type != '5' && type != '6' && type != '7') {
      answer = routine(&details);
    }
    if (answer != 0) return answer;
  }
  return pb_read_failed() ? -1 : 0;
}

}  // namespace

// The routine gets a temporary copy that is valid during the call alone. When the project chain
// lacks one of the two texts, no leaf is visited and the answer is 0 unless a read failed.
int pb_project_leaves(const char* project, int (*routine)(pbldet_rec* details)) {
  pb_node* root = pb_project_root(project, nullptr);
  if (!root) return pb_read_failed() ? -1 : 0;
  char texts[2][9] = {};
  int answer = 0;
  if (pb_project_inherited(project, texts)) {
    const int saved = pb_links_only();
    pb_links_only_on();
    answer = pb_leaves_of_level(root, texts, routine);
    pb_set_links_only(saved);
  } else if (pb_read_failed()) {
    answer = -1;
  }
  pb_node_free(root);
  return answer;
}
