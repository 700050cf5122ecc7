// The control lines of an inter-company journal: each entered line balanced
// on the control accounts of the relationship ("B", "C" and "D" accounts of
// the ledger "I" control record), equal ones merged, appended to the
// journal's pages.
#pragma once

#include "src/pricing/nominal/nominal_coding.h"

// Removes the control lines of an earlier run, compacts the journal and
// appends the new ones, in one transaction. Interactive (batch 0) and
// "NLFORCEIEC" not "YES": the operator may go on without them (F9, result
// 1). 1 done or skipped; 0 failed (the journal is left as it was), the
// reason logged in a batch run and shown otherwise. Year and period are
// those of the rate look-ups.
int ie_control_lines_run(const char* journal, nl_coding* context, const char* year, const char* period, int batch);

// Clears earlier control lines ("delete" text), recounts the lines and the
// totals, deletes the pages after the last live line. false on a storage
// failure.
bool ie_journal_tidy(const char* journal, int decimals);

// Builds and appends the control lines: 1, or 0 when a line failed (nothing
// appended) or the journal would need a page beyond page 999.
int ie_control_lines_build(const char* journal, nl_coding* context, const char* year, const char* period,
                           int decimals, int batch);
