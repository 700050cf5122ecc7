// Code hierarchies: 10-character codes arranged as parents and members in a
// table of the caller's (hier_row), the checks the charge engine and the
// maintenance make, and the maintenance itself: a browse of top-level codes
// and browses of each node's members. The routines run under module "ce",
// program "hierarchy", and give the caller's routines the caller's own.
#pragma once

#include "src/datafile/hierarchy_row.h"

using HierSelect = void (*)(hier_row* row);             // F13 on a lowest-level member
using HierChoose = void (*)(hier_row* row, int level);  // F9 on a member
using HierDelete = void (*)(hier_row* row);             // each row deleted

// 1 when no row has the code as parent, 0 when it has members. Keeps the
// handle for the routines below.
int hier_is_leaf(const char* code, int handle);
// Whether some row has the row's member code as its parent.
bool HierHasChildren(const hier_row* row);
// Whether adding the row (parent P, member M) would close a cycle: P lies
// somewhere below M. With start 0 the target of the walk already set is kept.
bool hier_is_ancestor(const hier_row* row, int start);
// Adds the code under the parent key (10 characters; blank for a top-level
// code); a blank code has code and description asked on form "main". 1
// added; 0 after the refusal's pop-up ("code_not_blank", "desc_not_blank",
// "same_as_parent", "recursive_hierarchy", "duplicate_record") or when the
// operator left.
int hier_add_member(const char* parent, const char* code, const char* description);
// Adds a top-level code asked on form "main"; the row written into *row.
int hier_add_top(hier_row* row);
// 1 written; 0 when a row with its key exists (pop-up "duplicate_record")
// or the write failed (pop-up "not_written" with the reason).
int hier_write_row(const hier_row* row);

// The maintenance of the hierarchy table on the handle: from the start
// code's node, or from the top-level codes (an empty table must first get a
// top-level code, else the run ends).
void hier_maintain(int handle, const char* start_code, int unused, HierSelect select, HierChoose choose,
                   HierDelete deleted);
