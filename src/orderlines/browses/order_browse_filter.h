// Which order headers the order look-up windows offer, by the running order
// program's mode (order_program_mode).
#pragma once

struct ophead_rec;

// The record filter of the order windows: 1 shows the header row, 0 hides it.
int order_browse_filter(char* row);

// The condition of the mode's headers that a window hands a server table
// (DBFilter), so that the server passes over the others; "" for none. It
// takes every header the record filter shows, which still has the last word.
const char* order_browse_sql_filter();

// Awaiting despatch ("6"), not held, and no line despatched yet.
bool order_ready_for_pick_confirmation(const ophead_rec& header);
