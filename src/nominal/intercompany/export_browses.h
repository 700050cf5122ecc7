// The look-ups of the transactions waiting for export ("P") and of the
// transfer files they were written to.
#pragma once

// The transfer files of exported transactions, one line per name (the long
// name in the enhanced form): -1 with the chosen name in name (18 bytes),
// else 0 (also when ieauhdr.m cannot be opened).
int ie_export_file_browse(char* name);

// The transactions waiting for export at their source or en route, of
// which up to 20 may be tagged (F5): -1 with the chosen transaction numbers
// in keys (20 entries of 11 bytes, the rest blank), else 0.
int ie_export_transaction_browse(char (*keys)[11]);
