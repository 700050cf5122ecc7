// The audit hook every row operation of the data file layer ends in, the
// special events, and closing the audit tables around discrete transactions.
#pragma once

#include "src/datafile/audit_control.h"

// Decides whether and how one operation is recorded, and records it through
// DoFileAudit. Operations: 'A' write, 'C' rewrite, 'D' delete, 'B' clear
// (a row removed by a clear-down with enclosing 0, a whole table with
// enclosing -1), 'R' read or position, 'S' special event (notes is then the
// event code). After a read or rewrite the row goes into the handle's
// current row. Never changes the status code, function-key or got-key value.
void FileAudit(const char* notes, char operation, int enclosing, int file, int handle,
               const void* row);

// 1 and the event's control row when the special event is switched on in
// "ceaucts.m"; the answer is kept for the run.
int SpecialEventOn(const char* event_code, AuditControlRow* control);
// Records a special event on the order header row.
void AuditOrderHeaderEvent(const char* event_code, const void* header_row);
// Forgets the kept special-event answers (the end-of-run release).
void SpecialEventsFinish();

// Closes every row-image table, then every instance of the audit tables,
// "cenatype.m", "cenacode.m" and "sysdir.m".
void CloseAuditTables();
// Close the audit tables when auditing is on, then begin or commit a
// discrete transaction. The platform's status.
int FileDiscreteBegin();
int FileDiscreteCommit();
