// Whether a short code is used by the rows of a key.
#pragma once

// 0: a short code never matches the codes of the rows, so none uses it
// (the pop-up "short_is_g" stays unused).
int short_code_used(int table_handle, const char* code, const char* key, int popup);
