// Ending a run whose table failed.
#include "src/audit/storage_stop.h"

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"

void AuditStopOnStorageFailure() {
  if (const char* failure = dbi_storage_failure()) aborterr(fmsg("enquiry_storage_failed", failure, 0));
}
