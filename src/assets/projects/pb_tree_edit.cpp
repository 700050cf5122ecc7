// New links, insertion among siblings and under a link, the version root
// and the link pointers of the project bill of materials.
#include "src/assets/projects/pb_tree_edit.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/assets/projects/pb_edit_scope.h"
#include "src/common/browses/project_browse.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/settings/number_series.h"
#include "src/datafile/settings/using_da.h"

namespace {

// Builds and relinks the project tree, whose rows name their siblings, one child and a parent by
// nine-character ids. An insertion reads the rows around its place, stores a new link with blank
// pointers, joins it to its neighbours and then rolls its amounts up through the collected
// ancestors. Hanging a sub-project works downwards instead: a level takes a new parent and the
// parent takes one of its links as child. PbEditScope brackets these operations: refuse leaves
// standing what is already stored, failed undoes it, and done ends a success.
constexpr int pb_edit_instance = 2;
// Bounds the walks along a sibling chain, so that links pointing round in a ring cannot keep a
// walk going for ever.
constexpr int pb_edit_chain_limit = 100000;

// Takes the first nine characters of an id field or a link key, so key "000000012003" gives
// "000000012". Blanks are kept, so an unset pointer is tested with pb_id_blank and not as an empty
// string.
std::string pb_edit_id(const char* field) { return std::string(field, strnlen(field, pb_id_width)); }

// Pads to nine characters and a terminator, filling the field exactly; a null or empty id clears
// the pointer to blanks.
void pb_put_id(char (&field)[10], const char* id) { std::snprintf(field, sizeof field, "%-9.9s", id ? id : ""); }

bool pb_link_rewrite(const pblink_rec& row) { return pb_row_rewrite(pblink_file, &row, pb_link_key_width) != 0; }

// The link's live row read again by its exact key, under lock.
bool pb_link_lock(const char* link_key, pblink_rec* row) {
  char key[121];
  // The key stops after twelve characters, link id and version, so one version row is locked and
  // not the link's other versions.
  std::snprintf(key, sizeof key, "%.12s", link_key);
  return FileLockRow(pblink_file, pb_edit_instance, key, row, nullptr, lockwait::unattended, 0) != 0;
}

enum class PbInsertMode { after, before, append };

// One routine serves all three modes: append finds the last link of the level and then inserts
// after it. The new link always becomes a sibling of an existing one, never a child.
int pb_insert(pb_node* node, pbldet_rec* details, pbunatt_rec* unattached, const char* version, PbInsertMode mode) {
  PbEditScope edit;
  // Append skips the position check because it does not insert beside the node's own element but
  // behind the last link of the level.
  if (mode != PbInsertMode::append && !pb_position_check(node, mode == PbInsertMode::after ? 'A' : 'B'))
    return edit.refuse(pb_error_number());
  if (!node || !node->link_found) return edit.refuse(pb_error::no_link);
  std::string current_id = pb_edit_id(node->link.link_key);
  if (mode == PbInsertMode::append) {
    // The walk works on copies of the rows, so the caller's node still stands on its old link if
    // the insertion is refused.
    pblink_rec walk = node->link;
    for (int steps = 0; steps < pb_edit_chain_limit && !pb_id_blank(walk.next); ++steps) {
      pblink_rec row{};
      if (!pb_link_read(pb_edit_id(walk.next).c_str(), nullptr, &row)) {
        // A sibling that could not be read is no end of the level: the new
        // link would go in the middle of it.
        if (pb_read_failed()) return edit.refuse(pb_error::read_failed);
        break;
      }
      walk = row;
    }
    current_id = pb_edit_id(walk.link_key);
  }
  // Read afresh, since the pointers held in the node may be older than the stored ones. The
  // neighbour is read here too, before the first write, so a failure up to this point leaves
  // nothing to undo.
  pblink_rec current{};
  if (!pb_link_read(current_id.c_str(), nullptr, &current)) return edit.refuse(pb_error_number());
  const bool forward = mode != PbInsertMode::before;
  const std::string neighbour_id = pb_edit_id(forward ? current.next : current.prev);
  pblink_rec neighbour{};
  const bool has_neighbour = !pb_id_blank(neighbour_id.c_str());
  if (has_neighbour && !pb_link_read(neighbour_id.c_str(), nullptr, &neighbour)) return edit.refuse(pb_error_number());

  // The ancestors are collected while the node still stands on the old sibling, which shares its
  // parent with the new link. They stay held until freed, so each exit below releases them.
  pb_ancestors_collect(node, 0);
  pblink_rec added{};
  if (!pb_link_new_row(&added, version)) {
    pb_ancestors_free();
    return edit.failed(pb_error_number());
  }
  if (details) {
    // A '5' node gets its sub-project hung first, which also sets added.child in memory; the
    // rewrite of added further down would otherwise blank the stored child again.
    if ((details->node_type[0] == '5' && !pb_reassign_add(&added, details)) ||
        !pb_details_write_new(&added, details, unattached)) {
      pb_ancestors_free();
      return edit.failed(pb_error_number());
    }
  }
  const std::string added_id = pb_edit_id(added.link_key);
  std::memcpy(added.parent, current.parent, sizeof added.parent);
  // Inserting N after A, where A.next is B, gives N.prev = A and N.next = B, then A.next = N and
  // B.prev = N. Inserting before swaps the two directions. At the end of a level the outer pointer
  // stays blank and no neighbour is touched.
  pb_put_id(forward ? added.prev : added.next, current_id.c_str());
  pb_put_id(forward ? added.next : added.prev, has_neighbour ? neighbour_id.c_str() : "");
  bool written = pb_link_rewrite(added);
  if (!written) pb_set_error(pb_error::write_failed);
  // The existing links are changed through pb_link_pointers_set, so their older version rows also
  // point at the new link.
  written = written && (forward ? pb_link_pointers_set(current_id.c_str(), added_id.c_str(), nullptr, nullptr)
                                : pb_link_pointers_set(current_id.c_str(), nullptr, added_id.c_str(), nullptr));
  if (written && has_neighbour)
    written = forward ? pb_link_pointers_set(neighbour_id.c_str(), nullptr, added_id.c_str(), nullptr)
                      : pb_link_pointers_set(neighbour_id.c_str(), added_id.c_str(), nullptr, nullptr);
  if (!written) {
    pb_ancestors_free();
    return edit.failed(pb_error_number());
  }
  node->link = added;
  node->link_found = -1;
  node->kind = details ? 'D' : 'E';
  node->details_read = details ? -1 : 0;
  if (details) node->details = *details;
  // The roll-up comes after the details are stored under their new key; a link without details has
  // no amounts to add and counts as rolled.
  const int rolled = details ? pb_rollup_add(details) : -1;
  pb_ancestors_free();
  return rolled ? edit.done() : edit.failed(pb_error::write_failed);
}

}  // namespace

