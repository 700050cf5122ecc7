// Number series shaped by a mask: the next number of a counter system
// record, counted up under its mask and mask characters and written back
// under the record's lock.
#pragma once

// Reads the counter (counter_key) with its lock, tried again every second
// while another user holds it (at once with "SLEEP" set), counts it up under
// the mask of mask_key ("######" when none is named or it is missing or
// blank) and, only under such a mask, the two characters of chars_key ("@#"
// otherwise), passing over numbers that key 1 of the check table holds,
// writes it back ("%-30.30s") and copies it into number (31 bytes). A blank
// counter starts from the mask with its letters as "A" and its digits as "0".
// The check table is check_handle (negative: none); in the master database
// or with DA0651 the counter changes in a discrete transaction of its own and
// check_handle only chooses the table: -1 none, -2 posched.m, any other
// poreq.m. 1 when a new number was taken and stored. 0 when the counter is
// missing, cannot be read or cannot be rewritten (number as passed), and
// after "no_more_numbers" when every number is taken (number: the counter's).
int next_masked_number(const char* counter_key, const char* mask_key, const char* chars_key, char* number,
                       int check_handle);
