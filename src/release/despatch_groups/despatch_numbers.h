// Despatch numbers of new despatch groups, from the system record
// "OPLASTDESP" ("%06d"), passing over numbers a group already has.
#pragma once

#include <functional>

// Puts the next free number ("%6.6d    ") into number (11 bytes) and stores
// it in "OPLASTDESP". After 999999 the count starts again at 000001. While
// another user holds the record "lastdesp_locked" is shown and it is read
// again every second, for at most a minute. 0 with the number; -1 with a
// message when the record is missing ("lastdesp_not_found"), stays locked,
// every number is in use after one full cycle ("lastdesp_all_used"), or a
// table cannot be read or the record rewritten ("lastdesp_error").
int next_despatch_number(int opdesp_handle, char* number);

// The search behind it: the first value after last (1 after 999999) that
// in_use answers 0 for. 0 when one full cycle found every value in use; -1
// when in_use answered -1 (a table that cannot be read).
long next_free_despatch_value(long last, const std::function<int(long)>& in_use);
