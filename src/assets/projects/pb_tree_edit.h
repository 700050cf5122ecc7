// Changes to a project's bill-of-materials tree: new links with their
// details, insertion among siblings or under a childless link, components
// attached before or after a link, details rewritten with version splitting,
// elements ended at a version, sub-project trees hung under their nodes, and
// the link pointers of every version row kept in step. Each operation
// commits its rows together (in the caller's transaction when one is open)
// and answers -1 (or a node) on success, 0 (or null) with the library error
// number set; the node is left on the new or changed element.
#pragma once

#include "src/assets/projects/pb_links.h"

// A new link row from PBLASTLINK (error 7 without an id, 8 when the write or
// the re-read fails).
int pb_link_new_row(pblink_rec* row, const char* version);
// A new link with the details (or none) and the unattached row of a '7'
// node (or none); a live node on it. The new link is deleted again on any
// failure.
pb_node* pb_link_create(pbldet_rec* details, pbunatt_rec* unattached, const char* version);
// The details take the link row's key, to version and status and are
// written (with the unattached row of a '7' node).
int pb_details_write_new(const pblink_rec* link, pbldet_rec* details, pbunatt_rec* unattached);
// A new link after or before the node's element, or after the last link of
// its level.
int pb_insert_after(pb_node* node, pbldet_rec* details, pbunatt_rec* unattached, const char* version);
int pb_insert_before(pb_node* node, pbldet_rec* details, pbunatt_rec* unattached, const char* version);
int pb_append_last(pb_node* node, pbldet_rec* details, pbunatt_rec* unattached, const char* version);
// The first child of a link node without children; the node moves onto it.
int pb_add_first_child(pb_node* node, pbldet_rec* details, pbunatt_rec* unattached, const char* version);
// The root link of the version row (its key: project 20, version 3), hung
// under the parent project's sub-project node when there is one; 0 with
// read_failed, and no root stored, when the project, the parent's details
// or the two links could not be read.
int pb_version_set_root(const pbvers_rec* version_row, const char* root_id);

int pb_component_insert_before(pb_node* node, const pbattcom_rec* component, char list, const char* version);
int pb_component_insert_after(pb_node* node, const pbattcom_rec* component, char list, const char* version);
int pb_component_update(pb_node* node, const pbattcom_rec* component);
int pb_details_update(pb_node* node, pbldet_rec* details, pbunatt_rec* unattached, const char* edit_version);
// Ends the node's element at version - 1: a link with its sub-tree (not a
// sub-project's) and components, or one component.
int pb_element_delete(pb_node* node, const char* version);

// Helpers the operations share.
// Hangs the level of child_id under the parent: every link of the level
// takes the parent, and the parent's rows the child; all or none.
int pb_link_children(const char* parent_id, const char* child_id);
// Every live link of the level of link_id takes parent_id as its parent, or
// none does (0 with read_failed when a sibling could not be read).
int pb_link_parent_set(const char* parent_id, const char* link_id);
// The given ids (null: unchanged) on every version row of the link; 0 with
// write_failed or read_failed when a row could not be rewritten or read.
int pb_link_pointers_set(const char* link_id, const char* next, const char* prev, const char* child);
int pb_link_end_at_version(pblink_rec* link, pbldet_rec* details, const char* to_version, const char* status);
int pb_bookmarks_delete(const char* link_id, int component, char list);
// Hangs the sub-project's root (of its latest version) under the link of a
// '5' node, the link row's child set too; 0 with the error when the
// sub-project's versions or links could not be read or rewritten.
int pb_reassign_add(pblink_rec* link, const pbldet_rec* details);
// Whether a link may be inserted after ('A') or before ('B') the node; 0
// with bad_position when not, or read_failed when the element beside it
// could not be read.
int pb_position_check(pb_node* node, char list);
// A new component row numbered after the last of the link's list (1 for an
// empty list); 0 with list_full past 9999, read_failed when the list's last
// row could not be read, write_failed when the row could not be written.
int pb_component_new_row(pbattcom_rec* row, char list, const char* link_id, const char* version);
int pb_component_number(const pbattcom_rec* row);