int pb_link_new_row(pblink_rec* row, const char* version) {
  char id[32] = {};
  if (!NextSeqKey("PBLASTLINK", id, pb_id_width)) {
    pb_set_error(pb_error::no_link_id);
    return 0;
  }
  *row = pblink_rec{};
  // Nine characters of id and three of version fill the key with its terminator: id "000000012"
  // and version "001" give "000000012001".
  std::snprintf(row->link_key, sizeof row->link_key, "%-9.9s%-3.3s", id, version);
  // Three blanks leave the version range open-ended, and status C makes the row current.
  std::strcpy(row->to_version, "   ");
  std::strcpy(row->status, "C");
  for (char* field : {row->next, row->prev, row->child, row->parent}) std::snprintf(field, 10, "%9s", "");
  char key[121];
  std::snprintf(key, sizeof key, "%.12s", row->link_key);
  pblink_rec again{};
  // The row must also be found again by its exact key; a failed read counts as a failed write.
  if (!FileWrite(pblink_file, pb_edit_instance, row, 0) ||
      !FileRead(pblink_file, pb_edit_instance, "D", 1, key, 0, &again, 0)) {
    pb_set_error(pb_error::write_failed);
    return 0;
  }
  return -1;
}

int pb_details_write_new(const pblink_rec* link, pbldet_rec* details, pbunatt_rec* unattached) {
  // Key, to version and status come from the link row, so the two rows agree on id and version
  // range whatever the caller had in them.
  std::memcpy(details->link_key, link->link_key, sizeof details->link_key);
  std::memcpy(details->to_version, link->to_version, sizeof details->to_version);
  std::memcpy(details->status, link->status, sizeof details->status);
  char key[121];
  std::snprintf(key, sizeof key, "%.12s", details->link_key);
  pbldet_rec again{};
  if (!FileWrite(pbldet_file, pb_edit_instance, details, 0) ||
      !FileRead(pbldet_file, pb_edit_instance, "D", 1, key, 0, &again, 0)) {
    pb_set_error(pb_error::write_failed);
    return 0;
  }
  if (details->node_type[0] == '7' && unattached) {
    std::memcpy(unattached->link_key, details->link_key, sizeof unattached->link_key);
    // The unattached row shares the details' key. If it cannot be written, the details row just
    // read back is deleted, so a '7' node is not left with details alone.
    if (!FileWrite(pbunatt_file, pb_edit_instance, unattached, 0)) {
      (void)FileDelete(pbldet_file, pb_edit_instance);
      pb_set_error(pb_error::write_failed);
      return 0;
    }
  }
  if (UsingDA0556() && details->amount_0 != 0) pb_value_hook(details->project_code);
  return -1;
}

