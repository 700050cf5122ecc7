// Transfer tables: the rows of a transfer output, written into a table
// made from the output's record type.
#pragma once

namespace qel {

struct sym_entry;

// Writes the output's current row to the table, made on first use.
void transfer_write(sym_entry* output, const char* table_name);
// Closes every transfer table of the run.
void transfer_finish();
// Drops the table so that the run makes it afresh ("RWNEWTRN").
void transfer_reset(const char* table_name);

}  // namespace qel
