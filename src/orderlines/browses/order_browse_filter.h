// Which order headers the order look-up windows offer, by the running order
// program's mode (order_program_mode).
#pragma once

// The record filter of the order windows: 1 shows the header row, 0 hides it.
int order_browse_filter(char* row);