// The link is created on its own, with no parent or siblings; the caller has to join it to the
// tree.
pb_node* pb_link_create(pbldet_rec* details, pbunatt_rec* unattached, const char* version) {
  PbEditScope edit;
  pblink_rec link{};
  if (!pb_link_new_row(&link, version)) {
    edit.failed(pb_error_number());
    return nullptr;
  }
  if (details) {
    if ((details->node_type[0] == '5' && !pb_reassign_add(&link, details)) ||
        !pb_details_write_new(&link, details, unattached)) {
      edit.failed(pb_error_number());
      return nullptr;
    }
  }
  const std::string id = pb_edit_id(link.link_key);
  // The node is opened from the stored rows by id, not filled from the local copies.
  pb_node* node = details ? pb_node_open_full(id.c_str(), 0, 'D', nullptr) : pb_node_open(id.c_str(), nullptr);
  if (!node) {
    edit.failed(pb_error_number());
    return nullptr;
  }
  // When the scope cannot be completed the node is freed, so the caller never holds a node for a
  // link that was not kept.
  if (!edit.done()) {
    pb_node_free(node);
    return nullptr;
  }
  return node;
}

int pb_insert_after(pb_node* node, pbldet_rec* details, pbunatt_rec* unattached, const char* version) {
  return pb_insert(node, details, unattached, version, PbInsertMode::after);
}

int pb_insert_before(pb_node* node, pbldet_rec* details, pbunatt_rec* unattached, const char* version) {
  return pb_insert(node, details, unattached, version, PbInsertMode::before);
}

int pb_append_last(pb_node* node, pbldet_rec* details, pbunatt_rec* unattached, const char* version) {
  return pb_insert(node, details, unattached, version, PbInsertMode::append);
}

int pb_add_first_child(pb_node* node, pbldet_rec* details, pbunatt_rec* unattached, const char* version) {
  PbEditScope edit;
  // Only a node standing on a link with details can take a child, so a component or a link without
  // details is refused.
  if (!node || node->kind != 'D') return edit.refuse(pb_error::bad_position);
  const std::string parent_id = pb_edit_id(node->link.link_key);
  pblink_rec parent{};
  if (!pb_link_read(parent_id.c_str(), nullptr, &parent)) return edit.refuse(pb_error_number());
  pb_node* child = pb_link_create(details, unattached, version);
  if (!child) return edit.failed(pb_error_number());
  pblink_rec locked{};
  if (!pb_link_lock(child->link.link_key, &locked)) {
    pb_node_free(child);
    return edit.failed(pb_error::lock_refused);
  }
  // Both directions are stored: the child's row names the parent, and every version row of the
  // parent names the child.
  pb_put_id(locked.parent, parent_id.c_str());
  const std::string child_id = pb_edit_id(locked.link_key);
  const bool rewritten = pb_link_rewrite(locked);
  if (!rewritten || !pb_link_pointers_set(parent_id.c_str(), nullptr, nullptr, child_id.c_str())) {
    pb_node_free(child);
    return edit.failed(rewritten ? pb_error_number() : pb_error::write_failed);
  }
  // The row with its parent filled in goes into the child node before the ancestors are collected,
  // because the link was created with a blank parent.
  child->link = locked;
  pb_ancestors_collect(child, 1);
  const int rolled = details ? pb_rollup_add(details) : -1;
  pb_ancestors_free();
  *node = *child;
  pb_node_free(child);
  return rolled ? edit.done() : edit.failed(pb_error::write_failed);
}

