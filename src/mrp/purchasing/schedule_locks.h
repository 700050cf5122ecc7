// Holding the purchase-schedule rows of a call-off: the flagged line, break
// and header read again under lock, rewritten with the call-off's totals,
// or let go.
#pragma once

#include "src/mrp/purchasing/contract_tables.h"
#include "src/mrp/purchasing/schedule_limits.h"

// The schedule code of rows another user holds.
inline constexpr int schedule_locked_code = -14;

// Reads the flagged rows again with lock, the line before the break and the
// break before the header. A row another user holds is waited on a bounded
// while, attended or not (the call-off is raised inside the caller's
// transaction, which no operator's answer may hold open), then given up
// with schedule_locked_code (the open transaction marked failed). A row
// that has gone gives its missing code (-13 line, -11 break, -12 header); a
// table that fails ends the run with "table_read_failed".
// Nothing stays locked on a failure. 0 when all are held.
int schedule_lock(posched_rec* header, poschedb_rec* brk, poschedd_rec* line, int flags);
// Rewrites each flagged row and lets it go: true when all were written (a
// failure marks the caller's transaction failed, if one is open).
bool schedule_rewrite(int flags, const posched_rec& header, const poschedb_rec& brk, const poschedd_rec& line);
// Lets all three rows go.
void schedule_unlock();
