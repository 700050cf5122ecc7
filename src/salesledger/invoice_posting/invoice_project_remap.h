// The project codes of invoice rows (prsi.m) and the remapping of an
// invoice's nominal accounts by the accounts its projects and expense codes
// call for.
#pragma once

#include "src/datafile/list/linked_list.h"
#include "src/invoicing/loop/document_rows.h"
#include "src/salesledger/tables/slinv_table.h"

// The project record of the row (a blank one carrying the row key when it
// has none); false when it could not be read.
bool invoice_row_project(const slinv_rec& row, sl_proj_row_rec* project);

// Reads the row of the key with or without lock and, when that succeeds
// and projects are on, its project record (a blank one carrying the row
// key when it has none). The row's read result; 0 as well when the project
// record could not be read (the status code tells).
int invoice_row_with_project(int handle, slinv_rec* row, sl_proj_row_rec* project, int projects, int lock,
                             const char* key);

// The project remapping of an invoice posting run. Mode 1 starts it (no
// invoice failed, the error list of invoice keys created), mode 3 frees
// the list. Mode 2 remaps the invoice of the row once (the same invoice
// twice in a row is done once), inside a transaction: every entry with a
// project or expense code takes the nominal account the project check
// gives; the first refusal lists the invoice. An invoice with a row another
// user holds is listed whole, none of its rows remapped. The result: -1 while no
// invoice failed, 0 once one did; -2 when storage failed (the rows must
// not stand).
int project_remap(int mode, int invoice_handle, const slinv_rec* row, LinkedList* errors);
// Whether the invoice's remapping failed.
bool project_remap_refused(LinkedList* errors, const char* invoice_key);

// The posting period of an invoice row, "%-2.2s%-2.2s" of its two-digit
// posting year and its period (the ledger's year and period when it has none).
void invoice_project_period(const slinv_rec& row, char period[5]);
