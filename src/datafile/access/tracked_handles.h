// Tracked handles: platform handles associated with their file number and a
// copy of the last row read, positioned on or rewritten through them, which
// deletes, extension rewrites, the audit trail and archiving rely on.
#pragma once

constexpr int HANDLE_BUCKETS = 40;

// The bucket of a handle (handle modulo 40); a negative handle ends the run.
int HandleListAddress(int handle);
// Associates the handle with the table, with a zero-filled current row of
// the table's record length, and has the association removed when the
// handle closes. A handle already associated with another table gets a fresh
// row.
void AssociateHandle(int handle, int file);
// 1 when a handle of the table opened in the open mode must be tracked.
int HandleNeedsTracking(int file, int open_mode, int force);
// Associates the handle when HandleNeedsTracking says so for the open mode
// of the instance; keeps the status code.
void TrackHandle(int file, int instance, int handle, int force);
// The file number of a tracked handle, or -1.
int HandleFileNo(int handle);
// The current row of a tracked handle, or null; with a routine name a
// missing row ends the run.
char* HandleCurrentRow(int handle, const char* routine);
// The foreign-company flag of a tracked handle, 0 for any other.
int HandleForeign(int handle);
// Run when the platform closes the handle: removes its association.
int HandleClosed(int handle);
// 1 when the environment variable ADI_ALL is exactly "1" (read once).
int TrackAllHandles();
// 1 when the handle is tracked and its table has audit-control rows loaded.
int HandleAudited(int handle);
// 1 when a set-based SQL update (delete) may replace row-by-row rewrites
// (deletes) on the handle: an SQL table whose rows are not audited.
int SqlUpdateAllowed(int handle);
int SqlDeleteAllowed(int handle);

// The platform open mode of an instance: 0 in mode 2, 1 and 3 read (0),
// 2 and 4 update (1).
int InstanceOpenMode(int instance);
