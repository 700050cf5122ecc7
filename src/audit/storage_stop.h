// The end of a run whose table failed under the audit screens, reports or
// maintenance: a damaged table is never taken for "no row".
#pragma once

// When a table's file has failed in this run, ends the run with
// "enquiry_storage_failed" naming it; otherwise returns.
void AuditStopOnStorageFailure();
