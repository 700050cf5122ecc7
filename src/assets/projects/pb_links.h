// The project bill-of-materials link library: the versioned reads of links,
// details and components, the node handle through which callers move
// around a project's tree, the roll-up of planned amounts to ancestors, the
// walks with caller routines, the hooks and the library error number.
// Results are -1 for success and 0 (or null) for failure, the reason in
// pb_error_number(); nothing here shows a message.
#pragma once

#include "src/assets/projects/pb_tables.h"
#include "src/assets/projects/pbldet_table.h"

namespace pb_error {
constexpr int no_link = 1;          // no node, or the node has no link
constexpr int not_found = 2;        // row not found
constexpr int not_valid = 3;        // the row found is closed before the version asked, or not live
constexpr int later_version = 4;    // the row exists only from a later version
constexpr int wrong_kind = 5;       // wrong kind of node for the operation
constexpr int no_memory = 6;
constexpr int no_link_id = 7;       // PBLASTLINK gave no id
constexpr int write_failed = 8;
constexpr int bad_position = 9;     // the position does not allow the operation
constexpr int list_full = 11;       // more than 9999 components in one list
constexpr int lock_refused = 12;
constexpr int no_version = 13;      // the project has no version
constexpr int no_inherited = 15;    // the project hierarchy ended before both inherited texts were found
constexpr int read_failed = 16;     // a table could not be read (not a row that is not there)
}  // namespace pb_error

// The error number of the last failure (successful calls leave it, except
// pb_node_is_root and pb_node_has_children, which clear it; the latter
// keeps read_failed when the child level could not be read).
int pb_error_number();
void pb_set_error(int error);
// True when the last failure was a table that could not be read: never
// to be taken for a row, a list or a level that is not there.
bool pb_read_failed();

// The version texts: three digits; a live read builds its key with "~~~".
// Versioned reads into the row (which holds its key too): -1 when found
// valid in the version (or live when version is null).
int pb_link_read(const char* link_id, const char* version, pblink_rec* row);
int pb_detail_read(const char* link_id, const char* version, pbldet_rec* row);
int pb_component_read(const char* link_id, char list, int number, const char* version, pbattcom_rec* row);
// The project's last version (4 bytes out) and its row when asked; 0 with
// error 13 and a blank version when it has none (read_failed when the
// versions could not be read).
int pb_project_latest_version(char* version, const char* project, pbvers_rec* row);

// A position in a tree.
struct pb_node {
  char version[4] = {};
  bool live = false;           // opened without a version
  int link_found = 0;          // -1 when the link is valid in the version
  int details_read = 0;        // -1 once the details are in the node
  char kind = '\0';            // '\0' until moved; 'D' link with details, 'E' without, 'A'/'B' a component
  pblink_rec link{};
  pbldet_rec details{};
  pbattcom_rec component{};
};

pb_node* pb_node_open(const char* link_id, const char* version);
pb_node* pb_node_open_full(const char* link_id, int component, char list, const char* version);
pb_node* pb_project_root(const char* project, const char* version);
pb_node* pb_node_child(pb_node* node);
pb_node* pb_node_parent(pb_node* node);
int pb_node_first(pb_node* node);
int pb_node_last(pb_node* node);
int pb_node_next(pb_node* node);
int pb_node_prev(pb_node* node);
char pb_node_kind(const pb_node* node);
const pblink_rec* pb_node_link_row(const pb_node* node);
// The details at the node's version, read on first use; null when missing
// (or, with read_failed, when they could not be read).
pbldet_rec* pb_node_details(pb_node* node);
const pbattcom_rec* pb_node_component_row(const pb_node* node);
// Link id (10 bytes), list character and number of the node's component;
// 0 and '\0' on a link.
void pb_node_component_pos(const pb_node* node, char* link_id, char* list, int* number);
// The unattached item of a '7' node (a buffer kept for the run); null with
// error 5 for other nodes.
const pbunatt_rec* pb_node_unattached(pb_node* node);
int pb_node_is_root(pb_node* node);
int pb_node_has_children(pb_node* node);
void pb_node_free(pb_node* node);
// The version a node reads at: null for a live node.
const char* pb_node_version(const pb_node* node);

