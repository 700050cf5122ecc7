// Row access by file number and instance, by file number and handle, and as
// drop-ins for the platform's raw-handle calls. Mode letters D (exact key),
// N, P, F, L; key numbers from 1; keys of at most 120 characters (longer
// ones are cut); lock flag 0 or 1. The file-number routines return 1 on
// success and 0 on failure, the detail in the status code.
#pragma once

// "D" 1, "N" 2, "P" 3, "F" 4, "L" 5, anything else 0.
int ModeToDbi(const char* mode);
// 1 "D" ... 5 "L", anything else "?".
const char* DbiToMode(int mode);

// After a successful read in any mode but D the found key is copied back
// into the key buffer (when one is given).
[[nodiscard]] int FileRead(int file, int instance, const char* mode, int key_no, char* key, int lock,
             void* record, int clrdwn);
[[nodiscard]] int FileFindKey(int file, int instance, const char* mode, int key_no, char* key);
// The row of the key or, when there is none, the first one after it (no
// lock): where a run over the rows that share a key's leading part starts.
// 0 with the status code -2 or -4 when no row is there from the key on, or
// with the status of the read that failed.
[[nodiscard]] int FileReadFrom(int file, int instance, int key_no, char* key, void* record);
[[nodiscard]] int FileRewrite(int file, int instance, const void* record);
[[nodiscard]] int FileWrite(int file, int instance, const void* record, int write_flag);
[[nodiscard]] int FileDelete(int file, int instance);
// The status of the unlock, also in the status code.
int FileUnlock(int file, int instance);

[[nodiscard]] int HandleFileRead(int file, int handle, const char* mode, int key_no, char* key, int lock,
                   void* record, int clrdwn);
[[nodiscard]] int HandleFileFindKey(int file, int handle, const char* mode, int key_no, char* key);
[[nodiscard]] int HandleFileRewrite(int file, int handle, const void* record);
[[nodiscard]] int HandleFileWrite(int file, int handle, const void* record, int write_flag);
[[nodiscard]] int HandleFileDelete(int file, int handle);

// The platform step of each operation, followed by the trace and the audit
// hook; a mode letter other than D, N, P, F, L ends the run.
[[nodiscard]] int FileReadDisk(int file, int handle, const char* mode, int key_no, char* key, int lock,
                 void* buffer, int length, int clrdwn);
[[nodiscard]] int FileRewriteDisk(int file, int handle, const void* row, int length);
[[nodiscard]] int FileWriteDisk(int file, int handle, const void* row, int length, int write_flag);
[[nodiscard]] int FileDeleteDisk(int file, int handle);

// The status code a routine above left, as the drop-ins below answer it: a
// failure that left no negative code answers -1 (and leaves it).
int StatusAfter(bool succeeded);

// Drop-ins for dbi_read, dbi_write, dbi_rewrt and dbi_erase: an untracked
// handle goes straight to the platform, a tracked one through the routines
// above. Each returns the status code.
[[nodiscard]] int ARead(int handle, int mode, char* key, int key_no, int lock, void* buffer, int length);
[[nodiscard]] int AWrite(int handle, const void* record, int length, int write_flag);
[[nodiscard]] int ARewrite(int handle, const void* record, int length, int flag);
[[nodiscard]] int AErase(int handle);
// Asks for the deletion confirmation; on yes with the erase flag set, erases
// the current row. The answer: 0 also when the erase failed (the status code
// says why).
int AConfDel(int handle, int erase_flag, const char* text);
