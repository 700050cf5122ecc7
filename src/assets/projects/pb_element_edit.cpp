// Components attached to links, details rewritten with version splitting,
// and elements ended at a version, in the project bill of materials.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/unaligned.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/assets/projects/pb_edit_scope.h"
#include "src/assets/projects/pb_tree_edit.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/settings/using_da.h"

namespace {

// Changes one element of a project's tree, either a link or a component in its 'B' or 'A' list,
// inside a PbEditScope. An edit locks its rows first and on success puts the new rows back into
// the node. A refusal comes before anything is written, while a failure undoes the rows or fails
// the caller's transaction. Ending an element closes its rows at the version before and keeps
// them; only bookmarks are deleted. Edits of a link's details collect its ancestors before the
// change, because the roll-up after it needs them.
constexpr int pb_element_instance = 2;
// Component numbers take four digits in the row key, so 9999 is the last that fits.
constexpr int pb_max_components = 9999;

std::string pb_element_id(const char* field) { return std::string(field, strnlen(field, pb_id_width)); }

// Locks the row whose key is the first width characters of key_text and fills row with what is
// stored now. Link and details keys are 12 wide (id 9, version 3), component keys 17 (id 9, list
// 1, number 4, version 3).
template <class Row>
bool pb_lock_row(int file, const char* key_text, std::size_t width, Row* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%.*s", static_cast<int>(width), key_text);
  return FileLockRow(file, pb_element_instance, key, row, nullptr, lockwait::unattended, 0) != 0;
}

// Also used on early exits, when only some of the three tables have a row locked.
void pb_unlock_all() {
  for (int file : {pblink_file, pbldet_file, pbattcom_file}) FileUnlock(file, pb_element_instance);
}

// The three-digit version before the one given.
std::string pb_version_before(const char* version) {
  char text[16];
  // Versions are zero-padded text: "003" gives "002" and "001" gives "000".
  std::snprintf(text, sizeof text, "%03d", std::atoi(std::string(version, 3).c_str()) - 1);
  return text;
}

// Points at the first or last component number of a list in the details row, 0 for an empty list.
// The int may lie misaligned in the row, so read and write it through load_unaligned and
// store_unaligned.
int* pb_list_end(pbldet_rec& details, char list, bool first) {
  if (list == 'B') return first ? &details.b_first : &details.b_last;
  return first ? &details.a_first : &details.a_last;
}

enum class PbComponentMode { after, before };

// Puts a new component into a link's doubly linked list, whose members name each other by number,
// 0 meaning none. In tree order the 'B' components come before their link and the 'A' components
// after it, which decides the positions refused below. The position is settled first, then the
// details and neighbours are locked, the new row is written and the list is joined around it.
// Returns -1, or 0 with the error set.
int pb_component_insert(pb_node* node, const pbattcom_rec* given, char list, const char* version, PbComponentMode mode) {
  PbEditScope edit;
  if (!node || !node->link_found) return edit.refuse(pb_error::no_link);
  bool after = mode == PbComponentMode::after;
  if (after && list == 'A' && node->kind == 'B') return edit.refuse(pb_error::bad_position);
  if (!after && list == 'B' && node->kind == 'A') return edit.refuse(pb_error::bad_position);
  // An 'A' component placed before a link belongs to the element in front, so the insert turns
  // into one after that element. With link X followed by link Y, 'A' before Y attaches to X,
  // behind X's last 'A' component if it has one.
  if (!after && list == 'A' && node->kind != 'A') {
    // The step is tried on a copy, so a refused position leaves node where it was.
    pb_node probe = *node;
    if (!pb_node_prev(&probe)) return edit.refuse(pb_read_failed() ? pb_error::read_failed : pb_error::bad_position);
    if (probe.kind == 'B') return edit.refuse(pb_error::bad_position);
    *node = probe;
    after = true;
  } else if (after && list == 'B' && node->kind != 'B') {
    // The mirror case: 'B' after a link belongs to the next link, in front of its first 'B'
    // component. A next element of kind 'A' means the link's own 'A' components lie between, and
    // the position is refused.
    pb_node probe = *node;
    if (!pb_node_next(&probe)) return edit.refuse(pb_read_failed() ? pb_error::read_failed : pb_error::bad_position);
    if (probe.kind == 'A') return edit.refuse(pb_error::bad_position);
    *node = probe;
    after = false;
  }
  const std::string id = pb_element_id(node->link.link_key);
  pbldet_rec* stored = pb_node_details(node);
  pbldet_rec details{};
  if (!stored || !pb_lock_row(pbldet_file, stored->link_key, pb_link_key_width, &details))
    return edit.refuse(pb_error::lock_refused);
  // When false, node stands on the link itself, and the new component goes to the end of the list
  // nearest the link: last in 'B', first in 'A'.
  const bool on_component = node->kind == list;
  int prev = 0, next = 0;
  if (!after) {
    // Before component 2 of the list 1, 2, prev is 1 and next is 2. Before the link itself, prev
    // is the last number of the list and next is 0.
    prev = on_component ? node->component.prev : load_unaligned(pb_list_end(details, list, false));
    next = on_component ? pb_component_number(&node->component) : 0;
  } else {
    prev = on_component ? pb_component_number(&node->component) : 0;
    next = on_component ? node->component.next : load_unaligned(pb_list_end(details, list, true));
  }
  pbattcom_rec prev_row{}, next_row{};
  // A neighbour is known only by number, while its key also holds the version it was written at.
  // The read at the node's version finds that full key for the lock.
  const auto lock_neighbour = [&](int number, pbattcom_rec* row) {
    pbattcom_rec found{};
    return pb_component_read(id.c_str(), list, number, pb_node_version(node), &found) &&
           pb_lock_row(pbattcom_file, found.key, 17, row);
  };
  if ((prev && !lock_neighbour(prev, &prev_row)) || (next && !lock_neighbour(next, &next_row))) {
    pb_unlock_all();
    return edit.refuse(pb_error::lock_refused);
  }
  pbattcom_rec added{};
  // The row has to be written before the list is joined, because its number is only given here.
  if (!pb_component_new_row(&added, list, id.c_str(), version)) {
    pb_unlock_all();
    // A full list is found before any write, so it is a refusal; other errors fail the edit.
    return pb_error_number() == pb_error::list_full ? edit.refuse(pb_error::list_full) : edit.failed(pb_error_number());
  }
  const int number = pb_component_number(&added);
  // Only the contents come from the caller; key, to_version and status stay as
  // pb_component_new_row set them.
  std::memcpy(added.code, given->code, sizeof added.code);
  std::memcpy(added.description, given->description, sizeof added.description);
  std::memcpy(added.data, given->data, sizeof added.data);
  std::memcpy(added.flag, given->flag, sizeof added.flag);
  added.prev = prev;
  added.next = next;
  bool written = pb_row_rewrite(pbattcom_file, &added, 17) != 0;
  // On a side without a neighbour the new number becomes that end of the list. Putting 3 between 1
  // and 2 gives row 1 next 3 and row 2 prev 3, with both ends unchanged; in an empty list the new
  // number becomes both ends.
  if (prev) prev_row.next = number; else store_unaligned(pb_list_end(details, list, true), number);
  if (next) next_row.prev = number; else store_unaligned(pb_list_end(details, list, false), number);
  written = written && (!prev || pb_row_rewrite(pbattcom_file, &prev_row, 17));
  written = written && (!next || pb_row_rewrite(pbattcom_file, &next_row, 17));
  written = written && pb_row_rewrite(pbldet_file, &details, pb_link_key_width);
  pb_unlock_all();
  if (!written) return edit.failed(pb_error::write_failed);
  node->kind = list;
  node->component = added;
  node->details = details;
  pb_link_read(id.c_str(), nullptr, &node->link);
  return edit.done();
}

// Whether the read that ended a scan of rows found no more rows, rather
// than failing; a scan that stopped at a row of another key is done too.
bool pb_end_of_rows() { return *Geterrcode() >= 0 || dbstatus::no_row(*Geterrcode()); }

// Visitor for pb_walk_down below a deleted link, with the closing version as argument. Status "d"
// tells these links from the deleted one, which gets "D". It returns 1 on failure, since
// pb_element_delete takes only a walk result of 0 as success.
int pb_end_descendant(pbldet_rec* details, void* argument, pb_node* node) {
  pblink_rec link = *pb_node_link_row(node);
  pbldet_rec row = *details;
  return pb_link_end_at_version(&link, &row, static_cast<const char*>(argument), "d") ? 0 : 1;
}

}  // namespace

