// System keys: the named settings kept as rows of sysdir.m (file 0), read by
// name, tested for existence, and read or rewritten under the row's lock.
#pragma once

#include "platform/core/run/sysrec.h"

// Options of a read, two characters: a first "1" reads a key that may be
// absent without complaint; a second "1" adds the read flag 0x10. "00" is usual.
// The result texts belong to the callee until its next read.
const char* SysKeyValue(const char* name, const char* options);
// -1 when the value is exactly "YES", else 0.
int SysKeyYes(const char* name, const char* options);
// The value's leading integer (0 when none).
int SysKeyInt(const char* name, const char* options);
// The value as a number (0 when not numeric).
double SysKeyFloat(const char* name, const char* options);
// The value from a quiet read.
const char* GetSysKeyQuiet(const char* name);
// -1 when the key exists, else 0.
int SysKeyExists(const char* name);
// -1 when every key of the null-ended list exists; otherwise pops up
// "no_system_key" with the first missing name and returns 0.
int SysKeysExistList(const char* const* names);
template <class... Names>
int SysKeysExist(Names... names) {
  const char* list[] = {names..., nullptr};
  return SysKeysExistList(list);
}
// -1 with the value (at most 31 characters and NUL) copied into destination
// when the key exists; 0 and destination untouched otherwise.
int SysKeyCopy(const char* name, char* destination);

// The held sysdir.m handle (-1 when none): action 1 opens sysdir.m in the
// given mode, 2 closes the held handle (its status in the status code),
// 4 takes the given handle as the held one, any other action only returns it.
int SysDirHandle(int action, int mode_or_handle);

// Reads the key's row with lock into the 96-byte row, waiting while another
// user holds it; a missing key gives a row holding only the name, the missing
// flag 1 and status -2. The value without trailing blanks, in the shared
// scratch text. The row stays locked until rewritten or unlocked.
const char* SysKeyRowLock(const char* name, char* row, int* missing);

// Rewrites the key's value (cut to 31 characters) under its lock: -1 when
// done, 0 when the key is missing or the row could not be read or rewritten.
int SysKeySet(const char* name, const char* value);
// SysKeySet, creating the key when it is missing: -1 when done, else 0.
int SysKeyPut(const char* name, const char* value);