int pb_version_set_root(const pbvers_rec* version_row, const char* root_id) {
  PbEditScope edit;
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s%-3.3s", version_row->project, version_row->version);
  pbvers_rec row{};
  if (!FileLockRow(pbvers_file, pb_edit_instance, key, &row, nullptr, lockwait::unattended, 0)) {
    const int status = *Geterrcode();
    return edit.refuse(status == dbstatus::locked ? pb_error::lock_refused
                       : dbstatus::no_row(status) ? pb_error::not_found
                                                  : pb_error::read_failed);
  }
  std::snprintf(row.root_link, sizeof row.root_link, "%-9.9s", root_id);
  // The key is 23 characters, project 20 and version 3. The root is stored before the parent
  // project is looked at, and a project without a parent needs nothing more.
  if (!pb_row_rewrite(pbvers_file, &row, 23)) return edit.failed(pb_error::write_failed);
  const std::string project(row.project, 20);
  char project_key[121];
  std::snprintf(project_key, sizeof project_key, "%s", project.c_str());
  prpj_rec project_row{};
  if (!FileRead(prpj_file, 1, "D", 1, project_key, 0, &project_row, 0)) {
    // A project that could not be read is no project without a parent: the
    // root stored already would hang nowhere.
    if (!dbstatus::no_row(*Geterrcode())) return edit.failed(pb_error::read_failed);
    return edit.done();
  }
  if (blank(project_row.parent, 20)) return edit.done();
  // The parent project's sub-project node of this project.
  const std::string parent(project_row.parent, 20);
  char scan_key[121];
  std::snprintf(scan_key, sizeof scan_key, "%s", parent.c_str());
  pbldet_rec node{};
  bool found = false;
  // Key 2 is the project code, so the scan runs through the parent project's details until the
  // code changes. It takes the first current '5' row whose reference is this project; leaving by
  // break keeps more set, which tells a hit from a failed read.
  int more = FileReadFrom(pbldet_file, pb_edit_instance, 2, scan_key, &node);
  for (; more && std::strncmp(node.project_code, parent.c_str(), 20) == 0;
       more = FileRead(pbldet_file, pb_edit_instance, "N", 2, scan_key, 0, &node, 0)) {
    if (node.status[0] == 'C' && node.node_type[0] == '5' && std::strncmp(node.reference, project.c_str(), 20) == 0) {
      found = true;
      break;
    }
  }
  // The root is stored already: a scan that could not be read leaves it
  // half hung.
  if (!more && !dbstatus::no_row(*Geterrcode())) return edit.failed(pb_error::read_failed);
  if (!found) return edit.refuse(pb_error::not_found);  // the root stays stored
  const std::string node_id = pb_edit_id(node.link_key);
  pblink_rec root{}, holder{};
  if (!pb_link_read(root_id, nullptr, &root) || !pb_link_read(node_id.c_str(), nullptr, &holder))
    return pb_read_failed() ? edit.failed(pb_error::read_failed) : edit.refuse(pb_error::not_found);
  // Root and holder now name each other: the root's parent is the sub-project node, and that
  // node's child is the root.
  pb_put_id(root.parent, node_id.c_str());
  pb_put_id(holder.child, root_id);
  if (!pb_link_rewrite(root) || !pb_link_rewrite(holder)) return edit.failed(pb_error::write_failed);
  return edit.done();
}

// The level takes its parent first and the parent its child second; a failure in either undoes
// both.
int pb_link_children(const char* parent_id, const char* child_id) {
  PbEditScope edit;
  if (!pb_link_parent_set(parent_id, child_id) || !pb_link_pointers_set(parent_id, nullptr, nullptr, child_id))
    return edit.failed(pb_error_number());
  return edit.done();
}

