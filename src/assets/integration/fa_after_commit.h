// What the integration hands on only once the assets it wrote stand: the
// lines of the text files through which the fixed-asset module's own runs
// take them up ("faauda.m" assets created, "faaudd.m" disposed of, one
// asset number a line) and the posting files of nominal transfers. Kept
// until the transaction that wrote the assets has committed, then written
// and posted; a rolled-back transaction drops them (its posting files are
// removed unposted). What the operator is to be told of the assets is told
// once the transaction is over, committed or not (told_after.h): no pop-up
// waits inside it.
#pragma once

// Keeps the line for the file of the fixed-asset directory.
void fa_pending_audit_line(const char* directory, const char* file, const char* asset_no);
// Keeps a closed posting file for the nominal posting.
void fa_pending_posting_file(const char* name);
// After the commit: appends the lines (a file that cannot be opened gets
// none) and posts the files.
void fa_pending_done();
// After a rollback: forgets the lines and removes the files.
void fa_pending_drop();
