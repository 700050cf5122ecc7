// The audit hook every row operation of the data file layer ends in, the
// special events, and closing the audit tables around discrete transactions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "src/datafile/audit/audit_control.h"
#include "src/datafile/list/linked_list.h"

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
#pragma pack(push, 1)
// What a special event is: its text, the table it is recorded on and whether
// it concerns one row of that table.
struct SpecialEventDescription {
  char description[51];   // the text of "auddesc_" and the event's name
  char table_name[21];    // "sop_order_header"
  char flag[2];           // "N"
  char concerns_row[2];   // "Y" when the event concerns a row
};
#pragma pack(pop)
// Describes a special event; "OPCREDOVER" is described by nothing (all empty).
void SpecialEventDesc(const char* event_name, SpecialEventDescription* description);
// Records a special event on the order header row.
void AuditOrderHeaderEvent(const char* event_code, const void* header_row);
// Forgets the kept special-event answers (the end-of-run release).
void SpecialEventsFinish();

#pragma pack(push, 1)
// A record of the auditable-table list: unique on key 0 (the first 17
// characters), key 1 the first 20.
struct AuditableTable {
  char name[21];          // dictionary table name
  char description[61];   // 21
  std::int32_t file;      // 82
  char mark;              // 86: blank
  char spare;
};
#pragma pack(pop)
static_assert(sizeof(AuditableTable) == 88);
static_assert(offsetof(AuditableTable, file) == 82);

// The tables with an audit indicator whose dictionary row is found and is
// not a row-image table, built on first use and kept for the run.
LinkedList* AuditableTables();
void AuditableTablesFinish();

// Closes every row-image table, then every instance of the audit tables,
// "cenatype.m", "cenacode.m" and "sysdir.m".
void CloseAuditTables();
// Close the audit tables when auditing is on, then begin or commit a
// discrete transaction. The platform's status.
int FileDiscreteBegin();
int FileDiscreteCommit();
