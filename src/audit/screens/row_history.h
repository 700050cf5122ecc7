// The audit history of one row: the events of its key in reference order,
// each shown with its values, and the history printed.
#pragma once

struct DbTable;

// The events of the row whose primary key is the text (from the table's
// audit key table, when the file number is 0 or more), under application
// "au", program "tables". Current flag "Y" adds a line for the row as it
// stands now, before every event, when it exists. No line at all shows
// "no_row_history". Head flag as RowAuditEnquiry's.
void RowHistory(const DbTable* table, int file, const char* key, int head_flag, const char* current_flag, int,
                const char* decimals);
