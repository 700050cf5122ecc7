// The bin maintenance program of a warehouse ("st_bin_maintenance"): bins
// entered, stepped through, edited, deleted and printed, and a bin created
// during a receipt.
#pragma once

// With a handle of -1 stkbin.m is opened (and closed) here. With the create
// flag the given bin is created and edited: -1 when the operator accepted
// it. Otherwise the operator works on the warehouse's bins until F1: -1
// when a bin was saved. 0 when the bin table cannot be opened.
int BinMaintenance(const char* warehouse, int handle, int create, const char* bin);
