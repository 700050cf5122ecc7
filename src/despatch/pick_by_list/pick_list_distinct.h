// The browse filter that shows each pick list of the pick file once.
#pragma once

// Compares the pick list number of the row (its first 6 characters) with the
// last number shown: 0 when equal, else the number is kept and 1 returned.
int pick_list_distinct(char* row);

// Forgets the last number shown, for a browse that starts afresh.
void pick_list_distinct_reset();