// The number is in characters 10 to 13 of the key, counted from 0: "000000012A0003001" gives 3.
int pb_component_number(const pbattcom_rec* row) { return std::atoi(std::string(row->key + 10, 4).c_str()); }

// Writes a component row without contents under the next number of the list. Its prev and next
// stay 0 until the caller joins it to the list.
int pb_component_new_row(pbattcom_rec* row, char list, const char* link_id, const char* version) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%-9.9s%c", link_id, list);
  char key[121];
  // '~' sorts after the digits, so the row before this key is the list's last one, or a row
  // outside the list when the list is empty.
  std::snprintf(key, sizeof key, "%s9999~~~", prefix);
  pbattcom_rec last{};
  const bool read = FileRead(pbattcom_file, pb_element_instance, "D", 1, key, 0, &last, 0) ||
                    (dbstatus::no_row(*Geterrcode()) &&
                     FileRead(pbattcom_file, pb_element_instance, "P", 1, key, 0, &last, 0));
  // A list whose last component could not be read is no empty list: its
  // first number would be given twice.
  if (!read && !dbstatus::no_row(*Geterrcode())) {
    pb_set_error(pb_error::read_failed);
    return 0;
  }
  // Ended components keep their rows and so their numbers: after 0007, ended or not, comes 8.
  const int number = read && std::strncmp(last.key, prefix, 10) == 0 ? pb_component_number(&last) + 1 : 1;
  if (number > pb_max_components) {
    pb_set_error(pb_error::list_full);
    return 0;
  }
  *row = pbattcom_rec{};
  char component_key[40];
  std::snprintf(component_key, sizeof component_key, "%s%04d%-3.3s", prefix, number, version);
  std::snprintf(row->key, sizeof row->key, "%.17s", component_key);
  // A blank to_version and status "C" mark the row as current; pb_link_end_at_version closes only
  // components with that status.
  std::strcpy(row->to_version, "   ");
  std::strcpy(row->status, "C");
  std::snprintf(key, sizeof key, "%.17s", row->key);
  pbattcom_rec again{};
  if (!FileWrite(pbattcom_file, pb_element_instance, row, 0) ||
      !FileRead(pbattcom_file, pb_element_instance, "D", 1, key, 0, &again, 0)) {
    pb_set_error(pb_error::write_failed);
    return 0;
  }
  return -1;
}

