// Whether a row of a code hierarchy table is a top hierarchy: a code under a
// blank parent that stands under no other parent.
#pragma once

#include "src/datafile/hierarchy_row.h"

// 0 when the row's parent is not blank or another row holds its code; -1
// when the row's code is held by no other row (the read after it fails or
// holds another code), or when the table failed (the status code says so).
int IsTopHierarchyEntry(int handle, const hier_row* row);
