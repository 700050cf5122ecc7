// Emptying tables: by dropping their files, or row by row through the
// platform's clear-down when the removal is audited or archived, on a table
// and its live extension tables, also in another company.
#pragma once

// Empties the table and its live extension tables; with an archive name the
// dropped rows go to archive copies. 1 on success, 0 on failure, the status
// in the status code.
int I_Clear(int file, const char* archive_directory, const char* archive_name);
// 1 when I_Clear must clear the table row by row: its clear is audited or an
// archive name is given.
int ClearNeedsRows(int file, const char* archive_name);
// The same choice for callers that clear extension tables themselves: also
// when the table has active extension tables or a clear level "S".
int ClearNeedsRowsExt(int file, const char* archive_name);

// One clear-down step on the table and then on each live extension table
// while the steps succeed: 'B' begin, 'D' drop the row just read, 'E' end,
// 'K' keep the row just read. 1 or 0.
int FileClearStep(char step, int file, const char* new_name, int flag, const char* archive_directory,
                  const char* archive_name);
// One step on one table; any other letter does nothing. The step's status
// stays in the status code and the pending mark is cleared.
int ClearDownStep(char step, int file, const char* new_name, int flag,
                  const char* archive_directory, const char* archive_name);

// Begins a clear-down into a new copy ("ophead.t" for "ophead.m" when no new
// name is given) on instance 0, beginning the archive copy when an archive
// name is given and the table has an archive prefix. 1 or 0.
int GenBeginClrDwnDisk(int file, const char* new_name, int keep_flag,
                       const char* archive_directory, const char* archive_name);
// Keeps the row just read in the new copy. 1 or 0.
int KeepClrDwnDisk(int file, int flag);
// Ends the clear-down (the new copy replaces the table) and the archive copy.
int EndClrDwnDisk(int file, int flag);

// The pending mark: whether the last clear-down read of the table found a row.
void SetPendingClrDwn(int file, int value);
int PendingClrDwn(int file);

// Drops the table file and creates it again empty; the platform's result
// (0 or more on success). The status code is kept.
int FileDrop(int file);

// Step 'B' and I_Clear in another company's directories, never archiving.
int CompanyFileClearStep(const char* company, int file, const char* new_name, int flag,
                         const char* archive_directory, const char* archive_name);
int CompanyClear(const char* company, int file, const char* archive_directory,
                 const char* archive_name);
