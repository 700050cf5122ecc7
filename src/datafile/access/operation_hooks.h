// What runs after every platform row operation of the data file layer: the
// operation trace and the audit hook. Neither changes the status code, the
// function-key or the got-key value its caller sees.
#pragma once

// The trace of one operation ("O" open, "L" close, "R" read, "F" position,
// "C" rewrite, "A" write, "D" delete, "U" unlock) with its status: the
// operation trace window when "POP_FILE" switched it on.
void TraceOperation(int file, int handle, const char* operation, const char* mode, int key_no,
                    const char* key, int lock, const void* row, int status);

// The audit hook of one operation ('R' read or position, 'C' rewrite, 'A'
// write, 'D' delete) with its status: FileAudit without notes.
void AuditHook(int file, int handle, char operation, const void* row, int status);

// 1 when the audit trail needs the handles of the table tracked: auditing on
// and audit-control rows for the table (loaded here on first need).
int AuditWantsTracking(int file);
