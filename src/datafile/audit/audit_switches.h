// Run-wide audit switches (suppression, dummy writes) and the enclosing
// ("super") audit reference of a table or of the whole run.
#pragma once

// While suppressed, no operation is audited.
void AuditSuppressOn();
void AuditSuppressOff();
int AuditSuppressed();

// A dummy write: the next write or delete is not audited and a rewrite is
// audited as an add (unless "AUDUMMY" is "YES"). Switched off after every
// write, rewrite and delete.
void AuditDummyOn();
void AuditDummyOff();
int AuditDummy();

// Opens (reference given, 12 characters) or closes (null) the enclosing
// audit reference of a table, or of the run for file -1.
void SetSuperAuditRef(int file, const char* reference);
// The open enclosing reference (12 characters and a terminator), or null.
const char* SuperAuditRef(int file);
// Sets the sub-notes flag of an open enclosing reference.
void SetSubAuditNotes(int file, int flag);
// 1 when an enclosing reference is open and its sub-notes flag is set.
int SubAuditNotes(int file);
