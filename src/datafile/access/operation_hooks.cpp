// The operation trace and the audit hook of the data file layer.
#include "src/datafile/access/operation_hooks.h"

#include <cstring>

#include "platform/globals/globals.h"
#include "src/datafile/audit/audit_hook.h"
#include "src/datafile/directory/filedef.h"
#include "src/datafile/access/operation_trace.h"
#include "src/datafile/directory/table_description.h"
#include "src/datafile/access/tracked_handles.h"

// Hands a finished operation to the trace or the audit. Neither call takes a status argument, so
// the status code is set to the operation's status for the length of the call and the caller's
// value is put back after it.
void TraceOperation(int file, int handle, const char* operation, const char* mode, int key_no,
                    const char* key, int lock, const void* row, int status) {
  if (!FileTraceOn(1)) return;
  const int saved = *Geterrcode();
  *Geterrcode() = status;
  FileTrace(operation[0], file, handle, mode, key_no, key, lock, row);
  *Geterrcode() = saved;
}

void AuditHook(int file, int handle, char operation, const void* row, int status) {
  const int saved = *Geterrcode();
  *Geterrcode() = status;
  FileAudit("", operation, 0, file, handle, row);
  *Geterrcode() = saved;
}

// The order matters: control rows are loaded only while auditing is on.
int AuditWantsTracking(int file) { return AuditOn() && LoadAuditControl(file) > 0; }
