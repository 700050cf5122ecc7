// The end-of-run release of the table directory's caches.
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/run.h"
#include "src/datafile/audit/audit_control.h"
#include "src/datafile/audit/audit_hook.h"
#include "src/datafile/audit/audit_switches.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/filedef.h"

#include <cstdlib>

// Frees what each directory entry has cached during the run, then calls the finishing routines of
// the audit side. Pointers are nulled and the count is zeroed along with each free, so a second
// call frees nothing twice. Table handles are left alone.
void FileFinish() {
  for (FileRunState& state : filedef_state) {
    if (state.description) db_undescribe(state.description);
    state.description = nullptr;
    state.pending_clrdwn = 0;
    state.audit_loaded = 0;
    std::free(state.audit_control);
    state.audit_control = nullptr;
    state.audit_control_count = 0;
    std::free(state.super_audit_ref);
    state.super_audit_ref = nullptr;
    std::free(state.archive_record);
    state.archive_record = nullptr;
    state.audit_key_file = 0;
  }
  AuditDummyOff();
  AuditControlFinish();
  SpecialEventsFinish();
  AuditableTablesFinish();
}

void RegisterFileFinish() {
  static bool registered = false;
  // The static flag keeps later calls from registering again, whatever onfinish answered.
  if (!registered) onfinish(1, FileFinish);
  registered = true;
}