// On the link itself, list 'B' gets a new last component, while list 'A' goes to the element in
// front.
int pb_component_insert_before(pb_node* node, const pbattcom_rec* component, char list, const char* version) {
  return pb_component_insert(node, component, list, version, PbComponentMode::before);
}

// On the link itself, list 'A' gets a new first component, while list 'B' goes to the next link.
int pb_component_insert_after(pb_node* node, const pbattcom_rec* component, char list, const char* version) {
  return pb_component_insert(node, component, list, version, PbComponentMode::after);
}

int pb_component_update(pb_node* node, const pbattcom_rec* component) {
  PbEditScope edit;
  if (!node || (node->kind != 'A' && node->kind != 'B')) return edit.refuse(pb_error::wrong_kind);
  pbattcom_rec row{};
  if (!pb_lock_row(pbattcom_file, node->component.key, 17, &row)) return edit.refuse(pb_error::not_found);
  // Key, to_version and status are kept from the locked row. All else, prev and next included,
  // comes from the caller, so component must be filled from the present row.
  pbattcom_rec updated = *component;
  std::memcpy(updated.key, row.key, sizeof updated.key);
  std::memcpy(updated.to_version, row.to_version, sizeof updated.to_version);
  std::memcpy(updated.status, row.status, sizeof updated.status);
  const bool written = pb_row_rewrite(pbattcom_file, &updated, 17) != 0;
  FileUnlock(pbattcom_file, pb_element_instance);
  if (!written) return edit.failed(pb_error::write_failed);
  node->component = updated;
  return edit.done();
}