int pb_link_parent_set(const char* parent_id, const char* link_id) {
  // The whole level moves or none of it: a sibling that could not be read is
  // no end of the chain, and undoes the links already moved.
  PbEditScope edit;
  pblink_rec row{};
  if (!pb_link_read(link_id, nullptr, &row)) return edit.refuse(pb_error_number());
  pb_put_id(row.parent, parent_id);
  if (!pb_link_rewrite(row)) return edit.failed(pb_error::write_failed);
  // The given link may stand anywhere in its level, so the chain is followed forwards and then
  // backwards from it. With A, B, C and a start at B, the first pass moves C and the second A.
  for (bool forward : {true, false}) {
    pblink_rec sibling = row;
    for (int steps = 0; steps < pb_edit_chain_limit; ++steps) {
      const std::string id = pb_edit_id(forward ? sibling.next : sibling.prev);
      // A blank pointer ends the pass, and so does coming back to the starting link, which is
      // already moved.
      if (pb_id_blank(id.c_str()) || id == pb_edit_id(row.link_key)) break;
      if (!pb_link_read(id.c_str(), nullptr, &sibling)) {
        if (pb_read_failed()) return edit.failed(pb_error::read_failed);
        break;
      }
      pb_put_id(sibling.parent, parent_id);
      if (!pb_link_rewrite(sibling)) return edit.failed(pb_error::write_failed);
    }
  }
  return edit.done();
}

// Opens no scope of its own, so a failure after some rows were rewritten is undone by the
// caller's. Null leaves a pointer as it is, while an empty string blanks it.
int pb_link_pointers_set(const char* link_id, const char* next, const char* prev, const char* child) {
  char id[pb_id_width + 1];
  std::snprintf(id, sizeof id, "%-9.9s", link_id);
  char key[121];
  std::snprintf(key, sizeof key, "%s001", id);
  pblink_rec row{};
  // Starts at version 001 and goes on while the id stays the same: a link with rows 001 and 004
  // has both rewritten. The key itself is not changed, so the scan keeps its place. A link without
  // rows answers success.
  int found = FileReadFrom(pblink_file, pb_edit_instance, 1, key, &row);
  for (; found && std::strncmp(row.link_key, id, pb_id_width) == 0;
       found = FileRead(pblink_file, pb_edit_instance, "N", 1, key, 0, &row, 0)) {
    if (next) pb_put_id(row.next, next);
    if (prev) pb_put_id(row.prev, prev);
    if (child) pb_put_id(row.child, child);
    if (!pb_link_rewrite(row)) {
      pb_set_error(pb_error::write_failed);
      return 0;
    }
  }
  if (!found && !dbstatus::no_row(*Geterrcode())) {
    pb_set_error(pb_error::read_failed);
    return 0;
  }
  return -1;
}

// The link row must be stored already, since its child is set by rewriting the rows found under
// its id. A sub-project without a version or a root hangs nothing and still succeeds.
int pb_reassign_add(pblink_rec* link, const pbldet_rec* details) {
  const std::string sub_project(details->reference, strnlen(details->reference, 20));
  char version[4];
  pbvers_rec row{};
  int result = -1;
  if (pb_project_latest_version(version, sub_project.c_str(), &row)) {
    if (!pb_id_blank(row.root_link)) {
      const std::string root = pb_edit_id(row.root_link);
      result = pb_link_children(pb_edit_id(link->link_key).c_str(), root.c_str());
      // The caller's row rewritten later keeps the child just set.
      if (result) pb_put_id(link->child, root.c_str());
    }
  } else if (pb_read_failed()) {
    return 0;  // the sub-project's versions could not be read: not taken for none
  }
  if (!result) return 0;
  if (pb_reassign_hook_switch())
    pb_reassign_hook(sub_project.c_str(), std::string(details->project_code, 20).c_str(), "", "proj_reassign_add");
  return result;
}

int pb_position_check(pb_node* node, char list) {
  // A link may not come between another link and its components. For 'A' a node on a B component
  // is refused, as its own link still follows; a node on a link whose next element is an A
  // component is refused too, while the last A component passes.
  const char refused_on = list == 'A' ? 'B' : 'A';
  if (!node || node->kind == refused_on) {
    pb_set_error(pb_error::bad_position);
    return 0;
  }
  const int saved_error = pb_error_number();
  // The step is made on a copy, so the caller's node does not move.
  pb_node probe = *node;
  const bool moved = list == 'A' ? pb_node_next(&probe) != 0 : pb_node_prev(&probe) != 0;
  // The element beside the node that could not be read is not taken for
  // none: the check is not passed on a guess.
  if (!moved && pb_read_failed()) return 0;
  if (moved && probe.kind == list) {
    pb_set_error(pb_error::bad_position);
    return 0;
  }
  // Stepping off the end may set an error number of its own; the earlier one is put back because
  // finding nothing there is a pass.
  pb_set_error(saved_error);
  return -1;
}
