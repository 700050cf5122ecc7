// The sales-ledger invoice row of a document put back to its default
// analysis entries, its project row emptied, and the project rows written
// to prsi.m while the document's rows are posted.
#pragma once

#include "src/invoicing/loop/document_rows.h"
#include "src/salesledger/tables/slinv_table.h"

// Empties the ten analysis entries and presets the default ones: entry 0
// goods and entry 1 VAT with def_vat_code, and entries 2 and 3 goods too
// when cos_mode is "YES".
void sl_row_analysis_reset(slinv_rec& row, const char* cos_mode, const char* def_vat_code);

// Empties the ten project and cost codes.
void sl_row_projects_reset(sl_proj_row_rec& project_row);

// Copies the project and cost codes of the project work row (handle) of the
// row's key into project_row for the entries that stay in the row, blanks
// the others in both rows, and writes project_row to prsi.m. Nothing
// happens when the work table holds no row for the key.
void sl_row_projects_write(int handle, slinv_rec& row, sl_proj_row_rec& project_row, sl_proj_row_rec& work_row);
