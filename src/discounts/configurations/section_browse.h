// The look-up of an order's sections from an order line: each section with
// its dates and the order its cross-reference row links it to.
#pragma once

#include <cstddef>

#include "src/common/link_browse/link_browse.h"
#include "src/datafile/list/linked_list.h"
#include "src/discounts/configurations/section_browse_row.h"

struct opdet_rec;

// The window over the sections of the order named by the line's
// cross-reference row: -1 when the operator chose one with F9 (its row in
// *row), else 0. Mode -1 needs at least one section and adds F13, the
// section screen of the highlighted section, after which the window is
// built again. 0 at once when the sections feature is off.
int section_browse(section_browse_row* row, LinkBrowse* browse, LinkedList* list, int oporigx, int opsect,
                   const char* line_key, opdet_rec* line, int mode);

// Builds the list of the sections and sets up the window; the number of
// sections (0 when the feature is off, the status code then left alone, and
// 0 when a section or a section's link cannot be read, which is told). A
// line without a cross-reference row shows "no_oo_order" and ends the run.
int section_list_build(section_browse_row* row, LinkedList* list, LinkBrowse* browse, int oporigx, int opsect,
                       const char* line_key, int mode);
