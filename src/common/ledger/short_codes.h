// Whether a short code is used by the rows of a key.
#pragma once

// Reads the rows whose first 10 characters are the key, each with its ten
// codes (18 characters at 40, 58, ...). No stored code matches a short code,
// so the answer is 0 (the pop-up "short_is_g" is kept for a match); the
// status code is that of the read that ended the rows (-4 past the last row
// of the table), a failed read showing only there.
int short_code_used(int table_handle, const char* code, const char* key, int popup);