// Rewrites a link's details, in place or as a new version, then rolls the change up. The caller's
// details row is altered too: it takes the key, to_version and status it is stored with.
int pb_details_update(pb_node* node, pbldet_rec* details, pbunatt_rec* unattached, const char* edit_version) {
  PbEditScope edit;
  pbldet_rec* held = node ? pb_node_details(node) : nullptr;
  pbldet_rec stored{};
  if (!held || !pb_lock_row(pbldet_file, held->link_key, pb_link_key_width, &stored))
    return edit.refuse(pb_error::not_found);
  // From here on, each way out has to free the ancestors.
  pb_ancestors_collect(node, 0);
  pbldet_rec current = stored;
  // Only these four fields can call for a new version; a changed description alone overwrites the
  // stored row.
  const bool values_changed = details->planned_quantity != stored.planned_quantity ||
                              details->unit_amount_1 != stored.unit_amount_1 || details->amount_0 != stored.amount_0 ||
                              std::strncmp(details->project_code, stored.project_code, 20) != 0;
  bool written = true;
  if (values_changed && std::strncmp(edit_version, stored.link_key + pb_id_width, pb_version_width) > 0) {
    // A later version takes new planned values: the stored row is closed
    // before it and a copy goes on from it.
    pbldet_rec closed = stored;
    // A row of version 001 edited at 003 is closed at "002" with status "A", and its copy starts
    // at 003 as current.
    std::snprintf(closed.to_version, sizeof closed.to_version, "%s", pb_version_before(edit_version).c_str());
    std::strcpy(closed.status, "A");
    written = pb_row_rewrite(pbldet_file, &closed, pb_link_key_width) != 0;
    std::snprintf(current.link_key, sizeof current.link_key, "%.9s%-3.3s", stored.link_key, edit_version);
    std::strcpy(current.to_version, "   ");
    std::strcpy(current.status, "C");
    char key[121];
    std::snprintf(key, sizeof key, "%.12s", current.link_key);
    pbldet_rec again{};
    written = written && FileWrite(pbldet_file, pb_element_instance, &current, 0) &&
              FileRead(pbldet_file, pb_element_instance, "D", 1, key, 0, &again, 0);
  }
  // The new values go onto the stored row or onto the copy just written, so one rewrite serves
  // both cases.
  std::memcpy(details->link_key, current.link_key, sizeof details->link_key);
  std::memcpy(details->to_version, current.to_version, sizeof details->to_version);
  std::memcpy(details->status, current.status, sizeof details->status);
  written = written && pb_row_rewrite(pbldet_file, details, pb_link_key_width);
  if (written && details->node_type[0] == '7' && unattached) {
    std::memcpy(unattached->link_key, details->link_key, sizeof unattached->link_key);
    char key[121];
    std::snprintf(key, sizeof key, "%.12s", details->link_key);
    pbunatt_rec existing{};
    // An edit in place may find a row under this key, and a new version may not, so both cases are
    // handled.
    written = FileRead(pbunatt_file, pb_element_instance, "D", 1, key, 0, &existing, 0)
                  ? FileRewrite(pbunatt_file, pb_element_instance, unattached) != 0
                  : FileWrite(pbunatt_file, pb_element_instance, unattached, 0) != 0;
  }
  FileUnlock(pbldet_file, pb_element_instance);
  if (!written) {
    pb_ancestors_free();
    return edit.failed(pb_error::write_failed);
  }
  if (UsingDA0556() && details->amount_0 != stored.amount_0) pb_value_hook(details->project_code);
  node->details = *details;
  // The roll-up compares the new row with the former one, so stored must stay unaltered up to
  // here.
  const int rolled = pb_rollup_apply(details, &stored);
  pb_ancestors_free();
  return rolled ? edit.done() : edit.failed(pb_error::write_failed);
}

// Ends a component, or a link with what hangs below it, so that the version before the one given
// is its last.
int pb_element_delete(pb_node* node, const char* version) {
  PbEditScope edit;
  if (!node || !node->link_found) return edit.refuse(pb_error::no_link);
  const std::string closing = pb_version_before(version);
  pbldet_rec* held = pb_node_details(node);
  pbldet_rec details{};
  if (!held || !pb_lock_row(pbldet_file, held->link_key, pb_link_key_width, &details))
    return edit.refuse(pb_error::lock_refused);
  bool written = true;
  if (node->kind == 'A' || node->kind == 'B') {
    pbattcom_rec component{};
    if (!pb_lock_row(pbattcom_file, node->component.key, 17, &component)) {
      pb_unlock_all();
      return edit.refuse(pb_error::lock_refused);
    }
    // The error of a failed step is kept: bookmarks that cannot be read are
    // no failed write.
    int error = pb_bookmarks_delete(pb_element_id(component.key).c_str(), pb_component_number(&component), node->kind)
                    ? 0
                    : pb_error_number();
    // The row is closed, not removed: a component deleted at 004 ends at "003".
    std::snprintf(component.to_version, sizeof component.to_version, "%s", closing.c_str());
    std::strcpy(component.status, "D");
    if (error == 0 && !pb_row_rewrite(pbattcom_file, &component, 17)) error = pb_error::write_failed;
    pb_unlock_all();
    if (error != 0) return edit.failed(error);
    node->component = component;
    return edit.done();
  }
  pblink_rec link{};
  if (!pb_lock_row(pblink_file, node->link.link_key, pb_link_key_width, &link)) {
    pb_unlock_all();
    return edit.refuse(pb_error::lock_refused);
  }
  // The ancestors are collected before any link is ended. Descendants are then ended ahead of the
  // link itself, except under node type '5', whose children are left alone.
  pb_ancestors_collect(node, 0);
  // Each step that fails sets its error (write_failed or read_failed).
  if (details.node_type[0] != '5')
    written = pb_walk_down(node, 0, -1, pb_end_descendant, const_cast<char*>(closing.c_str())) == 0;
  if (UsingDA0556() && details.amount_0 != 0) pb_value_hook(details.project_code);
  // Copied before the link is ended, which clears the ordered and further quantities; the roll-up
  // has to take off the former amounts.
  const pbldet_rec former = details;
  written = written && pb_link_end_at_version(&link, &details, closing.c_str(), "D");
  pb_unlock_all();
  if (!written) {
    pb_ancestors_free();
    return edit.failed(pb_error_number());
  }
  node->link = link;
  node->details = details;
  const int rolled = pb_rollup_remove(&former);
  pb_ancestors_free();
  return rolled ? edit.done() : edit.failed(pb_error::write_failed);
}

