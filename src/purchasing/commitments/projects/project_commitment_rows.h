// Reading and writing a project commitment row in the currency table
// (prco.m) or the gross table (prcog.m) chosen by a flag.
#pragma once

#include "src/purchasing/commitments/projects/project_commitment_table.h"

int project_commitment_read(bool gross, prco_record* record, int lock, int instance, char mode, char* key);
int project_commitment_write(bool gross, prco_record* record, int instance);
// Rewrites the row the instance holds and releases it.
bool project_commitment_rewrite(bool gross, const prco_record* record, int instance);
// Writes a new row; a key another posting took meanwhile makes the row take
// the next sequence, any other failure is logged to the system log.
void write_new_project_commitment(bool gross, prco_record* record, int instance);
// Reads the row of the key fields exact with lock; while another user holds
// it the read is repeated within the lock-wait bound. 1 when found, 0 when
// missing (or, the posting failed, when it could not be read or was held
// past the bound: "proj_commit_locked" with project, expense and document is
// told once the transaction is over).
int read_project_commitment_waiting(bool gross, const prco_key_fields* fields, prco_record* record, int instance);
// The key fields of a project commitment (sequence 1): project, expense
// code, period key, document kind ('1' or '2'), document and line number.
prco_key_fields project_commitment_fields(const char* project, const char* expense, const char* period_key, char kind,
                                          const char* document, const char* line);
