// One audit event on screen: its head (table, key, event fields) and the
// browse of its column values, with their notes and, for a clear, the
// archive copy it made.
#pragma once

struct AuditEventRow;
struct AuditNotesRow;

// Shows the event of the audited table (file number): its audit key row is
// read by the event's reference; "no_audit_data" when it or the event is
// missing.
void ShowAuditEvent(int file, const AuditEventRow* event, int, int, const char* decimals);
// Shows the event's notes and a column's notes (either may be absent) on
// "Aaudit_notes" until F9; "no_audit_notes" when there are none.
void ShowAudNotesForm(AuditNotesRow* event_notes, AuditNotesRow* column_notes);
