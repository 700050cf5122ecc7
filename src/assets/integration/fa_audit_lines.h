// The text files through which the integration hands assets to the
// fixed-asset module's own runs: "faauda.m" (assets created) and "faaudd.m"
// (assets disposed of), one asset number a line. A line stands only for an
// asset that was committed: it is kept until the transaction that wrote the
// asset has committed, then appended; a rolled-back transaction drops it.
#pragma once

// Keeps the line for the file of the fixed-asset directory.
void fa_audit_line_add(const char* directory, const char* file, const char* asset_no);
// Appends the lines kept (after the commit); a file that cannot be opened
// gets none.
void fa_audit_lines_write();
// Forgets the lines kept (after a rollback).
void fa_audit_lines_drop();
