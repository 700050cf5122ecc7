// Number series shaped by a mask: the next number of a counter system
// record, counted up under its mask and mask characters and written back
// under the record's lock.
#pragma once

// Reads the counter (counter_key) with its lock, tried again every second
// while another user holds it (at once with "SLEEP" set), counts it up under
// the mask of mask_key ("######" when missing or blank) and the two
// characters of chars_key ("@#" when missing or blank), writes it back
// ("%-30.30s") and copies it into number (31 bytes). A blank counter starts
// from the mask with its letters as "A" and its digits as "0". In the master
// database or with DA0651 the counter changes in a discrete transaction of
// its own. 1 when a new number was taken; 0 after "no_more_numbers" when it
// came back to the value it had. Only check_handle -1 (no table searched
// for numbers already used) is taken.
int next_masked_number(const char* counter_key, const char* mask_key, const char* chars_key, char* number,
                       int check_handle);