// With the links-only switch on, movement skips attached components.
void pb_links_only_on();
void pb_links_only_off();
int pb_links_only();
void pb_set_links_only(int value);

// The roll-up of the six rolled-up amounts to a node's ancestors.
int pb_ancestors_collect(pb_node* node, int first_is_replaced);
void pb_ancestors_free();
int pb_rollup_add(const pbldet_rec* details);
int pb_rollup_remove(const pbldet_rec* details);
// Applies new (or none) in place of old (or none) to the ancestors
// collected; 0 when an ancestor could not be rewritten.
int pb_rollup_apply(const pbldet_rec* new_values, const pbldet_rec* old_values);
void pb_values_copy(pbldet_rec* to, const pbldet_rec* from);
void pb_values_add(pbldet_rec* to, const pbldet_rec* from);
void pb_values_subtract(pbldet_rec* to, const pbldet_rec* from);
void pb_values_recompute(pbldet_rec* row);

// Walks with a routine(detail row, argument, node) stopping at a non-zero
// answer, which the walk returns; a level pb_walk_down could not read ends
// it with -1 and read_failed.
using pb_walk_routine = int (*)(pbldet_rec* details, void* argument, pb_node* node);
int pb_walk_down(pb_node* node, int into_sub_projects, int depth, pb_walk_routine routine, void* argument);
int pb_walk_up(pb_node* node, int flag, int depth, pb_walk_routine routine, void* argument);
// Every leaf of the project's live tree, the inherited texts filled in;
// the routine's first non-zero answer, or -1 with read_failed when a row
// or a level of the tree could not be read.
int pb_project_leaves(const char* project, int (*routine)(pbldet_rec* details));
// The sum of amount 0 over the root level's links into the version total;
// 0 with read_failed (the error is cleared first) when the root level
// could not be read to its end.
double pb_version_total(const pbvers_rec* version_row);
double pb_version_total_value();

// Hooks other programs may register; none registered, they do nothing.
using pb_value_hook_fn = void (*)(const char* project);
using pb_reassign_hook_fn = void (*)(const char* text1, const char* text2, const char* text3, const char* message);
void pb_hooks_register(pb_value_hook_fn value_hook, pb_reassign_hook_fn reassign_hook);
void pb_value_hook(const char* project);
void pb_reassign_hook(const char* text1, const char* text2, const char* text3, const char* message);
void pb_reassign_hook_off();
void pb_reassign_hook_on();
int pb_reassign_hook_switch();
using pb_int_hook_1_fn = int (*)(int);
using pb_int_hook_3_fn = int (*)(int, int, int);
using pb_int_hook_2_fn = int (*)(int, int);
void pb_int_hooks_register(pb_int_hook_1_fn first, pb_int_hook_3_fn second, pb_int_hook_1_fn third,
                           pb_int_hook_2_fn fourth);
int pb_int_hooks_set();
int pb_int_hook_1(int a);
int pb_int_hook_2(int a, int b, int c);
int pb_int_hook_3(int a);
int pb_int_hook_4(int a, int b);

// The value rounded to the stock value decimals (STVALDEC, read once).
double pb_value_round(double value);
int stock_value_decimals();

// Small shared helpers of the library.
// Rewrites the row on instance 2 after reading it again by its key 1 (the
// first key_width bytes): a rewrite acts on the handle's current row, which
// the reads between (parents, siblings, ancestors) move. 1 on success.
int pb_row_rewrite(int file, const void* row, int key_width);
// True when the 9-character id is empty or blanks.
bool pb_id_blank(const char* link_id);
