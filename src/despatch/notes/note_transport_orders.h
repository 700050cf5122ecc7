// The orders of a picking list in transport-load order (DA0746 with
// DA0820): the transport rows walked by batch, load and drop.
#pragma once

#include <string>

struct note_run;
struct opdet_rec;
struct optrnsd_rec;

// Whether a run sorted by transport load walks the transport rows.
bool transport_load_order(const note_run& run);

// Whether the run prints the order of a transport row: its order planned as
// a whole with plan status "2", or its line planned ("y"/"Y") with status
// "2" when the order is planned per line; its order number within the
// run's order range; its batch and load
// within the four bounds of the load range (an empty bound does not limit).
bool transport_row_selected(const note_run& run, const optrnsd_rec& row);

// Whether the line prints on its order's note. In transport-load order an
// order planned per line is on the load's note with the lines of the load
// only: a line with its transport row, its plan released ("y", status "2")
// and the row within the load range. Every line otherwise.
bool transport_line_on_note(note_run& run, const opdet_rec& line);

// The next order of the list in transport-load order, from the first
// transport row at the load range's first batch and load: a selected row
// whose order has a picking-list row on the run's list, not yet taken and
// not passed over for its status. "" at the end of the transport rows.
std::string next_transport_order(note_run& run);
