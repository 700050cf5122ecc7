// Blocks of numbers for nominal postings, taken from system-key counters,
// and the yes-or-no system keys a posting sets.
#pragma once

inline constexpr int nl_number_width = 10;

// Takes count numbers of the counter over width characters in a discrete
// transaction of its own: first receives the number the counter held, last
// the number it holds now. A count of 0 or less does nothing. 1 when done,
// 0 when the counter is missing (the outputs then untouched).
int ReserveSysNumbers(int count, const char* key, char* first, char* last, int width);
// The blocks of nominal transaction sequence numbers ("NLSEQUENCE") and
// group numbers ("NLSEQGROUP") of a posting, in the caller's transaction:
// each output the number its counter held, or "unused" when its count is 0
// (11 bytes each). Null when done, else the name of the counter that could
// not be taken (missing, unreadable or held past the wait): its output then
// stays "unused" and must not be numbered from.
const char* ReserveNlNumbers(int group_count, int sequence_count, char* first_sequence, char* first_group);
// Sets the system key on the sysdir.m handle to "YES" (1) or "NO" (0),
// rewriting it only when it changes (a row another user holds is waited for
// within the lock-wait bound); the unlock status in the status code, or the
// rewrite's failure, which also marks the open transaction failed. True when
// the key holds the text or the table has no such key; false when it could
// not be read (held past the wait, a storage error) or not rewritten.
bool SetSysKeyYesNo(const char* key, int sysdir_handle, int yes);
