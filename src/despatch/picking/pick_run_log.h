// The run log of the picking-list program: a start and an end entry in the
// system log for every create, reprint and delete run.
#pragma once

struct pick_run;

// Start entries: individual, range and batch creates (which also open the
// progress window "tickover"), reprint and delete.
void log_sirun(pick_run& run);
void log_srrun(pick_run& run);
void log_sbrun(pick_run& run);
void log_srprun(pick_run& run);
void log_sdlrun(pick_run& run);

// End entries with the rows written or erased (the reprint: the rows the
// last print spooled).
void log_eirun(pick_run& run);
void log_errun(pick_run& run);
void log_ebrun(pick_run& run);
void log_erprun(pick_run& run);
void log_edlrun(pick_run& run);