// Ends one link: its link and details rows, its current components, then its own bookmarks. A
// failure sets the error and returns 0 with earlier writes still standing, so the caller must fail
// its scope.
int pb_link_end_at_version(pblink_rec* link, pbldet_rec* details, const char* to_version, const char* status) {
  for (char* field : {link->to_version, details->to_version}) std::snprintf(field, 4, "%-3.3s", to_version);
  for (char* field : {link->status, details->status}) std::snprintf(field, 2, "%.1s", status);
  details->ordered_quantity = 0;
  details->further_quantity = 0;
  if (!pb_row_rewrite(pblink_file, link, pb_link_key_width) || !pb_row_rewrite(pbldet_file, details, pb_link_key_width)) {
    pb_set_error(pb_error::write_failed);
    return 0;
  }
  if (details->node_type[0] == '5' && pb_reassign_hook_switch())
    pb_reassign_hook(std::string(details->reference, 20).c_str(), "", std::string(details->project_code, 20).c_str(),
                     "proj_reassign_del");
  const std::string id = pb_element_id(link->link_key);
  char prefix[pb_id_width + 1];
  std::snprintf(prefix, sizeof prefix, "%-9.9s", id.c_str());
  char key[121];
  std::snprintf(key, sizeof key, "%s", prefix);
  pbattcom_rec component{};
  for (int found = FileReadFrom(pbattcom_file, pb_element_instance, 1, key, &component);
       found && std::strncmp(component.key, prefix, pb_id_width) == 0;
       found = FileRead(pbattcom_file, pb_element_instance, "N", 1, key, 0, &component, 0)) {
    // Components ended earlier keep the version they were ended at.
    if (component.status[0] != 'C') continue;
    std::snprintf(component.to_version, sizeof component.to_version, "%-3.3s", to_version);
    std::strcpy(component.status, "D");
    if (!pb_row_rewrite(pbattcom_file, &component, 17)) {
      pb_set_error(pb_error::write_failed);
      return 0;
    }
  }
  // Components that cannot be read are not taken for none: they would stay
  // current on an ended link.
  if (!pb_end_of_rows()) {
    pb_set_error(pb_error::read_failed);
    return 0;
  }
  // Component 0 picks the bookmarks on the link itself, and the list is then not compared.
  return pb_bookmarks_delete(id.c_str(), 0, ' ');
}

int pb_bookmarks_delete(const char* link_id, int component, char list) {
  char id[pb_id_width + 1];
  std::snprintf(id, sizeof id, "%-9.9s", link_id);
  char key[121];
  std::snprintf(key, sizeof key, "%s", id);
  pbbookmk_rec row{};
  for (int found = FileReadFrom(pbbookmk_file, pb_element_instance, 2, key, &row);
       found && std::strncmp(row.link_id, id, pb_id_width) == 0;
       found = FileRead(pbbookmk_file, pb_element_instance, "N", 2, key, 0, &row, 0)) {
    // Both lists number from 1, so 'A' 3 and 'B' 3 are told apart by the list.
    if (row.component != component || (component != 0 && row.list[0] != list)) continue;
    if (!FileDelete(pbbookmk_file, pb_element_instance)) {
      pb_set_error(pb_error::write_failed);
      return 0;
    }
  }
  // A scan stopped by a read error could leave bookmarks behind, so it counts as a failure.
  if (!pb_end_of_rows()) {
    pb_set_error(pb_error::read_failed);
    return 0;
  }
  return -1;
}
