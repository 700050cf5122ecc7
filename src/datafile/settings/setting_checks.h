// Checks of setting values read from system keys: the MRP fence pair, the
// MRP requirement-status text, and the cash-book period hook.
#pragma once

// 1 when the value is a valid fence pair ("" gives 0 and 0); otherwise pops
// up the fault's message with the key name and returns 0. The value is split
// at blanks in place.
int MRFenceParse(const char* key_name, char* value, int* first, int* second);

// true when the requirement-status text is valid: blanks and the digits 0 to
// 4, and no "0" while the other value begins with "0"; the first fault pops
// up "both_zero" or "invalid_MRREQSTAT".
bool MRReqStatCheck(const char* value, const char* other_value);

// Called by the cash-book batch posting with the period it read from
// CBPERIOD; nothing further is done there.
void CBPeriodHook(int sysdir_handle, char* buffer);
