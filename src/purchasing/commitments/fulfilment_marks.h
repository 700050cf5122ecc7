// Marking commitments fulfilled, comparing and copying project key fields,
// and the test of a gross commitment's received-not-invoiced row.
#pragma once

#include "src/purchasing/commitments/projects/project_commitment_table.h"

// Every row of the commitment (37-character prefix of key 1: code, kind,
// line key, coding sequence) in the currency table (selector "C") or the
// gross table gets fulfilled flag "y", one locked row at a time.
void mark_commitments_fulfilled(const char* prefix, const char* selector);
// The same for the project commitment rows of the key fields (any sequence)
// in prco.m ("C") or prcog.m.
void mark_project_commitments_fulfilled(prco_key_fields fields, const char* selector);
// -1 when project, expense, period key, kind, document and line agree.
int project_key_fields_equal(const prco_key_fields* a, const prco_key_fields* b);
void copy_project_key_fields(prco_key_fields* destination, prco_key_fields source);
// Looks for the first received-not-invoiced ("R") row of the gross
// commitment of the key: -1 when there is none; 0 when its value is larger
// than the amount; otherwise -1, with add set adding its size to total.
int gross_received_row_covered(const char* key, double* total, double amount, int add);
