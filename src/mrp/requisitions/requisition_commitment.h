// The commitment of a new requisition line: the nominal coding the
// purchase commitments are later raised from.
#pragma once

#include "src/mrp/requisitions/requisition_line.h"
#include "src/purchasing/requisition_tables.h"

// Codes the line ("R" codings under its 14-character key) inside the
// caller's transaction. A line called off a schedule line takes that
// line's codings; any other line one coding of its currency value, to the
// nominal code of its VAT code with the missing segments filled from its
// analysis codes (the purchasing default code when it has none). False when
// a coding could not be written: the caller's transaction is then marked
// failed.
bool pq_line_commit(const poreq_rec& header, const poreqd_rec& line, const pq_schedule_rows& schedule);
