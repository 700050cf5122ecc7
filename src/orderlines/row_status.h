// What a failed read of the data layer means to a walk or a look-up: "no
// row" (missing, end of file) is an answer; any other status is a failure
// of the table (or a row held by another user) and is never taken for one.
#pragma once

// After a read by file number and instance that failed: true when it found
// no row - its status says so, or the table's file is not in the company at
// all (a table never made holds no rows). The status code is kept.
bool no_row_of(int file, int instance);
