// The operation trace and the audit hook of the data file layer.
#include "src/datafile/operation_hooks.h"

#include <cstring>

#include "platform/globals/globals.h"
#include "src/datafile/audit_hook.h"
#include "src/datafile/filedef.h"
#include "src/datafile/table_description.h"
#include "src/datafile/tracked_handles.h"

// Tracing is an empty call here, while auditing passes a row operation on to FileAudit. Tracking
// is wanted only when auditing is on and the file's audit control is above zero.
void TraceOperation(int, int, const char*, const char*, int, const char*, int, const void*, int) {}

void AuditHook(int file, int handle, char operation, const void* row, int status) {
  // FileAudit gets no status argument, so the status travels in the shared code and the caller's
  // value is put back afterwards.
  const int saved = *Geterrcode();
  *Geterrcode() = status;
  FileAudit("", operation, 0, file, handle, row);
  *Geterrcode() = saved;
}

int AuditWantsTracking(int file) { return AuditOn() && LoadAuditControl(file) > 0; }
